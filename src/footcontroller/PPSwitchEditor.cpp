/*
 * Runs the per-preset switch editor: it polls the device for the page in view, sorts the replies
 * into per-switch records, the current definition's two halves and the overrides page, and turns
 * clicks into writes or clipboard actions. The per-switch records feed the buttons and rings,
 * while the halves feed the function drop-downs. Selecting a switch rebinds those drop-downs, so
 * parameter ids, half values and replies must all refer to the same current switch. Widgets are
 * built before the function lists, which point to them. Showing registers for device events and
 * hiding undoes it; timed polling runs only while visible.
 */
#include "footcontroller/PPSwitchEditor.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "effects/EffectInstanceRecord.h"
#include "controls/factory/ControlManager.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/PPSwitchParameters.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELPaintedButton.h"

using namespace PPSwitchParameters;

namespace
{
constexpr juce::uint32 editorBackground = 0xff2a2a2a;

/** The global settings the Definitions page reads: the bank size and the default ring colours
    of tap categories 1-7 and 10-13. */
constexpr int bankSizeParameter = 78;
// The order matters: entries 0-6 belong to categories 1-7 and entries 7-10 to categories 10-13.
// The poll, the reply handler and resolveColour all use the same index.
constexpr int ringDefaultParameters[] { 6119, 6120, 6121, 6122, 6123, 6124, 6125, 7440, 14896, 14897, 14898 };

constexpr int looperCategory = 8, lastCategory = 13;
constexpr int effectCategory = 4;

/** The ring colour of each looper function (Record, Play/Stop, Reverse, Once, Undo/Erase, Half
    Speed) when the colour is Default. */
constexpr int looperColours[] { 1, 4, 2, 5, 7, 9 };

constexpr auto customLabelTooltip = "To use custom display text, set Mini-Display Label to \"Custom\".";
} // namespace

// Takes the skin and control managers only if they already exist, and starts without a picker;
// setPicker can supply one later.
PPSwitchEditor::PPSwitchEditor()
    : PPSwitchEditor (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating(),
                      KR5ControlManager::getInstanceWithoutCreating(), nullptr)
{
}

PPSwitchEditor::PPSwitchEditor (const Services& deviceServices, const SkinManager* skinToUse,
                                Ded3ControlManager* controlsToUse, ListPicker* pickerToUse)
    : Z3ComponentComm (deviceServices),
      skin (skinToUse),
      controls (controlsToUse),
      picker (pickerToUse),
      clipboards (std::make_unique<PPSwitchClipboards> (*this, deviceServices.devices)),
      dropDownWrites (std::make_unique<PPDropDownWrites> (*this, deviceServices.effects)),
      overridesPage (std::make_unique<PPOverridesPage> (*this)),
      widgets (std::make_unique<PPSwitchEditorWidgets> (*this, skinToUse))
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    overridesPage->onOverrideChanged = [this] (Z3DropDownCtrl& dropDown) { dropDownWrites->handleChange (dropDown); };
    overridesPage->onDefinitionLinkClicked = [this] (int definition) { jumpToDefinition (definition); };

    for (auto* page : { static_cast<juce::Component*> (overridesPage.get()), &definitionsPage })
    {
        page->setBounds (getLocalBounds());
        page->setFocusContainerType (FocusContainerType::keyboardFocusContainer);
        // Both pages cover the whole editor, so a page itself lets clicks pass while its child
        // widgets still receive them.
        page->setInterceptsMouseClicks (false, true);
        addAndMakeVisible (*page);
    }

    for (auto object : { globalObject, footControllerObject, presetSwitchObject })
        getWatchedObjects().addObject ((juce::uint16) object);

    // The order is fixed: the function lists keep plain pointers to drop-downs that build creates,
    // and selectView and selectSwitch below need the widgets as well.
    widgets->build (*overridesPage, definitionsPage);
    createLists();
    widgets->setFocusOrder();
    selectView (definitionsView);

    // The first switch is selected as by a click of its button.
    if (auto* first = getSwitchButton (0))
        first->setToggleState (true, juce::dontSendNotification);

    selectSwitch (0);
}

// Unregisters only if the editor is still listening, since hideEditor may already have done so.
PPSwitchEditor::~PPSwitchEditor()
{
    if (listening && getServices().devices != nullptr)
        getServices().devices->removeChangeListener (this);
}

