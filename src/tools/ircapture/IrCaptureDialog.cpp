/*
 * Runs the IR capture page as a small state machine that poll() drives. A test or capture sends a
 * numeric code to the device, marks the page busy and leaves the outcome to later status answers.
 * When a running capture's status changes to 0, takeReply() marks it finished, and the next due
 * poll requests the raw IR and the cab, whose replies fill the result, the plots and the Save and
 * Export buttons. captureState and status together decide whether the page is busy, and
 * updateEnablement() turns that into button states. show() must come first, since it reads the
 * device version and builds the widgets the other methods look up.
 */
#include "tools/ircapture/IrCaptureDialog.h"

#include "controls/CabNameLabel.h"
#include "controls/Z3GraphCtrl.h"
#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "tools/ircapture/IrCaptureHelp.h"
#include "tools/ircapture/IrCaptureSaveTarget.h"
#include "tools/ircapture/IrCaptureWidgets.h"
#include "platform/MillisecondClock.h"
#include "desktop/PromptService.h"
#include "protocol/BlockTypes.h"
#include "protocol/IrCaptureMessages.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "widgets/picker/ListPicker.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"
#include "widgets/TextEditorProperties.h"

namespace
{
constexpr int designWidth = 1280, designHeight = 932;
// The box size when the skin has no section for this page or the section leaves out width or
// height.
constexpr int defaultWidth = 1000, defaultHeight = 700;

/** The layout variant that holds the capture settings. */
constexpr const char* settingsVariant = "Capture Setup";

/** The time plot's stride over the standard and the full-resolution IR. */
constexpr int standardStride = 8, fullResolutionStride = 64;

/** Where the settings' controls start below the first step's title, and their spacing. */
constexpr int settingsTopGap = 10, settingsRowHeight = 58;

/** How many polls the name field stays marked after an empty name refused a request. */
constexpr int flashPolls = 6;
constexpr juce::uint32 flashColour = 0xffc03030;

// Recovers the code a function 0x40 request was sent with, so its reply can be matched to the
// question. A request too short to hold a payload byte gives 0 instead of reading past its end.
int requestCodeOf (const SysExTransaction& transaction)
{
    const auto& request = transaction.getRequest();
    return request.getRawDataSize() > SysExFrame::payloadPosition ? request.getRawData()[SysExFrame::payloadPosition] : 0;
}
} // namespace

// The order matters: a name's position is the parameter value it stands for, so 0 is NONE, 1 is
// AUTO-TRIM and 2 is MINIMUM-PHASE.
const juce::StringArray IrCaptureDialog::olderProcessingNames { "NONE", "AUTO-TRIM", "MINIMUM-PHASE" };

// The singletons are taken without creating them, so a pointer is null when its manager does not
// exist yet. Without the skin manager the page then has no widgets, and without the control or
// layout manager it has no settings controls.
IrCaptureDialog::IrCaptureDialog()
    : IrCaptureDialog (getProgramServices(), Tools { KR5SkinManager::getInstanceWithoutCreating(),
                                                     KR5EffectLayoutManager::getInstanceWithoutCreating(),
                                                     KR5ControlManager::getInstanceWithoutCreating(), nullptr })
{
}

// Only sizes and hides the page. Nothing is built and nothing is sent to the device until show().
IrCaptureDialog::IrCaptureDialog (const Services& deviceServices, const Tools& toolsToUse)
    : Z3ComponentComm (deviceServices),
      tools (toolsToUse)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setVisible (false);
    setWantsKeyboardFocus (true);
}

// Covers a page destroyed while still open, where close() has not yet unsubscribed from the device
// manager. The settings controls go while the dialog's other members still exist.
IrCaptureDialog::~IrCaptureDialog()
{
    if (listening)
        if (auto* devices = getServices().devices)
            devices->removeChangeListener (this);

    settingsControls.clear();
}

