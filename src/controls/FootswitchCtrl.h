#pragma once

#include "controls/SwitchFrame.h"
#include "skin/FieldProperties.h"

class ImageDepot;

/** The skin record of a layout switch button, read by readFootswitchProperties(). Numbers,
    colours and rectangles start at 0, the fields and label styles at their defaults. */
struct FootswitchStyle : public SwitchFrameStyle
{
    juce::Rectangle<int> boundsLedRingLcd;   ///< the LED ring in the LCD view
    juce::Rectangle<int> boundsLedRingFunc;  ///< the LED ring in the Functions view
    FieldProperties fieldTap;                ///< the tap half's display (LCD view)
    LabelStyle labelTap;
    FieldProperties fieldHold;               ///< the hold half's display (LCD view)
    LabelStyle labelHold;
    LabelStyle tagTap, tagHold;              ///< Functions view: the halves' captions
    LabelStyle labelTapCategory, labelTapFunction;
    LabelStyle labelHoldCategory, labelHoldFunction;
    LabelStyle labelOverride;                ///< both views
    LabelStyle labelIndex;                   ///< both views: the switch number, in the LED ring
};

/** Resets the style; with an element reads the frame attributes (readSwitchFrame()),
    "boundsLedRingLcd" and "boundsLedRingFunc", then three groups of children by their exact
    "name": "Widget" ("labelOverride", "labelIndex"), "Widget-LCD" ("fieldTap", "fieldHold",
    "labelTap", "labelHold") and "Widget-Function" ("tagTap", "tagHold", "labelTapCategory",
    "labelTapFunction", "labelHoldCategory", "labelHoldFunction"). Other names are ignored. */
void readFootswitchProperties (const SkinManager* skin, const juce::XmlElement* element, FootswitchStyle& style);

/**
    One switch of a foot-controller layout in the layout editor: a toggle button that shows the
    switch's tap and hold functions in one of two views (the two short display texts of the
    LCD view, or the category and function texts of the Functions view), an override text and
    the switch number inside an LED-ring picture, with a frame that can blink.

    A switch can be dragged onto another one inside a juce::DragAndDropContainer: the drop
    reports the source, the target and the mode held at the drop to the DragListener, which
    moves (Ctrl), copies (Shift) or swaps (no key, or both) the switches.
*/
class FootswitchCtrl : public juce::Button,
                       public juce::Timer,
                       public juce::DragAndDropTarget,
                       public QELResizableComponent
{
public:
    /** The description of a dragged switch; other drags are refused. */
    static constexpr const char* dragDescription = "DRAG_STR_KW_SWITCH";

    /** The drag modes, by the keys held: Ctrl alone moves, Shift alone copies, anything else
        swaps. 0 means no mode. */
    enum DragMode : juce::uint8
    {
        noDrag = 0,
        moveDrag = 1,
        copyDrag = 2,
        swapDrag = 3
    };

    /** The owner's side of a drop of one switch onto another. */
    class DragListener
    {
    public:
        virtual ~DragListener() = default;

        /** A switch was dropped onto another one. The source is null when the dragged component
            was not a switch. */
        virtual void switchDropped (FootswitchCtrl* source, FootswitchCtrl* target, juce::uint8 mode);
    };

    /** The labels of the control, for the owner's tests and layout. */
    enum class Label
    {
        tagTap,
        tagHold,
        tapCategory,
        tapFunction,
        holdCategory,
        holdFunction,
        switchOverride,
        tap,
        hold,
        index
    };

    /** An empty button in the LCD view, not blinking; the editors name it "footswitch". */
    explicit FootswitchCtrl (const juce::String& buttonName);
    ~FootswitchCtrl() override;

    /** The drag mode these keys choose. */
    static DragMode getDragMode (juce::ModifierKeys modifiers) noexcept;

    /** Copies the style and rebuilds the labels from it: override and index visible, the six
        Functions-view labels hidden, tap and hold visible. The bounds stay: the owner places
        the control. */
    void applyStyle (const FootswitchStyle& newStyle);

    /** Replaces the label in the slot by a new one of the style with the visibility given. */
    void replaceLabel (std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& labelStyle, bool visible);

    /** Switches between the LCD view (true) and the Functions view: the index label moves to
        the view's LED ring, each view's labels show and the LCD fields are painted only in the
        LCD view. The current view again does nothing. */
    void setViewMode (bool lcd);
    bool isLcdView() const noexcept { return lcdView; }

    /** Stores the 0-based number; the index label shows number + 1. */
    void setSwitchNumber (juce::uint16 number);
    juce::uint16 getSwitchNumber() const noexcept { return switchNumber; }

    /** The text of the tap half's label (tap) or the hold half's, in the LCD view. */
    void setLcdText (const juce::String& newText, bool tap);

    /** The category text of the tap or hold half, in the Functions view. */
    void setCategoryText (const juce::String& newText, bool tap);

    /** The function text of the tap or hold half, in the Functions view. */
    void setFunctionText (const juce::String& newText, bool tap);

    /** The override text, in both views. */
    void setOverrideText (const juce::String& newText);

    /** Shows a copy of the drawing as the LED ring when one is given and the name differs from
        the current picture's. */
    void setRingImage (const juce::String& name, const juce::Drawable* drawable);
    const juce::String& getRingImageName() const noexcept { return ringImage.name; }

    /** Starts (clearing the counters) or stops the 100 ms blink timer; the same value again
        does nothing. The frame blinks only while the button is toggled on. */
    void setBlinking (bool on);
    bool isBlinking() const noexcept { return blinking; }
    bool isBlinkOn() const noexcept { return blinkOn; }

    void setDragListener (DragListener* listener) noexcept { dragListener = listener; }

    /** The mode whose cursor shows while this switch is dragged; 0 when none. */
    juce::uint8 getShownDragMode() const noexcept { return dragMode; }

    const FootswitchStyle& getStyle() const noexcept { return style; }
    QELLabelComponent* getLabel (Label which) const noexcept;

    //==============================================================================
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void timerCallback() override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void applyScale (bool apply) override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void showViewLabels();

    ImageDepot* imageDepot = nullptr;
    DragListener* dragListener = nullptr;
    FootswitchStyle style;
    juce::uint16 switchNumber = 0;
    bool lcdView = true;
    bool blinking = false, blinkOn = false;
    int blinkPhase = 0, blinkCycle = 0;
    std::unique_ptr<QELLabelComponent> tagTap, tagHold, labelTapCategory, labelTapFunction, labelHoldCategory,
        labelHoldFunction, labelOverride, labelTap, labelHold;
    SwitchRingImage ringImage;
    std::unique_ptr<QELLabelComponent> labelIndex;
    juce::uint8 dragMode = noDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FootswitchCtrl)
};
