/*
 * Fills a panel over the main content with an effect page's controls and keeps them in step with
 * the device. open() copies the device version, stores the block id, shows the dialog and then
 * builds the controls; close() hides it and deletes them. While it is visible, poll() asks for
 * values and modifier states, and the replies come back through onParamValueText() and
 * onParamState(), which find their control by parameter id. User changes travel the other way,
 * from changeListenerCallback() into the edits object. The controls array is the shared state, and
 * the watched objects have to be filled and emptied together with it.
 */
#include "tools/SequencerDialog.h"

#include "controls/DropDownCtrl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectManager.h"
#include "effects/EffectPage.h"
#include "controls/factory/ControlManager.h"
#include "params/ParamUnits.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "tools/PickerWindow.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderComponent.h"

namespace
{
// The dim colour is black with alpha 0x7f, about half opacity, so what lies behind the dialog
// stays visible.
constexpr juce::uint32 dimColour = 0x7f000000, panelColour = 0xff444444, contentColour = 0xff191919;
constexpr float cornerRadius = 6.0f;
constexpr int squareTopHeight = 100, titleHeight = 28;
} // namespace

SequencerDialog::SequencerDialog() : SequencerDialog (KR5SkinManager::getInstanceWithoutCreating()) {}

// The edits object gets a reference to a dialog still under construction: members declared after
// it, such as blockId and controls, do not exist yet, so its constructor must not touch them.
SequencerDialog::SequencerDialog (const SkinManager* skin)
    : controlManager (KR5ControlManager::getInstanceWithoutCreating()), edits (std::make_unique<SequencerStepEdits> (*this))
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    layoutFromSkin (skin);
}

SequencerDialog::~SequencerDialog()
{
    // Detached here while the base classes are still alive, because clearControls() uses their
    // watched objects and the listener links to this dialog.
    clearControls();
    closeButton.reset();
    titleLabel.reset();
    getUndoManager().clearUndoHistory();
}

// Controls already built stay as they are; the new pair counts from the next buildControls().
void SequencerDialog::setControlManager (Ded3ControlManager* manager, PickerWindow* pickerWindow) noexcept
{
    controlManager = manager;
    picker = pickerWindow;
}

// Matters to the next buildControls(), which filters the page's items by both numbers; open() can
// overwrite them with the device's.
void SequencerDialog::setFirmware (int majorVersion, int minorVersion) noexcept
{
    version.major = majorVersion;
    version.minor = minorVersion;
}

void SequencerDialog::layoutFromSkin (const SkinManager* skin)
{
    auto* section = skin != nullptr ? skin->getSection ("SequencerDialog") : nullptr;

    // Without a skin section the title and close button stay null, and Escape remains the way to
    // close.
    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "btnClose")
        {
            closeButton = QELDrawableButton::createFromSkin (skin, widget, name, this, false);

            if (closeButton != nullptr)
            {
                // The skin gives the position relative to the panel, so the panel's origin is
                // added: (1170, 4) becomes (1208, 233).
                closeButton->setTopLeftPosition (closeButton->getPosition() + getPanelBounds().getPosition());
                closeButton->setWantsKeyboardFocus (false);
                addAndMakeVisible (*closeButton);
            }
        }
        else if (name == "labelTitle")
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, widget, style);
            titleLabel = QELLabelComponent::createFromProps (style);
            // Replaces any position from the skin: the title spans the panel's full width in a 28
            // pixel strip at its top.
            titleLabel->setBounds (getPanelBounds().withHeight (titleHeight));
            addAndMakeVisible (*titleLabel);
        }
    }
}

//==============================================================================
void SequencerDialog::open (int newBlockId, const EffectPage* page, const PageLayout* pageLayout)
{
    const auto& shared = getServices();

    // Has to come before buildControls(), whose firmware filter reads this version.
    if (shared.devices != nullptr)
        shared.devices->getIdentity().getVersionInfo (version, true);

    if (shared.midi != nullptr && shared.midi->isConnected())
        setModel (version.model);

    blockId = newBlockId;
    // With zero stamps both polls fall due at the first tick, provided the clock already reads
    // more than their intervals.
    valuePollTime = statePollTime = 0;

    // Showing comes before building, since buildControls() gives the keyboard focus only to a
    // component that is showing. The dialog takes the focus itself first, so Escape works even if
    // no control accepts it.
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    buildControls (page, pageLayout);
}

bool SequencerDialog::close()
{
    // The text entries are checked before anything changes, so a refusal leaves the dialog exactly
    // as it was.
    for (auto* control : controls)
        if (control->isTextEntryActive())
            return false;

    setVisible (false);
    setWantsKeyboardFocus (false);
    clearControls();
    return true;
}

