#include "footcontroller/KwSwitchEditor.h"

#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "controls/factory/ControlManager.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "skin/KR5SkinManager.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The texts of the store: the Master layout warning and the two help boxes. */
constexpr int masterLayoutWarningText = 115, switchesHelpText = 116, showEditsHelpText = 117;

/** The device's EZ mode and the layout and view it chooses; the controllers' layouts and views. */
constexpr int ezModeParameter = 2232, ezLayoutParameter = 4617, ezViewParameter = 5644;
constexpr int firstFollowLayoutParameter = 2237;

constexpr float inactiveOpacity = 0.33f;

/** The setting KW_DEVICE of each arrangement. */
constexpr int arrangementSwitchCounts[] { 3, 6, 9, 12 };

/** Which switch each grid position shows, and which positions are active, by arrangement. */
using Numbering = std::array<int, KwSwitchEditor::numSwitches>;
constexpr Numbering straightNumbering { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
constexpr Numbering va6Numbering { 0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11 };
constexpr Numbering kr5FirstView { 0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8 };
constexpr Numbering kr5SecondView { 9, 10, 11, 3, 4, 5, 0, 1, 2, 6, 7, 8 };

struct GridArrangement
{
    const Numbering* numbering;
    std::vector<int> active;
};

GridArrangement arrangementFor (int showAs, int view, int va6Mode)
{
    switch (showAs)
    {
        case KwSwitchEditor::threeSwitches:
        {
            const auto first = juce::isPositiveAndBelow (view, 4) ? 3 * view : 0;
            return { &straightNumbering, { first, first + 1, first + 2 } };
        }

        case KwSwitchEditor::va6:
            return { va6Mode == 0 ? &va6Numbering : &straightNumbering,
                     view == 1 ? std::vector<int> { 3, 4, 5, 9, 10, 11 } : std::vector<int> { 0, 1, 2, 6, 7, 8 } };

        case KwSwitchEditor::kr5:
            if (view == 1)
                return { &kr5SecondView, { 0, 1, 2 } };

            return { &kr5FirstView, { 0, 1, 2, 3, 4, 5, 9, 10, 11 } };

        default:
            return { &straightNumbering, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } };
    }
}

void setToggle (juce::Component* component, bool on)
{
    if (auto* button = dynamic_cast<juce::Button*> (component))
        button->setToggleState (on, juce::dontSendNotification);
}

void enableWidget (juce::Component* component, bool enabled)
{
    if (component != nullptr)
        component->setEnabled (enabled);
}
} // namespace

KwSwitchEditor::KwSwitchEditor()
    : KwSwitchEditor (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating(),
                      LanguageTextFile::getInstanceWithoutCreating(), KR5ControlManager::getInstanceWithoutCreating())
{
}

KwSwitchEditor::KwSwitchEditor (const Services& deviceServices, const SkinManager* skinToUse,
                                const LanguageTextFile* textsToUse, Ded3ControlManager* controlsToUse)
    : Z3ComponentComm (deviceServices),
      skin (skinToUse),
      texts (textsToUse),
      controls (controlsToUse),
      functionClipboard (std::make_unique<KwFunctionClipboard> (*this))
{
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    for (auto object : { globalObject, footControllerObject, presetSwitchObject })
        getWatchedObjects().addObject ((juce::uint16) object);

    buildFromSkin();
    setFocusOrder();

    setShowAsEntries ({ { "VA-6", va6 }, { "VO-12", vo12 } });

    for (auto& values : switchValues)
        values.reset();

    currentLayout = currentSwitch = 0;
    selectSwitch (0);
    resetSwitchValues();
    refreshLayoutButtons();
    setSwitchViewMode (0);

    const auto kwDevice = getServices().settings != nullptr ? getServices().settings->getKwDevice() : 0;
    setShowAs (kwDevice == 3 ? threeSwitches : kwDevice == 6 ? va6 : kwDevice == 9 ? kr5 : vo12);

    if (auto* first = getSwitchControl (0))
    {
        first->setToggleState (true, juce::dontSendNotification);
        selectSwitch (first->getSwitchNumber());
    }

    refreshEzMode();
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
}

KwSwitchEditor::~KwSwitchEditor()
{
    if (listening && getServices().devices != nullptr)
        getServices().devices->removeChangeListener (this);
}

