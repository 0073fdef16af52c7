/*
 * Builds a button from a skin element and paints it from one look per state. createFromSkin()
 * parses the child elements and hands them to addShape(), setStateLabel(), addImage() and
 * setMasterLabel(), which store copies; for all but the master label, lookIndexFor() picks the
 * look. paintButton() then asks chooseLook() once per layer, so the shapes, pictures and text of
 * one paint can come from different looks. Painting also changes the button: the drawn text
 * becomes its name and title, and drawLabel() sets up the shadow effect it is given.
 */
#include "widgets/RectTextButton.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"

namespace
{
const juce::DropShadow defaultShadow { juce::Colour (0x90000000), 4, {} };

/** The state of a "btnState" text, or -1 for all three. */
int stateOf (const juce::String& text)
{
    if (text.equalsIgnoreCase ("buttonNormal"))
        return RectTextButton::normalState;
    if (text.equalsIgnoreCase ("buttonOver"))
        return RectTextButton::overState;
    if (text.equalsIgnoreCase ("buttonDown"))
        return RectTextButton::downState;
    return -1;
}

int shapeTypeOf (const juce::String& text)
{
    // A text's position in this list is its RectButtonShape value, so both must keep the same
    // order: "ellipse_line" is found at 4, which is outlinedEllipse. strokedPath has no text here.
    const char* const names[] = { "rect_fill", "rect_line", "rect_path", "ellipse_fill", "ellipse_line", "down_arrow" };

    for (int type = 0; type < (int) std::size (names); ++type)
        if (text.equalsIgnoreCase (names[type]))
            return type;

    return RectButtonShape::filledRect;
}

/** Calls add for the element's state, or for each of the three. */
template <typename Add>
void forEachState (const juce::XmlElement& element, Add&& add)
{
    // A missing or unknown btnState gives -1 and leads to the loop, which needs the three states
    // to stay consecutive.
    const auto state = stateOf (element.getStringAttribute ("btnState"));

    if (state >= 0)
        add (state);
    else
        for (int each = RectTextButton::normalState; each <= RectTextButton::downState; ++each)
            add (each);
}

/** The label attributes that the state labels and the master label share. */
RectButtonLabel readLabel (const SkinManager& skin, const juce::XmlElement& e, juce::Rectangle<int> buttonArea)
{
    RectButtonLabel label;
    label.text = e.getStringAttribute ("text");

    auto bounds = parseIntRectangle (e.getStringAttribute ("bounds"));

    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        bounds = buttonArea;

    label.bounds = bounds.toFloat();
    label.colour = parseSkinColour (e.getStringAttribute ("color"));
    // Without flags the framework's fitted text is centred vertically; a label without
    // "textJustify" sits at the top left, so it gets those flags outright.
    label.justification = isSkinAttributeSet (e, "textJustify") ? parseJustification (e.getStringAttribute ("textJustify"))
                                                                : (int) juce::Justification::topLeft;

    if (isSkinAttributeSet (e, "font"))
        label.font = skin.getFont (e.getStringAttribute ("font"));

    // The size goes on after the font, because the skin's font brings its own height. Without the
    // attribute label.fontSize stays at 12, and the button's label setters put that height on the
    // font.
    if (isSkinAttributeSet (e, "fontSize"))
    {
        label.fontSize = (float) e.getDoubleAttribute ("fontSize");
        label.font.setHeight (label.fontSize);
    }

    return label;
}
} // namespace

RectButtonLook::RectButtonLook()
{
    shadow.setShadowProperties (defaultShadow);
}

//==============================================================================
RectTextButton::RectTextButton (const juce::String& name) : juce::Button (name)
{
    masterShadow.setShadowProperties (defaultShadow);
}

RectTextButton::~RectTextButton() = default;

