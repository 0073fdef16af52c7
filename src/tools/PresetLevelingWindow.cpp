/*
 * Runs a page of level controls and meters in its own window, kept current by polling the device.
 * Showing the window builds the page from a layout, and closing it deletes the controls again.
 * Between the two, each poll tick reads the preset status, sends the requests that are due and
 * then services the outstanding ones; replies come back through the onParam callbacks, which find
 * the control by block and parameter. Edits go the other way, from a control's change message to
 * setParameter. The cached output cells and the pending flags on the controls link the two
 * directions.
 */
#include "tools/PresetLevelingWindow.h"

#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "controls/Z3MeterCtrl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinManager.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;
constexpr int defaultWidth = 580, defaultHeight = 500;

// The singletons are fetched without creating them, so a pointer is null when its service does not
// exist yet, and the code using it has to test for that.
LevelingPanel::Services getProgramPanelServices()
{
    LevelingPanel::Services services;
    services.comm = Z3ComponentComm::getProgramServices();
    services.skin = KR5SkinManager::getInstanceWithoutCreating();
    services.controls = KR5ControlManager::getInstanceWithoutCreating();
    services.layouts = KR5EffectLayoutManager::getInstanceWithoutCreating();
    services.commands = Ded3CommandTarget::getInstanceWithoutCreating();
    return services;
}

// An interval of 0 switches the poll off. The distance must exceed the interval: with an interval
// of 100, a distance of 100 is not due yet and 101 is.
bool isDue (juce::uint32 now, juce::uint32 last, juce::uint32 interval) noexcept
{
    return interval != 0 && MillisecondClock::distance (now, last) > interval;
}
} // namespace

//==============================================================================
LevelingPanel::LevelingPanel() : LevelingPanel (getProgramPanelServices()) {}

LevelingPanel::LevelingPanel (const Services& servicesToUse)
    : Z3ComponentComm (servicesToUse.comm),
      skin (servicesToUse.skin),
      controlFactory (servicesToUse.controls),
      layoutManager (servicesToUse.layouts),
      commandTarget (servicesToUse.commands)
{
    // The default size comes first because readSkin() returns early without a skin section. Only
    // the Save button and its LED are made here; the page's controls wait for buildPage().
    setSize (defaultWidth, defaultHeight);
    readSkin();
}

LevelingPanel::~LevelingPanel()
{
    // The controls go while the panel is still whole, since they were built with it as their
    // parent and report their changes to it.
    clearControls();

    if (saveButton != nullptr)
        saveButton->removeChangeListener (this);
}

void LevelingPanel::readSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("LevelingPanel") : nullptr;

    if (section == nullptr)
        return;

    setSize (section->getIntAttribute ("width", defaultWidth), section->getIntAttribute ("height", defaultHeight));

    if (auto* slot = SkinManager::findWidget (*section, "slotSave"))
        readShapeProperties (slot, saveSlot);

    if (auto* button = SkinManager::findWidget (*section, "btnSave"))
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, button, style);
        saveButton = QELPaintedButton::createFromProps (style);
    }

    // Without a button there is no LED either, as the LED is a child of the button. The other
    // methods therefore test both pointers.
    if (saveButton == nullptr)
        return;

    saveButton->setButtonText ("Save");
    saveButton->setClickingTogglesState (false);
    saveButton->addChangeListener (this);

    if (commandTarget != nullptr)
        if (const auto tooltip = buildCommandTooltip (*commandTarget, CommandTables::savePreset); tooltip.isNotEmpty())
            saveButton->setTooltip (tooltip);

    addAndMakeVisible (*saveButton);

    saveLed = QELLedComponent::createFromSkin (skin, SkinManager::findWidget (*section, "ledSave"), "ledSave");

    if (saveLed != nullptr)
    {
        // The LED's enabled state is its lit state. It starts dark and follows the edited flag
        // once pollParameters() has a valid status.
        saveLed->setEnabled (false);
        // The LED lies on the button, so it lets clicks through; otherwise a click on it would not
        // press Save.
        saveLed->setInterceptsMouseClicks (false, false);
        saveButton->addAndMakeVisible (*saveLed);
    }
}