void PPSwitchEditor::setPicker (ListPicker* newPicker)
{
    // The lists receive the picker when they are built, so a new picker means building both again.
    picker = newPicker;
    createLists();
}

//==============================================================================
void PPSwitchEditor::showEditor()
{
    // No preset has this number, so the next poll sends the preset query even if the preset is the
    // same as when the editor was last open.
    lastPreset = -1;

    if (auto* devices = getServices().devices)
    {
        DeviceVersionInfo version;
        devices->getIdentity().getVersionInfo (version, false);
        modelId = version.model;
        // Clears bit 0x40 of the major number, so 0x43 is treated as major version 3 when the
        // lists are given the firmware version.
        firmwareMajor = version.major & ~0x40;
        firmwareMinor = version.minor;
        setModel (version.model);
        tapLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);
        holdLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);

        SwitchEditorSupport::refreshPresetNamesWhenIncomplete (getServices());

        // The flag pairs each registration with one removal, even if the editor is shown twice in
        // a row.
        if (! listening)
            devices->addChangeListener (this);

        listening = true;
    }

    // The category list is loaded with the first definition's parameter whichever definition is
    // current; the drop-down's own binding is set separately by bindFunctionDropDowns.
    if (auto* category = getFunctionDropDown (true, categorySlot))
        tapLists->loadCategoryList (*category, presetSwitchObject, parameterOf (true, categorySlot, 0));

    if (auto* category = getFunctionDropDown (false, categorySlot))
        holdLists->loadCategoryList (*category, presetSwitchObject, parameterOf (false, categorySlot, 0));

    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    // JUCE can give keyboard focus only to a component that is really on screen, which being
    // visible does not guarantee when a parent is hidden.
    if (! isShowing())
        return;

    if (auto* category = getFunctionDropDown (true, categorySlot); category != nullptr && currentView == definitionsView)
        category->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// Stops listening and drops the requests still waiting, so that no reply is expected for a closed
// editor. The stored values stay and are read again after the next showEditor as polling resumes.
void PPSwitchEditor::hideEditor()
{
    if (listening && getServices().devices != nullptr)
        getServices().devices->removeChangeListener (this);

    listening = false;
    setWantsKeyboardFocus (false);
    setVisible (false);
    cancelOutstandingRequests();
}

void PPSwitchEditor::selectView (int view)
{
    // Any number other than the overrides view falls back to the definitions view.
    currentView = view == overridesView ? overridesView : definitionsView;

    for (int page = 0; page < PPSwitchEditorWidgets::numPageButtons; ++page)
        if (auto* button = widgets->getPageButton (page))
            button->setSelected (page == currentView);

    widgets->placePageBackground (currentView);
    overridesPage->setVisible (currentView == overridesView);
    definitionsPage.setVisible (currentView == definitionsView);
    // Makes the next poll ask everything for the page just shown, because a hidden page is not
    // polled and its values may be old.
    viewChanged = true;
    repaint();
}

// Makes a definition current: clamps the index, rebinds the drop-downs and schedules a full read.
// The half values still hold the previous definition until the new replies arrive.
void PPSwitchEditor::selectSwitch (int n)
{
    forceRefresh = true;
    currentSwitch = juce::jlimit (0, numSwitches - 1, n);
    bindFunctionDropDowns();

    for (auto* half : { &tapValues, &holdValues })
    {
        // These marks belong to requests made for the previous definition. Left set, they would
        // stand for reads of the new one that were never sent.
        for (auto* value : { &half->category, &half->function, &half->display, &half->customLabel })
            value->pending = false;

        for (auto& value : half->values)
            value.pending = false;
    }

    // Restarts the interval from zero, so the forced read need not wait for the rest of the
    // current one.
    lastPoll = 0;

    for (auto object : { footControllerObject, presetSwitchObject })
        getWatchedObjects().resetObject ((juce::uint16) object);

    // Without a notification the button does not report a click, which would lead back into this
    // method through buttonClicked.
    if (auto* button = getSwitchButton (currentSwitch); button != nullptr && ! button->getToggleState())
        button->setToggleState (true, juce::dontSendNotification);

    refreshSwitchColour (currentSwitch);
}

