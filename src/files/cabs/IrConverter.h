#pragma once

#include "files/cabs/CabFileInfo.h"
#include "files/cabs/CabImage.h"
#include "files/cabs/IrConversion.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class IrProcessor;
class IrWorkBuffers;

/**
    Turns cab and IR files into cab images: it loads cab .syx, .ir and WAV files into CabFileInfo
    records (CabFileLoader, loadAll) and converts a record into a cab image at a chosen resolution
    with a chosen processing (buildCabSysEx).

    It keeps buffers that every load and conversion writes (the image, the processor's transform
    buffers) and takes no lock: each owner uses its own converter from one thread at a time.
*/
class IrConverter
{
public:
    /** The resampler table: rows of taps, one row per 1/2048 of an input sample. */
    static constexpr int resamplerRows = 2048;
    static constexpr int resamplerTaps = 64;

    /** The rate that cabs are at, and the length of a WAV IR's channels once read. */
    static constexpr int cabSampleRate = 48000;
    static constexpr int wavFrames = 65536;

    /** Makes the processor and its buffers and fills the resampler table. */
    IrConverter();
    ~IrConverter();

    /** Starts a new load cycle over the paths: the next file is the first, and the cab list is
        cleared. */
    void setFileList (const juce::StringArray& paths);

    /** Loads every file left in the list (CabFileLoader) into a new record of the cab list. */
    void loadAll();

    /** Deletes every record of the cab list. */
    void clearCabList();

    /** The records that loadAll made, in the order of their files. */
    const std::vector<std::unique_ptr<CabFileInfo>>& getCabList() const noexcept { return cabList; }

    /** Reads cab SysEx already in memory (a browser item) into the record as a cab .syx file's
        bytes are read: error 5 when it does not start with our header and a 0x5A, 0x67 or 0x7A
        header function; error 4, with the bytes kept in raw, for a Finedex cab. A parse that fails
        leaves ok and errorCode as they were. The record is not cleared first. */
    void readCabSysEx (const juce::MemoryBlock& sysEx, CabFileInfo& info);

    /**
        Reads an .ir file held in memory (see IrFile.h).

        The name comes from the name field, the count from offset 64 and skipProcessing from bit 0
        of the flags (false when the file ends before them). When the count is 0 or more and the file
        holds all its samples, they are unscrambled into samples as doubles and the result is true.
        Otherwise the result is false and samples is emptied; a file shorter than 68 bytes changes
        nothing at all.
    */
    static bool readIrFile (const juce::MemoryBlock& file, std::vector<double>& samples, int& sampleCount,
                            bool& skipProcessing, juce::String& name);

    //==============================================================================
    /** Fills the resampler table: row p, tap k is a Blackman-windowed sinc at t = k + p / 2048
        with its cut-off at 0.8 of the input's Nyquist frequency, each row scaled to sum to 1. */
    void initResampler();

    /** The table that initResampler filled, row after row. */
    const std::vector<double>& getResamplerTable() const noexcept { return resamplerTable; }

    /**
        Resamples an IR to 48000 Hz: outputCount samples, output i at input position i (1 - g),
        where g = 1 - rate / 48000, each the input around that position weighted by the table's
        row for its fraction.

        Windows that would reach past the input's end are held at its last 64 samples, and those
        before its start are cut at sample 0. Nothing is read before input or from inputCount on.
    */
    static void resampleTo48k (const double* input, int inputCount, double* output, double g, int outputCount,
                               const std::vector<double>& table);

private:
    juce::StringArray filePaths;
    int nextFileIndex = 0;
    std::vector<std::unique_ptr<CabFileInfo>> cabList;

    /** The words of the last cab image built or parsed. */
    CabImage image;

    std::vector<double> resamplerTable;
    std::unique_ptr<IrProcessor> processor;
    std::unique_ptr<IrWorkBuffers> workBuffers;

    friend bool CabFileLoader (IrConverter&, CabFileInfo&);
    friend bool buildCabSysEx (IrConverter&, const CabFileInfo&, IrProcessingMode, CabResolution, CabImage&);

    JUCE_DECLARE_NON_COPYABLE (IrConverter)
};

/**
    Loads the next file of the converter's list into the record, which is cleared first; false
    when no file is left, else true, whatever the record tells of the load.

    The path is taken as a full path. An empty path or a folder gives error 1; otherwise the kind
    of file decides: a cab .syx file is read as cab SysEx (IrConverter::readCabSysEx), an .ir
    file by IrConverter::readIrFile (one whose samples are not all finite numbers does not load),
    a WAV file by readWavImpulse, anything else gives error 2. A record that is not ok is named
    after the file, extension included.
*/
bool CabFileLoader (IrConverter& converter, CabFileInfo& info);

/**
    Converts a record into the words of a cab image, which are appended to out.

    The first channel is taken when channelSelect is 1, else the second. A WAV or .ir IR is
    normalised to unit energy and, unless an .ir file asks to be taken as it is, trimmed
    (autoTrim) or turned into minimum phase (minimumPhase; not at Plenex resolution). A WAV IR
    is faded out first at its length, at most 8192 samples. Standard cabs keep the first 2040
    samples, Plenex cabs 65528, and Finedex cabs the 2040 values of the Finedex transform,
    scrambled. A cab read from SysEx is taken as it is. The name is the record's, or "EMPTY".

    A record that is not ok converts only when it holds a Finedex cab (error 4): its SysEx is
    parsed again and its words appended as they came, still scrambled. False when there is
    nothing to convert.
*/
bool buildCabSysEx (IrConverter& converter, const CabFileInfo& info, IrProcessingMode mode, CabResolution resolution,
                    CabImage& out);
