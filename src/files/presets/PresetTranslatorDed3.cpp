#include "files/presets/PresetTranslatorDed3.h"

#include "protocol/DeviceInfo.h"

namespace
{
/** The image size of a third-generation model in bytes; 0 for other models. */
size_t thirdGenerationImageSize (juce::uint8 model) noexcept
{
    switch (model)
    {
        case DeviceModel::zibFx3: return 32768;
        case DeviceModel::kr2:
        case DeviceModel::kr5: return 16384;
        case DeviceModel::jd7:
        case DeviceModel::pl6: return 8192;
        default: return 0;
    }
}

bool isSmallThirdGenerationModel (juce::uint8 model) noexcept
{
    return model == DeviceModel::jd7 || model == DeviceModel::pl6;
}
} // namespace

bool PresetTranslatorDed3::translate (juce::uint8 model)
{
    switch (model)
    {
        case DeviceModel::zibFx3:
        case DeviceModel::kr2:
        case DeviceModel::kr5:
            return translateThirdGen (inputModel, model);

        case DeviceModel::jd7:
        case DeviceModel::pl6:
            // The two are not converted into each other: the copy keeps the input's model.
            if (isSmallThirdGenerationModel (inputModel))
                return copyInputTo (inputModel);

            return fail (wrongModel, image);

        default:
            return PresetTranslator::translate (model);
    }
}

bool PresetTranslatorDed3::translateThirdGen (juce::uint8 source, juce::uint8 target)
{
    if (source == target)
        return copyInputTo (target);

    // Reshaping the grid and converting the blocks between the models is not built yet.
    return fail (wrongModel, image);
}

bool PresetTranslatorDed3::initImage (juce::uint8 model)
{
    const auto size = thirdGenerationImageSize (model);

    if (size == 0)
        return PresetTranslator::initImage (model);

    inputImage = juce::MemoryBlock (size);
    inputImage.fillWith (0xFF);
    inputModel = model;
    return true;
}