//==============================================================================
void IrCaptureDialog::show()
{
    if (auto* devices = getServices().devices)
    {
        // The version has to be read before anything is built: the model goes into the outgoing
        // messages, and the major and minor numbers select the layout page of the settings. A
        // model of 0 means none is known, and initialModel takes its place.
        devices->getIdentity().getVersionInfo (version, false);
        setModel (version.model != 0 ? version.model : initialModel);

        // The flag keeps the subscription single when show() is called again without a close() in
        // between.
        if (! listening)
            devices->addChangeListener (this);

        listening = true;
    }

    // Each opening starts from a clean state: no capture running, no result, and lastPoll at 0 so
    // that the first poll() is not held back by the interval.
    captureState = idle;
    status.reset (0);
    result.clear();
    irType = method = 0;
    lastPoll = 0;

    // The order of these calls is needed. The settings are placed below a label that
    // buildFromSkin() creates, the value names must be in the definition before a control is built
    // on it, and the plots and buttons can only be updated once they exist.
    buildFromSkin();
    applyProcessingNames();
    buildSettingsControls();
    updatePlots();
    updateEnablement();

    setVisible (true);
    toFront (true);

    // JUCE expects a component to be on screen when it takes the keyboard focus, and setVisible()
    // alone does not ensure that if a parent is hidden.
    if (isShowing())
        grabKeyboardFocus();

    // Where the capture is stored, as the device knows it.
    requestParamIntegerValue (captureBlock, bankParam);
    // The two answers arrive in onParamIntegerValue(), which puts them into the target label, so
    // they are requested after the label has been built.
    requestParamIntegerValue (captureBlock, slotParam);
}

// Ends every way out of the page: Escape, the exit label and a press outside the box. A second
// call returns at once because the page is already hidden, and hiding it also stops poll().
void IrCaptureDialog::close()
{
    if (! isVisible())
        return;

    setVisible (false);
    settingsControls.clear();

    // The picker's answers must not reach a closed page, where a later choice would be taken as a
    // save slot.
    if (tools.picker != nullptr)
        tools.picker->getAnswerBroadcaster().removeChangeListener (this);

    auto* devices = getServices().devices;

    if (devices != nullptr && listening)
        devices->removeChangeListener (this);

    listening = false;

    auto* midi = getServices().midi;

    // The cabinet names are read again because a save may have changed them, but only with a live
    // connection and no refresh already under way.
    if (devices != nullptr && midi != nullptr && midi->isConnected() && ! devices->getOperations().refreshCabinetNames.isRunning())
        devices->getCabinets().startRefreshCabNames (true);
}

// Rebuilds the widgets from the skin at each opening. The old ones are dropped first, so a missing
// section leaves the page with its box and no widgets rather than with stale ones.
void IrCaptureDialog::buildFromSkin()
{
    widgets.reset();
    targetLabel.reset();
    nameEditor.reset();

    auto* section = tools.skin != nullptr ? tools.skin->getSection ("IrCaptureDialog") : nullptr;
    const auto width = section != nullptr ? section->getIntAttribute ("width", defaultWidth) : defaultWidth;
    const auto height = section != nullptr ? section->getIntAttribute ("height", defaultHeight) : defaultHeight;
    // Centres the box in the design frame: the default 1000 x 700 starts at x = (1280 - 1000) / 2
    // = 140 and y = (932 - 700) / 2 = 116. Skin positions count from this corner, so the widgets
    // are shifted by it.
    panel = { (designWidth - width) / 2, (designHeight - height) / 2, width, height };

    if (section == nullptr)
        return;

    widgets = std::make_unique<IrCaptureWidgets>();
    widgets->build (tools.skin, *section, *this, panel.getPosition(), *this);

    if (auto* exitLabel = widgets->find ("labelExit"))
    {
        // The label takes clicks itself and its children do not, so mouseDown() sees the label as
        // the event's component and can recognise it.
        exitLabel->setInterceptsMouseClicks (true, false);
        exitLabel->addMouseListener (this, false);
        exitLabel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // The name field and the target label below are owned by the dialog and not by the widget set,
    // which is why findWidget() answers for these two names itself.
    if (auto* element = SkinManager::findWidget (*section, "editName"))
    {
        nameEditor = createTextEditorFromSkin (tools.skin, element, "editName");

        if (nameEditor != nullptr)
        {
            nameEditor->setBounds (nameEditor->getBounds() + panel.getPosition());
            nameEditor->setInputRestrictions (IrCaptureSaveTarget::maxNameLength);
            addAndMakeVisible (*nameEditor);
        }
    }

    if (auto* element = SkinManager::findWidget (*section, "labelCabName"))
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (tools.skin, element, style);
        targetLabel = CabNameLabel::create (style);

        if (targetLabel != nullptr)
        {
            targetLabel->setBounds (targetLabel->getBounds() + panel.getPosition());
            targetLabel->setDeviceManager (getServices().devices);
            targetLabel->setSettings (getServices().settings);
            addAndMakeVisible (*targetLabel);
        }
    }

    if (auto* bar = widgets->find ("progressBar"))
        bar->setVisible (false);

    // The two time graphs take turns: updatePlots() shows this one only when the result is a
    // full-resolution IR.
    if (auto* graph = widgets->findGraph ("graphTimePlenex"))
        graph->setVisible (false);
}