void SequencerDialog::buildControls (const EffectPage* page, const PageLayout* pageLayout)
{
    clearControls();

    // Tested after the clearing, so a missing page leaves an empty panel and not the previous
    // page's controls.
    if (page == nullptr || pageLayout == nullptr || controlManager == nullptr)
        return;

    // The order of the two lists fixes the order of the controls array, and with it the focus
    // order and which control findControl() meets first.
    for (const auto* list : { &page->pageControls, &page->parameterRowControls })
    {
        for (const auto* item : *list)
        {
            if (! item->appliesToFirmware (version.major, version.minor))
                continue;

            auto control = controlManager->createControl (blockId, *item, pageLayout, false, picker);
            auto* component = control != nullptr ? Ded3ControlManager::asComponent (control.get()) : nullptr;

            if (component == nullptr)
                continue;

            getWatchedObjects().addObjectOf (control.get());
            control->addChangeListener (this);
            // The true extends the listening to nested children, so a drag that starts on an inner
            // part of a control still reaches mouseDown() and mouseUp() here.
            component->addMouseListener (this, true);

            // Scaled before the shift below, so the offset is added to whatever position the
            // scaling leaves.
            if (auto* resizable = dynamic_cast<QELResizableComponent*> (control.get()))
                resizable->setScale (getScale(), true);

            // A control laid out at (10, 20) ends up at (48, 277).
            component->setTopLeftPosition (component->getPosition() + juce::Point<int> (contentX, contentY));
            addAndMakeVisible (*component);
            controls.add (control.release());
        }
    }

    int order = 0;

    // Numbering starts at 1 because JUCE takes 0 as no explicit order.
    for (auto* control : controls)
        Ded3ControlManager::asComponent (control)->setExplicitFocusOrder (++order);

    // The loop ends at the first control that is not a label, even if that one is not showing; no
    // later control is tried.
    for (auto* control : controls)
    {
        if (dynamic_cast<QELLabelComponent*> (control) == nullptr)
        {
            if (auto* component = Ded3ControlManager::asComponent (control); component->isShowing())
                component->grabKeyboardFocus();

            break;
        }
    }

    restoreEditorValues();
}

// Refills the editor-only controls from the stored parameter data. The keys must match those used
// for storing: the block's channel for the "Set All" value, channel 0 of the Control block for the
// highlight.
void SequencerDialog::restoreEditorValues()
{
    auto* effects = getServices().effects;
    ParamInfo stored;

    if (effects == nullptr)
        return;

    if (auto* readout = findControl (setAllValueParam);
        readout != nullptr && effects->getParamInfo (blockId, setAllValueParam, getBlockChannel(), stored))
        readout->showDeviceValue (0, 0, juce::String (juce::roundToInt (stored.value * 100.0f)));

    if (effects->getParamInfo (controlBlockId, gridHighlightParam, 0, stored))
        edits->highlightEveryNthStep (stored.intValue);
}

// Listeners and parent links go first, because controls.clear() deletes the objects. The watched
// list is emptied too, so that polling no longer reaches deleted controls.
void SequencerDialog::clearControls()
{
    for (auto* control : controls)
    {
        control->removeChangeListener (this);

        if (auto* component = Ded3ControlManager::asComponent (control))
        {
            component->removeMouseListener (this);
            removeChildComponent (component);
        }
    }

    controls.clear();
    getWatchedObjects().clear();
}

QELEffectParam* SequencerDialog::findControl (juce::uint16 paramId) const noexcept
{
    for (auto* control : controls)
        if (control->getParamId() == paramId)
            return control;

    return nullptr;
}

QELEffectParam* SequencerDialog::getFocusedControl() const noexcept
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    for (auto* control : controls)
    {
        auto* component = Ded3ControlManager::asComponent (control);

        // A control also counts as focused when a child of it holds the focus, such as an inner
        // text editor.
        if (component != nullptr && (component == focused || component->isParentOf (focused)))
            return control;
    }

    return nullptr;
}

// Falls back to channel 0 without a device manager or a record for the block, discarding whatever
// a failed lookup left in the variable.
int SequencerDialog::getBlockChannel() const
{
    int channel = 0;

    if (auto* devices = getServices().devices; devices == nullptr || ! devices->getRecords().getBlockChannel (blockId, channel))
        channel = 0;

    return channel;
}

//==============================================================================
void SequencerDialog::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.fillAll (juce::Colour (dimColour));
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (getPanelBounds().toFloat(), cornerRadius);
    g.setColour (juce::Colour (contentColour));
    g.fillRoundedRectangle (getContentBounds().toFloat(), cornerRadius);
    // Squares off the two top corners by painting over their rounding; the bottom corners lie
    // outside this strip and stay round.
    g.fillRect (getContentBounds().withHeight (squareTopHeight));
}

void SequencerDialog::mouseDown (const juce::MouseEvent&)
{
    setEditGestureOpen (true);
}

