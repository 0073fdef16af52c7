#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    One cab or IR file as the IrConverter loaded it: what kind of file it was, whether its samples
    are usable and, when not, why.

    A new record starts cleared, as clear() leaves it.
*/
struct CabFileInfo
{
    /** The kinds of file, by extension (classifyCabFile). */
    enum FileKind
    {
        cabSysExFile = 1,
        irFile = 2,
        wavFile = 3,
        otherFile = 4
    };

    /** Why a file gave no usable samples; noError also for a cab .syx or .ir file whose contents
        did not decode. */
    enum ErrorCode : juce::uint32
    {
        noError = 0,
        notAFile = 1,          ///< the path is empty or names a folder
        unknownExtension = 2,  ///< not a .syx, .ir or .wav file
        finedexCab = 4,        ///< a Finedex cab: its SysEx is kept in raw and never decoded
        notACab = 5,           ///< SysEx that does not start with a cab header of ours
        wrongChannelCount = 6, ///< a WAV file with other than 1 or 2 channels
        unreadableWav = 7      ///< a file that cannot be opened or read as WAV
    };

    /** channelSelect: the first channel, the second, or both (a stereo WAV file until the user
        chooses). */
    static constexpr int firstChannel = 1, secondChannel = 2, bothChannels = 3;

    juce::String path;
    juce::String name;
    int fileKind = 0;
    bool ok = false;
    juce::uint32 errorCode = noError;

    /** The samples came from a WAV or .ir file (and are shaped when converted). */
    bool isIrFile = false;

    /** An .ir file asks for its samples to be converted as they are. */
    bool skipProcessing = false;

    /** The bytes of a .syx or .ir file were read, whatever came of them. */
    bool fileRead = false;

    bool stereo = false;

    /** The cab came as the legacy 0x67 message family. */
    bool legacyFormat = false;

    int channelSelect = firstChannel;

    /** The nominal length: 65536 for WAV files and Plenex cabs, 2040 for other cabs, n for .ir
        files. */
    int sampleCount = 0;

    /** A WAV file's length in frames. */
    int fileFrames = 0;

    int channels = 0;
    std::vector<double> left, right;

    /** The SysEx bytes of a Finedex cab, kept as they came. */
    juce::MemoryBlock raw;

    /** Zeroes every number and flag, empties the texts and blocks and selects the first channel. */
    void clear();
};

/** The kind of file a path names, by its extension: the text from the last "." after the last
    path separator, compared without regard to case. */
CabFileInfo::FileKind classifyCabFile (const juce::String& path);
