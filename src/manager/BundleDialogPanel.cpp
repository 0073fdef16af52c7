/*
 * Lays out and paints the panel shared by the bundle dialogs. fromSection computes two rectangles,
 * and the widget makers and paint read them afterwards, so a panel has to come from there before
 * it can place or draw anything. The makers take a widget's skin position as relative to the panel
 * or to its inner area and add that corner to it.
 */
#include "manager/BundleDialogPanel.h"

#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr int centreX = 640, centreY = 466;
constexpr int innerTop = 27;
constexpr float cornerSize = 6.0f;
constexpr int squareTopHeight = 100;
} // namespace

BundleDialogPanel BundleDialogPanel::fromSection (const juce::XmlElement& section)
{
    const auto width = section.getIntAttribute ("width");
    const auto height = section.getIntAttribute ("height");

    BundleDialogPanel result;
    result.panel = { centreX - width / 2, centreY - height / 2, width, height };
    // One pixel of the panel stays visible left, right and below the inner area. A 400 by 300
    // section gives the panel (440, 316, 400, 300) and the inner area (441, 343, 398, 272), which
    // ends at 615 where the panel ends at 616.
    result.inner = { result.panel.getX() + 1, result.panel.getY() + innerTop, width - 2, height - titleHeight };
    return result;
}

std::unique_ptr<QELLabelComponent> BundleDialogPanel::makeLabel (const SkinManager& skin, const juce::XmlElement& widget) const
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (&skin, &widget, style);
    auto label = QELLabelComponent::createFromProps (style);

    if (widget.getStringAttribute ("name") == "labelTitle")
        label->setBounds (panel.withHeight (titleHeight));
    else
        label->setTopLeftPosition (label->getPosition() + inner.getPosition());

    // Clicks on the text go through to whatever lies beneath the label.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

std::unique_ptr<QELDrawableButton> BundleDialogPanel::makeCloseButton (const SkinManager& skin, const juce::XmlElement& widget,
                                                                       juce::Button::Listener* listener) const
{
    auto button = QELDrawableButton::createFromSkin (&skin, &widget, widget.getStringAttribute ("name"), listener, false);

    if (button != nullptr)
    {
        button->setBounds (button->getBounds() + panel.getPosition());
        button->setWantsKeyboardFocus (false);
        button->setAlwaysOnTop (true);
    }

    return button;
}

std::unique_ptr<QELPaintedButton> BundleDialogPanel::makeButton (const SkinManager& skin, const juce::XmlElement& widget) const
{
    auto button = QELPaintedButton::createFromSkin (&skin, &widget, true);

    if (button != nullptr)
        button->setBounds (button->getBounds() + inner.getPosition());

    return button;
}

bool BundleDialogPanel::isClickOf (QELPaintedButton* button, juce::ChangeBroadcaster* source)
{
    // The cast converts to the button's ChangeBroadcaster base, so both sides of the comparison
    // have the same type.
    return button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button)
           && button->getChangeKind() == ParamChangeKind::discreteChange;
}

void BundleDialogPanel::paint (juce::Graphics& g) const
{
    g.fillAll (juce::Colour (0x7F000000));
    g.setColour (juce::Colour (0xFF444444));
    g.fillRoundedRectangle (panel.toFloat(), cornerSize);
    g.setColour (juce::Colour (0xFF2D2D2D));
    g.fillRoundedRectangle (inner.toFloat(), cornerSize);
    // Covers the two rounded upper corners just drawn, while the lower two keep their radius.
    g.fillRect (inner.withHeight (squareTopHeight));
}
