#pragma once

#include "BrowserItem.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFileKind.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <set>
#include <string>

/**
    Walks the files and folders the scan dialog hands it, on a thread of its own, and turns every
    usable preset, cab and impulse response into a BrowserItem for the manager's file browser.

    The dialog configures the worker while it is idle, starts it, polls getNumItems() and
    getCurrentFile() while it runs and takes the items when it has ended. Files that cannot be read,
    files of another kind or model and blocks that fail to parse are passed over without a message.
    Item ids keep growing for as long as the worker lives, so they stay unique across scans.
*/
class BrowserWorkerThread : public juce::Thread
{
public:
    /** The browser's lists, each scanned for what it holds. */
    enum Mode
    {
        presetMode = 0,     ///< preset .syx files, banks and the preset of a preset-cab bundle
        cabMode = 1,        ///< standard and Finedex cabs, the cabs of bundles, .ir and WAV files
        plenexCabMode = 2,  ///< Plenex cabs, .ir and WAV files
        fourthMode = 3      ///< nothing
    };

    /** Which channels of a stereo WAV file become items. */
    enum WavImportFormat
    {
        leftChannelOnly = 1,
        rightChannelOnly = 2,
        bothChannels = 3
    };

    /** .syx and .ir files larger than this are passed over without being loaded. */
    static constexpr juce::int64 largestFileBytes = 64 * 1024 * 1024;

    BrowserWorkerThread();

    /** Stops the walk and deletes the items not taken. */
    ~BrowserWorkerThread() override;

    //==============================================================================
    /** Sets the list the next scan is for (a Mode). */
    void setMode (int mode);

    /** Copies the connected device's identity; only its model is used. */
    void setDeviceInfo (const DeviceVersionInfo& info);

    /** Replaces the paths (files or folders) to scan and both options. */
    void setFiles (const juce::StringArray& paths, bool includeSubFolders, bool includeBankFiles);

    /** Sets which channels of a stereo WAV file become items (a WavImportFormat). */
    void setWavImportFormat (int format);

    //==============================================================================
    /** The number of items found and not yet taken. */
    int getNumItems() const;

    /** The name of the file the last item came from; empty after takeItems(). */
    juce::String getCurrentFile() const;

    /** Moves every item found, in order of creation, to the end of destination. */
    void takeItems (juce::OwnedArray<BrowserItem>& destination);

    /** Walks the paths, honouring an exit request between paths and between files. */
    void run() override;

private:
    bool acceptsExtension (const juce::File& file, int mode) const;
    void scanFolder (const juce::File& folder, int mode, bool recurse, std::set<std::string>& walking);
    void scanFile (const juce::File& file, int mode);
    void scanSysExFile (const juce::File& file, const juce::MemoryBlock& data, int mode);
    bool checkFileKind (SysExFileKind kind, juce::uint8 fileModel, bool plenex, int mode) const;
    void addPresetItem (const juce::File& file, const juce::MemoryBlock& block, juce::uint8 model);
    void addCabItem (const juce::File& file, const juce::MemoryBlock& block);
    void addIrFileItem (const juce::File& file, const juce::MemoryBlock& data);
    void scanWavFile (const juce::File& file);
    void addItem (const juce::File& file, const juce::String& name, int kind, const juce::MemoryBlock* data);

    juce::CriticalSection itemsLock;
    juce::OwnedArray<BrowserItem> items;
    int nextId = 0;

    juce::CriticalSection deviceLock;
    DeviceVersionInfo deviceInfo;

    juce::CriticalSection modeLock;
    int scanMode = presetMode;

    juce::CriticalSection requestLock;
    juce::StringArray requestedPaths;
    bool includeSubFolders = false;
    bool includeBankFiles = false;

    juce::CriticalSection currentFileLock;
    juce::String currentFile;

    std::atomic<int> wavImportFormat { bothChannels };

    JUCE_DECLARE_NON_COPYABLE (BrowserWorkerThread)
};
