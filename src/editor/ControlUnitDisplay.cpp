#include "ControlUnitContent.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectManager.h"
#include "platform/MillisecondClock.h"
#include "shell/Ded3GlobalConfiguration.h"

// What the control bar shows of the device: the preset and scene, the amps, the CPU load and the
// tempo, and the replies of its requests.

namespace
{
juce::String ampSummary (int cell, int channel, const juce::String& name)
{
    if (cell < 0)
        return "Not Used";

    return juce::String::formatted ("(%c) ", (char) ('A' + channel)) + name;
}
} // namespace

void ControlUnitContent::setEntryText (ZibFxReadout* entry, const juce::String& text)
{
    if (entry != nullptr)
        entry->setValueText (text);
}

void ControlUnitContent::updatePresetNumberText()
{
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
    setEntryText (widgets.editPresetNumber.get(),
                  status.valid ? juce::String::formatted ("%03d", status.preset.getPresetNumber() + offset) : juce::String());
}

void ControlUnitContent::updatePresetDisplay()
{
    const auto valid = status.valid;
    const auto scene = valid ? status.preset.getScene() : -1;
    const auto edited = valid && status.preset.isEdited();

    updatePresetNumberText();
    setEntryText (widgets.editPresetName.get(), valid ? status.preset.getPresetName() : juce::String());
    setEntryText (widgets.editSceneName.get(), valid ? status.preset.getSceneName (scene) : juce::String());
    setEntryText (widgets.editSceneNumber.get(), scene >= 0 ? juce::String::formatted ("S%02d", scene + 1) : juce::String());

    if (widgets.labelEdited != nullptr)
        widgets.labelEdited->setVisible (edited);

    if (widgets.ledSave != nullptr)
        widgets.ledSave->setEnabled (edited);
}

void ControlUnitContent::updateSceneButtons()
{
    const auto scene = status.valid ? status.preset.getScene() : -1;

    for (int i = 0; i < ControlUnitWidgets::numScenes; ++i)
        if (auto* button = widgets.btnScene[(size_t) i].get())
            button->setToggleState (i == scene, juce::dontSendNotification);
}

void ControlUnitContent::updateAmpInfoLabels()
{
    if (auto* label = widgets.labelInfoAmp1.get())
        label->setText ("Amp 1: " + ampSummary (status.amp1Cell, status.amp1Channel, status.amp1Name),
                        juce::dontSendNotification);

    if (auto* label = widgets.labelInfoAmp2.get())
        label->setText (secondAmp ? "Amp 2: " + ampSummary (status.amp2Cell, status.amp2Channel, status.amp2Name)
                                  : juce::String(),
                        juce::dontSendNotification);
}

void ControlUnitContent::updateCpuDisplay (float loadPercent)
{
    const auto overload = isCpuOverload (loadPercent);
    const auto warning = ! overload && isCpuWarning (loadPercent / 100.0f);
    const auto normal = ! overload && ! warning;
    auto& w = widgets;

    if (w.labelCpu != nullptr)
        w.labelCpu->setText (overload ? juce::String ("CPU 100%") : juce::String::formatted ("CPU %.1f%%", (double) loadPercent),
                             juce::dontSendNotification);

    if (w.meterCpu != nullptr)
    {
        w.meterCpu->setNormalizedLevel (loadPercent / 100.0f);
        w.meterCpu->setVisible (normal);
    }

    if (w.btnCpuInfo != nullptr)
        w.btnCpuInfo->setVisible (! normal);

    if (w.labelCpuWarning != nullptr)
        w.labelCpuWarning->setVisible (warning);

    if (w.labelCpuOverload != nullptr)
        w.labelCpuOverload->setVisible (overload);
}

void ControlUnitContent::updateTempoLed()
{
    const auto now = MillisecondClock::getMilliseconds();
    const auto elapsed = std::abs ((juce::int64) (juce::int32) (now - lastBeatTime));
    auto* led = widgets.ledTempo.get();

    if (beatPeriodMs == 0)
    {
        if (led != nullptr)
            led->setEnabled (true);

        return;
    }

    if (elapsed >= beatPeriodMs)
    {
        lastBeatTime = now;

        if (led != nullptr)
            led->setEnabled (true);
    }
    else if (elapsed >= beatFlashMs && led != nullptr)
    {
        led->setEnabled (false);
    }
}

//==============================================================================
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
        setEntryText (widgets.editTempo.get(), info.text.toUpperCase());

        if (info.intValue != tempo)
        {
            tempo = info.intValue;

            if (tempo != 0)
                beatPeriodMs = 60000 / tempo;
        }

        return;
    }

    auto* effects = getServices().effects;

    if (effects == nullptr)
        return;

    int channel = 0;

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