// Points each function drop-down at the current definition's parameter. Writes and resets take the
// id from the drop-down, so a stale binding would change the wrong switch.
void PPSwitchEditor::bindFunctionDropDowns()
{
    for (int half = 0; half < 2; ++half)
        for (int slot = 0; slot < slotsPerHalf; ++slot)
            if (auto* dropDown = getFunctionDropDown (half == 0, slot))
                dropDown->setParamId ((juce::uint16) parameterOf (half == 0, slot, currentSwitch));
}

//==============================================================================
void PPSwitchEditor::poll()
{
    // Timed reading pauses while the editor is hidden or its host shows a panel; pollRequests at
    // the end runs in either case.
    if (isVisible() && (host == nullptr || host->getVisiblePanel() == nullptr))
    {
        sendPresetNotice();

        const auto* settings = getServices().settings;
        const auto interval = settings != nullptr ? settings->getSwitchPollInterval() : 0u;
        const auto now = MillisecondClock::getMilliseconds();

        // An interval of 0, also used when there are no settings, turns timed reading off.
        if (interval != 0 && MillisecondClock::distance (lastPoll, now) > interval)
        {
            lastPoll = now;
            auto* midi = getServices().midi;

            // With too many MIDI transactions queued, this round is skipped. The refresh flags are
            // cleared only inside this branch, so a forced read is kept for a later round instead
            // of being lost.
            if (midi == nullptr || midi->getNumQueuedTransactions() < queueLimit)
            {
                const auto force = viewChanged || forceRefresh;

                if (currentView == definitionsView)
                    pollDefinitions (force);
                else
                    overridesPage->poll (force);

                viewChanged = forceRefresh = false;
                getWatchedObjects().setAllSeen();
                pollObjectValues();
            }
        }
    }

    pollRequests();
}

// Sends the block query once per preset number. An unknown preset leaves lastPreset untouched, so
// the query follows as soon as the number is available.
void PPSwitchEditor::sendPresetNotice()
{
    auto* devices = getServices().devices;
    int preset = -1;

    if (devices == nullptr || ! devices->getRecords().getPresetNumber (preset) || preset == lastPreset)
        return;

    lastPreset = preset;
    devices->getCapabilities().sendBlockQuery (presetSwitchObject);
}

bool PPSwitchEditor::ask (int object, TrackedValue& value, bool force, bool text, int parameterId)
{
    return SwitchEditorSupport::askTracked (*this, object, value, force, text, parameterId);
}

void PPSwitchEditor::pollDefinitions (bool force)
{
    if (! definitionsPage.isVisible())
        return;

    // Bank size and default ring colours are global settings, not part of a definition, so
    // selecting another switch does not force them to be read again.
    ask (globalObject, bankSize, false, false, bankSizeParameter);

    for (size_t i = 0; i < ringDefaults.size(); ++i)
        ask (globalObject, ringDefaults[i], false, false, ringDefaultParameters[i]);

    // All switches are polled, not just the current one, because every button shows its texts and
    // ring at the same time.
    for (int n = 0; n < numSwitches; ++n)
    {
        auto& record = switchRecords[(size_t) n];
        ask (presetSwitchObject, record.colour, force, false, firstColour + n);
        ask (presetSwitchObject, record.tapCategory, force, true, tapBase + n);
        ask (presetSwitchObject, record.tapFunction, force, true, tapBase + functionOffset + n);

        // A one-shot request set by onParamValueText when the tap category becomes looper;
        // clearing it first keeps the definition from being asked in each round.
        if (record.definitionRequest)
        {
            record.definitionRequest = false;
            requestParamDefinition (presetSwitchObject, tapBase + functionOffset + n);
        }

        ask (presetSwitchObject, record.holdCategory, force, true, holdBase + n);
        ask (presetSwitchObject, record.holdFunction, force, true, holdBase + functionOffset + n);
    }

    for (auto tap : { true, false })
    {
        auto& half = tap ? tapValues : holdValues;
        const auto n = currentSwitch;
        ask (presetSwitchObject, half.category, force, false, parameterOf (tap, categorySlot, n));
        ask (presetSwitchObject, half.function, force, false, parameterOf (tap, functionSlot, n));
        ask (presetSwitchObject, half.display, force, false, parameterOf (tap, displaySlot, n));
        ask (presetSwitchObject, half.customLabel, force, true, parameterOf (tap, customSlot, n));

        // Only value slots with a visible drop-down are asked, so parameters the chosen function
        // does not use cost no traffic.
        for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
            if (auto* dropDown = getFunctionDropDown (tap, firstValueSlot + i); dropDown != nullptr && dropDown->isVisible())
                ask (presetSwitchObject, half.values[(size_t) i], force, false, parameterOf (tap, firstValueSlot + i, n));
    }
}

