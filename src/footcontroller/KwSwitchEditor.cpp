/*
 * Runs the foot-switch layout editor: a grid of twelve switch controls, the layout and view
 * buttons, and helpers for polling, colours, functions, overrides and menus. User actions arrive
 * in buttonClicked(), mouseDown() and changeListenerCallback(), and values from the device come
 * back through the poller's callbacks. Two numberings must be kept apart: a control's position in
 * the grid and the switch it shows, which arrangeSwitches() links anew for each arrangement and
 * view. In EZ mode, layout and view choices go to the poller, and refreshEzMode() applies the
 * state it has read.
 */
#include "footcontroller/KwSwitchEditor.h"

#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "effects/EffectInstanceRecord.h"
#include "controls/factory/ControlManager.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwSwitchEditorMenus.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "skin/KR5SkinManager.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr juce::uint32 editorBackground = 0xff2a2a2a;

/** The texts of the store: the Master layout warning and the two help boxes. */
constexpr int masterLayoutWarningText = 115, switchesHelpText = 116, showEditsHelpText = 117;

constexpr float inactiveOpacity = 0.33f;

/** The category of a function that a per-preset switch gives. */
constexpr int perPresetCategory = 9;

/** The setting KW_DEVICE of each arrangement. */
constexpr int arrangementSwitchCounts[] { 3, 6, 9, 12 };

