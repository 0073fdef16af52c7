#pragma once

#include "device/DeviceManagerThread.h"
#include "setlists/SongSetListRecords.h"

#include <atomic>

/** The jobs of a SongSetListThread. */
enum SongSetListJob
{
    songJobNone = 0,
    songJobDeleteSetListEntry = 1,
    songJobClearSetList = 2,
    songJobReadSetLists = 3,
    songJobWriteSetLists = 4,
    songJobClearSection = 5,
    songJobCopySection = 6,
    songJobSwapSections = 7,
    songJobSetAllSectionPresets = 8,
    songJobClearSong = 9,
    songJobReadSong = 10,
    songJobWriteSong = 11,
    songJobClearAllSongs = 12,
    songJobReadAllSongs = 13,
    songJobWriteAllSongs = 14
};

/**
    Reads and writes songs and set lists of the device off the message thread, one job per
    object: a start function stores the job's arguments and starts the thread, run() performs the
    job once and returns. The window polls the thread, takes the results once it has ended and
    deletes it.

    Every request is one parameter message of block 1, awaited before the next (kind 9 writes a
    number as a float, kind 15 clears a name parameter, kind 26 reads a name, kind 27 a number).
    A request the device does not answer is not repeated: a failed write is forgotten, a failed
    read leaves the default, the old value or no write, as each job says. The unanswered requests
    are counted so that the window can tell the user that a job's result is incomplete.

    Once the thread is asked to exit (the link dropped, or the owner stopping it), every further
    request fails at once, so a job over many items ends quickly.
*/
class SongSetListThread final : public DeviceManagerThread
{
public:
    /** A thread for the connected device, with no job. */
    SongSetListThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner, const DeviceVersionInfo& identity);

    /** Stops a running job (it ends quickly, its requests taken back) before the records go. */
    ~SongSetListThread() override;

    //==============================================================================
    // The start functions: each answers false, changing nothing, while the thread runs.

    bool deleteSetListEntry (int setList, int slot);                          ///< job 1
    bool clearSetList (int setList);                                          ///< job 2
    bool readSetLists (int setList);                                          ///< job 3, -1 for all four
    bool writeSetLists (int setList, const juce::Array<SetListRecord>& records); ///< job 4, -1 for all four
    bool clearSection (int song, int section);                                ///< job 5
    bool copySection (int song, int fromSection, int toSection);              ///< job 6
    bool swapSections (int song, int firstSection, int secondSection);        ///< job 7
    bool setAllSectionPresets (int song, int presetValue);                    ///< job 8
    bool clearSong (int song);                                                ///< job 9
    bool readSong (int song);                                                 ///< job 10
    bool writeSong (int song, const SongRecord& record);                      ///< job 11
    bool clearAllSongs();                                                     ///< job 12
    bool readAllSongs();                                                      ///< job 13
    bool writeAllSongs (const juce::Array<SongRecord>& records);              ///< job 14

    //==============================================================================
    // Results, once the thread has ended.

    /** Appends the set lists read (job 3); nothing while the thread runs. */
    void getSetLists (juce::Array<SetListRecord>& out) const;

    /** Appends the songs read (job 13); nothing while the thread runs. */
    void getSongs (juce::Array<SongRecord>& out) const;

    /** Copies the song read (job 10); false while the thread runs. */
    bool getSong (SongRecord& out) const;

    /** The job of the last start (0 before any). */
    SongSetListJob getJob() const noexcept { return job; }

    /** The progress text the job ended with (empty for the jobs that set none, and while the
        thread runs). */
    juce::String getLastProgressText() const;

    /** The requests of the job the device did not answer. */
    int getUnansweredCount() const noexcept { return unanswered; }

protected:
    void run() override;

private:
    bool start (SongSetListJob jobToStart);

    /** Replaces the progress text. */
    void setProgress (const juce::String& text);

    //==============================================================================
    // One request each; false (and counted) when unanswered.
    bool writeValue (int parameter, int value);
    bool clearValue (int parameter);
    bool readText (int parameter, juce::String& text);
    bool readNumber (int parameter, int& value);

    //==============================================================================
    // The routines the jobs share.
    void writeNameParameters (int block, int firstParameter, const juce::String& text);
    void clearSectionParameters (int song, int section);
    void clearSongParameters (int song);
    void writeSongParameters (int song, const SongRecord& record);
    void readSongParameters (int song, SongRecord& record);

    //==============================================================================
    void runDeleteSetListEntry();
    void runClearSetList();
    void runReadSetLists();
    void runWriteSetLists();
    void runCopySection();
    void runSwapSections();
    void runSetAllSectionPresets();
    void runClearAllSongs();
    void runReadAllSongs();
    void runWriteAllSongs();

    /** The set lists a set-list argument names: all four for a negative one, none out of range. */
    static juce::Array<int> getTargetSetLists (int argument);

    SongSetListJob job = songJobNone;
    int setListArgument = 0, slotArgument = 0, songArgument = 0;
    int firstSection = 0, secondSection = 0, presetValue = 0;
    SongRecord song;
    juce::Array<SongRecord> songs;
    juce::Array<SetListRecord> setLists;
    std::atomic<int> unanswered { 0 };
    juce::String lastProgress;

    JUCE_DECLARE_NON_COPYABLE (SongSetListThread)
};
