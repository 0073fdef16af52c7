/*
 * Turns .syx, .ir and WAV files into list items on a background thread. run() takes the mode once
 * and goes through the requested paths; scanFolder() and scanFile() narrow them by extension,
 * scanSysExFile() classifies, filters and splits SysEx data, and addItem() creates and publishes
 * each item. Data shared with other threads is guarded by one lock per group, apart from the
 * atomic WAV format. Settings belong in place before the thread starts; takeItems() then hands
 * over the results.
 */
#include "BrowserWorkerThread.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "files/presets/PresetTranslator.h"
#include "protocol/PresetCabTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <memory>

namespace
{
/** The model byte of a file: byte 4 of its first message when it starts with one of our frames. */
juce::uint8 fileModelOf (const juce::MemoryBlock& data)
{
    return startsWithSysExHeader (data.getData(), data.getSize()) ? static_cast<const juce::uint8*> (data.getData())[SysExFrame::modelPosition]
                                                                  : (juce::uint8) 0;
}

/** The function of a block's first message when it is one of our frames, else 0. */
juce::uint8 firstFunctionOf (const juce::MemoryBlock& data)
{
    juce::uint8 function = 0;
    return getSysExFunction (data, function) ? function : (juce::uint8) 0;
}

/** Whether a block without a frame header holds a Plenex-resolution response: its 32-bit
    little-endian word at byte 64 is 65536 (the sample count). */
bool holdsPlenexSampleCount (const juce::MemoryBlock& data)
{
    constexpr size_t countOffset = 64;

    // At least 68 bytes are needed, 64 before the word and 4 for it; a shorter block counts as not
    // Plenex.
    if (data.getSize() < countOffset + 4)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData()) + countOffset;
    // Each byte is widened to unsigned 32 bits before the shift, so a high top byte cannot run
    // into a sign bit. Bytes 00 00 01 00 give 1 << 16, which is 65536.
    const auto count = (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16)
                       | ((juce::uint32) bytes[3] << 24);
    return count == 0x10000;
}

/** The Plenex judgement shared by cabs and .ir files: by the first function byte of a framed
    block, else by the sample count; false with no kind for 16 bytes or fewer. */
bool judgePlenex (const juce::MemoryBlock& data, bool& plenex)
{
    if (startsWithSysExHeader (data.getData(), data.getSize()))
    {
        plenex = firstFunctionOf (data) == SysExFunction::highResCabHeader;
        return true;
    }

    // Blocks of 17 to 67 bytes still get a verdict: they pass here, are too short for the sample
    // count and come out as not Plenex.
    if (data.getSize() <= 16)
        return false;

    plenex = holdsPlenexSampleCount (data);
    return true;
}

/** Models whose presets a device also takes besides its own. */
bool isOfFamily (juce::uint8 device, juce::uint8 file)
{
    if (device == file)
        return true;

    // The table is not symmetric, so the argument order matters: device 6 takes files of model 3,
    // but device 3 has no case and takes only its own.
    switch (device)
    {
        case 5: return file == 10;
        case 6: return file == 3 || file == 7;
        case 7: return file == 3 || file == 6;
        case 10: return file == 5;
        case 16: return file == 17 || file == 18;
        case 17: return file == 16 || file == 18;
        case 18: return file == 16 || file == 17;
        default: return false;
    }
}

/** The text before the last dot of a file name when something stands before that dot, else the
    whole name: "Take.01.wav" gives "Take.01", ".wav" stays ".wav". */
juce::String wavBaseName (const juce::String& fileName)
{
    // The index is -1 without a dot and 0 for ".wav"; both fail the test and keep the whole name.
    const auto dot = fileName.lastIndexOfChar ('.');
    return dot >= 1 ? fileName.substring (0, dot) : fileName;
}

/** A folder's resolved path, which names it however it was reached. */
std::string resolvedPathOf (const juce::File& folder)
{
    std::error_code error;
    // File system errors land in the error code instead of being thrown, and the path as given is
    // used then.
    const auto resolved = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : resolved.string();
}

