/*
 * Builds the modifier page's controls from skin and layout data, then keeps them in step with the
 * device by requests and replies. openForParameter stores the target and resets all state before
 * buildPage creates the controls; from then on pollParameters sends the requests, and the on...
 * callbacks put the answers into the controls. User edits run the other way:
 * changeListenerCallback turns a control's change into a ParamEdit, and setParameter decides
 * whether it is sent, held or dropped. The shared hinge is attachedId, which stays 0 until
 * onParamState learns of a modifier and which gates value polling, curve polling and enablement. A
 * source picked before that waits in pendingWrite.
 */
#include "tools/ModifierDialog.h"

#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "effects/EffectPage.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExTransaction.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
// layoutFromSkin centres the panel with the literals 640 and 466, the halves of these two numbers,
// so a change here needs the same change there.
constexpr int designWidth = 1280, designHeight = 932;
// Used for a dimension that the skin section leaves out or gives as 0, and for both when there is
// no section.
constexpr int defaultWidth = 760, defaultHeight = 408;
constexpr int titleHeight = 28;
constexpr float cornerRadius = 6.0f;
// Height of the strip that paint fills again with square corners at the top of the content area.
constexpr int squareTop = 100;
// Marks both a control bound to no parameter and an empty pendingWrite. Zero could not do this,
// since it is the id of the source parameter.
constexpr juce::uint16 noParameter = 0xFFFF;

/** The re-read of the curve after an edit waits while the MIDI queue holds this many. */
constexpr int fullQueue = 50;

/** The Min and Max readouts' opacity while their knob is disabled. */
constexpr float disabledReadoutAlpha = 0.6f;

// An edit counts as empty by its parameterId alone, so code that tests for a held write must
// compare that field and not the value.
ParamEdit noPendingWrite()
{
    ParamEdit edit;
    edit.parameterId = noParameter;
    return edit;
}
} // namespace

const char* const ModifierDialog::minMaxTooltip =
    "Min and Max can not be edited through direct entry.\nTheir range of values are determined by the parameter being "
    "modified.\n\nPlease use the knob below to change the value.";

// The singletons are taken only if they already exist. One that does not leaves a null in Tools,
// which the layout and page code has to tolerate.
ModifierDialog::ModifierDialog()
    : ModifierDialog (getProgramServices(), Tools { KR5SkinManager::getInstanceWithoutCreating(),
                                                    KR5EffectLayoutManager::getInstanceWithoutCreating(),
                                                    KR5ControlManager::getInstanceWithoutCreating() })
{
}

// Scaled and unscaled bounds start out equal, and the skin is read last because the close button
// and title are added to a dialog that already has its size.
ModifierDialog::ModifierDialog (const Services& deviceServices, const Tools& toolsToUse)
    : Z3ComponentComm (deviceServices),
      tools (toolsToUse),
      pendingWrite (noPendingWrite())
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setVisible (false);
    layoutFromSkin();
}

// The controls must leave while the dialog is still whole, because clearControls unregisters it as
// their listener and removes them as its children.
ModifierDialog::~ModifierDialog()
{
    clearControls();
}

