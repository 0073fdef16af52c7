/*
 * Fills a jack's look from a skin element, then paints the jack and answers the mouse from three
 * flags and the button's toggle state. readJackStyle() gathers the values, applyStyle() hands them
 * to the component, and each flag setter repaints only on a change. hitTest() and paintButton()
 * both depend on getArtBounds() and on the same flags, so a change to what shows a jack concerns
 * both. The icons point into the skin's drawables until their copies are made.
 */
#include "controls/JackComponent.h"

#include "controls/Z3BlockComponent.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
// Without a set attribute the colour keeps the value the caller passed in.
void readColour (const juce::XmlElement& element, const char* attribute, juce::Colour& colour)
{
    if (isSkinAttributeSet (element, attribute))
        colour = parseSkinColour (element.getStringAttribute (attribute));
}

void readImage (SkinManager& skin, const juce::XmlElement& element, const char* attribute, const juce::Drawable*& image)
{
    if (isSkinAttributeSet (element, attribute))
        image = skin.getDrawable (element.getStringAttribute (attribute), false);
}
} // namespace

void readJackStyle (SkinManager& skin, const juce::XmlElement* element, JackStyle& style)
{
    if (element == nullptr)
        return;

    // An absent attribute reads as 0 or as an empty text, so a second read into the same style
    // resets these values, while colours and images that it does not set stay from the first.
    style.width = element->getIntAttribute ("jackWidth");
    style.height = element->getIntAttribute ("jackHeight");

    style.tooltipNormal = element->getStringAttribute ("tooltipNormal");
    style.tooltipSelected = element->getStringAttribute ("tooltipSelected");
    style.tooltipMake = element->getStringAttribute ("tooltipMakeCable");
    style.tooltipBreak = element->getStringAttribute ("tooltipBreakCable");

    readColour (*element, "colorNormal", style.colourNormal);
    readColour (*element, "colorToggled", style.colourToggled);
    readColour (*element, "colorMake", style.colourMake);
    readColour (*element, "colorBreak", style.colourBreak);
    readColour (*element, "colorOver", style.colourOver);
    readColour (*element, "colorOverToggled", style.colourOverToggled);

    style.radius = (float) element->getDoubleAttribute ("radius");
    style.imageX = element->getIntAttribute ("imageX");
    style.imageY = element->getIntAttribute ("imageY");

    readImage (skin, *element, "image", style.image);
    readImage (skin, *element, "imageMakeCable", style.imageMake);
    readImage (skin, *element, "imageBreakCable", style.imageBreak);
}

//==============================================================================
JackComponent::JackComponent (Z3BlockComponent& owner, bool isInput)
    : juce::Button ("JackComponent"), block (owner), inputSide (isInput)
{
}

JackComponent::~JackComponent() = default;

void JackComponent::applyStyle (const JackStyle& newStyle)
{
    style = newStyle;

    const juce::Point<int> position (style.imageX, style.imageY);
    normalIcon.take (style.image, position);
    makeCableIcon.take (style.imageMake, position);
    breakCableIcon.take (style.imageBreak, position);

    // Only a starting value: mouseEnter() chooses the tooltip again on every entry.
    setTooltip (style.tooltipNormal);
}

void JackComponent::setTargeted (bool isTargeted)
{
    // The flag also opens the margin in hitTest(); the tooltip follows only at the next
    // mouseEnter().
    if (isTargeted != targeted)
    {
        targeted = isTargeted;
        repaint();
    }
}

void JackComponent::setConnectedToSelection (bool isConnected)
{
    if (isConnected != connectedToSelection)
    {
        connectedToSelection = isConnected;
        repaint();
    }
}

void JackComponent::setShown (bool isShown)
{
    if (isShown != shown)
    {
        shown = isShown;
        repaint();
    }
}

void JackComponent::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);

    // The toggle state comes first here, but paintButton() tests targeted first: a jack that is
    // both has the selected tooltip and the make or break look.
    if (getToggleState())
        setTooltip (style.tooltipSelected);
    else if (targeted)
        setTooltip (connectedToSelection ? style.tooltipBreak : style.tooltipMake);
    else
        setTooltip (style.tooltipNormal);

    if (isEnabled())
        block.setOverHighlight (true);
}

void JackComponent::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);

    int row = 0, column = 0;
    block.getCell (row, column);

    // The light belongs to the whole cell, so both sides are asked about: leaving one jack keeps
    // the light while the other is targeted. Without a listener it is cleared.
    if (auto* listener = block.getListener())
        if (listener->isJackTargeted (row, column, true) || listener->isJackTargeted (row, column, false))
            return;

    block.setOverHighlight (false);
}

bool JackComponent::hitTest (int x, int y)
{
    // With art from x 5 to 14 in a jack 20 wide, a press at x 2 counts only while a flag or the
    // toggle state is set.
    return getArtBounds().contains (x, y) || shown || targeted || getToggleState();
}

void JackComponent::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (! isEnabled())
        return;

    juce::Colour fill;
    const Icon* icon = &normalIcon;

    if (targeted)
    {
        // Under the mouse the fill no longer tells make from break, but the icon does: a connected
        // target goes from colourBreak to colourOverToggled and keeps breakCableIcon.
        fill = isMouseOver ? style.colourOverToggled : (connectedToSelection ? style.colourBreak : style.colourMake);
        icon = connectedToSelection ? &breakCableIcon : &makeCableIcon;
    }
    else if (getToggleState() || isButtonDown)
    {
        fill = isMouseOver ? style.colourOverToggled : style.colourToggled;
    }
    else if (isMouseOver)
    {
        fill = style.colourOver;
    }
    else if (shown)
    {
        fill = style.colourNormal;
    }
    else
    {
        // Returning before get() is what keeps an idle jack from copying its icon.
        return;
    }

    const auto art = getArtBounds();
    g.setColour (fill);
    g.fillRoundedRectangle (art.toFloat(), style.radius);

    // The icon's box already holds the image position, so only the art's corner is added: imageX 3
    // with art at x 5 draws the icon at x 8.
    if (auto* drawable = icon->get())
        drawable->draw (g, 1.0f, juce::AffineTransform::translation ((float) art.getX(), (float) art.getY()));
}

//==============================================================================
void JackComponent::Icon::take (const juce::Drawable* image, juce::Point<int> newPosition)
{
    if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (image))
    {
        source = composite;
        position = newPosition;
        // Without this, get() would go on returning the copy of the previous source.
        copy.reset();
    }
}

juce::Drawable* JackComponent::Icon::get() const
{
    if (copy == nullptr && source != nullptr)
    {
        // The copy's box keeps the drawable's own size and sits at the position.
        auto composite = std::unique_ptr<juce::DrawableComposite> (
            dynamic_cast<juce::DrawableComposite*> (source->createCopy().release()));
        const auto content = composite->getContentArea();
        // Box and content have the same size, so the drawing is moved but not scaled: content of
        // 16 by 12 at position (3, 4) gets the box (3, 4, 16, 12).
        composite->setBoundingBox (juce::Rectangle<float> ((float) position.x, (float) position.y,
                                                           content.getWidth(), content.getHeight()));
        copy = std::move (composite);
    }

    return copy.get();
}
