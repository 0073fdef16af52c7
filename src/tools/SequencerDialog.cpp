#include "tools/SequencerDialog.h"

#include "effects/EffectPage.h"
#include "effects/factory/ControlManager.h"
#include "tools/PickerWindow.h"

SequencerDialog::SequencerDialog()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

SequencerDialog::~SequencerDialog()
{
    clearControls();
}

void SequencerDialog::setControlManager (Ded3ControlManager* manager, PickerWindow* pickerWindow) noexcept
{
    controlManager = manager;
    picker = pickerWindow;
}

void SequencerDialog::setFirmware (int majorVersion, int minorVersion) noexcept
{
    firmwareMajor = majorVersion;
    firmwareMinor = minorVersion;
}

void SequencerDialog::buildControls (const EffectPage* page, const PageLayout* pageLayout)
{
    clearControls();

    if (page == nullptr || pageLayout == nullptr || controlManager == nullptr)
        return;

    for (const auto* list : { &page->pageControls, &page->parameterRowControls })
    {
        for (const auto* item : *list)
        {
            if (! item->appliesToFirmware (firmwareMajor, firmwareMinor))
                continue;

            auto control = controlManager->createControl (blockId, *item, pageLayout, false, picker);
            auto* component = control != nullptr ? Ded3ControlManager::asComponent (control.get()) : nullptr;

            if (component == nullptr)
                continue;

            component->setTopLeftPosition (component->getPosition() + juce::Point<int> (contentX, contentY));
            component->setExplicitFocusOrder (controls.size() + 1);

            // The dialog writes no edits yet: its controls only show the page.
            component->setEnabled (false);
            addAndMakeVisible (*component);
            controls.add (control.release());
        }
    }
}

void SequencerDialog::clearControls()
{
    for (auto* control : controls)
        if (auto* component = Ded3ControlManager::asComponent (control))
            removeChildComponent (component);

    controls.clear();
}
