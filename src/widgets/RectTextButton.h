#pragma once

#include "params/QELEffectParam.h"
#include "skin/SkinManager.h"

/** One vector shape of a rect text button's look. A shape whose colour is transparent black is
    not drawn. */
struct RectButtonShape
{
    enum Type
    {
        filledRect = 0,    ///< "rect_fill": rounded with radius when it is not 0
        outlinedRect = 1,  ///< "rect_line": rounded with radius when it is not 0
        roundedPath = 2,   ///< "rect_path": the corners whose curve flag is set rounded by cornerSizeX, cornerSizeY
        filledEllipse = 3, ///< "ellipse_fill"
        outlinedEllipse = 4, ///< "ellipse_line"
        downArrow = 5,     ///< "down_arrow": a filled triangle pointing down
        strokedPath = 6    ///< path, stroked through pathTransform
    };

    juce::Rectangle<float> bounds;
    juce::Colour colour { 0xff000000 };
    /** Replaces the colour's alpha, or multiplies the gradient's. */
    float opacity = 1.0f;
    /** Belongs to the look with the mouse over the normal or down state. */
    bool mouseOver = false;
    int type = filledRect;
    float lineThickness = 1.0f;
    float radius = 0.0f;
    bool useGradient = false;
    juce::Point<float> gradientPoint1;
    juce::Colour gradientColour1;
    juce::Point<float> gradientPoint2;
    juce::Colour gradientColour2;
    bool gradientRadial = false;
    float cornerSizeX = 0.0f, cornerSizeY = 0.0f;
    bool curveTopLeft = false, curveTopRight = false, curveBottomLeft = false, curveBottomRight = false;
    juce::Path path;
    juce::AffineTransform pathTransform;
};

/** A text of a rect text button's look: drawn 5 pixels in from the sides of its bounds and 1
    from top and bottom, fitted, optionally with a drop shadow. An empty text draws nothing. */
struct RectButtonLabel
{
    juce::String text;
    juce::Colour colour { 0xff000000 };
    int justification = juce::Justification::centred;
    juce::Font font;
    /** The font's height once the label is given to the button. */
    float fontSize = 12.0f;
    juce::Rectangle<float> bounds;
    bool mouseOver = false;
    bool useDropShadow = false;
    juce::Colour dropShadowColour { 0xff000000 };
    juce::Point<int> dropShadowOffset;
    int dropShadowRadius = 4;
};

/** A picture of a rect text button's look, stretched into its bounds. */
struct RectButtonImage
{
    std::unique_ptr<juce::Drawable> drawable;
    juce::Rectangle<float> bounds;
    float opacity = 1.0f;
};

/** What a rect text button draws in one state: shapes, then images, then its label. */
struct RectButtonLook
{
    RectButtonLook();

    juce::Array<RectButtonShape> shapes;
    RectButtonLabel label;
    juce::DropShadowEffect shadow;
    juce::OwnedArray<RectButtonImage> images;
};

/**
    A push or toggle button drawn entirely from lists of vector shapes, pictures and texts, one
    list per state: normal, normal with the mouse over, over, down, down with the mouse over. A
    master label is drawn over every state. The firmware utility and the exchange window build
    their tab, mode and command buttons from skin elements with "shape", "label",
    "master_label" and "image" children (createFromSkin()).

    A toggleable button draws its toggle state: off, the normal looks; on, the down looks. While
    the mouse is over it, it takes the look with the mouse over for each layer that look has,
    else the over look's, else the plain one. After a paint that drew a text, the button's name
    and accessible title are that text (the master label's when it has one).

    It carries the parameter interface for its enabled and disabled opacity.
*/
class RectTextButton : public juce::Button,
                       public QELEffectParam_Impl
{
public:
    /** The looks' indices. */
    enum LookIndex
    {
        normalLook = 0,
        normalOverLook = 1,
        overLook = 2,
        downLook = 3,
        downOverLook = 4,
        numLooks = 5
    };

    /** The states that addShape(), setStateLabel(), addImage() and setStateText() take. */
    enum State
    {
        normalState = 0,
        overState = 1,
        downState = 2
    };

    /** A button with this name and button text, empty looks and an empty master label. */
    explicit RectTextButton (const juce::String& name);
    ~RectTextButton() override;

    /** A new button read from the element (see the class notes); none without a skin or an
        element. The caller owns it. */
    static std::unique_ptr<RectTextButton> createFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    /** Appends a copy of the shape to the state's look (the normal and down states take the
        look with the mouse over when the shape's mouseOver is set). Other states do nothing. */
    void addShape (int state, const RectButtonShape& shape);

    /** Replaces the state's label (chosen as for shapes); its font gets the label's fontSize. */
    void setStateLabel (int state, const RectButtonLabel& label);

    /** Replaces the master label; its font gets the label's fontSize. */
    void setMasterLabel (const RectButtonLabel& label);

    /** Appends a copy of the drawable (when given) to the look chosen by state and mouseOver. */
    void addImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds, float opacity,
                   bool mouseOver);

    /** Sets the master label's text. */
    void setButtonText (const juce::String& newText);

    /** Sets the label text of the normal, over or down look. Other states do nothing. */
    void setStateText (int state, const juce::String& newText);

    const RectButtonLook& getLook (int index) const noexcept { return looks[index]; }
    const RectButtonLabel& getMasterLabel() const noexcept { return masterLabel; }

    //==============================================================================
    void enablementChanged() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void refreshDisplay() override { repaint(); }

private:
    enum class Layer
    {
        shapes,
        images,
        label
    };

    static int lookIndexFor (int state, bool mouseOver) noexcept;
    int chooseLook (Layer layer) const;
    bool hasLayer (int lookIndex, Layer layer) const;
    void drawShape (juce::Graphics& g, const RectButtonShape& shape) const;
    void drawLabel (juce::Graphics& g, const RectButtonLabel& label, juce::DropShadowEffect& shadow);

    RectButtonLook looks[numLooks];
    RectButtonLabel masterLabel;
    juce::DropShadowEffect masterShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectTextButton)
};