/** Which switch each grid position shows, and which positions are active, by arrangement. */
using Numbering = std::array<int, KwSwitchEditor::numSwitches>;
// Each table is a permutation of 0 to 11, indexed by grid position, so a switch is shown by at
// most one control. controlShowing() counts on that.
constexpr Numbering straightNumbering { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
// Position 3 shows switch 6 and position 6 shows switch 3. The six active positions of the first
// view, 0-2 and 6-8, thus show switches 0 to 5.
constexpr Numbering va6Numbering { 0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11 };
// The active positions 0-5 and 9-11 show switches 0 to 8 here. The second view puts the remaining
// switches 9 to 11 on positions 0 to 2.
constexpr Numbering kr5FirstView { 0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8 };
constexpr Numbering kr5SecondView { 9, 10, 11, 3, 4, 5, 0, 1, 2, 6, 7, 8 };

// The numbering points at one of the constant tables above and is not owned. The active list holds
// grid positions, not switch numbers.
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
            // Each view is one group of three: view 2 activates positions 6, 7 and 8. A view
            // outside 0 to 3 falls back to the first group.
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

// Sets the state without notifying, so showing a state never counts as a click. A null component
// or one that is not a button is passed over.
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

// getInstanceWithoutCreating() gives null for a singleton that does not exist yet, so skin, texts
// and controls may be null in the editor.
KwSwitchEditor::KwSwitchEditor()
    : KwSwitchEditor (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating(),
                      LanguageTextFile::getInstanceWithoutCreating(), KR5ControlManager::getInstanceWithoutCreating())
{
}

// The colours are given *poller, and the functions and overrides *widgets, so those two must be
// initialised before them. C++ follows the order of declaration in the class, not the order of
// this list.
KwSwitchEditor::KwSwitchEditor (const Services& deviceServices, const SkinManager* skinToUse,
                                const LanguageTextFile* textsToUse, Ded3ControlManager* controlsToUse)
    : Z3ComponentComm (deviceServices),
      skin (skinToUse),
      texts (textsToUse),
      controls (controlsToUse),
      poller (std::make_unique<KwSwitchPoller> (*this, getServices(), static_cast<KwSwitchPoller::Listener&> (*this))),
      widgets (std::make_unique<KwSwitchEditorWidgets> (*this, skinToUse)),
      colours (std::make_unique<KwRingColours> (*this, skinToUse, *poller)),
      functions (std::make_unique<KwSwitchFunctions> (*this, *widgets)),
      overrides (std::make_unique<KwOverrideSection> (*this, *widgets)),
      functionClipboard (std::make_unique<KwFunctionClipboard> (*this)),
      menus (std::make_unique<KwSwitchEditorMenus> (*this, getServices(), identity))
{
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    for (auto object : { globalObject, footControllerObject, presetSwitchObject })
        getWatchedObjects().addObject ((juce::uint16) object);

    // build() calls back into functionsGroupBuilt(), which uses the functions, colours and
    // overrides. It therefore has to run after all the helpers exist, and before anything below
    // looks up a widget.
    widgets->build ([this] (const juce::XmlElement& section, juce::Point<int> origin)
                    { functionsGroupBuilt (section, origin); });
    setFocusOrder();

    setShowAsEntries ({ { "VA-6", va6 }, { "VO-12", vo12 } });

    currentLayout = currentSwitch = 0;
    selectSwitch (0);
    resetSwitchValues();
    refreshLayoutButtons();
    setSwitchViewMode (0);

    const auto kwDevice = getServices().settings != nullptr ? getServices().settings->get (Setting::kwDevice) : 0;
    // The setting holds a number of switches, not an arrangement: 3, 6 and 9 have their own
    // arrangements, and other values, including 0 without settings, give the twelve-switch one.
    // setShowAs() then writes the matching count back.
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
    // An editor destroyed while open must leave the device manager's listener list, or the manager
    // would later call a dead object. After closeEditor() the flag is already false.
    if (listening && getServices().devices != nullptr)
        getServices().devices->removeChangeListener (this);
}

//==============================================================================
void KwSwitchEditor::openEditor()
{
    if (auto* devices = getServices().devices)
    {
        devices->getIdentity().getVersionInfo (identity, false);
        // The flag bit is cleared so that the version handed to the function lists below is the
        // plain major: 0x42 becomes 2.
        identity.major &= ~0x40;
        setModel (identity.model);

        SwitchEditorSupport::refreshPresetNamesWhenIncomplete (getServices());
        // The grid's polling rests while this editor is open. closeEditor() turns it on again, so
        // the two calls must stay paired.
        devices->getWorkers().setGridPollingEnabled (false);
        poller->readDeviceFeatures();

        // openEditor() may be called on an editor that is already open; the flag also tells
        // closeEditor() and the destructor whether there is a registration to remove.
        if (! listening)
            devices->addChangeListener (this);

        listening = true;
    }

    for (auto tap : { true, false })
    {
        if (auto* lists = functions->listsOf (tap))
        {
            lists->setDeviceVersion (identity.model, identity.major, identity.minor);

            if (auto* category = getFunctionDropDown (tap, SwitchEditorSupport::categorySlot))
                lists->loadCategoryList (*category, footControllerObject, tap ? 0 : 972);
        }
    }

    poller->resetArrangementMode();
    // Forced, because the index is the current one and selectLayout() would otherwise do no more
    // than refresh the layout buttons. The switch values have to be reset for the device as it is
    // now.
    selectLayout (currentLayout, true);
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    // A component can take the keyboard focus just when it is on screen, which visibility alone
    // does not promise if a parent is hidden.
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
    menus->cancelExport();
    setWantsKeyboardFocus (false);
    setVisible (false);

    // A number or name still being typed is closed together with the editor.
    for (auto* name : { "editLayoutNumber", "editLayoutName" })
        if (auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", name)); readout != nullptr && readout->isEditing())
            readout->hideTextEditor();

    if (devices != nullptr)
        devices->getWorkers().setGridPollingEnabled (true);

    cancelOutstandingRequests();

    if (isEzModeOn())
        poller->leaveEzMode();
}

void KR5KwSwitchEditor::openEditor()
{
    KwSwitchEditor::openEditor();

    // The wider choice of arrangements and the preset follow button are set up at the first
    // opening; later openings keep what the user has chosen since.
    if (! firstOpen)
        return;

    firstOpen = false;
    setShowAsEntries ({ { "KR5", kr5 }, { "VA-6", va6 }, { "VO-12", vo12 } });

    // Going through buttonClicked() flips the button's state and passes the new follow targets to
    // the poller, as a user's click would.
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

    // Entries are found by id, which is the arrangement, not by place in the list: without a KR5
    // entry the places and arrangements do not line up.
    dropDown->selectItemById (showAs, false);
}

//==============================================================================
void KwSwitchEditor::selectLayout (int index, bool force)
{
    // The clamp lets the up and down buttons ask for one layout too many: at either end the index
    // stays as it is and nothing is reloaded.
    index = juce::jlimit (0, numLayouts - 1, index);

    if (index != currentLayout || force)
    {
        if (index != currentLayout)
            overrides->resetOverlay();

        // The new layout is stored before selectSwitch(), because the helpers called from there
        // ask the editor for the current layout when they bind and refresh.
        currentLayout = index;
        selectSwitch (currentSwitch);
        resetSwitchValues();

        if (auto* name = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName")))
            name->setValueText (poller->getLayoutName (currentLayout));
    }

    // Done even when the layout stays the same, so that a button toggled by a refused or repeated
    // choice goes back to the true state.
    refreshLayoutButtons();
}

void KwSwitchEditor::refreshLayoutButtons()
{
    for (int i = 0; i < numLayouts; ++i)
        if (auto* button = widgets->getLayoutButtons()[(size_t) i])
            button->setToggleState (i == currentLayout, juce::dontSendNotification);

    if (auto* number = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutNumber")))
        number->setValueText (juce::String (currentLayout + 1));
}

void KwSwitchEditor::selectSwitch (int index)
{
    // Another switch shows the per-preset overlay again; arranging the grid anew keeps it away.
    index = juce::jlimit (0, numSwitches - 1, index);

    if (index != currentSwitch)
        overrides->resetOverlay();

    // The index is stored first, since the helpers read the current switch from the editor.
    // colours->refresh(), for example, updates the swatches just when the index it gets is the
    // current switch.
    currentSwitch = index;
    functions->bind();
    colours->refresh (currentSwitch);
    overrides->refresh();
}

// Changes the arrangement and always returns to the first view. The layout is then selected again
// by force, so this also serves to rebuild the grid when the arrangement itself is unchanged, as
// arrangementModeRead() does.
void KwSwitchEditor::setShowAs (int arrangement)
{
    showAs = juce::jlimit (0, numViews - 1, arrangement);

    if (auto* settings = getServices().settings)
        settings->set (Setting::kwDevice, arrangementSwitchCounts[showAs]);

    // Two arrangements share this button; the drop-down tells them apart.
    setToggle (findWidget ("Switches", "btnShow3"), showAs == threeSwitches || showAs == kr5);
    setToggle (findWidget ("Switches", "btnShow6"), showAs == va6);
    setToggle (findWidget ("Switches", "btnShow12"), showAs == vo12);

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs")))
        dropDown->selectItemById (showAs, false);

    // Twelve switches in groups of three make four views, the six- and nine-switch arrangements
    // have two, and with all twelve shown there is nothing to switch between.
    const auto enabledViews = showAs == threeSwitches ? 4 : showAs == vo12 ? 0 : 2;

    for (int v = 0; v < numViews; ++v)
        enableWidget (findWidget ("Switches", "btnView" + juce::String (v + 1)), v < enabledViews);

    if (currentView != 0)
        poller->refreshEverything();

    currentView = 0;

    for (int v = 0; v < numViews; ++v)
        setToggle (findWidget ("Switches", "btnView" + juce::String (v + 1)), v == 0);

    // The first pass numbers the controls and moves the selection to the switch now under the
    // selected control. selectLayout() then resets that switch's values, and the second pass shows
    // the labels after the reset.
    arrangeSwitches();
    selectLayout (currentLayout, true);
    arrangeSwitches();
}

// The view is stored before arrangeSwitches(), which reads it. A real change also has the poller
// refresh everything, as other switches become active.
void KwSwitchEditor::setView (int view)
{
    if (view != currentView)
        poller->refreshEverything();

    currentView = view;

    for (int v = 0; v < numViews; ++v)
        setToggle (findWidget ("Switches", "btnView" + juce::String (v + 1)), v == view);

    arrangeSwitches();
}

void KwSwitchEditor::setSwitchViewMode (int mode)
{
    // Mode 0 is the LCD view; any other number counts as the functions view.
    switchViewMode = mode == 0 ? 0 : 1;
    setToggle (findWidget ("Switches", "btnFunctionLcd"), switchViewMode == 0);
    setToggle (findWidget ("Switches", "btnFunctionFuncs"), switchViewMode == 1);

    for (auto& control : widgets->getSwitchControls())
        if (control != nullptr)
            control->setViewMode (switchViewMode == 0);
}

// Gives each control the switch it shows and dims the inactive positions. They stay in the grid
// and keep showing their switch; only their opacity changes.
void KwSwitchEditor::arrangeSwitches()
{
    const auto arrangement = arrangementFor (showAs, currentView, poller->getArrangementMode());

    for (int p = 0; p < numSwitches; ++p)
    {
        auto* control = widgets->getSwitchControls()[(size_t) p].get();

        if (control == nullptr)
            continue;

        control->setSwitchNumber ((juce::uint16) (*arrangement.numbering)[(size_t) p]);
        const auto active = std::find (arrangement.active.begin(), arrangement.active.end(), p) != arrangement.active.end();
        const auto alpha = active ? 1.0f : inactiveOpacity;

        // The opacity is kept in eight bits: only a real change repaints.
        if (std::abs (control->getAlpha() - alpha) > 0.01f)
            control->setAlpha (alpha);
    }

    // The selection stays with the control, not with the switch number. If position 3 is selected
    // and its number changes from 3 to 6, switch 6 becomes the current one.
    for (auto& control : widgets->getSwitchControls())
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

    // A choice from the list takes the chosen entry, and a step moves one entry from the selected
    // one and stops at the ends. Other kinds of change are ignored.
    if (changeKind == ParamChangeKind::discreteChange || changeKind == ParamChangeKind::continuousChange)
        index = dropDown->getChosenIndex();
    else if (changeKind == ParamChangeKind::stepUpCoarse || changeKind == ParamChangeKind::stepUpFine)
        index = juce::jmin (dropDown->getSelectedIndex() + 1, dropDown->getItemCount() - 1);
    else if (changeKind == ParamChangeKind::stepDownCoarse || changeKind == ParamChangeKind::stepDownFine)
        index = juce::jmax (dropDown->getSelectedIndex() - 1, 0);
    else
        return;

    int id = showAs;

    // Choosing the arrangement already shown does nothing, since setShowAs() would throw the user
    // back to the first view.
    if (dropDown->getItemId (index, id) && id != showAs)
        setShowAs (id);
}

//==============================================================================
void KwSwitchEditor::chooseLayout (int index)
{
    // In EZ mode the poller gets the choice and currentLayout stays as it is; refreshEzMode()
    // selects the layout once the state read back names it.
    if (isEzModeOn())
    {
        poller->chooseEzLayout (index);
    }
    else
    {
        // A refusal puts the current index back instead of returning, so selectLayout() still
        // restores the layout buttons. The question can be switched off by its setting.
        if (index == masterLayout && getServices().settings != nullptr
            && getServices().settings->get (Setting::promptKwMlm)
            && !SwitchEditorSupport::confirm (getUiText (texts, masterLayoutWarningText)))
            index = currentLayout;

        selectLayout (index, false);
    }

    sendFollowTargets();
}

void KwSwitchEditor::chooseView (int index)
{
    if (isEzModeOn())
        poller->chooseEzView (index);
    else
        setView (index);

    sendFollowTargets();
}

void KwSwitchEditor::showLayoutPicker()
{
    juce::PopupMenu menu;

    // Item ids start at 1 because a JUCE menu uses 0 for "nothing chosen". The id is turned back
    // into an index before chooseLayout().
    for (int n = 1; n <= numLayouts; ++n)
        menu.addItem (n, juce::String::formatted ("Layout %d: ", n) + poller->getLayoutName (n - 1).trim(), true,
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
    // A follow button missing from the skin leaves its entry false. This collects the buttons'
    // states anew, whereas sendFollowTargets() sends the current layout and view without reading
    // them.
    std::array<bool, numViews> followed {};

    for (int n = 0; n < numViews; ++n)
        if (auto* button = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnShowEdits" + juce::String (n + 1))))
            followed[(size_t) n] = button->getToggleState();

    poller->setFollowTargets (followed, currentLayout, currentView);
}

void KwSwitchEditor::sendFollowTargets()
{
    poller->sendFollowTargets (currentLayout, currentView);
}

//==============================================================================
void KwSwitchEditor::switchDropped (FootswitchCtrl* source, FootswitchCtrl* target, juce::uint8 mode)
{
    auto* devices = getServices().devices;

    // Nothing starts for a drop of a switch on itself, for components that are not grid switches,
    // without a device, or while an earlier swap is still running.
    if (source == nullptr || target == nullptr || source == target || ! isSwitchControl (source)
        || ! isSwitchControl (target) || devices == nullptr || devices->getOperations().swapSwitch.isRunning())
        return;

    // Move and copy keep their meaning; any other drag mode is carried out as a swap.
    const auto action = mode == FootswitchCtrl::moveDrag || mode == FootswitchCtrl::copyDrag ? (int) mode
                                                                                             : (int) FootswitchCtrl::swapDrag;
    devices->getSwitches().startSwapKwSwitch (currentLayout, source->getSwitchNumber(), target->getSwitchNumber(), action);
}

bool KwSwitchEditor::isSwitchControl (const juce::Component* component) const noexcept
{
    return positionOf (component) >= 0;
}

// The null check keeps a null component from matching a grid position that has no control. The
// result is a place in the grid; the switch shown there has to be asked of the control.
int KwSwitchEditor::positionOf (const juce::Component* component) const noexcept
{
    for (int p = 0; p < numSwitches; ++p)
        if (component != nullptr && widgets->getSwitchControls()[(size_t) p].get() == component)
            return p;

    return -1;
}

FootswitchCtrl* KwSwitchEditor::getSwitchControl (int position) const noexcept
{
    return widgets->getSwitchControl (position);
}

// The opposite of positionOf(): finds a control by the switch it shows at present, so the answer
// changes whenever the grid is rearranged.
FootswitchCtrl* KwSwitchEditor::controlShowing (int switchIndex) const noexcept
{
    for (auto& control : widgets->getSwitchControls())
        if (control != nullptr && control->getSwitchNumber() == switchIndex)
            return control.get();

    return nullptr;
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
        // The grid works like a radio group: the clicked control is switched on and the others
        // off. arrangeSwitches() finds the selected control by this state.
        for (auto& control : widgets->getSwitchControls())
            control->setToggleState (control.get() == button, juce::dontSendNotification);

        selectSwitch (widgets->getSwitchControls()[(size_t) position]->getSwitchNumber());
        resetSwitchValues();
        return;
    }

    for (int i = 0; i < numLayouts; ++i)
    {
        if (button == widgets->getLayoutButtons()[(size_t) i])
        {
            chooseLayout (i);
            // chooseLayout() does not reach selectLayout() in EZ mode, so the buttons are
            // refreshed here to keep showing the layout that is really current.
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
            // The state is flipped by hand and has to be flipped before updateFollowTargets(),
            // which reads the targets from the buttons.
            button->setToggleState (! button->getToggleState(), juce::dontSendNotification);
            updateFollowTargets();
            return;
        }
    }

    // Each helper returns true for a button of its own, and the first one to do so ends the
    // search.
    if (colours->handleSwatchClick (button) || functions->handleButton (button) || overrides->handleButton (button))
        return;

    const auto is = [button, this] (const char* group, const char* name) { return button == findWidget (group, name); };

    if (is ("Layout", "btnLayoutUp"))
        chooseLayout (currentLayout + 1);
    else if (is ("Layout", "btnLayoutDown"))
        chooseLayout (currentLayout - 1);
    else if (is ("Layout", "btnLayoutMenu"))
        showLayoutPicker();
    else if (is ("Layout", "btnEditMenu"))
        menus->showLayoutMenu (button);
    else if (is ("Switches", "btnEditMenu"))
        menus->showSwitchMenu (button);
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

    // The button shows the mode the poller knows, not the click, as a toggle may not have taken
    // effect.
    if (is ("Layout", "btnEZMode"))
        button->setToggleState (isEzModeOn(), juce::dontSendNotification);
}

void KwSwitchEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = positionOf (event.eventComponent);

    // Goes on just for the popup-menu click on an enabled grid switch. EZ mode disables the
    // controls, so it also blocks this menu.
    if (position < 0 || ! event.mods.isPopupMenu() || ! event.eventComponent->isEnabled())
        return;

    // The menu acts on the switch it was opened on.
    for (auto& control : widgets->getSwitchControls())
        control->setToggleState (control.get() == event.eventComponent, juce::dontSendNotification);

    // Selecting the same switch again is skipped, which spares its values a needless reset.
    if (const auto number = widgets->getSwitchControls()[(size_t) position]->getSwitchNumber(); number != currentSwitch)
    {
        selectSwitch (number);
        resetSwitchValues();
    }

    menus->showSwitchMenu (nullptr);
}

void KwSwitchEditor::showHelp (int textId)
{
    const auto text = getUiText (texts, textId);

    if (text.isNotEmpty())
        SwitchEditorSupport::warn (text);
}

void KwSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The device manager is tested first; what remains comes from the editor's own widgets and is
    // offered to the function lists, the arrangement drop-down and the two readouts in turn.
    if (auto* devices = getServices().devices; devices != nullptr && source == devices)
    {
        handleDeviceEvent();
        return;
    }

    if (functions->handleChange (source))
        return;

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findWidget ("Switches", "ddShowAs")); dropDown != nullptr && source == dropDown)
    {
        applyShowAsChoice (dropDown->getChangeKind());
        return;
    }

    for (auto* name : { "editLayoutNumber", "editLayoutName" })
    {
        auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", name));

        // Just a value the user typed counts; other changes of a readout are passed over.
        if (readout == nullptr || source != readout || readout->getChangeKind() != ParamChangeKind::typedValue)
            continue;

        juce::String typed;
        readout->getDisplayText (typed);

        if (readout->getName() == "editLayoutNumber")
        {
            // The user types from 1, the index runs from 0: "3" chooses index 2. Text without a
            // number reads as 0, and outside EZ mode selectLayout() clamps the resulting -1 to the
            // first layout.
            chooseLayout (typed.getIntValue() - 1);
            // Writes the current number back into the readout, which replaces an entry that was
            // out of range or refused.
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
        // When another preset comes in, or the current one is reverted or cleared, the requests
        // still open are dropped.
        case DeviceEvent::changePresetStarted:
        case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            cancelOutstandingRequests();
            break;

        case DeviceEvent::copyLayoutEnded: menus->onLayoutCopied(); break;
        case DeviceEvent::copySwitchEnded: menus->onSwitchCopied(); break;
        case DeviceEvent::operationFailed: menus->onOperationFailed(); break;

        default:
            break;
    }
}

//==============================================================================
void KwSwitchEditor::refreshSwitchLabels (int switchIndex)
{
    // The ring is refreshed before the control is looked up, because for the current switch this
    // also updates the swatches, which do not depend on a control.
    colours->refresh (switchIndex);
    auto* control = controlShowing (switchIndex);

    if (control == nullptr)
        return;

    const auto& values = poller->getSwitchValues (switchIndex);
    control->setLcdText (values.texts.text, true);
    control->setLcdText (values.texts.secondText, false);
    const auto override = values.perPresetOverride.value;
    // The override counts from 0 and the label from 1: value 4 reads "Override: PP# 5". An empty
    // text removes the label when there is none.
    control->setOverrideText (override >= 0 ? juce::String::formatted ("Override: PP# %d", override + 1) : juce::String());

    for (auto tap : { true, false })
    {
        const auto& category = tap ? values.tapCategory : values.holdCategory;
        const auto& function = tap ? values.tapFunction : values.holdFunction;
        const auto& value1 = tap ? values.tapValue1 : values.holdValue1;
        control->setCategoryText (category.text, tap);
        // A per-preset function is labelled by its first value, which already counts from 1, so
        // nothing is added here.
        control->setFunctionText (category.value == perPresetCategory ? juce::String::formatted ("PP#%d", value1.value)
                                                                       : function.text,
                                  tap);
    }
}

void KwSwitchEditor::sendLayoutName()
{
    auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName"));

    if (readout == nullptr)
        return;

    juce::String name;
    readout->getDisplayText (name);
    // Trailing spaces are cut off, while leading ones are part of the name.
    poller->sendLayoutName (currentLayout, name.trimEnd());
}

void KwSwitchEditor::toggleEzMode()
{
    poller->toggleEzMode();
}

// Brings the editor to the EZ state the poller has read. Each part is applied just where it
// differs from what is shown, so repeated calls with the same state do not reload anything.
void KwSwitchEditor::refreshEzMode()
{
    const auto& ez = poller->getEzState();
    const auto on = ez.mode.value != 0;

    if (on)
    {
        auto* label = dynamic_cast<QELLabelComponent*> (findWidget ("Layout", "labelEzMode"));
        const auto index = ez.unitIndex.value, count = ez.unitCount.value;

        // The index counts from 0: index 1 of 3 reads "(KW# 2 of 3)". An index not below the count
        // clears the text.
        if (label != nullptr)
            label->setText (index < count ? juce::String::formatted ("(KW# %d of %d)", index + 1, count) : juce::String(),
                            juce::dontSendNotification);

        const auto counts = { 3, 6, 9, 12 };
        // The place of the count in the list is the arrangement: 9 switches give 2. An unknown
        // count leaves the arrangement as it is. This step comes before the view, since
        // setShowAs() resets the view to the first.
        const auto found = std::find (counts.begin(), counts.end(), ez.switchCount.value);

        if (found != counts.end() && (int) (found - counts.begin()) != showAs)
            setShowAs ((int) (found - counts.begin()));

        if (ez.layout.value < numLayouts && ez.layout.value != currentLayout)
            selectLayout (ez.layout.value, false);

        if (ez.view.value < 2 && ez.view.value != currentView)
            setView (ez.view.value);

        // A number past the last switch means none is selected: the controls are switched off, but
        // currentSwitch keeps its value.
        if (ez.selectedSwitch.value > numSwitches - 1)
        {
            for (auto& control : widgets->getSwitchControls())
                control->setToggleState (false, juce::dontSendNotification);
        }
        else if (ez.selectedSwitch.value != currentSwitch)
        {
            // Calling buttonClicked() directly selects the switch exactly as a click would, and
            // works although the controls are disabled in EZ mode.
            if (auto* control = controlShowing (ez.selectedSwitch.value))
                buttonClicked (control);
        }
    }

    for (auto* name : { "labelEzMode", "labelEzModeHelp" })
        if (auto* label = findWidget ("Layout", name))
            label->setVisible (on);

    if (auto* button = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnEZMode")))
        button->setToggleState (on, juce::dontSendNotification);

    for (int n = 1; n <= numViews; ++n)
        if (auto* button = findWidget ("Layout", "btnShowEdits" + juce::String (n)))
            button->setEnabled (! on);

    applyEzModeLock();
}

// While EZ mode is on, the grid switches blink and take no clicks, and the arrangement buttons are
// disabled, as the selection then follows the state read by the poller.
void KwSwitchEditor::applyEzModeLock()
{
    const auto locked = isEzModeOn();

    for (auto* name : { "btnShow3", "btnShow6", "btnShow12" })
        if (auto* button = findWidget ("Switches", name))
            button->setEnabled (! locked);

    for (auto& control : widgets->getSwitchControls())
    {
        control->setEnabled (! locked);
        control->setBlinking (locked);
    }
}

//==============================================================================
void KwSwitchEditor::pollParameters()
{
    // The poller is told whether the editor can be seen: it must be visible, with no panel of the
    // host open in front of it.
    poller->pollParameters (isVisible() && (host == nullptr || host->getVisiblePanel() == nullptr));
}

void KwSwitchEditor::resetSwitchValues()
{
    poller->resetCurrentSwitch();
}

void KwSwitchEditor::onParamValueText (const ParamInfo& info)
{
    // The echo of a paste's last write: the device holds the whole half, so everything is asked
    // again.
    if (functionClipboard->takePasteEcho (info.effectId, info.parameterId))
        poller->refreshEverything();

    poller->takeValueText (info);
}

void KwSwitchEditor::onParamIntegerValue (const ParamInfo& info)
{
    poller->takeIntegerValue (info);
}

bool KwSwitchEditor::isFunctionValueShown (bool tap, int valueIndex) const
{
    auto* dropDown = findWidget ("Functions", juce::String (tap ? "ddTap" : "ddHold") + "Value" + juce::String (valueIndex + 1));
    // A missing drop-down counts as not shown.
    return dropDown != nullptr && dropDown->isVisible();
}

void KwSwitchEditor::layoutNameRead (int layout, const juce::String& name)
{
    // Names of other layouts may arrive too; they must not overwrite the readout, which shows the
    // current layout's name.
    if (layout == currentLayout)
        if (auto* readout = dynamic_cast<ZibFxReadout*> (findWidget ("Layout", "editLayoutName")))
            readout->setValueText (name);
}

void KwSwitchEditor::overrideRead (int switchIndex)
{
    refreshSwitchLabels (switchIndex);

    // The labels change for whichever switch was read, but the override section belongs to the
    // current switch alone.
    if (switchIndex == currentSwitch)
        overrides->refresh();
}

void KwSwitchEditor::arrangementModeRead()
{
    // The mode decides which numbering the VA-6 arrangement uses, so the grid is rebuilt with the
    // arrangement unchanged. The selected control is then clicked again, because it may now show
    // another switch whose values have to be read.
    setShowAs (showAs);

    for (auto& control : widgets->getSwitchControls())
        if (control != nullptr && control->getToggleState())
            buttonClicked (control.get());
}

//==============================================================================
void KwSwitchEditor::setFocusOrder()
{
    juce::Array<juce::Component*> order;

    for (auto* button : widgets->getLayoutButtons())
        order.add (button);

    for (auto* name : { "btnShowEdits1", "btnShowEdits2", "btnShowEdits3", "btnShowEdits4", "btnShowEditsHelp",
                        "btnEZMode", "btnDevices", "btnCsMidi", "btnFSConfig" })
        order.add (findWidget ("Layout", name));

    for (auto* name : { "btnShow3", "btnShow6", "btnShow12", "ddShowAs", "btnShowAsHelp", "btnFunctionLcd", "btnFunctionFuncs" })
        order.add (findWidget ("Switches", name));

    // These are grid positions: the focus visits 6 to 11 before 0 to 5, whatever switches they
    // show.
    for (auto p : { 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5 })
        order.add (widgets->getSwitchControls()[(size_t) p].get());

    // The colours (the eleven swatches, Off, Default), then each half, the links and the override.
    colours->addFocusOrder (order);
    functions->addFocusOrder (order);
    SwitchEditorSupport::numberFocusOrder (order);
}

void KwSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorBackground));
    widgets->paintFields (g);
}

