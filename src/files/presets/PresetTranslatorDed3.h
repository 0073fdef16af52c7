#pragma once

#include "files/presets/PresetGridTranslator.h"
#include "files/presets/PresetTranslator.h"
#include "files/presets/ThirdGenImage.h"

/**
    The preset translator of the third generation: to the earlier models' images it adds those of
    models 16, 17, 18, 20 and 21. The application's service container builds one, which the device
    manager and the preset and cab manager share, taking turns.

    Presets of one third-generation model are copied. Between the models 16 (Zib-Fx III), 17 (KR2)
    and 18 (KR5) a preset is translated: its grid is reshaped to the target's, the blocks that the
    target lacks or that do not fit its parameter space are replaced by shunts (or dropped) and
    listed in "preset_translator.log" in the log folder, every kept block's values are converted,
    and the body is packed again under a new CRC.
*/
class PresetTranslatorDed3 : public PresetTranslator
{
public:
    /** Creates a translator whose log goes to the given folder (no log when it is empty or not an
        absolute path). */
    explicit PresetTranslatorDed3 (const juce::String& workFolderPath);
    ~PresetTranslatorDed3() override;

    /** The folder of the translation log, empty when there is none. */
    const juce::String& getWorkFolderPath() const noexcept { return workFolder; }

    /** Models 16, 17 and 18: a copy of an input of the same model, a translation of an input of
        another of the three (see translateThirdGen), refused (status 4, stage 4) for inputs of
        models 20 and 21. Models 20 and 21: a copy of an input of model 20 or 21, which keeps its
        model; refused (status 4, stage 4) for any other input. Other models as the earlier
        generation's translator does. */
    bool translate (juce::uint8 model) override;

    /** Models 16, 17 and 18: when the input holds a whole image with a correct CRC and a body that
        unpacks, appends its 84 or 48 grid cells (effect id in the low half, routing word in the
        high half). Models 20 and 21 list nothing. True for the models 16 to 21, false for others. */
    bool listGridBlocks (juce::Array<juce::int32>& cells) override;

    /** Models 16 (32768 bytes), 17 and 18 (16384 bytes), 20 and 21 (8192 bytes): an image of
        0xFF bytes, of the requested model. Other models as the earlier generation's translator
        does. */
    bool initImage (juce::uint8 model) override;

    /** Writes one line to the translation log, opening it first when needed. */
    void logLine (const juce::String& line);

private:
    /**
        Translates the input image of model source into an output image of model target: a copy
        when they are equal. Otherwise false, with no status and a zero-filled output image of
        the target's size, when the input is shorter than its model's image, its CRC is wrong, or
        its body is not what an image of the model holds (lengths, packing, grid or records
        running past the body, a result that does not fit the target).
    */
    bool translateThirdGen (juce::uint8 source, juce::uint8 target);

    /** Converts the block records and appends the kept ones to the output body; false when a
        record runs past the source body or does not fit the record buffer or the work area. */
    bool translateRecords (size_t cursor);

    /** Packs the output body into the output image and fills in its header words. */
    bool writeOutputImage (const ThirdGenLayout& target);

    void openLog();

    /** Logs a block taken out of the translated preset, with the reason. */
    void logRemoval (juce::uint16 effectId, const char* reason);

    juce::String workFolder;
    std::unique_ptr<juce::FileLogger> logger;
    bool logOpenTried = false;

    // The state of one translation, cleared at the start of each.
    int sourceModel = 0, targetModel = 0, sourceVersion = 0, targetVersion = 0;
    std::vector<juce::uint16> sourceBody, outputBody, recordBuffer;
    std::vector<juce::uint8> packedBuffer;
    std::unique_ptr<PresetGridTranslator> gridTranslator;
    size_t outputBodyWords = 0;
    juce::MemoryBlock workImage;
};
