/*
 * Draws the dimmed background and the panel of a dialog and puts a close button and a title into
 * the owning component, which stays their parent while the frame owns them. The panel size has to
 * be set before build, because build places both children from the panel rectangle and a later
 * setPanelSize does not move them. Painting and the outside-click test use the same rectangle, in
 * the owner's coordinates.
 */
#include "footcontroller/KwDialogFrame.h"

#include "controls/DropDownCtrl.h"
#include "skin/SkinManager.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr juce::uint32 dimColour = 0x7f000000, panelColour = 0xff444444, innerColour = 0xff191919;
constexpr float cornerRadius = 6.0f;
constexpr int squareTop = 100;
} // namespace

KwDialogFrame::KwDialogFrame() = default;
KwDialogFrame::~KwDialogFrame() = default;

void KwDialogFrame::setPanelSize (int width, int height)
{
    // The inner area starts 27 pixels below the panel's top, which leaves a border of one pixel at
    // the left, right and bottom. A 573 x 240 panel lies at (354, 346) and its inner area at (355,
    // 373) with 571 x 212, ending at 585 where the panel ends at 586.
    panel = { 640 - width / 2, 466 - height / 2, width, height };
    inner = { panel.getX() + 1, 493 - height / 2, width - 2, height - titleHeight };
}

void KwDialogFrame::build (const SkinManager* skin, const juce::XmlElement* section, juce::Component& owner,
                           juce::Button::Listener& listener, juce::Rectangle<int> titleArea)
{
    // Clearing first lets a dialog build again after a skin change without doubling its children;
    // with no section the frame then stays empty.
    clear (owner);

    if (section == nullptr)
        return;

    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "btnClose")
        {
            closeButton = QELDrawableButton::createFromSkin (skin, element, "btnClose", &listener, false);

            if (closeButton != nullptr)
            {
                closeButton->setBounds (closeButton->getBounds() + panel.getPosition());
                closeButton->setWantsKeyboardFocus (false);
                owner.addAndMakeVisible (*closeButton);
            }
        }
        else if (name == "labelTitle")
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, element, style);
            titleLabel = QELLabelComponent::createFromProps (style);
            // Presses on the title fall through to the component beneath it instead of stopping at
            // the label.
            titleLabel->setInterceptsMouseClicks (false, false);
            titleLabel->setBounds (titleArea.isEmpty() ? panel.withHeight (titleHeight) : titleArea);
            owner.addAndMakeVisible (*titleLabel);
        }
    }
}

void KwDialogFrame::clear (juce::Component& owner)
{
    // The owner must be the component that was given to build, so that the children leave their
    // parent before they are deleted.
    for (auto* child : { static_cast<juce::Component*> (closeButton.get()), static_cast<juce::Component*> (titleLabel.get()) })
        if (child != nullptr)
            owner.removeChildComponent (child);

    closeButton.reset();
    titleLabel.reset();
}

void KwDialogFrame::paint (juce::Graphics& g, const juce::Component& owner) const
{
    if (owner.isVisible())
        paintPanel (g, panel, inner);
}

void KwDialogFrame::paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea, juce::Rectangle<int> innerArea)
{
    g.fillAll (juce::Colour (dimColour));
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (panelArea.toFloat(), cornerRadius);
    g.setColour (juce::Colour (innerColour));
    g.fillRoundedRectangle (innerArea.toFloat(), cornerRadius);
    // This covers the rounded top corners with a plain strip of up to 100 pixels; the limit keeps
    // the strip from running below a shorter inner area.
    g.fillRect (innerArea.withHeight (juce::jmin (squareTop, innerArea.getHeight())));
}

bool KwDialogFrame::isOutsidePanel (const juce::MouseEvent& event, juce::Component& owner) const
{
    // The event may come from a child component, so its position is converted to the owner's
    // coordinates, in which the panel is kept.
    return ! panel.contains (event.getEventRelativeTo (&owner).getPosition());
}

bool KwDialogFrame::isEditing (const QELEffectParam& control)
{
    if (control.isTextEntryActive())
        return true;

    auto* dropDown = dynamic_cast<const Z3DropDownCtrl*> (&control);
    auto* valueLabel = dropDown != nullptr ? dropDown->getValueLabel() : nullptr;
    return valueLabel != nullptr && valueLabel->isBeingEdited();
}

void KwDialogFrame::applyScale (double scale, bool apply)
{
    if (closeButton != nullptr)
        closeButton->setScale (scale, apply);
}