// Reads the bounds first, since the default areas of labels and images derive from them, then
// walks the children once. Shapes and images are drawn in document order; a later label for the
// same look replaces the earlier one.
std::unique_ptr<RectTextButton> RectTextButton::createFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto button = std::make_unique<RectTextButton> (e.getStringAttribute ("name"));
    const auto bounds = parseIntRectangle (e.getStringAttribute ("bounds"));
    const juce::Rectangle<int> buttonArea (bounds.getWidth(), bounds.getHeight());
    button->setBounds (bounds);

    const auto toolTip = e.getStringAttribute ("toolTip");
    button->setTooltip (toolTip);
    button->setDescription (toolTip);

    if (isSkinAttributeSet (e, "accessibility_description"))
        button->setDescription (e.getStringAttribute ("accessibility_description"));

    button->setToggleable (e.getBoolAttribute ("isToggle"));

    // An image without bounds takes the one before it; the first one covers the button.
    auto imageBounds = buttonArea.toFloat();
    bool hasMasterLabel = false;

    for (auto* child : e.getChildIterator())
    {
        const auto& c = *child;
        const auto tag = c.getTagName();

        if (tag.equalsIgnoreCase ("shape"))
        {
            RectButtonShape shape;
            shape.bounds = parseIntRectangle (c.getStringAttribute ("bounds")).toFloat();
            shape.mouseOver = c.getBoolAttribute ("mouseOver");
            shape.colour = parseSkinColour (c.getStringAttribute ("color"));
            shape.opacity = (float) c.getDoubleAttribute ("opacity", 1.0);
            shape.radius = (float) c.getDoubleAttribute ("radius");
            shape.lineThickness = (float) c.getDoubleAttribute ("lineThickness");
            shape.type = shapeTypeOf (c.getStringAttribute ("type"));
            // Without a btnState, a plain shape goes to looks 0, 2 and 3, and one with mouseOver
            // set goes to looks 1, 2 and 4, because the over state has a single look.
            forEachState (c, [&] (int state) { button->addShape (state, shape); });
        }
        else if (tag.equalsIgnoreCase ("label"))
        {
            auto label = readLabel (*skin, c, buttonArea);
            label.mouseOver = c.getBoolAttribute ("mouseOver");
            label.useDropShadow = c.getBoolAttribute ("useDropshadow");
            label.dropShadowRadius = c.getIntAttribute ("dropshadowRadius");

            if (isSkinAttributeSet (c, "dropshadowColor"))
                label.dropShadowColour = parseSkinColour (c.getStringAttribute ("dropshadowColor"));

            if (isSkinAttributeSet (c, "dropshadowOffset"))
                label.dropShadowOffset = parseIntRectangle (c.getStringAttribute ("dropshadowOffset")).getPosition();

            forEachState (c, [&] (int state) { button->setStateLabel (state, label); });
        }
        else if (tag.equalsIgnoreCase ("master_label") && ! hasMasterLabel)
        {
            button->setMasterLabel (readLabel (*skin, c, buttonArea));
            hasMasterLabel = true;
        }
        else if (tag.equalsIgnoreCase ("image"))
        {
            // An element without an image yields null, which addImage() ignores. Its imageBounds
            // below are still taken over, so it can set the rectangle for the images that follow.
            const auto* drawable = isSkinAttributeSet (c, "image") ? skin->getDrawable (c.getStringAttribute ("image"), false)
                                                                   : nullptr;

            if (isSkinAttributeSet (c, "imageBounds"))
                imageBounds = parseFloatRectangle (c.getStringAttribute ("imageBounds"));

            const auto opacity = (float) c.getDoubleAttribute ("opacityNormal", 1.0);
            const auto mouseOver = c.getBoolAttribute ("mouseOver");
            forEachState (c, [&] (int state) { button->addImage (state, drawable, imageBounds, opacity, mouseOver); });
        }
    }

    return button;
}

//==============================================================================
int RectTextButton::lookIndexFor (int state, bool mouseOver) noexcept
{
    // An unknown state gives -1, so callers must test the result before they index looks. The over
    // state ignores mouseOver, as it already implies the mouse.
    switch (state)
    {
        case normalState: return mouseOver ? normalOverLook : normalLook;
        case overState: return overLook;
        case downState: return mouseOver ? downOverLook : downLook;
        default: return -1;
    }
}

void RectTextButton::addShape (int state, const RectButtonShape& shape)
{
    const auto index = lookIndexFor (state, shape.mouseOver);

    if (index >= 0)
        looks[index].shapes.add (shape);
}

void RectTextButton::setStateLabel (int state, const RectButtonLabel& label)
{
    const auto index = lookIndexFor (state, label.mouseOver);

    if (index < 0)
        return;

    auto& target = looks[index].label;
    target = label;
    // The stored font takes fontSize whatever height it came with: a font of height 20 with
    // fontSize 12 is drawn at 12. The caller's label stays unchanged.
    target.font.setHeight (label.fontSize);
    repaint();
}