//==============================================================================
void ModifierDialog::layoutFromSkin()
{
    auto* section = tools.skin != nullptr ? tools.skin->getSection ("ModifierDialog") : nullptr;
    auto width = section != nullptr ? section->getIntAttribute ("width") : 0;
    auto height = section != nullptr ? section->getIntAttribute ("height") : 0;

    if (width == 0)
        width = defaultWidth;

    if (height == 0)
        height = defaultHeight;

    // With the default 760 x 408 the panel is at (260, 262) and the content at (261, 289), sized
    // 758 x 380. The content therefore ends at y 669 against the panel's 670, which leaves a
    // one-pixel border at the left, right and bottom, with the title bar above.
    panel = { 640 - width / 2, 466 - height / 2, width, height };
    content = { 641 - width / 2, 493 - height / 2, width - 2, height - titleHeight };

    if (section == nullptr)
        return;

    if (auto* element = SkinManager::findWidget (*section, "btnClose"))
    {
        if (closeButton != nullptr)
            removeChildComponent (closeButton.get());

        closeButton = QELDrawableButton::createFromSkin (tools.skin, element, "btnClose", this, false);

        if (closeButton != nullptr)
        {
            // The skin gives the button's position relative to the panel, while the button is a
            // child of the full-size dialog, so the panel's corner is added.
            closeButton->setBounds (closeButton->getBounds() + panel.getPosition());
            closeButton->setWantsKeyboardFocus (false);
            addAndMakeVisible (*closeButton);
        }
    }

    if (auto* element = SkinManager::findWidget (*section, "labelTitle"))
    {
        if (titleLabel != nullptr)
            removeChildComponent (titleLabel.get());

        LabelStyle style;
        QELLabelComponent::readSkinProps (tools.skin, element, style);
        titleLabel = QELLabelComponent::createFromProps (style);
        // The title always spans the top of the panel; bounds from the skin are overridden here.
        titleLabel->setBounds (panel.getX(), panel.getY(), width, titleHeight);
        addAndMakeVisible (*titleLabel);
    }
}

void ModifierDialog::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // The parameter controls carry a scale of their own, so each resizable one has to be told as
    // well. Those created later get the scale in buildPage.
    for (auto* control : controls)
        if (auto* resizable = dynamic_cast<QELResizableComponent*> (control))
            resizable->setScale (getScale(), apply);
}

//==============================================================================
void ModifierDialog::openForParameter (int model, juce::uint16 targetEffect, juce::uint16 targetParameter,
                                       const juce::String& title)
{
    setModel (model);
    targetEffectId = targetEffect;
    targetParameterId = targetParameter;
    // Zero means "not known yet" as much as "none": the first answer to requestParamState settles
    // which it is. Dropping the held write keeps a source picked for the previous target from
    // being sent to this one.
    attachedId = 0;
    pendingWrite = noPendingWrite();

    if (titleLabel != nullptr)
        titleLabel->setText (title, juce::dontSendNotification);

    // Stamps of 0 lie far enough back that, once the clock has passed the interval, the first tick
    // polls at once instead of waiting a full interval.
    valuesPolled = graphPolled = statePolled = 0;
    edited = false;

    // Every modifier shares the channel parameter's definition: its range follows the target.
    GridBlockRecord record;

    // The maximum is the target block's channel count, so a block that reports 4 channels gives a
    // maximum of 4. This comes before buildPage so that the definition already has the new range
    // when the controls are created. Without a block record or definition the old range stays.
    if (auto* devices = getServices().devices; devices != nullptr && devices->getRecords().getGridBlock (targetEffect, record))
        if (auto* effects = getServices().effects)
            if (auto definition = effects->getParamDefinition (firstModifierId, channelParam))
            {
                auto channelRange = definition->getProperties();
                channelRange.maximum = (float) record.getChannelCount();
                definition->setProperties (channelRange);
            }

    // The dialog must be visible before the focus calls here and in buildPage, since both test
    // isShowing and would otherwise skip taking the focus.
    setVisible (true);
    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();

    buildPage();

    // The source reads as unset until the device answers.
    if (auto* source = findControl (sourceParam))
        source->showDeviceValue (0, 0, {});

    requestUpdate (opened);
}