// Both lists are emptied before the early return, so a missing page, manager or step label leaves
// no control of an earlier opening behind.
void IrCaptureDialog::buildSettingsControls()
{
    settingsControls.clear();
    getWatchedObjects().clear();

    // Bit 0x40 is removed from the major number before the layout lookup, so 0x42 is looked up as
    // 2.
    const auto major = version.major & ~0x40;
    const auto* page = LayoutPageControls::findPage (tools.layouts, BlockType::irCapture, settingsVariant, major, version.minor);
    auto* field = widgets != nullptr ? widgets->find ("labelStep1") : nullptr;

    if (page == nullptr || tools.controls == nullptr || tools.layouts == nullptr || field == nullptr)
        return;

    settingsControls.build (*page, globalBlock, major, version.minor, *tools.controls, *tools.layouts, getWatchedObjects(),
                            { this, {}, getScale() });

    // One under the other below the step's title, in the layout's order.
    auto position = juce::Point<int> (field->getX(), field->getBottom() + settingsTopGap);

    // With the step label ending at y = 200, the controls stand at 210, 268, 326 and so on. An
    // entry without a component is passed over and uses up no row.
    for (auto* control : settingsControls.getControls())
    {
        auto* component = Ded3ControlManager::asComponent (control);

        if (component == nullptr)
            continue;

        component->setTopLeftPosition (position);

        if (auto* resizable = dynamic_cast<QELResizableComponent*> (control))
        {
            // The unscaled bounds have to follow the move; otherwise a later scaling would start
            // from the position the control had before it was placed.
            const auto bounds = component->getBounds();
            resizable->setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        }

        position.y += settingsRowHeight;
    }
}

// Supplies the value names for a definition that has none. The count check leaves existing names
// alone and also keeps a second opening from adding the three names again.
void IrCaptureDialog::applyProcessingNames()
{
    auto* effects = getServices().effects;
    auto definition = effects != nullptr ? effects->getParamDefinition (globalBlock, processingParam) : nullptr;

    if (definition == nullptr || definition->getNumValueNames() > 0)
        return;

    for (const auto& name : olderProcessingNames)
        definition->addValueName (name);

    // The flag is added to a copy of the properties that is then written back, so the other flags
    // stay as they were.
    auto properties = definition->getProperties();
    properties.flags |= ParamDefinition::namedValuesFlag;
    definition->setProperties (properties);
}

//==============================================================================
IrCaptureDialog::Enablement IrCaptureDialog::getEnablement (bool busy, bool hasIr, bool hasCab) noexcept
{
    // The order is test, capture, save, export. An idle page with an IR but no cab gives true,
    // true, true, false: saving needs only the IR, while an export needs both parts.
    return { ! busy, ! busy, ! busy && hasIr, ! busy && hasIr && hasCab };
}

// Two sources are needed. A test sweep leaves captureState alone and shows only in the status
// value, while a capture also counts as busy through its own state.
bool IrCaptureDialog::isBusy() const noexcept
{
    return captureState == running || status.value != 0;
}

