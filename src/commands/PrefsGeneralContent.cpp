/*
 * Lets the user pick the MIDI ports and four control settings. A port button leads to
 * choosePort(), which stores the name and then asks the command target to reopen that direction.
 * The other four menu buttons run a choice menu, and applyChoice() stores the value and, for three
 * of them, sets a change code on the dialog. The port reset arrives by a separate route, as a
 * change message from a painted button. The settings, MIDI and command pointers come from the
 * constructor and may be null.
 */
#include "PrefsGeneralContent.h"

#include "Ded3CommandTarget.h"
#include "PreferencesDialog.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
// Serves as menu text, caption and stored value. Being non-empty, it differs from an empty
// setting, for which refreshFromSettings() shows a prompt to select a port.
constexpr auto noPortText = "<< none >>";
// Keeps this item apart from 0, the result of a dismissed menu, and from the port items, which
// count up from 1.
constexpr int noPortItem = -1;

constexpr const char* labelNames[] = { "labelPorts",       "labelMidiIn",         "labelMidiOut",
                                       "labelPortsNotes",  "labelControls",       "labelKnobControl",
                                       "labelKnobNotes",   "labelKnobRing",       "labelKnobRingNotes",
                                       "labelMouseWheel",  "labelParameterRefresh", "labelParameterRefreshNotes" };
} // namespace

PrefsGeneralContent::PrefsGeneralContent (const juce::String& name, PreferencesDialog& owner)
    : PreferencesCategory (name, owner),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      midi (MidiProcessing::getInstanceWithoutCreating()),
      commands (Ded3CommandTarget::getInstanceWithoutCreating())
{
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    const auto* section = skin != nullptr ? skin->getSection ("PreferencesGeneral") : nullptr;

    for (auto* labelName : labelNames)
        if (auto label = createLabel (skin, section, labelName))
            labels.push_back (std::move (label));

    btnMidiIn = createDrawableButton (skin, section, "btnMidiIn", this);
    // The two check widgets are drawable buttons used as ticks: buttonClicked() matches neither of
    // them, and updatePortChecks() shows or hides them.
    midiInCheck = createDrawableButton (skin, section, "MidiInCheck", this);
    btnMidiOut = createDrawableButton (skin, section, "btnMidiOut", this);
    midiOutCheck = createDrawableButton (skin, section, "MidiOutCheck", this);
    btnKnobControl = createDrawableButton (skin, section, "btnKnobControl", this);
    btnKnobRing = createDrawableButton (skin, section, "btnKnobRing", this);
    btnMouseWheel = createDrawableButton (skin, section, "btnMouseWheel", this);
    btnParameterRefresh = createDrawableButton (skin, section, "btnParameterRefresh", this);
    btnResetPort = createPaintedButton (skin, section, "btnResetPort", this);
}

PrefsGeneralContent::~PrefsGeneralContent()
{
    // The button is a member and outlives this body, so the page leaves its listener list while it
    // still exists.
    if (btnResetPort != nullptr)
        btnResetPort->removeChangeListener (this);
}

//==============================================================================
void PrefsGeneralContent::refreshFromSettings()
{
    if (settings == nullptr)
        return;

    const auto input = settings->get (Setting::midiIn);
    const auto output = settings->get (Setting::midiOut);
    setCaption (btnMidiIn.get(), input.isEmpty() ? juce::String ("Select an Input Port") : input);
    setCaption (btnMidiOut.get(), output.isEmpty() ? juce::String ("Select an Output Port") : output);

    showChoiceCaption (btnKnobControl.get(), ChoiceTables::knobTracking, settings->get (Setting::knobTracking));
    showChoiceCaption (btnKnobRing.get(), ChoiceTables::knobContrast, settings->get (Setting::knobContrast));
    showChoiceCaption (btnMouseWheel.get(), ChoiceTables::mouseScrolling, settings->get (Setting::mouseScrolling));
    showChoiceCaption (btnParameterRefresh.get(), ChoiceTables::globalRefreshRate,
                       settings->get (Setting::globalRefreshRate));
}

void PrefsGeneralContent::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto* button : { btnMidiIn.get(), btnMidiOut.get(), btnKnobControl.get(), btnKnobRing.get(),
                          btnMouseWheel.get(), btnParameterRefresh.get() })
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);
}

void PrefsGeneralContent::updatePortChecks()
{
    if (midi == nullptr)
        return;

    // One flag covers both directions: when it is set both ticks show, otherwise each tick follows
    // its own port.
    const auto released = midi->isPausedWithPortsReleased();

    if (midiInCheck != nullptr)
        midiInCheck->setVisible (released || midi->isInputOpen());

    if (midiOutCheck != nullptr)
        midiOutCheck->setVisible (released || midi->isOutputOpen());
}

//==============================================================================
void PrefsGeneralContent::chooseInputPort()
{
    choosePort (true);
}

void PrefsGeneralContent::chooseOutputPort()
{
    choosePort (false);
}