//==============================================================================
void LevelingPanel::buildPage()
{
    // The old controls and the watched list are both emptied before anything can return early, so
    // a page that is not found leaves no remains of the previous one.
    clearControls();
    getWatchedObjects().clear();

    DeviceVersionInfo version;

    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (version, true);

    const auto* page = LayoutPageControls::findPage (layoutManager, pageBlockType, variantName, version.major, version.minor);

    if (page == nullptr || controlFactory == nullptr)
        return;

    // A page that names no block (effect id 0) is bound to Output 1, block 42. The build also
    // fills the watched list that pollValues() consults.
    controls.build (*page, page->effectId != 0 ? (int) page->effectId : output1Block, version.major, version.minor,
                    *controlFactory, *layoutManager, getWatchedObjects(), { this, { 0, controlsTop }, 1.0 });

    // The knobs never disable themselves by their value text.
    for (auto* control : controls.getControls())
        if (auto* knob = dynamic_cast<QELRotaryKnob*> (control))
            knob->setDisablingChar (false, 0);
}

void LevelingPanel::clearControls()
{
    controls.clear();
}

// Answers from the cells cached by pollParameters(), not from the records: 42 gives output1Cell,
// 43 gives output2Cell, and another id gives -1.
int LevelingPanel::getOutputCell (int blockId) const noexcept
{
    return blockId == output1Block ? output1Cell : (blockId == output2Block ? output2Cell : -1);
}

bool LevelingPanel::isOnGrid (int blockId) const noexcept
{
    if (blockId == output1Block || blockId == output2Block)
        return getOutputCell (blockId) >= 0;

    // Blocks other than the two outputs are looked up in the records at each call; without a
    // device manager they count as off the grid.
    auto* devices = getServices().devices;
    return devices != nullptr && devices->getRecords().findBlockCell (blockId) >= 0;
}

//==============================================================================
void LevelingPanel::pollParameters()
{
    auto* devices = getServices().devices;
    PresetStatus status;
    statusValid = devices != nullptr && devices->getRecords().getPresetStatus (status);

    // When the status cannot be read, the cells keep their last values, so a passing failure does
    // not make the outputs look removed. The cells are refreshed before updateEnablement() below
    // relies on them.
    if (statusValid)
    {
        output1Cell = devices->getRecords().findBlockCell (output1Block);
        output2Cell = devices->getRecords().findBlockCell (output2Block);
    }

    auto* midi = getServices().midi;
    // The queue is counted once per tick. The state poll further down tests this same number, so
    // it does not see what pollValues() may have added in between.
    const auto queued = midi != nullptr ? midi->getNumQueuedTransactions() : 0;
    auto* settings = getServices().settings;

    if (isShowing() && settings != nullptr)
    {
        const auto now = MillisecondClock::getMilliseconds();

        if (isDue (now, lastValuePoll, settings->getParamPollInterval()))
        {
            // The time stamp moves only when the requests really go out. With 50 messages queued
            // the poll stays due and is tried again at the next tick, and it runs as soon as the
            // count is 49 or less. Enablement is updated in either case, as it sends nothing.
            if (queued < queueLimit)
            {
                pollValues (now);
                lastValuePoll = now;
            }

            updateEnablement();
        }

        if (queued < queueLimit && isDue (now, lastStatePoll, settings->getSlowPollInterval()))
        {
            pollStates (now);
            lastStatePoll = now;
        }

        if (isDue (now, lastMeterPoll, settings->getLivePollInterval()))
        {
            pollMeters (now);
            lastMeterPoll = now;
        }

        if (statusValid && saveLed != nullptr)
            saveLed->setEnabled (status.isEdited());
    }

    // Stands outside the isShowing() test, so requests already sent are still followed up after
    // the panel is hidden.
    pollRequests();
}

void LevelingPanel::updateEnablement()
{
    for (auto* control : controls.getControls())
    {
        const auto blockId = (int) control->getEffectId();

        // A control without a block has no grid position to depend on and keeps its enabled state.
        if (blockId == 0)
            continue;

        const auto onGrid = isOnGrid (blockId);

        if (auto* component = Ded3ControlManager::asComponent (control))
            component->setEnabled (onGrid);

        // An output that left the grid answers no meter readings: its meters fall to 0.
        if (auto* meter = dynamic_cast<Z3MeterCtrl*> (control); meter != nullptr && ! onGrid)
            meter->setMeterValue (0.0f, {});
    }

    if (saveButton != nullptr)
        saveButton->setEnabled (statusValid);
}

