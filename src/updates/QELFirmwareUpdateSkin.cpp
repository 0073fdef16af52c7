// QELFirmwareUpdate: the info panel and the progress view, from the skin's "FirmwareUpdateSkin".

#include "QELFirmwareUpdate.h"

#include "UpdateAddresses.h"
#include "UpdateSkinWidgets.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELMultiLineLabelComponent.h"

using namespace UpdateSkinWidgets;

namespace
{
constexpr auto additionalInfoText
    = "To view release note history and special firmware attachments\ndownload firmware from";
constexpr juce::uint32 panelBackground = 0xffd3d3d3;

// Takes over the size but not a position; an attribute the skin leaves out counts as 0.
void resizeFrom (juce::Component& component, const juce::XmlElement& element)
{
    component.setSize (element.getIntAttribute ("width"), element.getIntAttribute ("height"));
}
} // namespace

void QELFirmwareUpdate::buildFromSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("FirmwareUpdateSkin");

    // Without the section there is no info panel, so the final-version notice falls back to a
    // message box, and the progress view gets no skin widgets.
    if (section == nullptr)
        return;

    // The two dialogs are independent of each other: a skin may hold one without the other.
    if (auto* info = section->getChildByName ("InfoDlg"))
    {
        // Has to exist before the widgets are read, since addInfoWidget() puts them straight into
        // it.
        infoPanel = std::make_unique<juce::Component> ("Update Info");
        resizeFrom (*infoPanel, *info);

        for (auto* widget : info->getChildWithTagNameIterator ("Widget"))
            addInfoWidget (skin, *widget);
    }

    if (auto* progress = section->getChildByName ("DownloadProgressDlg"))
    {
        resizeFrom (*this, *progress);

        // The captions of these buttons go into the same array as those of the info panel's
        // buttons, and this component owns them.
        for (auto* widget : progress->getChildWithTagNameIterator ("Widget"))
            progressView->addSkinWidget (skin, *widget, buttonCaptions);
    }
}

// Builds one widget of the info panel, chosen by its name attribute. Each branch stores the widget
// in its owning member and points added at it, and the end of the method places it in the panel.
void QELFirmwareUpdate::addInfoWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");
    juce::Component* added = nullptr;

    if (name == "infoLabel" || name == "infoButtonLabel" || name == "additionalInfoLinkLabel")
    {
        // Binds to the member itself rather than a copy, so that createLabel()'s result ends up
        // owned by this component. A second widget of the same name would replace the first.
        auto& label = name == "infoLabel" ? infoLabel : name == "infoButtonLabel" ? infoButtonLabel : additionalInfoLinkLabel;
        label = createLabel (skin, widget);
        added = label.get();

        if (name == "additionalInfoLinkLabel")
        {
            label->setColour (juce::Label::textColourId, juce::Colour (0xff0000ff));
            label->setText (UpdateAddresses::read (settings).supportPage, juce::dontSendNotification);
            label->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            // The label has no link behaviour of its own: mouseDown() opens the support page when
            // the event comes from this label.
            label->addMouseListener (this, false);
        }
    }
    else if (name == "additionalInfoLabel")
    {
        const auto bounds = readBounds (widget);
        additionalInfoLabel = std::make_unique<QELMultiLineLabelComponent> (
            &skin, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), "Component Text Label",
            additionalInfoText, juce::Colour (panelBackground), juce::Colour (0xff000000), widget.getStringAttribute ("font"));
        added = additionalInfoLabel.get();
    }
    else if (name == "infoNotes")
    {
        infoNotes = std::make_unique<juce::TextEditor>();
        infoNotes->setBounds (readBounds (widget));
        infoNotes->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
        infoNotes->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
        infoNotes->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
        infoNotes->setScrollbarsShown (true);
        infoNotes->setBorder ({});
        infoNotes->setReadOnly (true);
        // The second true turns on word wrap, so long lines of the release notes break instead of
        // running out of view.
        infoNotes->setMultiLine (true, true);
        added = infoNotes.get();
    }
    else if (name == "releaseNotesToggle")
    {
        releaseNotesToggle = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
        releaseNotesToggle->setColour (juce::TextEditor::focusedOutlineColourId,
                                       parseSkinColour (widget.getStringAttribute ("focusedOutlineColor")));
        releaseNotesToggle->setColour (juce::TextButton::buttonColourId,
                                       parseSkinColour (widget.getStringAttribute ("buttonColor")));
        // The toggle takes its bounds from its own toggleRect attribute, not from readBounds() as
        // the notes and the multi-line label do.
        releaseNotesToggle->setBounds (parseIntRectangle (widget.getStringAttribute ("toggleRect")));

        // Set only when the skin gives a colour; otherwise the look and feel's default stays.
        if (isSkinAttributeSet (widget, "textColor"))
            releaseNotesToggle->setColour (juce::ToggleButton::textColourId,
                                           parseSkinColour (widget.getStringAttribute ("textColor")));
        releaseNotesToggle->addListener (this);
        added = releaseNotesToggle.get();
    }
    else if (name == "btnOkay" || name == "btnCancel")
    {
        auto& button = name == "btnOkay" ? okayButton : cancelButton;
        button = createButton (skin, widget, buttonCaptions);
        button->addListener (this);
        added = button.get();

        if (name == "btnOkay")
        {
            okayPositionX = widget.getIntAttribute ("positionX");
            okayCentrePositionX = widget.getIntAttribute ("centerPositionX");
            // Disabled from the start, so that the notice can't be confirmed with OK before
            // releaseNotesToggle is ticked; buttonClicked() then enables it.
            setTranslucentDisabled (button.get(), true);
        }
    }

    if (added != nullptr)
    {
        // The id is the skin name, which lets a widget be found in the panel by that name. Names
        // without a branch above never get here, because added is still null.
        added->setComponentID (name);
        infoPanel->addAndMakeVisible (added);
    }
}
