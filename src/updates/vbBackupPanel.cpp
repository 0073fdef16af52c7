/*
 * Builds the two buttons from the skin, paints the band and turns clicks into the panel's accept
 * and cancel reports. Clicks are matched by pointer, so a button the skin lacks stays null and
 * reports nothing.
 */
#include "updates/vbBackupPanel.h"

#include "skin/SkinManager.h"
#include "widgets/QELDrawableButton.h"

vbBackupPanel::vbBackupPanel() = default;

vbBackupPanel::~vbBackupPanel()
{
    btnCancel.reset();
    btnOkay.reset();
}

void vbBackupPanel::loadSkin (SkinManager& skin)
{
    auto* section = skin.isSkinLoaded() ? skin.getSection ("vbBackupPanel") : nullptr;

    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        auto* slot = name == "btnOkay" ? &btnOkay : name == "btnCancel" ? &btnCancel : nullptr;

        // Widgets of any other name are passed over before anything is built for them.
        if (slot == nullptr)
            continue;

        *slot = QELDrawableButton::createFromSkin (&skin, widget, name, this, false);

        if (*slot != nullptr)
            addAndMakeVisible (slot->get());
    }
}

void vbBackupPanel::paint (juce::Graphics& g)
{
    // The base paints first, so that the band lies on top of it.
    vbPanel::paint (g);
    g.setColour (juce::Colour (bandColour));
    g.fillRect (0, bandY, getWidth(), bandHeight);
}

void vbBackupPanel::buttonClicked (juce::Button* button)
{
    if (button == btnOkay.get())
        reportAccepted();
    else if (button == btnCancel.get())
        reportCancelled();
}