// Starts by discarding the old page, so every early return below leaves the dialog open but
// without controls. Enablement is worked out last, once all controls exist.
void ModifierDialog::buildPage()
{
    clearControls();
    getWatchedObjects().clear();

    DeviceVersionInfo version;

    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (version, false);

    // Clears bit 6 of the major number before it is compared with the layouts' firmware limits:
    // 0x47 becomes 0x07, and 0x07 stays as it is.
    const auto major = version.major & ~0x40;
    const auto minor = version.minor;

    const auto* page = LayoutPageControls::findPage (tools.layouts, modifierBlockType, {}, major, minor);

    if (page == nullptr || tools.controls == nullptr)
        return;

    auto* layout = tools.layouts->findPageLayout (page->layoutId);

    if (layout == nullptr)
        return;

    // The order of these two lists becomes the order of the controls, and with it the focus order
    // and which control findControl meets first.
    for (auto* items : { &page->pageControls, &page->parameterRowControls })
    {
        for (auto* item : *items)
        {
            if (! item->appliesToFirmware (major, minor))
                continue;

            // No modifier is known at this point, so the control is built for the first modifier
            // block. onParamState rebinds it to the real one with setEffectId.
            auto control = tools.controls->createControl (firstModifierId, *item, layout, false, picker);

            if (control == nullptr)
                continue;

            getWatchedObjects().addObjectOf (control.get());
            control->addChangeListener (this);
            // Ownership passes to the controls array in the next statement; the component pointer
            // stays valid because it points into the same object. A control without a component
            // part is still kept and listened to, but not placed.
            auto* component = Ded3ControlManager::asComponent (control.get());
            auto* added = controls.add (control.release());

            if (component == nullptr)
                continue;

            // Layout positions count from below the title bar. With the panel at (260, 262), a
            // control laid out at (10, 20) lands at (270, 310).
            component->setTopLeftPosition (panel.getX() + component->getX(), panel.getY() + component->getY() + titleHeight);

            if (auto* resizable = dynamic_cast<QELResizableComponent*> (added))
            {
                // The unscaled bounds are recorded only after the move, so that scaling starts
                // from the final position and not from the layout's own.
                const auto bounds = component->getBounds();
                resizable->setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
                resizable->setScale (getScale(), true);
            }

            addAndMakeVisible (*component);

            if (auto* knob = dynamic_cast<QELRotaryKnob*> (added))
            {
                knob->setDisablingChar (false, 0);

                // Typing is switched off for these two, so the readout, where there is one,
                // carries the tool tip that tells the user why.
                if (added->getParamId() == minParam || added->getParamId() == maxParam)
                {
                    knob->disableValueEntry();

                    if (auto* readout = knob->getReadout())
                        readout->setTooltip (minMaxTooltip);
                }
            }
        }
    }

    // Counting starts at 1 because JUCE takes an explicit focus order of 0 to mean that none is
    // set.
    int order = 1;
    auto focused = false;

    for (auto* control : controls)
    {
        auto* component = Ded3ControlManager::asComponent (control);

        if (component == nullptr)
            continue;

        component->setExplicitFocusOrder (order++);

        // The first control that can take the keyboard gets it; labels and graphs are passed over
        // even if they come earlier.
        if (! focused && dynamic_cast<juce::Label*> (component) == nullptr && dynamic_cast<Z3GraphCtrl*> (component) == nullptr
            && component->isShowing() && component->getWantsKeyboardFocus())
        {
            component->grabKeyboardFocus();
            focused = true;
        }
    }

    updateEnablement();
}

// Graphs are passed over even when their id matches, so a value reply or the source lookup reaches
// the control that shows the value.
QELEffectParam* ModifierDialog::findControl (juce::uint16 parameterId) const
{
    for (auto* control : controls)
        if (control->getParamId() == parameterId && dynamic_cast<Z3GraphCtrl*> (control) == nullptr)
            return control;

    return nullptr;
}

Z3GraphCtrl* ModifierDialog::findGraphWithTrace (int traceIndex) const
{
    // The index can come straight from a device reply, so it is checked before it is used to look
    // up a trace.
    if (! juce::isPositiveAndBelow (traceIndex, Z3GraphCtrlProperties::numTraces))
        return nullptr;

    for (auto* control : controls)
        if (auto* graph = dynamic_cast<Z3GraphCtrl*> (control); graph != nullptr && graph->getTrace (traceIndex).enabled)
            return graph;

    return nullptr;
}