void IrCaptureDialog::updateEnablement()
{
    const auto busy = isBusy();
    const auto enabled = getEnablement (busy, result.hasIr(), result.hasCab());

    const std::pair<const char*, bool> buttons[] { { "btnTest", enabled.test }, { "btnCapture", enabled.capture },
                                                   { "btnSave", enabled.save }, { "btnExport", enabled.exportFiles } };

    for (const auto& [name, on] : buttons)
        if (auto* button = findWidget (name))
            button->setEnabled (on);

    for (auto* control : settingsControls.getControls())
        if (auto* component = Ded3ControlManager::asComponent (control))
            component->setEnabled (! busy);

    if (auto* bar = findWidget ("progressBar"))
        bar->setVisible (busy);
}

juce::Component* IrCaptureDialog::findWidget (const juce::String& name) const
{
    if (name == "editName")
        return nameEditor.get();

    if (name == "labelCabName")
        return targetLabel.get();

    return widgets != nullptr ? widgets->find (name) : nullptr;
}

//==============================================================================
bool IrCaptureDialog::refuseEmptyName()
{
    // Returns true when the request must be refused. A page whose skin has no name field counts as
    // having an empty name, and a name of spaces alone is refused too.
    if (nameEditor != nullptr && nameEditor->getText().trim().isNotEmpty())
        return false;

    // poll() counts this down once per interval, so the outline goes back to its normal colour on
    // the sixth due poll.
    flashCount = flashPolls;

    if (nameEditor != nullptr)
    {
        nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (flashColour));
        nameEditor->repaint();
    }

    return true;
}

void IrCaptureDialog::sendCode (int code)
{
    juce::MidiMessage message;
    buildFunction40Message (message, (juce::uint8) getCodec().getModel(), code);
    sendUncancellable (message);
}

void IrCaptureDialog::sendUncancellable (const juce::MidiMessage& message)
{
    // A pause or a clean-up of the queue must not drop a capture's request.
    if (auto* transaction = sendRequest (message))
        transaction->setCancellable (false);
}

// captureState stays as it is, so the end of a sweep only frees the buttons and fetches no result.
void IrCaptureDialog::runTest()
{
    if (isBusy() || refuseEmptyName())
        return;

    // Busy until the device tells otherwise.
    status.reset (1);
    sendCode (IrCaptureCode::testSweep);
    updateEnablement();
}

void IrCaptureDialog::runCapture()
{
    if (isBusy() || refuseEmptyName())
        return;

    // Starting from 1 matters: the later answer 0 then counts as a change, which is what
    // takeReply() needs to see the capture as finished.
    status.reset (1);
    captureState = running;
    sendCode (IrCaptureCode::capture);
    updateEnablement();
}

// Only opens the picker. The choice comes back later through changeListenerCallback(), which calls
// saveToSlot().
void IrCaptureDialog::chooseSaveSlot()
{
    auto* devices = getServices().devices;

    if (tools.picker == nullptr || devices == nullptr || ! result.hasIr())
        return;

    juce::OwnedArray<PickerItem> items;
    juce::Array<PickerBank> banks;
    IrCaptureSaveTarget::fillPicker (devices->getCabinets(), isFullResolution(), items, banks);

    juce::Array<PickerItem*> shown;

    for (auto* item : items)
        shown.add (item);

    // Opens the list at the slot the target label shows, or at value 0 without a label.
    const auto selected = targetLabel != nullptr ? IrCaptureSaveTarget::pickerValue (targetLabel->getBank(), targetLabel->getSlot()) : 0;
    tools.picker->showPicker (this, shown, &banks, selected, false, {});
    tools.picker->setTitle (true, "Save IR Capture");
}

// The label is set to the new slot first because onNameReply() files the returned name under
// whatever slot the label holds. pendingSaveValue remembers the slot until the device answers the
// store request.
void IrCaptureDialog::saveToSlot (int bank, int slot)
{
    if (targetLabel != nullptr)
    {
        targetLabel->setBank (bank);
        targetLabel->setSlot (slot);
    }

    const auto name = IrCaptureSaveTarget::nameToSave (nameEditor != nullptr ? nameEditor->getText() : juce::String());
    juce::MidiMessage message;
    buildFunction3FMessage (message, (juce::uint8) getCodec().getModel(), IrCaptureSaveTarget::saveLocation (bank, slot, version), name);
    pendingSaveValue = IrCaptureSaveTarget::pickerValue (bank, slot);
    sendUncancellable (message);
}