//==============================================================================
void PPSwitchEditor::onParamValueText (const ParamInfo& info)
{
    const int id = info.parameterId;
    const auto value = juce::roundToInt (info.value);
    // Stores number and text from the same reply. hasChanged below is tested after this, as it
    // depends on the value just taken.
    const auto take = [&] (TrackedValue& tracked)
    {
        tracked.takeValue (value);
        tracked.complete (info.text);
    };

    if (info.effectId == presetSwitchObject)
    {
        if (id < numSwitches)
        {
            auto& record = switchRecords[(size_t) id];
            take (record.tapCategory);

            // The looper's function texts come from the parameter definition, so a switch that has
            // just become a looper needs it read again at the next poll.
            if (value == looperCategory && record.tapCategory.hasChanged())
                record.definitionRequest = true;

            // The tap category decides both the button text and, for a Default colour, the ring.
            // Hold replies further down refresh the texts only, since resolveColour looks at the
            // tap half alone.
            refreshSwitchTexts (id);
            refreshSwitchColour (id);
        }
        else if (id < tapBase + functionOffset + numSwitches)
        {
            take (switchRecords[(size_t) (id - functionOffset)].tapFunction);
            refreshSwitchTexts (id - functionOffset);
            refreshSwitchColour (id - functionOffset);
        }
        else if (id >= holdBase && id < holdBase + numSwitches)
        {
            take (switchRecords[(size_t) (id - holdBase)].holdCategory);
            refreshSwitchTexts (id - holdBase);
        }
        else if (id >= holdBase + functionOffset && id < holdBase + functionOffset + numSwitches)
        {
            take (switchRecords[(size_t) (id - holdBase - functionOffset)].holdFunction);
            refreshSwitchTexts (id - holdBase - functionOffset);
        }
        else if (id == parameterOf (true, customSlot, currentSwitch) || id == parameterOf (false, customSlot, currentSwitch))
        {
            // Only the label's own read: the echo of a character write carries that character's
            // value, not the label.
            const auto tap = id < holdLabelBase;
            auto& label = (tap ? tapValues : holdValues).customLabel;

            if (label.pending)
            {
                label.complete (info.text);
                showDisplayChoice (tap);
            }
        }
    }
    else
    {
        overridesPage->takeText (info);
    }

    // Checked after the reply has been stored. The answer to the last write of a paste means the
    // pasted values can be read back, so the next poll asks the whole page.
    if (clipboards->isPasteEcho (info))
        forceRefresh = true;
}

// Sorts integer replies from the narrowest match to the widest: global settings, ring colours,
// overrides, then the two function groups. Each branch returns, so a reply is used once.
void PPSwitchEditor::onParamIntegerValue (const ParamInfo& info)
{
    const int id = info.parameterId;

    if (info.effectId == globalObject)
    {
        if (id == bankSizeParameter)
            bankSize.takeValue (info.intValue);

        for (size_t i = 0; i < ringDefaults.size(); ++i)
            if (id == ringDefaultParameters[i])
                ringDefaults[i].takeValue (info.intValue);

        return;
    }

    if (info.effectId != presetSwitchObject)
        return;

    if (id >= firstColour && id < firstColour + numSwitches)
    {
        switchRecords[(size_t) (id - firstColour)].colour.takeValue (info.intValue);
        refreshSwitchColour (id - firstColour);
        return;
    }

    // The overrides page recognises its own parameters and reports whether it used the reply.
    if (overridesPage->takeInteger (info))
        return;

    // The function group: a reply counts for the current switch only when it is the parameter
    // the drop-down is bound to now; a late reply for the switch shown before goes to that
    // switch's own record.
    for (auto tap : { true, false })
    {
        const auto base = tap ? tapBase : holdBase;

        if (id < base || id >= base + valuesOffset + valuesPerSwitch * numSwitches)
            continue;

        const auto offset = id - base;
        // Category, function and display come first, one block per kind with one entry per switch;
        // the values follow, grouped per switch. With 24 switches, offset 29 gives group 1 and
        // switch index 5, the function of the sixth switch. Offsets in the value area get group
        // -1.
        const auto group = offset < valuesOffset ? offset / numSwitches : -1;
        const auto n = group >= 0 ? offset % numSwitches : (offset - valuesOffset) / valuesPerSwitch;

        if (n == currentSwitch)
        {
            applyHalfInteger (tap, offset, info.intValue);
        }
        else if (group == 0 || group == 1)
        {
            auto& record = switchRecords[(size_t) n];
            auto& tracked = group == 0 ? (tap ? record.tapCategory : record.holdCategory)
                                       : (tap ? record.tapFunction : record.holdFunction);
            tracked.value = info.intValue;
        }

        return;
    }
}

