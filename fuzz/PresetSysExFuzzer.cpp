// Reading preset SysEx into a preset image (PresetTranslator::readPresetSysEx) for model 3, 6 or 18,
// chosen by the first input byte, then the image's name and its translations: to the same model and
// to the models it converts to or is refused for. Beyond the sanitizers it checks that a failure
// always says why, and that every image that reads, or that a translation makes, is written as
// SysEx that reads back to the same image and location.

#include "FuzzSupport.h"

#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/DeviceInfo.h"

namespace
{
using FuzzSupport::require;

constexpr juce::uint8 models[] = { DeviceModel::zibFx2, DeviceModel::zibFx2Xl, DeviceModel::kr5 };

/** The models each input model is translated to: itself, the one it converts to, and one that it
    is refused for. */
std::vector<juce::uint8> targetsFor (juce::uint8 model)
{
    switch (model)
    {
        case DeviceModel::zibFx2: return { DeviceModel::zibFx2, DeviceModel::zibFx2Xl, DeviceModel::wq3 };
        case DeviceModel::zibFx2Xl: return { DeviceModel::zibFx2Xl, DeviceModel::zibFx2, DeviceModel::zibFx2XlPlus, DeviceModel::kr5 };
        default: return { DeviceModel::kr5, DeviceModel::kr2, DeviceModel::jd7 };
    }
}

/** Writes the output image and reads it back as the input of a second translator. */
void writeAndReadBack (PresetTranslatorDed3& translator)
{
    juce::MemoryBlock written;
    require (translator.buildPresetSysEx (written), "an output image is written");

    PresetTranslatorDed3 reader ({});
    require (reader.readPresetSysEx (written, translator.getOutputModel()) && reader.getStatus() == 0,
             "what the program writes reads back without a failure");
    require (FuzzSupport::sameBytes (reader.getInputImage(), translator.getOutputImage()),
             "what the program writes reads back to the same image");
    require (reader.getLocation (0) == translator.getLocation (0) && reader.getLocation (1) == translator.getLocation (1),
             "what the program writes reads back to the same location");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto model = models[data[0] % 3];
    const auto block = FuzzSupport::toBlock (data + 1, size - 1);
    PresetTranslatorDed3 translator ({});

    if (! translator.readPresetSysEx (block, model))
    {
        require (translator.getStatus() != 0, "a read that fails records why");
        return 0;
    }

    require (translator.getStatus() == 0 && ! translator.getInputImage().isEmpty(), "a read that succeeds has words and no failure");
    require (translator.getInputImage().getSize() <= 2 * (size_t) PresetTranslator::maxImageWords (model),
             "an image holds no more words than its header can announce");
    require (translator.getPresetName().isNotEmpty(), "every image has a name");

    for (auto target : targetsFor (model))
    {
        const auto previousOutput = translator.getOutputImage();

        if (translator.translate (target))
            writeAndReadBack (translator);
        else
            require (FuzzSupport::sameBytes (translator.getOutputImage(), previousOutput), "a refused translation keeps the output image");
    }

    return 0;
}