// The size is checked before anything is loaded; a file of exactly 64 MiB still passes. Callers
// skip the file on false, whether it was too large or unreadable.
bool loadWholeFile (const juce::File& file, juce::MemoryBlock& data)
{
    return file.getSize() <= BrowserWorkerThread::largestFileBytes && file.loadFileAsData (data);
}
} // namespace

//==============================================================================
BrowserWorkerThread::BrowserWorkerThread() : juce::Thread ("BrowserWorkerThread")
{
}

BrowserWorkerThread::~BrowserWorkerThread()
{
    // -1 waits without a time limit for run() to return. It must happen here, because the members
    // the walk uses are destroyed once this body ends.
    stopThread (-1);
}

// run() copies the mode at its start, so a change made during a walk counts from the next one.
void BrowserWorkerThread::setMode (int mode)
{
    const juce::ScopedLock sl (modeLock);
    scanMode = mode;
}

// checkFileKind() reads the model afresh for each SysEx file, so a change here reaches a walk
// already under way.
void BrowserWorkerThread::setDeviceInfo (const DeviceVersionInfo& info)
{
    const juce::ScopedLock sl (deviceLock);
    deviceInfo = info;
}

// run() holds requestLock for the whole walk, so a call from another thread blocks until the walk
// has ended.
void BrowserWorkerThread::setFiles (const juce::StringArray& paths, bool subFolders, bool bankFiles)
{
    const juce::ScopedLock sl (requestLock);
    requestedPaths = paths;
    includeSubFolders = subFolders;
    includeBankFiles = bankFiles;
}

void BrowserWorkerThread::setWavImportFormat (int format)
{
    wavImportFormat = format;
}

int BrowserWorkerThread::getNumItems() const
{
    const juce::ScopedLock sl (itemsLock);
    return items.size();
}

juce::String BrowserWorkerThread::getCurrentFile() const
{
    const juce::ScopedLock sl (currentFileLock);
    return currentFile;
}

void BrowserWorkerThread::takeItems (juce::OwnedArray<BrowserItem>& destination)
{
    {
        const juce::ScopedLock sl (itemsLock);

        for (int i = 0; i < items.size(); ++i)
            destination.add (items.getUnchecked (i));

        // Both arrays own their items, so the pointers are dropped here without deleting them.
        // Without the false, the destination would be left with deleted items.
        items.clear (false);
    }

    // Taken only after itemsLock is released; addItem() does the same, so no thread holds both
    // locks at once.
    const juce::ScopedLock sl (currentFileLock);
    currentFile.clear();
}

//==============================================================================
void BrowserWorkerThread::run()
{
    // Held until run() returns, because the loop walks requestedPaths in place and the scan reads
    // both options as it goes.
    const juce::ScopedLock sl (requestLock);
    int mode;

    {
        const juce::ScopedLock modeHeld (modeLock);
        mode = scanMode;
    }

    for (const auto& path : requestedPaths)
    {
        if (threadShouldExit())
            return;

        // juce::File expects an absolute path, so anything else is dropped before one is built.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            continue;

        const juce::File target (path);

        if (target.isDirectory())
        {
            // Each requested path gets a new set, so a folder listed twice is scanned twice.
            std::set<std::string> walking;
            scanFolder (target, mode, includeSubFolders, walking);
        }
        else if (target.existsAsFile())
        {
            scanFile (target, mode);
        }
    }
}

// Filters what a folder walk finds; a file requested directly goes straight to scanFile(), which
// tests the extension itself. hasFileExtension() ignores case and takes alternatives separated by
// semicolons.
bool BrowserWorkerThread::acceptsExtension (const juce::File& file, int mode) const
{
    if (mode == presetMode)
        return file.hasFileExtension ("syx");

    if (mode == cabMode || mode == plenexCabMode)
        return file.hasFileExtension ("syx;wav;ir");

    return false;
}

