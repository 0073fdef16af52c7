#pragma once

#include "files/presets/PresetTranslator.h"

class EffectIdList;

/**
    The preset translator of the third generation: to the earlier models' images it adds those of
    models 16, 17, 18, 20 and 21. The application's service container builds one, which the device
    manager and the preset and cab manager share, taking turns.

    Presets of one third-generation model are copied; translating between the models 16, 17 and
    18 is not built yet and is refused with status 4, stage 4. It keeps the folder its translation
    log will go to.
*/
class PresetTranslatorDed3 : public PresetTranslator
{
public:
    /** Creates a translator whose log goes to the given folder (none when empty). */
    explicit PresetTranslatorDed3 (const juce::String& workFolderPath) : workFolder (workFolderPath) {}

    /** The folder of the translation log, empty when there is none. */
    const juce::String& getWorkFolderPath() const noexcept { return workFolder; }

    /** Models 16, 17 and 18: a copy when the input is of the same model, else refused (status 4,
        stage 4). Models 20 and 21: a copy of an input of model 20 or 21, which keeps its model;
        refused (status 4, stage 4) for any other input. Other models as the earlier generation's
        translator does. */
    bool translate (juce::uint8 model) override;

    /** Models 16 (32768 bytes), 17 and 18 (16384 bytes), 20 and 21 (8192 bytes): an image of
        0xFF bytes, of the requested model. Other models as the earlier generation's translator
        does. */
    bool initImage (juce::uint8 model) override;

    /**
        Carries one channel of one block from a source model and parameter-set version to a target
        model and version: each of the sourceCount source values goes to its index in the
        target's numbering, then the values whose meaning changed are converted by block type
        (type selectors, tapers, cabinet numbers, modifier links, switch functions, performance
        slots). The block type is the effect id's in the model-16 catalogue; an unknown id copies
        the values where the index maps and converts nothing.

        destination must be zero-filled and hold destinationSize words; nothing is read or written
        outside either array. A modifier naming a block that the grid, when given, does not hold
        is cleared. Nothing happens without a source or destination; nothing is allocated.
    */
    static void translateBlockParams (int targetModel, int sourceModel, int targetVersion, int sourceVersion,
                                      juce::uint16 effectId, int sourceCount, const juce::uint16* source,
                                      juce::uint16* destination, int destinationSize,
                                      const EffectIdList* grid = nullptr);

private:
    bool translateThirdGen (juce::uint8 source, juce::uint8 target);

    juce::String workFolder;
};