void KwSwitchEditor::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

//==============================================================================
void KwSwitchEditor::functionsGroupBuilt (const juce::XmlElement& section, juce::Point<int> origin)
{
    // Runs inside the constructor, through widgets->build(). The lists are created before
    // refreshDisplayControls() is called for either half.
    functions->createLists();

    // The custom labels wait, disabled, for a display choice of "Custom".
    for (auto tap : { true, false })
        functions->refreshDisplayControls (tap);

    colours->createSwatches (section, origin, *widgets);
    overrides->prepare();
}

void KwSwitchEditor::setPicker (ListPicker* newPicker)
{
    picker = newPicker;
    // The lists were first created during construction, before this picker was known, so they are
    // created again.
    functions->createLists();
}

void KwSwitchEditor::setPerPresetEditor (PPSwitchEditor* editor, Ded3CommandTarget* commands) noexcept
{
    overrides->setPerPresetEditor (editor, commands);
}

void KwSwitchEditor::setOverride (int value)
{
    overrides->setOverride (value);
}

Z3DropDownCtrl* KwSwitchEditor::getFunctionDropDown (bool tap, int slot) const noexcept
{
    return widgets->getFunctionDropDown (tap, slot);
}

juce::Component* KwSwitchEditor::findWidget (const juce::String& group, const juce::String& name) const
{
    return widgets->find (group, name);
}