void LevelingPanel::pollValues (juce::uint32 now)
{
    auto& watched = getWatchedObjects();

    for (auto* control : controls.getControls())
    {
        // Meters are left to pollMeters(), which has its own interval. A control whose parameter
        // is not settled is skipped for this round and looked at again in the next.
        if (control->getParamId() == QELEffectParam::noParam || dynamic_cast<Z3MeterCtrl*> (control) != nullptr
            || ! watched.isParamSettled (control))
            continue;

        requestParamValueText (control->getEffectId(), control->getParamId());
        control->valueRequest.beginRequest (now);
    }

    watched.setAllSeen();
    pollObjectValues();
}

void LevelingPanel::pollStates (juce::uint32 now)
{
    for (auto* control : controls.getControls())
    {
        // One state request per control at a time: onParamState() clears the pending flag, which
        // lets a later round ask again.
        if (! control->isModifierAssignable() || control->stateRequest.isPending())
            continue;

        requestParamState (control->getEffectId(), control->getParamId());
        control->stateRequest.beginRequest (now);
    }
}

void LevelingPanel::pollMeters (juce::uint32 now)
{
    for (auto* control : controls.getControls())
    {
        // The live interval may be shorter than the device's answer time, so a meter still waiting
        // for its reply is not asked again. This keeps meter requests from piling up, as this poll
        // ignores the queue limit.
        if (dynamic_cast<Z3MeterCtrl*> (control) == nullptr || control->valueRequest.isPending())
            continue;

        requestParamNormalizedValue (control->getEffectId(), control->getParamId());
        control->valueRequest.beginRequest (now);
    }
}

//==============================================================================
void LevelingPanel::applyValueReply (const ParamInfo& info)
{
    auto* control = findControl (info.effectId, info.parameterId);

    if (control == nullptr)
        return;

    // A reply can arrive after its output has left the grid and would raise a meter that
    // updateEnablement() has just set to 0. For block 42 with output1Cell at -1, a value of 0.6 is
    // shown as 0. The reply is replaced rather than dropped, so showReply() still runs for the
    // control.
    if (dynamic_cast<Z3MeterCtrl*> (control) != nullptr && ! isOnGrid (info.effectId)
        && (info.effectId == output1Block || info.effectId == output2Block))
    {
        auto silent = info;
        silent.value = 0.0f;
        silent.intValue = 0;
        LayoutPageControls::showReply (*control, silent);
        return;
    }

    LayoutPageControls::showReply (*control, info);
}

void LevelingPanel::onParamValueText (const ParamInfo& info)
{
    applyValueReply (info);
}

void LevelingPanel::onParamNormalizedValue (const ParamInfo& info)
{
    applyValueReply (info);
}

void LevelingPanel::onParamIntegerValue (const ParamInfo& info)
{
    applyValueReply (info);
}

void LevelingPanel::onParamState (int blockId, int parameterId, juce::uint32 state)
{
    if (auto* control = findControl (blockId, parameterId))
    {
        control->setModifierActive (state != 0); // its hook runs only on a change
        control->stateRequest.pending = false;
    }
}

//==============================================================================
void LevelingPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The Save button is not one of the page's controls, so it is handled before the search. Its
    // other change kinds end here too, without saving.
    if (saveButton != nullptr && source == static_cast<juce::ChangeBroadcaster*> (saveButton.get()))
    {
        if (saveButton->getChangeKind() == ParamChangeKind::discreteChange)
            savePreset();

        return;
    }

    auto* control = controls.findSender (source);

    if (control == nullptr)
        return;

    // makeWrite() may yield nothing to write for a change; then no message is sent.
    if (const auto write = LayoutPageControls::makeWrite (*control, getServices().effects))
        setParameter (write->edit, write->coalesce, nullptr);
}

void LevelingPanel::savePreset()
{
    if (commandTarget != nullptr)
        commandTarget->invokeCommand (CommandTables::savePreset);
}

// Returning false passes the key on to the parent components, which is how Escape, Ctrl+L and the
// scene keys reach the window while the panel has the focus.
bool LevelingPanel::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (key.getModifiers().isCtrlDown() && (code == 'S' || code == 's'))
    {
        savePreset();
        return true;
    }

    return false;
}