void RectTextButton::setMasterLabel (const RectButtonLabel& label)
{
    masterLabel = label;
    masterLabel.font.setHeight (label.fontSize);
    repaint();
}

void RectTextButton::addImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds, float opacity,
                               bool mouseOver)
{
    const auto index = lookIndexFor (state, mouseOver);

    if (drawable == nullptr || index < 0)
        return;

    auto image = std::make_unique<RectButtonImage>();
    // The copy belongs to the button, so the picture does not depend on how long the caller's
    // drawable lives.
    image->drawable = drawable->createCopy();
    image->bounds = bounds;
    image->opacity = opacity;
    looks[index].images.add (image.release());
}

// Hides the framework's setButtonText(), which is not virtual: a call through a juce::Button
// reference changes the framework's own text and leaves the master label as it was.
void RectTextButton::setButtonText (const juce::String& newText)
{
    if (masterLabel.text == newText)
        return;

    masterLabel.text = newText;
    repaint();
}

void RectTextButton::setStateText (int state, const juce::String& newText)
{
    const auto index = lookIndexFor (state, false);

    if (index < 0 || looks[index].label.text == newText)
        return;

    looks[index].label.text = newText;
    repaint();
}

//==============================================================================
bool RectTextButton::hasLayer (int lookIndex, Layer layer) const
{
    const auto& look = looks[lookIndex];

    switch (layer)
    {
        case Layer::shapes: return ! look.shapes.isEmpty();
        case Layer::images: return ! look.images.isEmpty();
        case Layer::label: return look.label.text.isNotEmpty();
    }

    return false;
}

// Picks the look for one layer. For a toggle button the over and down states both count as
// hovering, so holding it pressed looks the same as having the mouse over it.
int RectTextButton::chooseLook (Layer layer) const
{
    const auto state = getState();

    if (! isToggleable())
        return state == buttonNormal ? normalLook : state == buttonOver ? overLook : downLook;

    const auto on = getToggleState();
    const auto base = on ? downLook : normalLook;
    const auto hover = on ? downOverLook : normalOverLook;

    if (state == buttonNormal)
        return base;

    if (hasLayer (hover, layer))
        return hover;

    // Example: a button that is on and under the mouse, with shapes in look 4 but labels only in
    // looks 2 and 3, paints the shapes of look 4 and the label of look 2.
    return hasLayer (overLook, layer) ? overLook : base;
}

void RectTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    for (auto& shape : looks[chooseLook (Layer::shapes)].shapes)
        drawShape (g, shape);

    for (auto* image : looks[chooseLook (Layer::images)].images)
        image->drawable->drawWithin (g, image->bounds, juce::RectanglePlacement::stretchToFit, image->opacity);

    juce::String drawnText;
    auto& look = looks[chooseLook (Layer::label)];

    if (look.label.text.isNotEmpty())
    {
        drawLabel (g, look.label, look.shadow);
        drawnText = look.label.text;
    }

    // Drawn on top of the state's label and, being last, this text also decides the name set
    // below.
    if (masterLabel.text.isNotEmpty())
    {
        drawLabel (g, masterLabel, masterShadow);
        drawnText = masterLabel.text;
    }

    if (drawnText.isNotEmpty())
    {
        setName (drawnText);
        setTitle (drawnText);
    }
}

