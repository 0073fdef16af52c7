/*
 * Fills the bar's widgets from its status and remembers what was last shown, so that a repeated
 * refresh leaves unchanged texts alone. refreshShown compares the bar's current state with the
 * remembered one and calls the preset, CPU and amp updates where they differ. Each of those three
 * records its inputs as it writes, so a direct call also brings the comparison up to date. The
 * remembered status is only partly filled: it holds the fields that isPresetShown and areAmpsShown
 * compare. Widgets may be absent, so each is tested before it is used.
 */
#include "ControlUnitDisplay.h"

#include "ControlBarHost.h"
#include "ControlUnitContent.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"

// What the control bar shows of the device: the preset and scene, the amps, the CPU load, the
// tempo and the tool panel in front.

namespace
{
constexpr int performanceBlock = 201;

// A negative cell means "Not Used", whatever the channel and name hold. Otherwise the channel
// counts from 0 as a letter: channel 1 named "Lead" gives "(B) Lead". The name is joined on after
// formatting, so a percent sign in it stays as it is.
juce::String ampSummary (int cell, int channel, const juce::String& name)
{
    if (cell < 0)
        return "Not Used";

    return juce::String::formatted ("(%c) ", (char) ('A' + channel)) + name;
}

// An absent widget reads as an empty text, so callers of the getters cannot tell the two apart.
juce::String textOf (const QELLabelComponent* label)
{
    return label != nullptr ? label->getText() : juce::String();
}

juce::String textOf (const ZibFxReadout* entry)
{
    return entry != nullptr ? entry->getValueText() : juce::String();
}
} // namespace

ControlUnitDisplay::ControlUnitDisplay (ControlUnitContent& barToShow) : bar (barToShow)
{
}

void ControlUnitDisplay::setEntryText (ZibFxReadout* entry, const juce::String& text)
{
    if (entry != nullptr)
        entry->setValueText (text);
}

void ControlUnitDisplay::refreshShown (float loadPercent)
{
    if (! isPresetShown())
        updatePresetDisplay();

    updateSceneButtons();
    updateToolButtons();

    // cpuShown forces the first update: shownLoad starts at 0, so a first load of 0 would
    // otherwise count as already shown.
    if (! cpuShown || loadPercent != shownLoad)
        updateCpuDisplay (loadPercent);

    updateTempoLed();

    if (! areAmpsShown())
        updateAmpInfoLabels();
}

// Covers the four entries that updatePresetDisplay fills; the tempo entry is left out because its
// text is not set here.
bool ControlUnitDisplay::isEntryOpen() const
{
    const auto& w = bar.widgets;

    for (auto* entry : { w.editPresetNumber.get(), w.editPresetName.get(), w.editSceneNumber.get(), w.editSceneName.get() })
        if (entry != nullptr && entry->isEditing())
            return true;

    return false;
}

bool ControlUnitDisplay::isPresetShown() const
{
    const auto& status = bar.status;
    const auto offset = bar.settings != nullptr ? (int) bar.settings->getPresetNumberOffset() : 0;

    // An open entry does not take the text, so the text is set again once it closes. The load
    // in the status changes all the time and is not shown here.
    return presetShown && status.valid == shownStatus.valid && offset == shownNumberOffset
           && isEntryOpen() == shownEntryOpen && ! status.preset.differsIgnoringVolatileField (shownStatus.preset);
}

// Compares the fields that updateAmpInfoLabels records. A new input to the amp texts has to be
// added in both places, or a change in it would not reach the labels.
bool ControlUnitDisplay::areAmpsShown() const
{
    const auto& status = bar.status;
    return ampsShown && bar.secondAmp == shownSecondAmp && status.amp1Cell == shownStatus.amp1Cell
           && status.amp1Channel == shownStatus.amp1Channel && status.amp1Name == shownStatus.amp1Name
           && status.amp2Cell == shownStatus.amp2Cell && status.amp2Channel == shownStatus.amp2Channel
           && status.amp2Name == shownStatus.amp2Name;
}