void SequencerDialog::mouseUp (const juce::MouseEvent&)
{
    // One gesture, one undo step.
    setEditGestureOpen (false);
    getUndoManager().beginNewTransaction();
}

bool SequencerDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Escape is consumed even when close() refuses because a text entry is open.
    close();
    return true;
}

void SequencerDialog::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        close();
}

void SequencerDialog::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (closeButton != nullptr)
        applyScaleToChild (*closeButton, apply);
}

//==============================================================================
void SequencerDialog::poll()
{
    if (isVisible())
    {
        const auto now = MillisecondClock::getMilliseconds();
        auto* settings = getServices().settings;
        // An interval of 0 switches a poll off. The comparison is strict: with interval 100 and
        // stamp 1000, the poll is due from 1101.
        const auto due = [now] (juce::uint32 interval, juce::uint32 stamp)
        { return interval != 0 && MillisecondClock::distance (now, stamp) > interval; };

        if (settings != nullptr && due (settings->getParamPollInterval(), valuePollTime))
        {
            pollValues();
            valuePollTime = now;
        }

        if (settings != nullptr && due (settings->getSlowPollInterval(), statePollTime))
        {
            pollModifierStates (now);
            statePollTime = now;
        }
    }

    // Runs while hidden too, so replies still under way after close() are handled; they find no
    // control and only update the stored data.
    pollRequests();
}

void SequencerDialog::pollValues()
{
    auto& watch = getWatchedObjects();

    for (auto* control : controls)
    {
        // Unsettled controls are left for a later round, since the reply would be written into
        // their display.
        if (control->getParamId() == QELEffectParam::noParam || ! watch.isParamSettled (control))
            continue;

        requestParamValueText (blockId, control->getParamId());
        control->valueRequest.beginRequest();
    }

    watch.setAllSeen();
    pollObjectValues();
}

void SequencerDialog::pollModifierStates (juce::uint32 now)
{
    for (auto* control : controls)
    {
        // A state request still waiting for its answer is not repeated, unlike the value requests
        // above.
        if (control->getParamId() == QELEffectParam::noParam || ! control->isModifierAssignable()
            || control->stateRequest.isPending())
            continue;

        requestParamState (blockId, control->getParamId());
        control->stateRequest.beginRequest (now);
    }
}

void SequencerDialog::onParamValueText (const ParamInfo& info)
{
    // Stored before the lookup, so a parameter without a control here is still recorded.
    if (auto* effects = getServices().effects)
        effects->storeParamInfo (getBlockChannel(), info);

    if (info.effectId != blockId)
        return;

    if (auto* control = findControl (info.parameterId))
    {
        control->valueRequest.takeValue (info.intValue);
        control->valueRequest.complete (info.text);
        control->setUnits (findUnitInText (info.text));

        if (auto* knob = dynamic_cast<QELRotaryKnob*> (control))
            knob->setDisplayedValue (info.value, info.text);
        else if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
            dropDown->selectItemById (info.intValue, false);
        else if (auto* slider = dynamic_cast<QELSliderComponent*> (control))
            slider->setDisplayedValue (info.value, info.text);
        else if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (control))
            toggle->showDeviceValue ((juce::uint16) (info.intValue & 0xFFFF), 0, info.text);
    }

    // Kept outside the control lookup, so the steps are dimmed even if the page has no control for
    // the stage count.
    if (info.effectId == controlBlockId && info.parameterId == stagesParam)
        dimStepsBeyond (info.intValue);
}

void SequencerDialog::onParamState (int replyBlockId, int paramId, juce::uint32 state)
{
    if (replyBlockId != blockId)
        return;

    if (auto* control = findControl ((juce::uint16) paramId))
    {
        control->setModifierActive (state != 0); // its hook runs only on a change
        // Lets pollModifierStates() ask for this control again.
        control->stateRequest.pending = false;
    }
}

// Steps count from 0: with 12 stages, parameters 38 to 49 are opaque and 50 to 69 dimmed. A count
// of 0 dims all of them, 32 or more none.
void SequencerDialog::dimStepsBeyond (int stages)
{
    for (int i = 0; i < numSteps; ++i)
    {
        auto* component = Ded3ControlManager::asComponent (findControl ((juce::uint16) (firstStepParam + i)));
        const auto alpha = i >= stages ? dimmedStepAlpha : 1.0f;

        // JUCE keeps opacity in 8 bits, so 168/255 reads back exactly and the comparison holds;
        // 0.66 would come back as 168/255 and look changed each time.
        if (component != nullptr && component->getAlpha() != alpha)
            component->setAlpha (alpha);
    }
}

void SequencerDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<QELEffectParam*> (source);

    if (control == nullptr || ! controls.contains (control) || control->getParamId() == QELEffectParam::noParam)
        return;

    // A JUCE change message carries only its source, so the kind of change is read from the
    // control.
    edits->routeChange (*control, control->getChangeKind());
}