void IrCaptureDialog::exportFiles()
{
    if (isBusy() || ! result.hasIr() || ! result.hasCab())
        return;

    auto* settings = getServices().settings;
    const auto name = nameEditor != nullptr ? nameEditor->getText().trim() : juce::String();
    const auto folder = settings != nullptr ? settings->get (Setting::mruFolder)
                                            : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Characters that a file name cannot hold are removed for the suggested file only; the export
    // itself gets the name as typed.
    const auto target = PromptService::chooseFileToSave (exportChooserTitle, folder.getChildFile (juce::File::createLegalFileName (name) + ".syx"),
                                                         "*.syx");

    // An empty file means the chooser was cancelled, which ends the export without a message.
    if (target == juce::File())
        return;

    if (const auto error = result.exportFiles (target, name); error.isNotEmpty())
    {
        PromptService::showMessage (PromptService::Icon::warning, boxTitle, error);
        return;
    }

    // The folder is remembered only after a successful export, so a failed one leaves the last
    // used folder unchanged.
    if (settings != nullptr)
        settings->set (Setting::mruFolder, target.getParentDirectory());
}

//==============================================================================
void IrCaptureDialog::poll()
{
    // Called on each tick, but apart from pollRequests() the work is done once per interval. An
    // interval of 0 or less, or no settings at all, falls back to defaultPollIntervalMs.
    if (! isVisible())
        return;

    pollRequests();

    const auto now = MillisecondClock::getMilliseconds();
    auto* settings = getServices().settings;
    const auto interval = settings != nullptr && settings->getParamPollInterval() > 0 ? settings->getParamPollInterval()
                                                                                      : defaultPollIntervalMs;

    if (lastPoll != 0 && MillisecondClock::distance (now, lastPoll) < interval)
        return;

    // 0 is reserved for "not polled yet", so a clock reading of exactly 0 is stored as 1.
    lastPoll = now == 0 ? 1 : now;

    if (flashCount > 0 && --flashCount == 0 && nameEditor != nullptr)
        nameEditor->removeColour (juce::TextEditor::outlineColourId);

    // The settings are left alone during a capture, which keeps their requests out of its way.
    if (captureState != running)
        pollSettings();

    // The status is asked even while idle, so a device that reports itself busy also disables the
    // buttons. A new request waits until the previous one is no longer pending.
    if (! status.isPending())
    {
        status.beginRequest();
        sendCode (IrCaptureCode::status);
    }

    if (captureState == finished)
        fetchResults();

    updateEnablement();
}

void IrCaptureDialog::pollSettings()
{
    // Each control has at most one request outstanding, so a slow device does not collect a
    // growing queue of the same questions.
    for (auto* control : settingsControls.getControls())
    {
        if (control->getParamId() == QELEffectParam::noParam || control->valueRequest.isPending())
            continue;

        requestParamValueText (control->getEffectId(), control->getParamId());
        control->valueRequest.beginRequest();
    }
}

// Clears the old result before asking, so its curves vanish and Save and Export stay off until the
// new data arrives. Going back to idle makes this run once per capture.
void IrCaptureDialog::fetchResults()
{
    result.clear();
    updatePlots();

    const auto full = isFullResolution();
    sendCode (full ? IrCaptureCode::fetchPlenexRawIr : IrCaptureCode::fetchRawIr);
    sendCode (full ? IrCaptureCode::fetchPlenexCab : IrCaptureCode::fetchCab);
    captureState = idle;
}

//==============================================================================
void IrCaptureDialog::onOtherReply (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return;

    // A store request carries no code of its own to read back, so its reply is filed under the
    // stored code. Replies to other functions are ignored.
    const auto function = transaction->getRequestFunction();

    if (function == SysExFunction::function3F)
        takeReply (IrCaptureCode::stored, *transaction);
    else if (function == SysExFunction::function40)
        takeReply (requestCodeOf (*transaction), *transaction);
}