void ControlUnitDisplay::updatePresetNumberText()
{
    const auto& status = bar.status;
    const auto offset = bar.settings != nullptr ? (int) bar.settings->getPresetNumberOffset() : 0;
    // Recorded here and not in updatePresetDisplay because the number is the one text that depends
    // on the offset.
    shownNumberOffset = offset;
    // Preset 5 with an offset of 1 shows as "006". ControlUnitEntries::handleTextCommitted takes
    // the same offset off again.
    setEntryText (bar.widgets.editPresetNumber.get(),
                  status.valid ? juce::String::formatted ("%03d", status.preset.getPresetNumber() + offset) : juce::String());
}

void ControlUnitDisplay::updatePresetDisplay()
{
    const auto& status = bar.status;
    auto& widgets = bar.widgets;
    const auto valid = status.valid;
    const auto scene = valid ? status.preset.getScene() : -1;
    const auto edited = valid && status.preset.isEdited();

    presetShown = true;
    shownStatus.valid = valid;
    shownStatus.preset = status.preset;
    // If an entry is open now, its closing makes this differ from isEntryOpen(), and the next
    // refreshShown fills the entry again.
    shownEntryOpen = isEntryOpen();

    updatePresetNumberText();
    setEntryText (widgets.editPresetName.get(), valid ? status.preset.getPresetName() : juce::String());
    setEntryText (widgets.editSceneName.get(), valid ? status.preset.getSceneName (scene) : juce::String());
    setEntryText (widgets.editSceneNumber.get(), scene >= 0 ? juce::String::formatted ("S%02d", scene + 1) : juce::String());

    if (widgets.labelEdited != nullptr)
        widgets.labelEdited->setVisible (edited);

    if (widgets.ledSave != nullptr)
        widgets.ledSave->setEnabled (edited);
}

void ControlUnitDisplay::updateSceneButtons()
{
    const auto scene = bar.status.valid ? bar.status.preset.getScene() : -1;

    // Without a valid status scene is -1, which matches no button, so all of them go off.
    // dontSendNotification keeps the change from reaching listeners as if it were a click.
    for (int i = 0; i < ControlUnitWidgets::numScenes; ++i)
        if (auto* button = bar.widgets.btnScene[(size_t) i].get())
            button->setToggleState (i == scene, juce::dontSendNotification);
}

void ControlUnitDisplay::updateAmpInfoLabels()
{
    const auto& status = bar.status;
    ampsShown = true;
    shownSecondAmp = bar.secondAmp;
    shownStatus.amp1Cell = status.amp1Cell;
    shownStatus.amp1Channel = status.amp1Channel;
    shownStatus.amp1Name = status.amp1Name;
    shownStatus.amp2Cell = status.amp2Cell;
    shownStatus.amp2Channel = status.amp2Channel;
    shownStatus.amp2Name = status.amp2Name;

    if (auto* label = bar.widgets.labelInfoAmp1.get())
        label->setText ("Amp 1: " + ampSummary (status.amp1Cell, status.amp1Channel, status.amp1Name),
                        juce::dontSendNotification);

    if (auto* label = bar.widgets.labelInfoAmp2.get())
        label->setText (bar.secondAmp ? "Amp 2: " + ampSummary (status.amp2Cell, status.amp2Channel, status.amp2Name)
                                      : juce::String(),
                        juce::dontSendNotification);
}

