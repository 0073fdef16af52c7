/*
 * Works out what a change message means for the panel and passes it on. A change message carries
 * just the pointer of its broadcaster, so changeListenerCallback() tries the sources in a fixed
 * order: the device manager, a preferences dialog, then the widgets, window and picker known to
 * routeWidgetChange(). A source that none of these claims is taken for a page control and goes to
 * the edit path. The handlers then ask the source itself for the details, such as a change kind, a
 * selection or an action. Block, picker and preset state stays in the owner; the router holds none
 * of it.
 */
#include "EffectEditorEventRouter.h"

#include "EffectEditorContent.h"
#include "EffectEditorDeviceEvents.h"
#include "EffectEditorEdits.h"
#include "EffectEditorHeader.h"
#include "EffectEditorHost.h"
#include "EffectEditorMenus.h"
#include "EffectEditorPages.h"
#include "EffectEditorPoll.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "device/Ded3DeviceManager.h"
#include "menus/CommandTables.h"
#include "menus/MenuTableEntry.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

EffectEditorEventRouter::EffectEditorEventRouter (EffectEditorContent& panel)
    : owner (panel),
      deviceEvents (std::make_unique<EffectEditorDeviceEvents> (panel))
{
}

// Defaulted here and not in the header, because the header only forward-declares
// EffectEditorDeviceEvents and the unique_ptr needs the complete type to delete it.
EffectEditorEventRouter::~EffectEditorEventRouter() = default;

//==============================================================================
void EffectEditorEventRouter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (owner.deviceManager != nullptr && source == owner.deviceManager)
    {
        deviceEvents->handleDeviceEvent (owner.deviceManager->getEvents().getEventCode());
        return;
    }

    if (auto* preferences = dynamic_cast<PreferencesDialog*> (source))
    {
        applyPreferenceChange (preferences->getChangeCode());
        return;
    }

    PresetStatus status;
    // The contents of the status are not used here, just whether it could be read. The channel
    // buttons are the one group in routeWidgetChange() that depends on it.
    const auto statusValid = owner.deviceManager != nullptr && owner.deviceManager->getRecords().getPresetStatus (status);
    if (! routeWidgetChange (source, statusValid))
        owner.edits->routeParamControlChange (source);
}

void EffectEditorEventRouter::labelTextChanged (juce::Label* label)
{
    owner.header->labelTextChanged (label);
}

void EffectEditorEventRouter::tabChanged()
{
    owner.poll->remoteTabChanged();
}

void EffectEditorEventRouter::applyPreferenceChange (int changeCode)
{
    switch (changeCode)
    {
        case PreferencesDialog::knobModeChanged:
        {
            // Without settings this is false, so the knobs fall back to mode 0, the linear one.
            const auto circular = owner.settings != nullptr && owner.settings->get (Setting::knobTracking) == 2;

            for (auto* control : owner.pageControls)
                if (auto* knob = dynamic_cast<Z3RotaryKnob*> (control))
                    knob->setKnobMode (circular ? 1 : 0);

            break;
        }

        case PreferencesDialog::ringBrightnessChanged: owner.pages->applyKnobContrast(); break;
        case PreferencesDialog::mouseWheelChanged:     owner.pages->applyMouseScrolling(); break;
        default: break;
    }
}