//==============================================================================
void ModifierDialog::setParameter (const ParamEdit& edit, bool coalesce, juce::UndoManager* undoManager)
{
    if (edit.parameterId != sourceParam)
    {
        Z3ComponentComm::setParameter (edit, coalesce, undoManager);
        return;
    }

    // A source of 0 stands for none. With nothing attached there is nothing to undo and no request
    // is sent.
    if (edit.value == 0.0f)
    {
        if (attachedId == 0)
            return;

        // The write goes out first, while the modifier is still attached, and the detach follows.
        // attachedId is left alone here: it drops to 0 only when onParamState reports that the
        // device has let go.
        Z3ComponentComm::setParameter (edit, coalesce, undoManager);
        requestDetachModifier (attachedId);
        return;
    }

    if (attachedId != 0)
    {
        Z3ComponentComm::setParameter (edit, coalesce, undoManager);
        return;
    }

    // There is no modifier id to address yet, so the edit is held until onParamState supplies one.
    // Another pick before that answer replaces the held one, so the latest choice is sent.
    requestAttachModifier (targetEffectId, targetParameterId);
    pendingWrite = edit;
}

void ModifierDialog::onParamState (int a, int b, juce::uint32 value)
{
    // A late answer of an earlier opening must not bind the controls to another parameter.
    if (a != targetEffectId || b != targetParameterId)
        return;

    // The state is polled repeatedly, so the same id arrives many times; rebinding and the block
    // query happen only when it changes.
    if (value != attachedId)
    {
        attachedId = (juce::uint16) value;

        if (attachedId != 0)
        {
            // Only a real id is passed on. After a detach the controls keep the old one, and it is
            // attachedId being 0 that stops their polling.
            for (auto* control : controls)
                control->setEffectId (attachedId);

            getWatchedObjects().addObject (attachedId);

            if (auto* devices = getServices().devices)
                devices->getCapabilities().sendBlockQuery (attachedId);
        }
    }

    if (attachedId != 0 && pendingWrite.parameterId != noParameter)
    {
        // The edit was made while attachedId was 0, so its block id is filled in now. It goes
        // directly to the base class, past the attach and detach routing, and is then cleared so
        // that it is sent once.
        auto write = pendingWrite;
        write.effectId = attachedId;
        Z3ComponentComm::setParameter (write, false, nullptr);
        pendingWrite = noPendingWrite();
    }
}

void ModifierDialog::handleReply (SysExTransaction* transaction)
{
    juce::MidiMessage first;
    ParamMessage parsed;

    // A refused attach: the source the user picked was not taken, so it is not held for later.
    if (transaction != nullptr && transaction->getResponse (0, first) && parseParamMessage (first, parsed)
        && parsed.kind == paramKindCreateModifier && parsed.status != 0 && parsed.a == targetEffectId
        && parsed.b == targetParameterId && attachedId == 0)
    {
        // This applies only while nothing is attached: once a modifier is known, a late refusal
        // changes neither the held write nor the source shown.
        pendingWrite = noPendingWrite();

        if (auto* source = findControl (sourceParam))
            source->showDeviceValue (0, 0, {});
    }

    // The base class gets every reply, including a null transaction and the refusals dealt with
    // above.
    Z3ComponentComm::handleReply (transaction);
}