// Runs the port menu for one direction. The steps after the menu depend on their order: check that
// the page survived, store the name, send the reopen command, then read the port state for the
// ticks.
void PrefsGeneralContent::choosePort (bool isInput)
{
    auto* button = isInput ? btnMidiIn.get() : btnMidiOut.get();

    if (button == nullptr || midi == nullptr)
        return;

    // The menu offers the ports of this moment; a rescan while it is open cannot change what a
    // choice opens.
    auto& ports = midi->getPortManager();
    const auto listed = isInput ? ports.copyInputPorts() : ports.copyOutputPorts();

    juce::PopupMenu menu;
    menu.addItem (noPortItem, noPortText);
    menu.addSeparator();

    // Item ids are the index plus 1, because 0 is reserved for a dismissed menu. The port at index
    // 2 gets id 3, and a choice of 3 reads index 2 again below.
    for (int i = 0; i < listed.size(); ++i)
        menu.addItem (i + 1, listed.getReference (i).name);

    juce::Component::SafePointer<PrefsGeneralContent> alive (this);
    const auto choice = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (button));

    // The page may be gone once the menu closes. Its pointer is tested first, because reading
    // settings is already an access to the page.
    if (alive == nullptr || choice == 0 || settings == nullptr)
        return;

    juce::String caption, value;

    if (choice == noPortItem)
    {
        caption = value = noPortText;
    }
    else if (juce::isPositiveAndNotGreaterThan (choice, listed.size()))
    {
        // The range test also accepts 0, but that value has returned above, so the index runs from
        // 0 to size - 1.
        const auto& port = listed.getReference (choice - 1);
        caption = port.name;
        value = port.name;
    }
    else
    {
        // An id that belongs to no listed port changes neither caption nor setting.
        return;
    }

    setCaption (button, caption);

    if (isInput)
        settings->set (Setting::midiIn, value);
    else
        settings->set (Setting::midiOut, value);

    // The command carries a direction but no port name, so the name has to be in the settings
    // before it is sent.
    if (commands != nullptr)
        commands->invokeCommand (isInput ? CommandTables::reopenMidiInput : CommandTables::reopenMidiOutput);

    // The ticks show the open state, so they are read after the reopen command and not before it.
    updatePortChecks();
}

void PrefsGeneralContent::resetPorts()
{
    if (settings == nullptr)
        return;

    // Both defaults are stored before either port is reopened, so neither command meets a
    // half-reset pair.
    for (const auto* port : { &Setting::midiIn, &Setting::midiOut })
        settings->set (*port, settings->getDefault (*port));

    if (commands != nullptr)
    {
        // The reopen is tied to the button: a direction without one on the page gets its default
        // stored but no command.
        if (btnMidiIn != nullptr)
            commands->invokeCommand (CommandTables::reopenMidiInput);

        if (btnMidiOut != nullptr)
            commands->invokeCommand (CommandTables::reopenMidiOutput);
    }

    updatePortChecks();
    // choosePort() sets its one caption directly; a reset has changed both names and reloads the
    // captions from the settings.
    refreshFromSettings();
}

//==============================================================================
int PrefsGeneralContent::showChoiceMenu (QELDrawableButton& button, const ChoiceTable* table)
{
    return runChoiceMenu (button, table);
}

// Needs a non-null settings pointer and a living page; buttonClicked() checks both before the
// call. A button that matches no branch changes nothing.
void PrefsGeneralContent::applyChoice (QELDrawableButton& button, int value)
{
    auto& owner = getDialog();

    if (&button == btnKnobControl.get())
    {
        settings->set (Setting::knobTracking, value);
        // The code is set after the value is stored, so whoever reacts to it can read the new
        // setting. The next two branches keep the same order.
        owner.setChangeCode (PreferencesDialog::knobModeChanged);
    }
    else if (&button == btnKnobRing.get())
    {
        settings->set (Setting::knobContrast, value);
        owner.setChangeCode (PreferencesDialog::ringBrightnessChanged);
    }
    else if (&button == btnMouseWheel.get())
    {
        settings->set (Setting::mouseScrolling, value);
        owner.setChangeCode (PreferencesDialog::mouseWheelChanged);
    }
    else if (&button == btnParameterRefresh.get())
    {
        // This choice sets no change code on the dialog.
        settings->set (Setting::globalRefreshRate, value);
    }
}

void PrefsGeneralContent::buttonClicked (juce::Button* button)
{
    // With null ruled out here, the comparisons below cannot match a button that is itself
    // missing.
    if (button == nullptr)
        return;

    // The port buttons are handled ahead of the table, since their menus are built from the
    // current port lists and not from a ChoiceTable.
    if (button == btnMidiIn.get())
    {
        chooseInputPort();
        return;
    }

    if (button == btnMidiOut.get())
    {
        chooseOutputPort();
        return;
    }

    const std::pair<QELDrawableButton*, const ChoiceTable*> menus[] = {
        { btnKnobControl.get(), ChoiceTables::knobTracking },
        { btnKnobRing.get(), ChoiceTables::knobContrast },
        { btnMouseWheel.get(), ChoiceTables::mouseScrolling },
        { btnParameterRefresh.get(), ChoiceTables::globalRefreshRate },
    };

    for (const auto& [menuButton, table] : menus)
    {
        if (button != menuButton || menuButton == nullptr)
            continue;

        juce::Component::SafePointer<PrefsGeneralContent> alive (this);
        const auto value = showChoiceMenu (*menuButton, table);

        // The page pointer is checked first, as settings and applyChoice() both belong to the
        // page. A value of 0 means a dismissed menu and keeps the setting.
        if (alive != nullptr && value != 0 && settings != nullptr)
            applyChoice (*menuButton, value);

        return;
    }
}

void PrefsGeneralContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Other change kinds from the same button must not reset the ports.
    if (btnResetPort != nullptr && source == btnResetPort.get()
        && btnResetPort->getChangeKind() == ParamChangeKind::discreteChange)
        resetPorts();
}