void BrowserWorkerThread::scanFolder (const juce::File& folder, int mode, bool recurse, std::set<std::string>& walking)
{
    // A link back to a folder being walked would loop for ever: each folder is entered once per walk.
    const auto resolved = resolvedPathOf (folder);

    if (! walking.insert (resolved).second)
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        // Leaves the loop, not the function, so that the path is still taken out of the set below.
        if (threadShouldExit())
            break;

        const auto file = entry.getFile();

        if (entry.isDirectory())
        {
            if (recurse)
                scanFolder (file, mode, recurse, walking);
        }
        else if (acceptsExtension (file, mode))
        {
            scanFile (file, mode);
        }
    }

    // The set holds just the folders from the start down to the current one. A link to a folder
    // above is refused, while a folder reached through two separate links is scanned twice.
    walking.erase (resolved);
}

void BrowserWorkerThread::scanFile (const juce::File& file, int mode)
{
    const auto scansCabs = mode == cabMode || mode == plenexCabMode;
    juce::MemoryBlock data;

    // WAV files are not loaded whole here, so largestFileBytes does not apply to them.
    if (file.hasFileExtension ("wav"))
    {
        if (scansCabs)
            scanWavFile (file);
    }
    else if (file.hasFileExtension ("ir"))
    {
        if (scansCabs && loadWholeFile (file, data))
            addIrFileItem (file, data);
    }
    else if (file.hasFileExtension ("syx"))
    {
        if (loadWholeFile (file, data))
            scanSysExFile (file, data, mode);
    }
}

void BrowserWorkerThread::scanSysExFile (const juce::File& file, const juce::MemoryBlock& data, int mode)
{
    const auto kind = classifySysExData (data);
    const auto fileModel = fileModelOf (data);
    const auto firstFunction = firstFunctionOf (data);

    if (! checkFileKind (kind, fileModel, firstFunction == SysExFunction::highResCabHeader, mode))
        return;

    juce::OwnedArray<juce::MemoryBlock> blocks;

    switch (kind)
    {
        case SysExFileKind::cab:
            addCabItem (file, data);
            break;

        case SysExFileKind::cabBank:
            if (includeBankFiles)
            {
                // The bank is cut at the cab header it opens with; addCabItem() then judges each
                // block for itself.
                const auto at = firstFunction == SysExFunction::cabHeader ? SysExFunction::cabHeader : SysExFunction::highResCabHeader;
                splitSysExMessages (data, at, fileModel, blocks);

                for (auto* block : blocks)
                    addCabItem (file, *block);
            }
            break;

        case SysExFileKind::preset:
            addPresetItem (file, data, fileModel);
            break;

        case SysExFileKind::presetBank:
            if (includeBankFiles)
            {
                splitSysExMessages (data, SysExFunction::presetHeader, fileModel, blocks);

                for (auto* block : blocks)
                    addPresetItem (file, *block, fileModel);
            }
            break;

        case SysExFileKind::presetWithCabs:
        {
            std::array<juce::uint8, 2> leadBytes {};

            if (! readPresetCabFile (data, fileModel, leadBytes, blocks))
                break;

            // Block 0 is taken as the preset and the rest as cabs. A bundle of three blocks gives
            // at most one item in presetMode, at most two in cabMode and none in the other modes.
            if (mode == presetMode)
                addPresetItem (file, *blocks.getFirst(), fileModel);
            else if (mode == cabMode)
                for (int i = 1; i < blocks.size(); ++i)
                    addCabItem (file, *blocks.getUnchecked (i));
            break;
        }

        case SysExFileKind::unknown:
        case SysExFileKind::system:
        case SysExFileKind::presetWithCabsBank:
        case SysExFileKind::firmware:
            break;
    }
}

