/*
 * Reads, builds and draws the parts that switch buttons have in common: the frame, the text labels
 * and the ring picture. The two readers fill style records from skin elements. For painting,
 * getSwitchLook() reduces the button's state to one look, and paintSwitchFrame() picks the border
 * width and colour by it. Labels live in slots that the caller owns, and an empty slot is a normal
 * state that setSwitchLabelText() accepts.
 */
#include "controls/SwitchFrame.h"

#include "skin/SkinValues.h"

// The style is not reset first. A missing attribute overwrites its field with the parsed default,
// except for the fill colour, which keeps the value the caller put there.
void readSwitchFrame (const juce::XmlElement& element, SwitchFrameStyle& style)
{
    const auto colour = [&element] (const char* name) { return parseSkinColour (element.getStringAttribute (name)); };

    style.bounds = parseIntRectangle (element.getStringAttribute ("bounds"));
    style.borderWidth = element.getIntAttribute ("borderWidth");
    style.borderColor = colour ("borderColor");
    style.borderWidthOver = element.getIntAttribute ("borderWidthOver");
    style.borderColorOver = colour ("borderColorOver");
    style.borderWidthDown = element.getIntAttribute ("borderWidthDown");
    style.borderColorDown = colour ("borderColorDown");
    style.borderRadius = (float) element.getDoubleAttribute ("borderRadius");

    if (isSkinAttributeSet (element, "fillColor"))
        style.fillColor = colour ("fillColor");
}

void readSwitchLabel (const SkinManager* skin, const juce::XmlElement& child,
                      std::initializer_list<std::pair<const char*, LabelStyle*>> labels)
{
    const auto name = child.getStringAttribute ("name");

    // The search does not stop at a match, so a name listed twice fills both of its styles.
    for (const auto& [labelName, labelStyle] : labels)
        if (name == labelName)
            QELLabelComponent::readSkinProps (skin, &child, *labelStyle);
}

SwitchLook getSwitchLook (bool highlighted, bool down, bool toggledOn) noexcept
{
    // Tested before the highlight, so a switch that is toggled on keeps its down frame while the
    // mouse is over it.
    if (down || toggledOn)
        return SwitchLook::down;

    return highlighted ? SwitchLook::over : SwitchLook::normal;
}

void paintSwitchFrame (juce::Graphics& g, juce::Rectangle<float> area, const SwitchFrameStyle& style, SwitchLook look)
{
    const auto width = look == SwitchLook::down ? style.borderWidthDown
                     : look == SwitchLook::over ? style.borderWidthOver
                                                : style.borderWidth;
    const auto colour = look == SwitchLook::down ? style.borderColorDown
                      : look == SwitchLook::over ? style.borderColorOver
                                                 : style.borderColor;

    // The fill goes first and over the whole area, so that the frame lies on top of its edge.
    g.setColour (style.fillColor);
    g.fillRoundedRectangle (area, style.borderRadius);

    // A line is drawn half to each side of its path. For an area of 100 by 40 and a width of 4 the
    // path starts at 2, 2 and measures 96 by 36, so the line stays inside the area.
    const auto half = (float) width / 2.0f;
    const juce::Rectangle<float> outline (area.getX() + half, area.getY() + half,
                                          juce::jmax (0.0f, area.getWidth() - (float) width),
                                          juce::jmax (0.0f, area.getHeight() - (float) width));
    g.setColour (colour);
    g.drawRoundedRectangle (outline, style.borderRadius, (float) width);
}

void replaceSwitchLabel (juce::Component& owner, std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& style,
                         bool visible)
{
    // The slot owns the label and the owner merely displays it, so the label leaves the owner
    // before it is destroyed.
    if (slot != nullptr)
        owner.removeChildComponent (slot.get());

    slot.reset();

    if (! style.valid)
        return;

    slot = QELLabelComponent::createFromProps (style);
    slot->setInterceptsMouseClicks (false, false);
    slot->setUseDisabledAlpha (false);
    // Added hidden at first, so that the caller's flag alone decides whether the label appears.
    owner.addChildComponent (*slot);
    slot->setVisible (visible);
}

void setSwitchLabelText (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

bool SwitchRingImage::replace (const juce::String& newName, const juce::Drawable* drawable)
{
    // On a refusal the old picture and name stay in place. Comparing names avoids copying the same
    // drawing again on repeated updates.
    if (drawable == nullptr || newName.isEmpty() || newName == name)
        return false;

    image = drawable->createCopy();
    name = newName;
    return true;
}

void SwitchRingImage::paint (juce::Graphics& g, juce::Rectangle<int> area, float opacity) const
{
    if (image != nullptr)
        image->drawWithin (g, area.toFloat(), juce::RectanglePlacement::stretchToFit, opacity);
}