// Returns true when the source is one of the known widgets, even if its change kind calls for no
// action. That keeps a header widget from reaching the edit path as if it were a page control.
bool EffectEditorEventRouter::routeWidgetChange (juce::ChangeBroadcaster* source, bool statusValid)
{
    const auto kindOf = [] (juce::Component* widget)
    {
        // A widget that is not a QELEffectParam yields kind 0 instead of a failed cast being
        // dereferenced.
        auto* param = dynamic_cast<QELEffectParam*> (widget);
        return param != nullptr ? param->getChangeKind() : 0;
    };

    const auto invoke = [this] (int commandId)
    {
        if (owner.commandTarget != nullptr)
            owner.commandTarget->invokeCommand (commandId);
    };

    for (auto* arrow : { owner.widgets.labelBlockArrow.get(), owner.widgets.labelChannelArrow.get(), owner.widgets.labelBlockLibArrow.get() })
    {
        if (arrow != nullptr && source == static_cast<juce::ChangeBroadcaster*> (arrow))
        {
            if (kindOf (arrow) == ParamChangeKind::click)
                owner.menus->showHeaderMenu (arrow);

            return true;
        }
    }

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        auto* button = owner.widgets.btnChannel[(size_t) i].get();

        if (button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button))
        {
            // The command ids of the channels are consecutive, so the button with index 2 invokes
            // firstChannelSelect + 2. Without a readable preset status the press is claimed but
            // sends nothing.
            if (kindOf (button) == ParamChangeKind::discreteChange && statusValid)
                invoke (CommandTables::firstChannelSelect + i);

            return true;
        }
    }

    if (owner.widgets.dropdownBlockLib != nullptr && source == static_cast<juce::ChangeBroadcaster*> (owner.widgets.dropdownBlockLib.get()))
    {
        if (kindOf (owner.widgets.dropdownBlockLib.get()) == ParamChangeKind::continuousChange)
        {
            const auto id = owner.widgets.dropdownBlockLib->getSelectedId();
            owner.widgets.dropdownBlockLib->selectItemById (id, false);
            // The library entry travels inside the command id, so the command target needs no
            // access to the drop-down.
            invoke (packCommandId (CommandTables::insertFromLibrary, id));
        }

        return true;
    }

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        auto* label = owner.widgets.labelSceneNumber[(size_t) i].get();

        if (label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (label))
        {
            if (kindOf (label) == ParamChangeKind::click)
                invoke (CommandTables::firstSceneSelect + i);

            return true;
        }
    }

    if (auto* pageButton = owner.pages->findPageButton (source))
    {
        if (kindOf (pageButton) == ParamChangeKind::click)
            owner.pages->openPage (pageButton);

        return true;
    }

    if (owner.widgets.dropdownGlobalBlock != nullptr && source == static_cast<juce::ChangeBroadcaster*> (owner.widgets.dropdownGlobalBlock.get()))
    {
        handleGlobalBlockAction();
        return true;
    }

    // The window and picker tests below need the host. Without one the source counts as unclaimed
    // and goes on to the edit path.
    if (owner.host == nullptr)
        return false;

    if (source == owner.host->getWindowBroadcaster())
    {
        if (owner.host->getCommStateFlag())
        {
            auto* midi = owner.deviceManager != nullptr ? owner.deviceManager->getMidiProcessing() : nullptr;
            // With no MIDI processing there is nothing that could be paused, so the controls are
            // enabled.
            owner.setControlsEnabled (midi == nullptr || ! midi->isCommPaused());
        }

        return true;
    }

    // Only a picker's message asks for the window's picker, which may not be made yet.
    if (auto* picker = dynamic_cast<PickerWindow*> (source); picker != nullptr && picker == owner.host->getPickerWindow())
    {
        handlePickerEvent();
        return true;
    }

    return false;
}

// Must be called with a host and an existing picker, as neither is checked here;
// routeWidgetChange() has established both before the call.
void EffectEditorEventRouter::handlePickerEvent()
{
    auto* picker = owner.host->getPickerWindow();
    int value = 0;

    switch (picker->getSelection (value))
    {
        case pickerClosed:
            owner.closeDropDownPickers();
            break;

        case pickerChosen:
            // The choice packs two parameters into one number: the low 10 bits are the number, the
            // bits above them the bank. A value of 2053 is 2 * 1024 + 5, so bank 2 is written
            // first and then number 5.
            owner.setParameter ({ owner.currentBlockId, owner.pickerBankParamId, paramKindSetValue, (float) (value >> 10) }, false, nullptr);
            owner.setParameter ({ owner.currentBlockId, owner.pickerNumberParamId, paramKindSetValue, (float) (value & 0x3FF) }, false, nullptr);

            if (! picker->isPinned())
                owner.closeDropDownPickers();

            break;

        case pickerRefresh:
            deviceEvents->startCabNameRefresh (false);
            break;

        case pickerManage:
            owner.closeDropDownPickers();

            if (owner.commandTarget != nullptr)
                owner.commandTarget->invokeCommand (CommandTables::manageCabs);

            break;

        default:
            break;
    }
}

void EffectEditorEventRouter::handleGlobalBlockAction()
{
    juce::int16 index = 0;
    const auto action = owner.widgets.dropdownGlobalBlock->getAction (index);
    // The control counts from 0 and the block command from 1, which leaves slot 0 free to mean
    // unlink. Index 4 is sent as slot 5.
    const auto slot = index + 1;

    switch (action)
    {
        case GlobalBlockCtrl::link:        owner.sendBlockCommand (owner.currentBlockId, slot, 0); break;
        case GlobalBlockCtrl::load:        owner.sendBlockCommand (owner.currentBlockId, slot, 1); break;
        case GlobalBlockCtrl::linkAndLoad: owner.sendBlockCommand (owner.currentBlockId, slot, 2); break;
        case GlobalBlockCtrl::unlink:      owner.sendBlockCommand (owner.currentBlockId, 0, 0); break;
        default:                           break;
    }
}

