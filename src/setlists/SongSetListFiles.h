#pragma once

#include "protocol/DeviceInfo.h"
#include "setlists/SongSetListRecords.h"

#include <juce_core/juce_core.h>

#include <functional>

class Ded3GlobalConfiguration;
class SongSetListThread;

/**
    The song and set-list files of the songs and set lists window: XML files (".qel-songs",
    ".qel-setlist") written and read through the window's song and set-list arrays, with their
    file dialogs. An export offers the array a reading job filled; an import reads a file, asks,
    and starts the job that writes the device.
*/
class SongSetListFiles final
{
public:
    /** What the files need of the window. */
    struct Context
    {
        /** The program's settings (for the dialogs' folders; may be null). */
        Ded3GlobalConfiguration* settings = nullptr;

        /** The device the window was shown for, named in the files' roots. */
        const DeviceVersionInfo* deviceVersion = nullptr;

        /** A new worker, or null while one is held. */
        std::function<SongSetListThread*()> createWorker;

        /** The set list the device has selected. */
        std::function<int()> getCurrentSetList;
    };

    explicit SongSetListFiles (Context contextToUse);

    juce::Array<SongRecord>& getSongs() noexcept { return songs; }
    juce::Array<SetListRecord>& getSetLists() noexcept { return setLists; }

    /** Writes the song array to the file; "Unable to create file." when that fails, else empty. */
    juce::String writeSongsFile (const juce::File& file);

    /** Replaces the song array with the songs of the file; "Bad file." for a path that is not
        a file, a document that is not XML, a root that is not "All-Songs" or no "Song" in it.
        The header receives the model and firmware the file names. */
    juce::String readSongsFile (const juce::File& file, DeviceVersionInfo& header);

    /** The same for the set-list array and ".qel-setlist" files (root "Setlists"). */
    juce::String writeSetListFile (const juce::File& file);
    juce::String readSetListFile (const juce::File& file, DeviceVersionInfo& header);

    /** One "Song" element with its six "Section" children. */
    static std::unique_ptr<juce::XmlElement> createSongElement (const SongRecord& record);

    /** Fills a record from a "Song" element: missing attributes read as 0 or empty, the first six
        "Section" elements are used. */
    static void readSongElement (const juce::XmlElement& element, SongRecord& record);

    /** Offers the song array (read by the export job) as a file. */
    void exportSongs();

    /** Offers the set-list array (read by the export job) as a file. */
    void exportSetLists();

    /** Reads a song file, asks, and writes its songs to the device. */
    void importSongs();

    /** Reads a set-list file, asks, and writes its set lists to the device: one into the set
        list shown, several into set lists 0, 1, ... */
    void importSetLists();

private:
    /** The file dialog's folders. */
    juce::File getExportFolder() const;
    juce::File getImportFolder() const;
    void storeExportFolder (const juce::File& chosen);
    void storeImportFolder (const juce::File& chosen);

    /** Asks for a file to save under the proposed name; none when cancelled. The extension is
        appended unless the name ends with it in any case; the folder is remembered. */
    juce::File chooseExportFile (const juce::String& title, const juce::String& baseName, const juce::String& extension);

    /** Asks for a file to read; none when cancelled. The folder is remembered. */
    juce::File chooseImportFile (const juce::String& title, const juce::String& extension);

    /** The root of a file: its attributes for the device the window was shown for. */
    std::unique_ptr<juce::XmlElement> createRoot (const juce::String& name) const;

    /** Writes a document through the safe writer; the file error text or empty. */
    static juce::String writeDocument (const juce::XmlElement& root, const juce::File& file);

    /** Reads a document with the named root; null for anything else. */
    static std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file, const juce::String& rootName,
                                                           DeviceVersionInfo& header);

    /** Shows a warning box titled with the product name. */
    static void warn (const juce::String& text);

    /** Asks before an import overwrites the device; true for OK. */
    static bool confirmOverwrite (const juce::String& question);

    Context context;
    juce::Array<SongRecord> songs;
    juce::Array<SetListRecord> setLists;

    JUCE_DECLARE_NON_COPYABLE (SongSetListFiles)
};
