/*
 * Takes the device's text and integer replies into the control bar, branching on block and
 * parameter. Text for an amp type or the tempo is kept by the bar itself, other text is stored
 * with the effect manager, and integers reach the settings. Each reply the bar keeps first updates
 * its tracked value.
 */
#include "ControlUnitContent.h"

#include "ControlUnitDisplay.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectManager.h"
#include "settings/Ded3GlobalConfiguration.h"

// The replies of the control bar's requests: the amp type names, the tempo, the display offset
// and the bank size.

void ControlUnitContent::onParamValueText (const ParamInfo& info)
{
    const auto block = (int) info.effectId, parameter = (int) info.parameterId;

    if ((block == amp1Block || block == amp2Block) && parameter == ampTypeParameter)
    {
        auto& item = block == amp1Block ? tracked.amp1Name : tracked.amp2Name;
        item.takeValue (info.intValue);
        (block == amp1Block ? status.amp1Name : status.amp2Name) = info.text;
        return;
    }

    if (block == controlBlock && parameter == tempoParameter)
    {
        tracked.tempo.takeValue (info.intValue);
        ControlUnitDisplay::setEntryText (widgets.editTempo.get(), info.text.toUpperCase());

        if (info.intValue != tempo)
        {
            tempo = info.intValue;

            // A tempo of 0 leaves the old beat period, as it cannot be divided by; 130 gives 60000
            // / 130 = 461 ms, the fraction dropped.
            if (tempo != 0)
                beatPeriodMs = 60000 / tempo;
        }

        return;
    }

    auto* effects = getServices().effects;

    if (effects == nullptr)
        return;

    int channel = 0;

    // Without a known channel the value is stored under channel 0.
    if (devices == nullptr || ! devices->getRecords().getBlockChannel (block, channel))
        channel = 0;

    effects->storeParamInfo (channel, info);
}

void ControlUnitContent::onParamIntegerValue (const ParamInfo& info)
{
    if (info.effectId != globalBlock)
        return;

    if (info.parameterId == displayOffsetParameter)
    {
        tracked.displayOffset.takeValue (info.intValue);

        // Keeps the low 16 bits, so -1 would be stored as 65535.
        if (settings != nullptr)
            settings->setPresetNumberOffset ((juce::uint16) (info.intValue & 0xFFFF));
    }
    else if (info.parameterId == bankSizeParameter)
    {
        tracked.bankSize.takeValue (info.intValue);

        if (settings != nullptr)
            settings->setPresetsPerBank ((juce::uint16) (info.intValue & 0xFFFF));
    }
}
