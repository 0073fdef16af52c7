// Reading preset SysEx into a preset image (PresetTranslator::readPresetSysEx) for model 3, 6, 18, 16
// or 17, chosen by the first input byte, then the image's name and its translations: to the same model
// and to the models it converts to or is refused for. Images of models 16, 17 and 18 are translated to
// the other two a second time with their CRC made right, so that the translation reads the body.
// Beyond the sanitizers it checks that a failure always says why (a refusal has a status and keeps the
// output; an image that is no whole image of its model gives a zero-filled output of the target's size),
// and that every image that reads, or that a translation makes, is written as SysEx that reads back
// to the same image and location, the translated ones with a correct CRC.

#include "FuzzSupport.h"

#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

namespace
{
using FuzzSupport::require;

constexpr juce::uint8 models[] = { DeviceModel::zibFx2, DeviceModel::zibFx2Xl, DeviceModel::kr5, DeviceModel::zibFx3,
                                   DeviceModel::kr2 };

bool isLargeThirdGenerationModel (juce::uint8 model)
{
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5;
}

/** The models each input model is translated to: itself, the one it converts to, and one that it
    is refused for. */
std::vector<juce::uint8> targetsFor (juce::uint8 model)
{
    switch (model)
    {
        case DeviceModel::zibFx2: return { DeviceModel::zibFx2, DeviceModel::zibFx2Xl, DeviceModel::wq3 };
        case DeviceModel::zibFx2Xl: return { DeviceModel::zibFx2Xl, DeviceModel::zibFx2, DeviceModel::zibFx2XlPlus, DeviceModel::kr5 };
        default: return { model, DeviceModel::zibFx3, DeviceModel::kr2, DeviceModel::kr5, DeviceModel::jd7 };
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
/** The image as a preset file of the model: header, data messages and end. */
juce::MemoryBlock presetFileOf (const juce::MemoryBlock& image, juce::uint8 model)
{
    std::vector<juce::uint16> words (image.getSize() / 2);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (static_cast<const juce::uint8*> (image.getData())[2 * i]
                                   | (static_cast<const juce::uint8*> (image.getData())[2 * i + 1] << 8));

    juce::MemoryBlock file;
    juce::MidiMessage message;
    auto append = [&] { file.append (message.getRawData(), (size_t) message.getRawDataSize()); };

    buildPresetHeader (message, model, { 0, 0, (juce::uint16) words.size() });
    append();
    const auto capacity = TransferCodec::dataCapacity (getPayloadLayout (SysExFunction::presetData, model),
                                                       TransferCodec::septetsPerWord16);

    for (int first = 0; first < (int) words.size(); first += capacity)
    {
        buildPresetDataMessage (message, model, juce::jmin (capacity, (int) words.size() - first), words.data() + first);
        append();
    }

    buildPresetEndMessage (message, model, xorChecksum16 (words.data(), words.size()));
    append();
    return file;
}

/** Translates the image, as read, to every target and checks what each gives. */
void translateToEveryTarget (const juce::MemoryBlock& file, juce::uint8 model)
{
    for (auto target : targetsFor (model))
    {
        PresetTranslatorDed3 translator ({});
        require (translator.readPresetSysEx (file, model), "an image that read once reads again");
        const auto previousOutput = translator.getOutputImage();

        if (translator.translate (target))
        {
            if (target != model)
                require (hasValidImageCrc (translator.getOutputImage(), *findThirdGenLayout (target))
                             && translator.getOutputImage().getSize() == findThirdGenLayout (target)->imageSize,
                         "a translated image is whole and has a correct CRC");

            writeAndReadBack (translator);
        }
        else if (translator.getStatus() != 0)
        {
            require (FuzzSupport::sameBytes (translator.getOutputImage(), previousOutput), "a refused translation keeps the output image");
        }
        else
        {
            require (FuzzSupport::sameBytes (translator.getOutputImage(), juce::MemoryBlock (findThirdGenLayout (target)->imageSize, true)),
                     "an image that is no whole image of its model gives a zero-filled output");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto model = models[data[0] % std::size (models)];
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

    if (! isLargeThirdGenerationModel (model))
    {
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

    translateToEveryTarget (block, model);

    // The same image with its CRC made right, so that the translation reads its body.
    auto image = translator.getInputImage();
    const auto* layout = findThirdGenLayout (model);

    if (image.getSize() >= layout->imageSize)
    {
        writeImageWord (image, ThirdGenImage::crcWord, computeImageCrc (image, layout->imageSize));
        translateToEveryTarget (presetFileOf (image, model), model);
    }

    return 0;
}