void IrCaptureDialog::takeReply (int requestCode, SysExTransaction& transaction)
{
    Function64Reply reply;
    const auto read = parseFunction64Reply (transaction, requestCode, reply);

    // Released even when the reply cannot be read; otherwise poll() would still take the request
    // for outstanding and hold back the next one.
    if (requestCode == IrCaptureCode::status)
        status.pending = false;

    if (! read)
        return;

    switch (reply.code)
    {
        case IrCaptureCode::status:
            status.takeValue (reply.value);

            // After a start the value is 1. An answer of 1 changes nothing, and only a change to 0
            // ends the capture. The results are not fetched here but by the next due poll.
            if (captureState == running && status.hasChanged() && reply.value == 0)
                captureState = finished;

            break;

        case IrCaptureCode::testSweep:
        case IrCaptureCode::capture:
            // A refused start leaves the device as it was.
            if (reply.value != 0)
            {
                // Undoes what the start set in advance, so the updateEnablement() call at the end
                // gives the buttons back at once.
                captureState = idle;
                status.reset (0);
            }

            break;

        case IrCaptureCode::fetchRawIr:
        case IrCaptureCode::fetchPlenexRawIr:
            result.takeRawIr (reply.data);
            updatePlots();
            break;

        case IrCaptureCode::fetchCab:
        case IrCaptureCode::fetchPlenexCab:
            result.takeCab (reply.data);
            break;

        case IrCaptureCode::stored:
            // After a successful store the name is read back from the device, so the label shows
            // what was really saved. The cabinet name kind is used for models from zibFx3 to kr5,
            // both included, and kind 0 for the others.
            if (reply.value == 0 && pendingSaveValue >= 0)
            {
                juce::MidiMessage message;
                const auto kind = getCodec().getModel() >= DeviceModel::zibFx3 && getCodec().getModel() <= DeviceModel::kr5
                                      ? paramKindCabName : 0;
                const auto value = (juce::uint32) pendingSaveValue;
                getCodec().buildRequest (message, kind, 0, 0, &value);
                sendRequest (message);
            }

            // Cleared after a failure too, so that a later reply cannot ask for the name of an old
            // slot.
            pendingSaveValue = -1;
            break;

        default:
            break;
    }

    updateEnablement();
}

void IrCaptureDialog::onNameReply (const juce::String& name, int value)
{
    auto* devices = getServices().devices;

    if (devices == nullptr || targetLabel == nullptr)
        return;

    devices->getCabinets().setCabName (targetLabel->getBank(), targetLabel->getSlot(), name, value);
    targetLabel->updateCabName();
}

void IrCaptureDialog::onParamIntegerValue (const ParamInfo& info)
{
    // The bank and slot of the capture block belong to the target label. Everything else,
    // including this block when there is no label, is handled like a text reply.
    if (info.effectId == captureBlock && targetLabel != nullptr)
    {
        if (info.parameterId == bankParam)
            targetLabel->setBank ((int) info.intValue);
        else if (info.parameterId == slotParam)
            targetLabel->setSlot ((int) info.intValue);

        targetLabel->updateCabName();
        return;
    }

    onParamValueText (info);
}

void IrCaptureDialog::onParamValueText (const ParamInfo& info)
{
    // A reply can serve two purposes: it updates the control that shows the parameter, and for the
    // Global block it also keeps irType and method in step with the device.
    if (auto* control = settingsControls.find (info.effectId, info.parameterId))
        LayoutPageControls::showReply (*control, info);

    if (info.effectId != globalBlock)
        return;

    if (info.parameterId == irTypeParam)
        irType = (int) info.intValue;

    if (info.parameterId == methodParam)
    {
        method = (int) info.intValue;
        updateMethodPicture();
    }
}

//==============================================================================
void IrCaptureDialog::updatePlots()
{
    if (widgets == nullptr)
        return;

    // The length of the IR held decides, not the current setting, so changing the type after a
    // capture does not switch the graph. An empty result counts as standard and clears that graph.
    const auto full = result.getIr().size() == (size_t) IrCaptureResult::fullResolutionSamples;
    auto* time = widgets->findGraph ("graphTime");
    auto* timeFull = widgets->findGraph ("graphTimePlenex");

    if (time != nullptr)
        time->setVisible (! full);

    if (timeFull != nullptr)
        timeFull->setVisible (full);

    const auto timeCurve = result.getTimeCurve (full ? fullResolutionStride : standardStride);
    const auto frequencyCurve = result.getFrequencyCurve();

    for (auto [graph, curve] : { std::make_pair (full ? timeFull : time, &timeCurve),
                                 std::make_pair (widgets->findGraph ("graphFreq"), &frequencyCurve) })
    {
        // A skin may leave out either graph; the other one is still drawn.
        if (graph == nullptr)
            continue;

        graph->setTraceData (0, curve->data(), (int) curve->size());
        graph->repaint();
    }
}

