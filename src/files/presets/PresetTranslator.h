#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/**
    One preset as a preset image: the bytes in which a device model stores a preset, read and
    written as little-endian 16-bit words.

    It reads preset SysEx (a 0x77 header, 0x78 data messages and a 0x79 end, in a file or any
    block) into its input image, converts that image between related models of the earlier
    generation into its output image, and writes the output image back as preset SysEx. A typical
    use: readPresetSysEx with the model found in the file, translate to the connected device's
    model, buildPresetSysEx into a fresh block.

    Every failing step records a status and a stage (the enums below) that stay until the next
    reset or read, so that a caller can say why a false result came. One thread at a time.
*/
class PresetTranslator
{
public:
    /** What went wrong, recorded with the stage where it happened. */
    enum Status
    {
        noFailure = 0,
        emptyBlock = 1,       ///< nothing to read, or a message without data
        badMessage = 2,       ///< too short, of another function, or a second header or end
        badChecksum = 3,      ///< a message's checksum, or the image's XOR in the end message
        wrongModel = 4,       ///< another model, no message of this model, or no such conversion
        unreadableMessage = 5,///< a header, data or end message that does not parse or build
        wrongWordCount = 6,   ///< the words received differ from the header's word count
        wrongImageSize = 7,   ///< the input image has the wrong size for the conversion
        packedTooLong = 8     ///< a model-3 image whose packed body cannot be unpacked
    };

    /** Where the failure happened. */
    enum Stage
    {
        framing = 0,
        header = 1,
        data = 2,
        end = 3,
        image = 4
    };

    /** The most words an image of the model can have: as many as its header can announce, 16383
        for the earlier generation (two septets) and 65535 for the third (16 bits). A block that
        carries more fails as an unreadable data message, so that everything read can be written
        again. */
    static int maxImageWords (juce::uint8 model) noexcept;

    PresetTranslator() = default;
    virtual ~PresetTranslator() = default;

    /** Frees both images and clears the models, the word count, the location, the status and
        stage, the data message count and the checksum. */
    void reset();

    /** Reads a preset of the given model from a block of SysEx messages into the input image.

        Only messages of that model are looked at. True when every message was read without a
        failure and at least one data word arrived; a block without header or end message reads
        as long as that holds. On failure the input image keeps the words read so far. */
    bool readPresetSysEx (const juce::MemoryBlock& block, juce::uint8 model);

    /** The name the input image carries, trimmed; "EMPTY" when it has none. */
    juce::String getPresetName() const;

    /** Appends the header, data and end messages of the output image, for the output model and
        with the location that was read, to out. False when there is no output image. */
    bool buildPresetSysEx (juce::MemoryBlock& out);

    /** Makes the output image for the given model from the input image: a copy where the models
        store presets alike, a conversion between model 3 and models 6 and 7. False for a model
        that the input cannot be made into, with status 4, stage 4 when the requested model is
        one of the earlier generation's. The output image stays as it was on failure. */
    virtual bool translate (juce::uint8 model);

    /** Replaces the input image by a blank preset of the given model; false (status 4, stage 0)
        for a model without one. Models 6 and 7 get the model-3 blank, as the device does. */
    virtual bool initImage (juce::uint8 model);

    /** Appends the grid cells of the input image to cells (block id in the low half, routing
        word in the high half). Models of the earlier generation have no grid: false. */
    virtual bool listGridBlocks (juce::Array<juce::int32>& cells);

    //==============================================================================
    int getStatus() const noexcept { return status; }
    int getStage() const noexcept { return stage; }

    juce::uint8 getInputModel() const noexcept { return inputModel; }
    juce::uint8 getOutputModel() const noexcept { return outputModel; }
    const juce::MemoryBlock& getInputImage() const noexcept { return inputImage; }
    const juce::MemoryBlock& getOutputImage() const noexcept { return outputImage; }

    /** Header field 0 or 1 (0 or 1 as index), as read and as written back. */
    juce::uint16 getLocation (int index) const noexcept { return location[(size_t) (index & 1)]; }

    /** The word count the header announced. */
    juce::uint32 getWordCount() const noexcept { return wordCount; }

    /** The number of data messages met by the last read, whether they parsed or not. */
    int getDataMessageCount() const noexcept { return dataMessageCount; }

    /** The image checksum last read from an end message or written into one. */
    juce::uint32 getChecksum() const noexcept { return checksum; }

protected:
    /** Records a failure and returns false. */
    bool fail (Status newStatus, Stage newStage) noexcept;

    /** Makes the output image a copy of the input image, for the given model. */
    bool copyInputTo (juce::uint8 model);

    juce::uint8 inputModel = 0, outputModel = 0;
    juce::MemoryBlock inputImage, outputImage;

private:
    /** What a read has met so far. */
    struct Reading
    {
        bool headerSeen = false, endSeen = false;
        std::vector<juce::uint16> words;
    };

    bool readMessage (const juce::MemoryBlock& message, Reading& reading);
    bool readEnd (juce::uint32 check, const std::vector<juce::uint16>& words);
    bool convertModel3To (juce::uint8 model);
    bool convertToModel3();

    std::array<juce::uint16, 2> location {};
    juce::uint32 wordCount = 0;
    int status = noFailure, stage = framing;
    int dataMessageCount = 0;
    juce::uint32 checksum = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetTranslator)
};