//==============================================================================
void ModifierDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    QELEffectParam* control = nullptr;

    // The sender is identified by comparing addresses as ChangeBroadcaster pointers. A sender that
    // is not among the current controls, or a control bound to no parameter, is ignored.
    for (auto* candidate : controls)
        if (static_cast<juce::ChangeBroadcaster*> (candidate) == source)
            control = candidate;

    if (control == nullptr || control->getParamId() == noParameter)
        return;

    const auto kind = control->getChangeKind();
    const auto parameter = control->getParamId();

    if (parameter == sourceParam)
        getWatchedObjects().resetAll();

    // The block id is 0 while nothing is attached. That suits the source, which setParameter
    // treats separately; updateEnablement disables the other controls in that state.
    ParamEdit edit { attachedId, parameter, 0, 0.0f };
    auto coalesce = true;

    switch (kind)
    {
        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
        {
            // The control says whether its value is normalised, and the message kind must match,
            // or the device would read the number on the wrong scale.
            const auto sent = control->getSentValue();
            edit.kind = sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue;
            edit.value = sent.value;
            break;
        }

        case ParamChangeKind::stepUpCoarse: edit.kind = paramKindStepUpCoarse; break;
        case ParamChangeKind::stepUpFine: edit.kind = paramKindStepUpFine; break;
        case ParamChangeKind::stepDownCoarse: edit.kind = paramKindStepDownCoarse; break;
        case ParamChangeKind::stepDownFine: edit.kind = paramKindStepDownFine; break;

        case ParamChangeKind::doubleClick:
            edit.kind = paramKindResetValue;
            coalesce = false;
            break;

        case ParamChangeKind::typedValue:
        {
            // The user types in displayed units, so the value is divided by the display scale: 50
            // typed with a scale of 100 is sent as 0.5. With a scale of 0 or no definition the
            // number goes out as typed.
            auto value = control->getFloatValue();
            auto* effects = getServices().effects;

            if (auto definition = effects != nullptr ? effects->getParamDefinition (firstModifierId, parameter) : nullptr)
                if (const auto displayScale = definition->getProperties().further1; displayScale != 0)
                    value /= (float) displayScale;

            edit.kind = paramKindSetValue;
            edit.value = value;
            coalesce = false;
            break;
        }

        // Other kinds of change send nothing and leave the edited flag alone.
        default:
            return;
    }

    setParameter (edit, coalesce, nullptr);
    // Tells showParamValue to read the curve again, since the edit may have changed its shape.
    edited = true;
}

//==============================================================================
bool ModifierDialog::isDue (juce::uint32 now, juce::uint32 stamp, juce::uint32 interval) const
{
    // An interval of 0 turns the poll off, which is also what missing settings lead to. The
    // comparison is strict: with an interval of 100, an age of 100 is not yet due and 101 is.
    return interval != 0 && MillisecondClock::distance (now, stamp) > interval;
}

void ModifierDialog::pollParameters()
{
    // Three timers run independently here: attachment state, control values, and curve with
    // marker. While the dialog is hidden none of them sends anything.
    if (isVisible())
    {
        auto* settings = getServices().settings;
        const auto now = MillisecondClock::getMilliseconds();
        const auto stateInterval = settings != nullptr ? settings->getLivePollInterval() : 0u;
        const auto valueInterval = settings != nullptr ? settings->getParamPollInterval() : 0u;
        const auto graphInterval = settings != nullptr ? settings->getLivePollInterval2() : 0u;

        // The marker dot has no meaning without a modifier, so it is hidden on the same tick that
        // finds none attached.
        if (auto* graph = findGraphWithTrace (0))
            graph->setTraceDotShown (0, attachedId != 0);

        // Unlike the other two polls this one also runs with nothing attached, since its answer is
        // what sets attachedId. It keeps running afterwards, so a modifier attached, changed or
        // removed elsewhere is noticed.
        if (isDue (now, statePolled, stateInterval))
        {
            requestParamState (targetEffectId, targetParameterId);
            statePolled = now;
        }

        if (attachedId != 0 && isDue (now, valuesPolled, valueInterval))
        {
            for (auto* control : controls)
            {
                // Graphs are read through their traces below, and a control whose parameter has
                // not settled is left out of this round.
                if (control->getParamId() == noParameter || dynamic_cast<Z3GraphCtrl*> (control) != nullptr
                    || ! getWatchedObjects().isParamSettled (control))
                    continue;

                // The request must fit what showParamValue uses: a drop-down selects its item by
                // the integer value, while a knob shows the value together with its text.
                if (control->getParamKind() == 1 && dynamic_cast<Z3DropDownCtrl*> (control) != nullptr)
                    requestParamIntegerValue (attachedId, control->getParamId());
                else
                    requestParamValueText (attachedId, control->getParamId());

                control->valueRequest.beginRequest (now);
            }

            getWatchedObjects().setAllSeen();
            pollObjectValues();
            valuesPolled = now;
        }

        if (attachedId != 0 && isDue (now, graphPolled, graphInterval))
        {
            pollGraphTraces (false);
            // The answer arrives in onParamNormalizedValue, which moves the dot on trace 0.
            requestParamNormalizedValue (attachedId, markerParam);
            graphPolled = now;
        }
    }

    // These two run while hidden as well, so requests still under way when the dialog closes
    // continue to be handled.
    pollRequests();
    updateEnablement();
}