// Decides whether the mode and the connected model have a use for a file before its blocks are
// parsed. Bundles pass in any mode, because scanSysExFile() picks the part that suits it.
bool BrowserWorkerThread::checkFileKind (SysExFileKind kind, juce::uint8 fileModel, bool plenex, int mode) const
{
    juce::uint8 device;

    {
        // The model is copied so that the lock is free again before the checks below.
        const juce::ScopedLock sl (deviceLock);
        device = deviceInfo.model;
    }

    switch (kind)
    {
        case SysExFileKind::cab:
        case SysExFileKind::cabBank:
        {
            bool needsTranslation = false;
            // Standard and Plenex cabs share the same kinds, so the plenex flag ties a file to one
            // of the two cab modes. Of the translation check only the yes or no is used.
            const auto listed = (mode == cabMode && ! plenex) || (mode == plenexCabMode && plenex);
            return listed && canTranslatePreset (fileModel, device, needsTranslation);
        }

        case SysExFileKind::preset:
        case SysExFileKind::presetBank:
            return mode == presetMode && isOfFamily (device, fileModel);

        case SysExFileKind::presetWithCabs:
        case SysExFileKind::presetWithCabsBank:
            return isOfFamily (device, fileModel);

        case SysExFileKind::unknown:
        case SysExFileKind::system:
        case SysExFileKind::firmware:
            return false;
    }

    return false;
}

//==============================================================================
void BrowserWorkerThread::addPresetItem (const juce::File& file, const juce::MemoryBlock& block, juce::uint8 model)
{
    PresetTranslator translator;

    if (translator.readPresetSysEx (block, model))
        addItem (file, translator.getPresetName(), BrowserItem::preset, &block);
}

void BrowserWorkerThread::addCabItem (const juce::File& file, const juce::MemoryBlock& block)
{
    CabImage image;
    bool plenex = false;

    if (! parseCabSysEx (block, image) || ! judgePlenex (block, plenex))
        return;

    juce::String name ("EMPTY");
    // Two 0xFF bytes at the start mark an empty slot, listed as EMPTY without unpacking a name.
    // Any other start, such as 0xFF 0x41, must yield a name or the block is dropped.
    const auto emptySlot = image.getByte (0) == 0xFF && image.getByte (1) == 0xFF;

    if (! emptySlot && ! unpackCabName (image, name))
        return;

    addItem (file, name, plenex ? BrowserItem::plenexCab : BrowserItem::cab, &block);
}

void BrowserWorkerThread::addIrFileItem (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::String name;
    bool plenex = false;

    if (! readIrFileName (data, name) || ! judgePlenex (data, plenex))
        return;

    // A name of nothing but spaces is empty after trimming and is listed like an empty cab slot.
    name = name.trim();
    addItem (file, name.isEmpty() ? juce::String ("EMPTY") : name, plenex ? BrowserItem::plenexIrFile : BrowserItem::irFile, &data);
}

void BrowserWorkerThread::scanWavFile (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return;

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and true has the stream deleted even when no reader can be
    // made.
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return;

    const auto baseName = wavBaseName (file.getFileName());

    // Files with no channels or more than two add nothing.
    if (reader->numChannels == 1)
    {
        addItem (file, baseName, BrowserItem::monoWav, nullptr);
    }
    else if (reader->numChannels == 2)
    {
        // Copied once so that both tests see the same value. For "Room.wav", 1 gives "Room (L)", 2
        // gives "Room (R)" and 3 gives both; a value outside the enum acts like 1.
        const int format = wavImportFormat;

        if (format != rightChannelOnly)
            addItem (file, baseName + " (L)", BrowserItem::leftWavChannel, nullptr);

        if (format == rightChannelOnly || format == bothChannels)
            addItem (file, baseName + " (R)", BrowserItem::rightWavChannel, nullptr);
    }
}

void BrowserWorkerThread::addItem (const juce::File& file, const juce::String& name, int kind, const juce::MemoryBlock* data)
{
    {
        auto item = std::make_unique<BrowserItem>();
        item->path = file.getFullPathName();
        item->name = name;
        item->kind = kind;

        // WAV channels pass null, which leaves the item's data as constructed.
        if (data != nullptr)
            item->data = *data;

        const juce::ScopedLock sl (itemsLock);
        // Numbering and adding share one lock, so the ids rise in list order.
        item->id = nextId++;
        items.add (item.release());
    }

    // Set after the item is in the list, so a poll may see the new count beside the previous
    // file's name.
    const juce::ScopedLock sl (currentFileLock);
    currentFile = file.getFileName();
}