void IrCaptureDialog::updateMethodPicture()
{
    // Method 0 shows the first picture and any other value the second. showHelp() reads the choice
    // back from the second picture's visibility.
    const auto micOnly = method != 0;

    if (auto* picture = findWidget ("imageMethod0"))
        picture->setVisible (! micOnly);

    if (auto* picture = findWidget ("imageMethod1"))
        picture->setVisible (micOnly);
}

void IrCaptureDialog::showHelp (const juce::String& buttonName)
{
    IrCaptureHelp::Topic topic;
    const auto* micOnlyPicture = findWidget ("imageMethod1");

    if (IrCaptureHelp::findTopic (buttonName, micOnlyPicture != nullptr && micOnlyPicture->isVisible(), topic))
        PromptService::showMessage (PromptService::Icon::info, IrCaptureHelp::title, IrCaptureHelp::getText (topic));
}

//==============================================================================
void IrCaptureDialog::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

void IrCaptureDialog::paint (juce::Graphics& g)
{
    // Dims the whole frame with black at 0x99 of 0xFF, which is 60 percent, before the box is
    // drawn over it.
    g.fillAll (juce::Colour (0x99000000));

    auto* section = tools.skin != nullptr ? tools.skin->getSection ("IrCaptureDialog") : nullptr;
    const auto background = juce::Colour::fromString (section != nullptr ? section->getStringAttribute ("backgroundColor", "FF1E2023")
                                                                         : juce::String ("FF1E2023"));
    g.setColour (background);
    g.fillRoundedRectangle (panel.toFloat(), 6.0f);

    if (widgets != nullptr)
        widgets->paint (g);
}

void IrCaptureDialog::mouseDown (const juce::MouseEvent& event)
{
    // The position is relative to the component that was pressed, so it is compared with the box
    // only when that is the page itself. With the default box, a press at (100, 300) lies left of
    // x = 140 and closes the page.
    if (event.eventComponent == findWidget ("labelExit") || (event.eventComponent == this && ! panel.contains (event.getPosition())))
        close();
}

bool IrCaptureDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

// A button other than these four is taken as a help button; showHelp() does nothing when its name
// has no topic.
void IrCaptureDialog::buttonClicked (juce::Button* button)
{
    const auto name = widgets != nullptr ? widgets->getName (button) : juce::String();

    if (name == "btnTest")
        runTest();
    else if (name == "btnCapture")
        runCapture();
    else if (name == "btnSave")
        chooseSaveSlot();
    else if (name == "btnExport")
        exportFiles();
    else
        showHelp (name);
}

void IrCaptureDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (tools.picker != nullptr && source == &tools.picker->getAnswerBroadcaster())
    {
        int value = 0;
        const auto answer = tools.picker->getSelection (value);

        // Without a result the picker is still in use and must stay open. Any other answer closes
        // it, but only a chosen entry leads to a save.
        if (answer == pickerNoResult)
            return;

        tools.picker->hidePicker();

        // The picker's value holds bank and slot in one number: the quotient by slotsPerBank is
        // the bank and the remainder the slot.
        if (answer == pickerChosen)
            saveToSlot (value / IrCaptureSaveTarget::slotsPerBank, value % IrCaptureSaveTarget::slotsPerBank);

        return;
    }

    if (source == getServices().devices)
    {
        if (targetLabel != nullptr)
            targetLabel->updateCabName();

        return;
    }

    if (auto* control = settingsControls.findSender (source))
    {
        // A change in a control is sent only if makeWrite() produces a write for it; otherwise
        // nothing goes to the device.
        if (const auto write = LayoutPageControls::makeWrite (*control, getServices().effects))
            setParameter (write->edit, write->coalesce, nullptr);

    }
}