void ModifierDialog::pollGraphTraces (bool force)
{
    for (auto* control : controls)
    {
        auto* graph = dynamic_cast<Z3GraphCtrl*> (control);

        if (graph == nullptr)
            continue;

        for (int i = 0; i < Z3GraphCtrlProperties::numTraces; ++i)
        {
            auto& trace = graph->getTrace (i);

            if (! trace.enabled)
                continue;

            // Forgetting the outstanding request makes the check below pass, so the trace is asked
            // about again even if its last answer has not come.
            if (force)
                trace.dataRequest.pending = false;

            if (! trace.dataRequest.isPending())
            {
                requestGraphValue (attachedId, i);
                trace.dataRequest.beginRequest();
            }
        }
    }
}

void ModifierDialog::updateEnablement()
{
    auto* source = findControl (sourceParam);
    // A page without a source control counts as having a source, so its controls depend on the
    // attachment alone.
    const auto enabled = attachedId != 0 && (source == nullptr || source->getValue() != 0);

    for (auto* control : controls)
    {
        // The source stays enabled in every state, because picking one is how the user attaches a
        // modifier in the first place.
        if (control->getParamId() == sourceParam)
            continue;

        auto* component = Ded3ControlManager::asComponent (control);

        if (component == nullptr)
            continue;

        if (component->isEnabled() != enabled)
            component->setEnabled (enabled);

        if (control->getParamId() == minParam || control->getParamId() == maxParam)
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->getReadout() != nullptr)
                static_cast<juce::Component&> (*knob->getReadout()).setAlpha (enabled ? 1.0f : disabledReadoutAlpha);
    }
}

//==============================================================================
void ModifierDialog::onGraphValue (int, int traceIndex, juce::uint32 value)
{
    // First half of a two-step read: the device sends a small change number, and the full curve is
    // requested only when that number differs from the stored one. With 5 stored, a reply of 6 is
    // stored and requests the data; further replies of 6 end here.
    auto* graph = findGraphWithTrace (traceIndex);

    if (graph == nullptr)
        return;

    auto& trace = graph->getTrace (traceIndex);
    // Cleared before the comparison, so that an unchanged number also frees the trace for the next
    // poll.
    trace.dataRequest.pending = false;

    if (trace.key == (int) value)
        return;

    // With a shared key the number stands for the whole graph, so it is stored in every trace.
    if (graph->isSharedKey())
        for (int i = 0; i < Z3GraphCtrlProperties::numTraces; ++i)
            graph->getTrace (i).key = (int) value;
    else
        trace.key = (int) value;

    requestGraphData (attachedId, traceIndex);
}

void ModifierDialog::onGraphData (int, int traceIndex, const float* values, int count)
{
    // A short or garbled reply leaves the curve as it was.
    if (count < graphValueCount)
        return;

    if (auto* graph = findGraphWithTrace (traceIndex))
        graph->setTraceData (traceIndex, values, count);
}

void ModifierDialog::onParamNormalizedValue (const ParamInfo& info)
{
    if (info.parameterId != markerParam)
        return;

    if (auto* graph = findGraphWithTrace (0))
        graph->setTraceDotPosition (0, info.value);
}