void RectTextButton::drawShape (juce::Graphics& g, const RectButtonShape& shape) const
{
    // The test reads the plain colour for gradients too, so a gradient shape needs a non-zero
    // colour to appear. Only 0x00000000 is skipped: a filled rectangle in 0x00ff0000 at opacity 1
    // comes out solid red, since the opacity takes the alpha's place.
    if (shape.colour.getARGB() == 0)
        return;

    g.setColour (juce::Colours::black);

    if (shape.useGradient)
    {
        const auto faded = [&shape] (juce::Colour colour)
        {
            // An alpha of 200 at opacity 0.5 gives 100; at 1.5 the product 300 is held at 255, as
            // it would not fit the uint8.
            return colour.withAlpha ((juce::uint8) juce::jmin (255, roundHalfUp (colour.getAlpha() * shape.opacity)));
        };

        g.setGradientFill (juce::ColourGradient (faded (shape.gradientColour1), shape.gradientPoint1,
                                                 faded (shape.gradientColour2), shape.gradientPoint2,
                                                 shape.gradientRadial));
    }
    else
    {
        // The opacity replaces the colour's alpha.
        g.setColour (shape.colour);
        // This must follow setColour(), which would bring the colour's own alpha back.
        g.setOpacity (shape.opacity);
    }

    const auto& b = shape.bounds;

    switch (shape.type)
    {
        case RectButtonShape::filledRect:
            if (shape.radius != 0.0f)
                g.fillRoundedRectangle (b, shape.radius);
            else
                g.fillRect (b);
            break;

        case RectButtonShape::outlinedRect:
            if (shape.radius != 0.0f)
                g.drawRoundedRectangle (b, shape.radius, shape.lineThickness);
            else
                g.drawRect (b, shape.lineThickness);
            break;

        case RectButtonShape::roundedPath:
        {
            juce::Path path;
            path.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), shape.cornerSizeX,
                                      shape.cornerSizeY, shape.curveTopLeft, shape.curveTopRight,
                                      shape.curveBottomLeft, shape.curveBottomRight);
            g.fillPath (path);
            break;
        }

        case RectButtonShape::filledEllipse: g.fillEllipse (b); break;
        case RectButtonShape::outlinedEllipse: g.drawEllipse (b, shape.lineThickness); break;

        case RectButtonShape::downArrow:
        {
            juce::Path triangle;
            triangle.addTriangle (b.getX(), b.getY(), b.getRight(), b.getY(), b.getX() + b.getWidth() / 2.0f,
                                  b.getBottom());
            g.fillPath (triangle);
            break;
        }

        case RectButtonShape::strokedPath:
            // Sets the colour afresh, so a stroked path uses the colour's own alpha and neither
            // the gradient nor the opacity.
            g.setColour (shape.colour);
            g.strokePath (shape.path,
                          juce::PathStrokeType (shape.lineThickness, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt),
                          shape.pathTransform);
            break;

        default: break;
    }
}

void RectTextButton::drawLabel (juce::Graphics& g, const RectButtonLabel& label, juce::DropShadowEffect& shadow)
{
    // The edges are rounded, not the size, so labels that share an edge still meet. For x 10.4 and
    // width 20.4, left is 10 and right is 31, so the text area starts at 15 and is 11 wide.
    const auto left = roundHalfUp (label.bounds.getX()), top = roundHalfUp (label.bounds.getY());
    const auto right = roundHalfUp (label.bounds.getRight()), bottom = roundHalfUp (label.bounds.getBottom());
    const juce::Rectangle<int> area (left + 5, top + 1, right - left - 10, bottom - top - 2);

    auto colour = label.colour;

    // This halving comes on top of the component alpha that enablementChanged() sets; an alpha of
    // 200 becomes 100 here.
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, roundHalfUp (colour.getAlpha() * 0.5f)));

    // As many whole lines as fit: a height of 38 with a font height of 12 allows 3. A label lower
    // than its font still gets one line.
    const auto maxLines = juce::jmax (1, (int) ((float) area.getHeight() / label.font.getHeight()));
    const auto drawText = [&] (juce::Graphics& target)
    {
        target.setColour (colour);
        target.setFont (label.font);
        target.drawFittedText (label.text, area, juce::Justification (label.justification), maxLines, 0.0f);
    };

    if (! label.useDropShadow)
    {
        drawText (g);
        return;
    }

    // The image holds physical pixels to keep the text sharp: a button 100 wide at scale 1.5 gets
    // an image 150 wide. The minimum of 1 covers a button without a size.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    juce::Image image (juce::Image::ARGB, juce::jmax (1, roundHalfUp (getWidth() * scale)),
                       juce::jmax (1, roundHalfUp (getHeight() * scale)), true);
    {
        // The inner scope ends the drawing into the image before the effect reads it.
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        drawText (imageGraphics);
    }

    shadow.setShadowProperties ({ label.dropShadowColour, label.dropShadowRadius, label.dropShadowOffset });

    // The framework applies the component's alpha to everything the button paints, so the image
    // goes in at full opacity: a shadowed text fades exactly as much as a plain one.
    const juce::Graphics::ScopedSaveState saved (g);
    // The image is scale times too large for the button's coordinates, so this shrinks it back:
    // 150 pixels at 1.5 cover 100 units. applyEffect() needs the scale to enlarge the shadow's
    // radius and offset accordingly.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    shadow.applyEffect (image, g, scale, 1.0f);
}

void RectTextButton::enablementChanged()
{
    // Replaces whatever alpha the component had; the base class then brings the button's state up
    // to date.
    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
    juce::Button::enablementChanged();
}