// Stores one integer of the current definition's half and updates the widgets that depend on it.
// The offset is counted from the half's base, and each branch takes the next block, so the tests
// must stay in ascending order.
void PPSwitchEditor::applyHalfInteger (bool tap, int offset, int raw)
{
    auto& half = tap ? tapValues : holdValues;
    auto* lists = listsOf (tap);

    if (offset < functionOffset)
    {
        half.category.takeValue (raw);

        if (auto* dropDown = getFunctionDropDown (tap, categorySlot))
            dropDown->selectItemById (raw, false);

        // The available functions depend on the category, so the lists are rebuilt when it
        // changes. An unchanged answer from routine polling leaves them alone.
        if (half.category.hasChanged())
            lists->rebuildFunctionLists();
    }
    else if (offset < displayOffset)
    {
        half.function.takeValue (raw);
        lists->refreshFunction();
    }
    else if (offset < valuesOffset)
    {
        half.display.takeValue (raw);

        if (auto* dropDown = getFunctionDropDown (tap, displaySlot))
            dropDown->selectItemById (raw, false);

        showDisplayChoice (tap);
    }
    else
    {
        // Position within the switch's own group of values: the switch part was already matched by
        // the caller, so only the remainder is needed.
        const auto index = (offset - valuesOffset) % valuesPerSwitch;
        // Values can be negative, and the device sends them as 16 bits: raw 65535 is stored and
        // selected as -1.
        const auto value = signed16 (raw);
        half.values[(size_t) index].takeValue (value);

        // In this category the value lists depend on the values themselves, so they are refreshed
        // before the item is selected; otherwise the id might not yet be in the list.
        if (half.category.value == effectCategory)
            lists->refreshCategory4Lists (index);

        if (auto* dropDown = getFunctionDropDown (tap, firstValueSlot + index))
            dropDown->selectItemById (value, false);
    }
}

// Enables the custom label only while the display drop-down stands on "Custom", and shows the
// stored text either way. It runs after a display reply and after a label reply, as either can
// come first.
void PPSwitchEditor::showDisplayChoice (bool tap)
{
    auto* custom = getFunctionDropDown (tap, customSlot);

    if (custom == nullptr)
        return;

    auto* display = getFunctionDropDown (tap, displaySlot);
    // The choice is recognised by the item's name, so the skin or list must keep the exact word
    // "Custom", apart from surrounding spaces.
    const auto* item = display != nullptr ? display->getItem (display->getSelectedIndex()) : nullptr;
    const auto isCustom = item != nullptr && item->name.trim() == "Custom";

    custom->setEnabled (isCustom);
    custom->setTooltip (isCustom ? juce::String() : juce::String (customLabelTooltip));
    const auto& text = (tap ? tapValues : holdValues).customLabel.text;
    custom->setFreeText (text, false);
    custom->setText (text);
}

SwitchFunctionLists* PPSwitchEditor::listsOf (bool tap) const noexcept
{
    return tap ? tapLists.get() : holdLists.get();
}