void LevelingPanel::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // The fill covers the whole panel, so the slot has to be painted after it. The Save button is
    // a child and is drawn on top of both.
    g.fillAll (juce::Colour (panelColour));
    paintShape (g, saveSlot);
}

//==============================================================================
PresetLevelingWindow::PanelComponent::PanelComponent (const LevelingPanel::Services& services) : panel (services)
{
    // Added without being made visible: the panel stays hidden, and so does not poll for values,
    // until showWindow() shows it.
    addChildComponent (panel);
    setSize (panel.getWidth(), panel.getHeight());
}

PresetLevelingWindow::PresetLevelingWindow()
    : PresetLevelingWindow (getProgramPanelServices(), Z3ComponentComm::getProgramServices().settings)
{
}

PresetLevelingWindow::PresetLevelingWindow (const LevelingPanel::Services& services, Ded3GlobalConfiguration* settingsToUse)
    : OnDemandDocumentWindow (juce::String ("Preset Leveling - ") + "KR5-Edit", juce::Colour (0xff000000),
                              juce::DocumentWindow::closeButton),
      settings (settingsToUse),
      commandTarget (services.commands),
      content (services)
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    // The content is a member of this window, so the window must not own it, or it would be
    // deleted twice.
    setContentNonOwned (&content, true);
    restorePlace (settings != nullptr ? settings->get (Setting::levelingWindowState) : juce::String());
    // The stored window state includes a size as well as a position. Setting the size again after
    // restoring lets the panel's present size win over the one stored earlier.
    setContentComponentSize (content.panel.getWidth(), content.panel.getHeight());
}

PresetLevelingWindow::~PresetLevelingWindow()
{
    content.panel.clearControls();
    // Members are destroyed before the base class, so the content is detached here, while it still
    // exists.
    clearContentComponent();
}

void PresetLevelingWindow::showWindow (int model)
{
    auto& panel = content.panel;
    // The model is set before buildPage(), and the page is built before the window becomes
    // visible, so the window opens with its controls in place. They are built at each call because
    // closing deletes them.
    panel.setModel (model);
    panel.resetValuePollTime();
    panel.setWantsKeyboardFocus (true);
    panel.setVisible (true);
    panel.buildPage();
    setVisible (true);
    toFront (true);

    // A component can take the keyboard focus only while it is on screen, so this comes after the
    // window is shown.
    if (panel.isShowing())
        panel.grabKeyboardFocus();
}

void PresetLevelingWindow::closeButtonPressed()
{
    // The place is stored while the window is still open, before anything is hidden.
    if (settings != nullptr)
        settings->set (Setting::levelingWindowState, getWindowStateAsString());

    auto& panel = content.panel;
    panel.setWantsKeyboardFocus (false);
    panel.setVisible (false);
    panel.clearControls();
    setVisible (false);
}

// The window's own keys are tested first and the rest are offered to the panel. A key the panel
// has already declined may be offered to it a second time; that does no harm, as it declines again
// without acting.
bool PresetLevelingWindow::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }

    if (! key.getModifiers().isCtrlDown())
        return false;

    if (code == 'L' || code == 'l')
    {
        closeButtonPressed();
        return true;
    }

    // The digit gives the offset from the first scene command: Ctrl+1 adds 0 and Ctrl+8 adds 7.
    // The key counts as used even without a command target.
    if (code >= '1' && code <= '8')
    {
        if (commandTarget != nullptr)
            commandTarget->invokeCommand (CommandTables::firstSceneSelect + (code - '1'));

        return true;
    }

    // A key that reaches the window without passing its page (the window itself had the focus,
    // or nothing had) is the page's: Ctrl+S saves from anywhere in the window.
    return content.panel.isShowing() && content.panel.keyPressed (key);
}

// closeButtonPressed() hides the panel and withdraws its focus wish, so after a close the test
// fails and the focus is not handed to a hidden panel.
void PresetLevelingWindow::focusGained (FocusChangeType)
{
    // When the system activates the window, the window itself takes the focus (it has no
    // component that had it before); the keys are meant for the page.
    if (content.panel.isShowing() && content.panel.getWantsKeyboardFocus())
        content.panel.grabKeyboardFocus();
}