void ControlUnitDisplay::updateCpuDisplay (float loadPercent)
{
    cpuShown = true;
    shownLoad = loadPercent;
    // Exactly one of the three states holds, and overload goes before warning. The meter is
    // visible in the normal state and the information button in the other two. A normal load of
    // 42.5 gives "CPU 42.5%" and a meter level of 0.425.
    const auto overload = bar.isCpuOverload (loadPercent);
    const auto warning = ! overload && bar.isCpuWarning (loadPercent / 100.0f);
    const auto normal = ! overload && ! warning;
    auto& w = bar.widgets;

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

void ControlUnitDisplay::updateTempoLed()
{
    const auto now = MillisecondClock::getMilliseconds();
    // The cast to 32 bits keeps the difference right when a 32-bit millisecond count wraps: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. Widening to 64 bits before std::abs lets even the lowest 32-bit
    // value turn positive.
    const auto elapsed = std::abs ((juce::int64) (juce::int32) (now - bar.lastBeatTime));
    auto* led = bar.widgets.ledTempo.get();

    if (bar.beatPeriodMs == 0)
    {
        if (led != nullptr)
            led->setEnabled (true);

        return;
    }

    // With a period of 500 ms the LED lights at 500, goes dark at the first call at least
    // beatFlashMs later, and lights again at 1000. The next beat counts from this call, so a late
    // call shifts the following beats instead of catching up.
    if (elapsed >= bar.beatPeriodMs)
    {
        bar.lastBeatTime = now;

        if (led != nullptr)
            led->setEnabled (true);
    }
    else if (elapsed >= ControlUnitContent::beatFlashMs && led != nullptr)
    {
        led->setEnabled (false);
    }
}

// Chooses one button, then sets them all, which also switches off the one lit before. The panels
// are asked before the editor's block, so a panel in front wins over the block being edited.
void ControlUnitDisplay::updateToolButtons()
{
    using Panel = ControlBarHost::ToolPanel;
    auto& w = bar.widgets;
    auto* host = bar.host;
    const auto shown = [host] (Panel panel) { return host != nullptr && host->isToolPanelShown (panel); };
    const auto editorBlock = host != nullptr ? host->getEditorBlockId() : 0;

    QELPaintedButton* lit = nullptr;

    if (shown (Panel::quickBuild))
        lit = w.btnQuickBuild.get();
    else if (shown (Panel::performance))
        lit = w.btnPerform.get();
    else if (shown (Panel::footControl))
        lit = w.btnFootControl.get();
    else if (shown (Panel::perPresetSwitch))
        lit = w.btnPerPresetKw.get();
    else if (shown (Panel::sceneManager))
        lit = w.btnSceneManager.get();
    else if (shown (Panel::setLists))
        lit = w.btnSetlists.get();
    else if (editorBlock == ControlUnitContent::controlBlock)
        lit = w.btnControllers.get();
    else if (editorBlock == ControlUnitContent::globalBlock)
        lit = w.btnSetup.get();
    else if (editorBlock == performanceBlock)
        lit = w.btnPerform.get();

    for (auto* button : { w.btnQuickBuild.get(), w.btnPerform.get(), w.btnFootControl.get(), w.btnPerPresetKw.get(),
                          w.btnSceneManager.get(), w.btnSetlists.get(), w.btnControllers.get(), w.btnSetup.get() })
        if (button != nullptr)
            button->setToggleState (button == lit, juce::dontSendNotification);

    if (w.btnBlockInfo != nullptr)
        w.btnBlockInfo->setToggleState (host != nullptr && host->isGridShowingBlockInfo(), juce::dontSendNotification);
}

//==============================================================================
juce::String ControlUnitDisplay::getConnectionText() const { return textOf (bar.widgets.labelConnectedStatus.get()); }
juce::String ControlUnitDisplay::getDeviceText() const { return textOf (bar.widgets.labelConnectedDevice.get()); }
juce::String ControlUnitDisplay::getPresetNumberText() const { return textOf (bar.widgets.editPresetNumber.get()); }
juce::String ControlUnitDisplay::getPresetNameText() const { return textOf (bar.widgets.editPresetName.get()); }
juce::String ControlUnitDisplay::getSceneText() const { return textOf (bar.widgets.editSceneNumber.get()); }
juce::String ControlUnitDisplay::getSceneNameText() const { return textOf (bar.widgets.editSceneName.get()); }
juce::String ControlUnitDisplay::getTempoText() const { return textOf (bar.widgets.editTempo.get()); }

// isVisible is the label's own flag, so a hidden parent does not make this false.
bool ControlUnitDisplay::isEditedShown() const
{
    return bar.widgets.labelEdited != nullptr && bar.widgets.labelEdited->isVisible();
}