//==============================================================================
void PPSwitchEditor::refreshSwitchTexts (int n)
{
    // A skin without this button still leaves the record filled; only the drawing is skipped.
    auto* button = getSwitchButton (n);

    if (button == nullptr)
        return;

    const auto& record = switchRecords[(size_t) n];
    button->setFirstText (record.tapCategory.text, true);
    button->setSecondText (record.tapFunction.text, true);
    button->setFirstText (record.holdCategory.text, false);
    button->setSecondText (record.holdFunction.text, false);
}

void PPSwitchEditor::refreshSwitchColour (int n)
{
    if (! juce::isPositiveAndBelow (n, numSwitches))
        return;

    const auto colour = switchRecords[(size_t) n].colour.value;

    // The colour buttons show the stored setting, while the ring shows the colour it leads to. A
    // switch set to Default therefore keeps Default selected although its ring has the category's
    // colour.
    if (n == currentSwitch)
        widgets->showSelectedColour (colour);

    widgets->showRing (n, resolveColour (n));
}

// Finds the colour a ring really shows. An explicit colour wins; Default is looked up from the tap
// category, and for a looper from its function.
int PPSwitchEditor::resolveColour (int n) const
{
    const auto& record = switchRecords[(size_t) n];

    if (record.colour.value != defaultColour)
        return record.colour.value;

    const auto category = record.tapCategory.value;

    if (category == 0)
        return offColour;

    // Category 3 uses entry 2. Categories 8 and 9 have no global default, so 10-13 follow directly
    // after 7: category 10 uses entry 10 - 3 = 7 and category 13 the last entry, 10.
    if (category >= 1 && category <= 7)
        return ringDefaults[(size_t) (category - 1)].value;

    if (category >= 10 && category <= lastCategory)
        return ringDefaults[(size_t) (category - 3)].value;

    if (category == looperCategory)
    {
        const auto function = record.tapFunction.value;
        // Function 1 gives colour 4; a function past the table's six entries gives the off colour
        // instead of reading beyond it.
        return juce::isPositiveAndBelow (function, (int) std::size (looperColours)) ? looperColours[function] : offColour;
    }

    // Per-preset (9), and categories the device does not define, keep the Default ring.
    return defaultColour;
}

//==============================================================================
PPFootSwitchCtrl* PPSwitchEditor::getSwitchButton (int n) const noexcept
{
    return widgets->getSwitchButton (n);
}

Z3DropDownCtrl* PPSwitchEditor::getFunctionDropDown (bool tap, int slot) const noexcept
{
    return widgets->getFunctionDropDown (tap, slot);
}

QELPaintedButton* PPSwitchEditor::getColourButton (int value) const noexcept
{
    return widgets->getColourButton (value);
}

QELPaintedButton* PPSwitchEditor::getActionButton (int which) const noexcept
{
    return widgets->getActionButton (which);
}

ClickableLabel* PPSwitchEditor::getPageButton (int view) const noexcept
{
    return widgets->getPageButton (view);
}

//==============================================================================
void PPSwitchEditor::createLists()
{
    const auto& functionDropDowns = widgets->getFunctionDropDowns();
    const auto dropDownsOf = [&functionDropDowns] (int half)
    {
        SwitchFunctionLists::DropDowns set;
        // The drop-downs lie in one array, all tap slots first and then all hold slots, so half 1
        // starts at slotsPerHalf.
        const auto base = (size_t) (half * slotsPerHalf);
        set.category = functionDropDowns[base + categorySlot].get();
        set.function = functionDropDowns[base + functionSlot].get();
        set.display = functionDropDowns[base + displaySlot].get();

        for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
            set.values[(size_t) i] = functionDropDowns[base + firstValueSlot + (size_t) i].get();

        return set;
    };

    // The bank size is passed by address, so the lists can see a value that arrives after they
    // were built.
    const SwitchFunctionLists::Sources sources { getServices().devices, controls, getServices().settings, picker, &bankSize };
    tapLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (0), tapValues, sources, SwitchFunctionLists::Selection::byId);
    holdLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (1), holdValues, sources, SwitchFunctionLists::Selection::byId);
    // New lists do not know the device yet, so the version found by showEditor is given to them
    // again.
    tapLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);
    holdLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);
}

void PPSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorBackground));
    widgets->paintFields (g, currentView, *overridesPage);
}

void PPSwitchEditor::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