void ModifierDialog::onParamValueText (const ParamInfo& info)
{
    showParamValue (info);
}

void ModifierDialog::onParamIntegerValue (const ParamInfo& info)
{
    showParamValue (info);
}

void ModifierDialog::showParamValue (const ParamInfo& info)
{
    // The curve is read again on the first value reply after an edit, provided the queue has room:
    // 49 queued transactions let it through, while 50 leave the flag set for a later reply to try.
    // This comes before the control lookup, so a reply for a parameter without a control triggers
    // it too.
    if (edited)
    {
        auto* midi = getServices().midi;

        if (midi == nullptr || midi->getNumQueuedTransactions() < fullQueue)
        {
            edited = false;
            pollGraphTraces (true);
        }
    }

    auto* control = findControl (info.parameterId);

    if (control == nullptr)
        return;

    control->valueRequest.pending = false;
    // The units are whatever follows the first space: "12.5 ms" gives "ms", and a text without a
    // space gives empty units.
    control->setUnitsText (info.text.fromFirstOccurrenceOf (" ", false, false));

    if (auto* knob = dynamic_cast<QELRotaryKnob*> (control))
        knob->setDisplayedValue (info.value, info.text);
    else if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
        dropDown->selectItemById (info.intValue, false);
}

//==============================================================================
bool ModifierDialog::close()
{
    // One active text entry is enough to refuse, and nothing has been changed by then, so the
    // typed value is not lost.
    for (auto* control : controls)
        if (control->isTextEntryActive())
            return false;

    hideAndClear();
    return true;
}

void ModifierDialog::hideAndClear()
{
    // The message goes out last, so listeners hear of the close when the dialog is hidden and its
    // controls are gone. The target ids are kept and can still be read then.
    setWantsKeyboardFocus (false);
    setVisible (false);
    clearControls();
    requestUpdate (closed);
}

void ModifierDialog::clearControls()
{
    for (auto* control : controls)
    {
        // The listener goes first, so that nothing announced while the text entry ends can come
        // back as an edit from a control about to be deleted.
        control->removeChangeListener (this);

        // The picker belongs to someone else and outlives the drop-down, so it is closed while the
        // drop-down still exists.
        if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control); dropDown != nullptr && dropDown->isPickerOpen())
            dropDown->closePicker();

        control->endTextEntry();

        if (auto* component = Ded3ControlManager::asComponent (control))
            removeChildComponent (component);
    }

    // Deletion waits until every control has been unhooked and taken out of the dialog.
    controls.clear();
}

// The message is asynchronous and JUCE merges those not yet delivered, so listeners see only the
// last reason: opening and closing in quick succession may be reported as closed alone.
void ModifierDialog::requestUpdate (int reason)
{
    {
        // The lock covers the store only and is released before the message is sent.
        const juce::ScopedLock sl (updateLock);
        updateReason = reason;
    }

    sendChangeMessage();
}

int ModifierDialog::getUpdateReason() const
{
    const juce::ScopedLock sl (updateLock);
    return updateReason;
}

//==============================================================================
void ModifierDialog::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // The half-transparent black dims whatever lies behind the dialog; the panel is then painted
    // over it.
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xff444444));
    g.fillRoundedRectangle (panel.toFloat(), cornerRadius);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (content.toFloat(), cornerRadius);
    // Filling the top strip again without rounding squares off the two upper corners where the
    // content meets the title bar, so only the lower corners stay round.
    g.fillRect (content.withHeight (squareTop));
}

void ModifierDialog::mouseDown (const juce::MouseEvent& event)
{
    // Children receive their own presses, so what arrives here is the dialog's bare surface, and
    // only the part outside the panel closes it.
    if (! panel.contains (event.getPosition()))
        close();
}

bool ModifierDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // Escape counts as handled even when close refuses because a value is being typed, so it does
    // not travel on to a parent component.
    close();
    return true;
}

void ModifierDialog::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        close();
}