//==============================================================================
void KwSwitchEditor::openEditor()
{
    if (auto* devices = getServices().devices)
    {
        devices->getIdentity().getVersionInfo (identity, false);
        identity.major &= ~0x40;
        setModel (identity.model);

        SwitchEditorSupport::refreshPresetNamesWhenIncomplete (getServices());
        devices->getWorkers().setGridPollingEnabled (false);

        int first = 0, second = 0, third = 0, fourth = 0;
        extraPairsValid = devices->getCapabilities().getFeatureParams6 (first, second, third, fourth);
        extraPairs[0] = { first, extraPairsValid ? second : 0xFFFF };
        extraPairs[1] = { third, extraPairsValid ? fourth : 0xFFFF };

        if (! listening)
            devices->addChangeListener (this);

        listening = true;
    }

    for (auto tap : { true, false })
    {
        if (auto* lists = listsOf (tap))
        {
            lists->setDeviceVersion (identity.model, identity.major, identity.minor);

            if (auto* category = getFunctionDropDown (tap, SwitchEditorSupport::categorySlot))
                lists->loadCategoryList (*category, footControllerObject, tap ? 0 : 972);
        }
    }

    arrangementMode.reset (0);
    selectLayout (currentLayout, true);
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void KwSwitchEditor::closeEditor()
{
    auto* devices = getServices().devices;

    if (listening && devices != nullptr)
        devices->removeChangeListener (this);

    // Hidden, the editor no longer sees the end of a running export's copy: that export is given up.
    listening = false;
    exportPending = false;
    setWantsKeyboardFocus (false);
    setVisible (false);

    for (auto* name : { "editLayoutNumber", "editLayoutName" })
        if (auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", name)); readout != nullptr && readout->isEditing())
            readout->hideTextEditor();

    if (devices != nullptr)
        devices->getWorkers().setGridPollingEnabled (true);

    cancelOutstandingRequests();

    if (isEzModeOn())
        writeValue (footControllerObject, ezModeParameter, 0.0f);
}

void KR5KwSwitchEditor::openEditor()
{
    KwSwitchEditor::openEditor();

    if (! firstOpen)
        return;

    firstOpen = false;
    setShowAsEntries ({ { "KR5", kr5 }, { "VA-6", va6 }, { "VO-12", vo12 } });

    if (auto* follow = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnShowEdits1")))
        buttonClicked (follow);

    setShowAs (kr5);
}

void KwSwitchEditor::setShowAsEntries (const std::vector<std::pair<juce::String, int>>& entries)
{
    auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs"));

    if (dropDown == nullptr)
        return;

    dropDown->clearItems();

    for (const auto& [text, id] : entries)
        dropDown->addItem (text, text, id);

    dropDown->selectItemById (showAs, false);
}

//==============================================================================
void KwSwitchEditor::selectLayout (int index, bool force)
{
    index = juce::jlimit (0, numLayouts - 1, index);

    if (index != currentLayout || force)
    {
        if (index != currentLayout)
            overlayDismissed = false;

        currentLayout = index;
        selectSwitch (currentSwitch);
        resetSwitchValues();

        if (auto* name = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName")))
            name->setValueText (layoutNames[(size_t) currentLayout].text);
    }

    refreshLayoutButtons();
}

void KwSwitchEditor::refreshLayoutButtons()
{
    for (int i = 0; i < numLayouts; ++i)
        if (auto* button = layoutButtons[(size_t) i])
            button->setToggleState (i == currentLayout, juce::dontSendNotification);

    if (auto* number = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutNumber")))
        number->setValueText (juce::String (currentLayout + 1));
}

void KwSwitchEditor::selectSwitch (int index)
{
    // Another switch shows the per-preset overlay again; arranging the grid anew keeps it away.
    index = juce::jlimit (0, numSwitches - 1, index);

    if (index != currentSwitch)
        overlayDismissed = false;

    currentSwitch = index;
    bindFunctionDropDowns();
    refreshRingColour (currentSwitch);
    refreshOverrideSection();
}

void KwSwitchEditor::setShowAs (int arrangement)
{
    showAs = juce::jlimit (0, numViews - 1, arrangement);

    if (auto* settings = getServices().settings)
        settings->setKwDevice (arrangementSwitchCounts[showAs]);

    setToggle (findWidget ("Switches", "btnShow3"), showAs == threeSwitches || showAs == kr5);
    setToggle (findWidget ("Switches", "btnShow6"), showAs == va6);
    setToggle (findWidget ("Switches", "btnShow12"), showAs == vo12);

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs")))
        dropDown->selectItemById (showAs, false);

    const auto enabledViews = showAs == threeSwitches ? 4 : showAs == vo12 ? 0 : 2;

    for (int v = 0; v < numViews; ++v)
        enableWidget (findWidget ("Switches", "btnView" + juce::String (v + 1)), v < enabledViews);

    if (currentView != 0)
        refreshAll = true;

    currentView = 0;

    for (int v = 0; v < numViews; ++v)
        setToggle (findWidget ("Switches", "btnView" + juce::String (v + 1)), v == 0);

    arrangeSwitches();
    selectLayout (currentLayout, true);
    arrangeSwitches();
}

void KwSwitchEditor::setView (int view)
{
    if (view != currentView)
        refreshAll = true;

    currentView = view;

    for (int v = 0; v < numViews; ++v)
        setToggle (findWidget ("Switches", "btnView" + juce::String (v + 1)), v == view);

    arrangeSwitches();
}

void KwSwitchEditor::setSwitchViewMode (int mode)
{
    switchViewMode = mode == 0 ? 0 : 1;
    setToggle (findWidget ("Switches", "btnFunctionLcd"), switchViewMode == 0);
    setToggle (findWidget ("Switches", "btnFunctionFuncs"), switchViewMode == 1);

    for (auto& control : switchControls)
        if (control != nullptr)
            control->setViewMode (switchViewMode == 0);
}

void KwSwitchEditor::arrangeSwitches()
{
    const auto arrangement = arrangementFor (showAs, currentView, arrangementMode.value);

    for (int p = 0; p < numSwitches; ++p)
    {
        auto* control = switchControls[(size_t) p].get();

        if (control == nullptr)
            continue;

        control->setSwitchNumber ((juce::uint16) (*arrangement.numbering)[(size_t) p]);
        const auto active = std::find (arrangement.active.begin(), arrangement.active.end(), p) != arrangement.active.end();
        const auto alpha = active ? 1.0f : inactiveOpacity;

        // The opacity is kept in eight bits: only a real change repaints.
        if (std::abs (control->getAlpha() - alpha) > 0.01f)
            control->setAlpha (alpha);
    }

    for (auto& control : switchControls)
    {
        if (control != nullptr && control->getToggleState())
        {
            selectSwitch (control->getSwitchNumber());
            refreshSwitchLabels (control->getSwitchNumber());
        }
    }

    for (int s = 0; s < numSwitches; ++s)
        refreshSwitchLabels (s);
}

void KwSwitchEditor::applyShowAsChoice (int changeKind)
{
    auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs"));

    if (dropDown == nullptr)
        return;

    int index = -1;

    if (changeKind == ParamChangeKind::discreteChange || changeKind == ParamChangeKind::continuousChange)
        index = dropDown->getChosenIndex();
    else if (changeKind == ParamChangeKind::stepUpCoarse || changeKind == ParamChangeKind::stepUpFine)
        index = juce::jmin (dropDown->getSelectedIndex() + 1, dropDown->getItemCount() - 1);
    else if (changeKind == ParamChangeKind::stepDownCoarse || changeKind == ParamChangeKind::stepDownFine)
        index = juce::jmax (dropDown->getSelectedIndex() - 1, 0);
    else
        return;

    int id = showAs;

    if (dropDown->getItemId (index, id) && id != showAs)
        setShowAs (id);
}

//==============================================================================
void KwSwitchEditor::chooseLayout (int index)
{
    if (isEzModeOn())
    {
        writeValue (footControllerObject, ezLayoutParameter, (float) juce::jlimit (0, numLayouts - 1, index));
    }
    else
    {
        if (index == masterLayout && getServices().settings != nullptr && getServices().settings->getPromptKwMlm()
            && ! SwitchEditorSupport::confirm (getUiText (texts, masterLayoutWarningText)))
            index = currentLayout;

        selectLayout (index, false);
    }

    sendFollowTargets();
}

void KwSwitchEditor::chooseView (int index)
{
    if (isEzModeOn())
        writeValue (footControllerObject, ezViewParameter, (float) index);
    else
        setView (index);

    sendFollowTargets();
}

void KwSwitchEditor::showLayoutPicker()
{
    juce::PopupMenu menu;

    for (int n = 1; n <= numLayouts; ++n)
        menu.addItem (n, juce::String::formatted ("Layout %d: ", n) + layoutNames[(size_t) (n - 1)].text.trim(), true,
                      n - 1 == currentLayout);

    auto options = juce::PopupMenu::Options();

    if (auto* button = findWidget ("Layout", "btnLayoutMenu"))
        options = options.withTargetComponent (button);

    const auto chosen = PopupMenuRunner::show (menu, options);

    if (chosen > 0)
        chooseLayout (chosen - 1);
}

void KwSwitchEditor::updateFollowTargets()
{
    int firstWindow = -1;
    const auto* devices = getServices().devices;
    const auto hasWindows = devices != nullptr && devices->getCapabilities().getProductParamId (firstWindow);

    following = false;

    for (int n = 0; n < numViews; ++n)
    {
        followLayouts[(size_t) n].clear();
        followViews[(size_t) n].clear();
        auto* button = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnShowEdits" + juce::String (n + 1)));

        if (button == nullptr || ! button->getToggleState())
            continue;

        following = true;
        followLayouts[(size_t) n].objectId = footControllerObject;
        followLayouts[(size_t) n].parameterId = firstFollowLayoutParameter + n;

        if (hasWindows)
        {
            followViews[(size_t) n].objectId = footControllerObject;
            followViews[(size_t) n].parameterId = firstWindow + n;
        }
    }

    sendFollowTargets();
}

void KwSwitchEditor::sendFollowTargets()
{
    if (! following || isEzModeOn())
        return;

    for (int n = 0; n < numViews; ++n)
    {
        for (auto* target : { &followLayouts[(size_t) n], &followViews[(size_t) n] })
        {
            if (! target->hasParameter())
                continue;

            const auto value = target == &followLayouts[(size_t) n] ? currentLayout + 1 : currentView + 1;
            writeValue (target->objectId, target->parameterId, (float) value);
            target->skipCount = 2;
        }
    }
}

//==============================================================================
void KwSwitchEditor::switchDropped (FootswitchCtrl* source, FootswitchCtrl* target, juce::uint8 mode)
{
    auto* devices = getServices().devices;

    if (source == nullptr || target == nullptr || source == target || ! isSwitchControl (source)
        || ! isSwitchControl (target) || devices == nullptr || devices->getOperations().swapSwitch.isRunning())
        return;

    const auto action = mode == FootswitchCtrl::moveDrag || mode == FootswitchCtrl::copyDrag ? (int) mode
                                                                                             : (int) FootswitchCtrl::swapDrag;
    devices->getSwitches().startSwapKwSwitch (currentLayout, source->getSwitchNumber(), target->getSwitchNumber(), action);
}

bool KwSwitchEditor::isSwitchControl (const juce::Component* component) const noexcept
{
    return positionOf (component) >= 0;
}

int KwSwitchEditor::positionOf (const juce::Component* component) const noexcept
{
    for (int p = 0; p < numSwitches; ++p)
        if (component != nullptr && switchControls[(size_t) p].get() == component)
            return p;

    return -1;
}

FootswitchCtrl* KwSwitchEditor::getSwitchControl (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, numSwitches) ? switchControls[(size_t) position].get() : nullptr;
}

FootswitchCtrl* KwSwitchEditor::controlShowing (int switchIndex) const noexcept
{
    for (auto& control : switchControls)
        if (control != nullptr && control->getSwitchNumber() == switchIndex)
            return control.get();

    return nullptr;
}

const KwSwitchValues& KwSwitchEditor::getSwitchValues (int switchIndex) const noexcept
{
    return switchValues[(size_t) juce::jlimit (0, numSwitches - 1, switchIndex)];
}

juce::String KwSwitchEditor::getLayoutName (int layout) const
{
    return juce::isPositiveAndBelow (layout, numLayouts) ? layoutNames[(size_t) layout].text : juce::String();
}

void KwSwitchEditor::writeValue (int object, int parameterId, float value)
{
    setParameter (ParamEdit { (juce::uint16) object, (juce::uint16) parameterId, paramKindSetValue, value }, false, nullptr);
}

//==============================================================================
void KwSwitchEditor::buttonClicked (juce::Button* button)
{
    if (const auto position = positionOf (button); position >= 0)
    {
        for (auto& control : switchControls)
            control->setToggleState (control.get() == button, juce::dontSendNotification);

        selectSwitch (switchControls[(size_t) position]->getSwitchNumber());
        resetSwitchValues();
        return;
    }

    for (int i = 0; i < numLayouts; ++i)
    {
        if (button == layoutButtons[(size_t) i])
        {
            chooseLayout (i);
            refreshLayoutButtons();
            return;
        }
    }

    for (int v = 0; v < numViews; ++v)
    {
        if (button == findWidget ("Switches", "btnView" + juce::String (v + 1)))
        {
            chooseView (v);
            return;
        }
    }

    for (int n = 1; n <= numViews; ++n)
    {
        if (button == findWidget ("Layout", "btnShowEdits" + juce::String (n)))
        {
            button->setToggleState (! button->getToggleState(), juce::dontSendNotification);
            updateFollowTargets();
            return;
        }
    }

    if (handleFunctionButton (button))
        return;

    const auto is = [button, this] (const char* group, const char* name) { return button == findWidget (group, name); };

    if (is ("Layout", "btnLayoutUp"))
        chooseLayout (currentLayout + 1);
    else if (is ("Layout", "btnLayoutDown"))
        chooseLayout (currentLayout - 1);
    else if (is ("Layout", "btnLayoutMenu"))
        showLayoutPicker();
    else if (is ("Layout", "btnEditMenu"))
        showLayoutMenu();
    else if (is ("Switches", "btnEditMenu"))
        showSwitchMenu (button);
    else if (is ("Layout", "btnShowEditsHelp"))
        showHelp (showEditsHelpText);
    else if (is ("Switches", "btnShowAsHelp"))
        showHelp (switchesHelpText);
    else if (is ("Layout", "btnEZMode"))
        toggleEzMode();
    else if (is ("Layout", "btnDevices") && host != nullptr)
        host->showDialog (FootControllerHost::Dialog::devices, identity.model);
    else if (is ("Layout", "btnCsMidi") && host != nullptr)
        host->showDialog (FootControllerHost::Dialog::csMidi, identity.model);
    else if (is ("Layout", "btnFSConfig") && host != nullptr)
        host->showDialog (FootControllerHost::Dialog::config, identity.model);
    else if (is ("Switches", "btnShow3"))
        setShowAs (threeSwitches);
    else if (is ("Switches", "btnShow6"))
        setShowAs (va6);
    else if (is ("Switches", "btnShow12"))
        setShowAs (vo12);
    else if (is ("Switches", "btnFunctionLcd"))
        setSwitchViewMode (0);
    else if (is ("Switches", "btnFunctionFuncs"))
        setSwitchViewMode (1);

    if (is ("Layout", "btnEZMode"))
        button->setToggleState (isEzModeOn(), juce::dontSendNotification);
}

void KwSwitchEditor::showHelp (int textId)
{
    const auto text = getUiText (texts, textId);

    if (text.isNotEmpty())
        SwitchEditorSupport::warn (text);
}

void KwSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = getServices().devices; devices != nullptr && source == devices)
    {
        handleDeviceEvent();
        return;
    }

    if (handleFunctionChange (source))
        return;

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs")); dropDown != nullptr && source == dropDown)
    {
        applyShowAsChoice (dropDown->getChangeKind());
        return;
    }

    for (auto* name : { "editLayoutNumber", "editLayoutName" })
    {
        auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", name));

        if (readout == nullptr || source != readout || readout->getChangeKind() != ParamChangeKind::typedValue)
            continue;

        juce::String typed;
        readout->getDisplayText (typed);

        if (readout->getName() == "editLayoutNumber")
        {
            chooseLayout (typed.getIntValue() - 1);
            refreshLayoutButtons();
        }
        else
        {
            sendLayoutName();
        }

        return;
    }
}

void KwSwitchEditor::handleDeviceEvent()
{
    switch (getServices().devices->getEvents().getEventCode())
    {
        case DeviceEvent::changePresetStarted:
        case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            cancelOutstandingRequests();
            break;

        case DeviceEvent::copyLayoutEnded: onLayoutCopied(); break;
        case DeviceEvent::copySwitchEnded: onSwitchCopied(); break;
        case DeviceEvent::operationFailed: onOperationFailed(); break;

        default:
            break;
    }
}