//==============================================================================
void PPSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // One callback serves the device manager, the page buttons and the function drop-downs, told
    // apart by their address. The override drop-downs do not arrive here; their page listens to
    // them itself.
    if (auto* devices = getServices().devices; devices != nullptr && source == devices)
    {
        handleDeviceEvent();
        return;
    }

    for (int view = 0; view < PPSwitchEditorWidgets::numPageButtons; ++view)
    {
        if (auto* button = widgets->getPageButton (view); button != nullptr && source == button)
        {
            if (button->getChangeKind() == ParamChangeKind::click)
                selectView (view);

            return;
        }
    }

    for (auto& dropDown : widgets->getFunctionDropDowns())
    {
        if (dropDown != nullptr && source == dropDown.get())
        {
            dropDownWrites->handleChange (*dropDown);
            return;
        }
    }
}

//==============================================================================
void PPSwitchEditor::buttonClicked (juce::Button* button)
{
    for (int n = 0; n < numSwitches; ++n)
    {
        if (button == getSwitchButton (n))
        {
            // The radio group reports the button it turns off as clicked too: only the one
            // turned on selects.
            if (button->getToggleState())
                selectSwitch (n);

            return;
        }
    }

    // A negative result means the button is not one of the colour buttons.
    if (const auto colour = widgets->colourValueOf (button); colour >= 0)
    {
        // Only the device is written; the ring and the selected colour follow when the reply
        // reaches onParamIntegerValue.
        PPSwitchParameters::writeValue (*this, PPSwitchParameters::firstColour + currentSwitch, (float) colour, false);
        return;
    }

    // Tap and hold versions share a branch, and the second comparison supplies the half: true for
    // tap, false for hold.
    if (button == getActionButton (clearAllButton))
        overridesPage->clearAll();
    else if (button == getActionButton (tapCopyButton) || button == getActionButton (holdCopyButton))
        clipboards->copyFunction (button == getActionButton (tapCopyButton));
    else if (button == getActionButton (tapPasteButton) || button == getActionButton (holdPasteButton))
        clipboards->pasteFunction (button == getActionButton (tapPasteButton));
    else if (button == getActionButton (tapClearButton) || button == getActionButton (holdClearButton))
        clipboards->resetFunction (button == getActionButton (tapClearButton));
    else if (button == getActionButton (layoutLinksButton))
        openLayoutLinks();
}

void PPSwitchEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! event.mods.isPopupMenu())
        return;

    for (int n = 0; n < numSwitches; ++n)
    {
        // The event can come from a component other than the editor, so its own component is
        // compared with the buttons.
        if (event.eventComponent == getSwitchButton (n))
        {
            // The menu acts on the switch it was opened on.
            if (n != currentSwitch)
                selectSwitch (n);

            clipboards->showSwitchMenu();
            return;
        }
    }
}

// Opens a definition from its link on the overrides page. The click is simulated and JUCE delivers
// it later as a message, so selectSwitch has not run yet when this returns.
void PPSwitchEditor::jumpToDefinition (int definition)
{
    auto* button = getSwitchButton (definition);

    if (button == nullptr)
        return;

    selectView (definitionsView);
    button->triggerClick();
}

void PPSwitchEditor::openLayoutLinks()
{
    // The current definition goes along so that the host can open the links for it; without a host
    // nothing happens.
    if (host != nullptr)
        host->openLayoutLinks (modelId, -1, currentSwitch);
}

// Must only be called with a device manager present, which changeListenerCallback has already
// checked.
void PPSwitchEditor::handleDeviceEvent()
{
    auto* devices = getServices().devices;

    switch (devices->getEvents().getEventCode())
    {
        case DeviceEvent::changePresetStarted:
        case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            // Requests still waiting were made for the preset that is now being replaced or
            // cleared.
            cancelOutstandingRequests();
            break;

        case DeviceEvent::copyPresetSwitchEnded:
            // Completes the copy begun in performSwitchMenuItem; until this event the switch
            // clipboard stays empty.
            clipboards->takeCopiedSwitch (devices->getClipboards().getSwitchClipboard());
            break;

        case DeviceEvent::pastePresetSwitchEnded:
            // The device manager wrote the definition without going through the editor, so
            // everything shown has to be read again.
            forceRefresh = true;
            break;

        default:
            break;
    }
}
