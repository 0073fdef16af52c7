#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/** The text of a toggle button: where and how it is drawn, in one colour or by state. */
struct ToggleLabel
{
    juce::Rectangle<int> area;
    int justification = juce::Justification::centred;
    juce::Font font;
    juce::Colour colour { 0xFF000000 };
    float height = 12.0f;
    juce::String text;
    bool useStateColours = false;
    juce::Colour normalColour { 0xFF000000 }, overColour { 0xFF000000 }, downColour { 0xFF000000 },
        onColour { 0xFF000000 };
};

/**
    The image toggle of the widget library: an off and an on image drawn in the button area, and
    a label that can change colour with the mouse and the toggle state.

    It is a parameter control. A left press inside the button area, Up (while off), Down (while
    on), Return and Space flip it at once and report ParamChangeKind::discreteChange; a second
    click of a double click with the reset keys held reports doubleClick instead; a right click
    or M (without Ctrl) reports openModifier when the parameter can carry a modifier; gaining
    focus by click or tab reports click. Change messages are asynchronous, with data 0.
    setToggleState() and showDeviceValue() change the state without a report.
*/
class QELToggleButton : public juce::Component,
                        public juce::SettableTooltipClient,
                        public QELEffectParam_Impl,
                        public QELResizableComponent
{
public:
    /** A button on the bounds, or, when they are empty, at (0, 0) in the off image's size (none
        without one). The images are drawn at (imageX, imageY) in the off image's size, else the
        on image's, else the button's. */
    QELToggleButton (juce::Rectangle<int> bounds, int imageX, int imageY, const juce::Image& offImage,
                     const juce::Image& onImage);
    ~QELToggleButton() override;

    /** A new button from the element's attributes ("ctrlBounds", "positionBtnX", "positionBtnY",
        "imageOff", "imageOn", the label attributes, which count only with "labelFont", and the
        four "labelFontColor..." state colours); it wants keyboard focus. None without a skin or
        an element; the caller owns it. */
    static std::unique_ptr<QELToggleButton> createFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    //==============================================================================
    /** Sets the label; an area width or height of 0 takes the button's, and a null font keeps
        the current one. */
    void setLabel (juce::Rectangle<int> area, int justification, const juce::Font* font, juce::Colour colour,
                   float height, const juce::String& text);

    /** Colours the label by state (down, then over, then on, else normal) from now on. */
    void setLabelStateColours (juce::Colour normal, juce::Colour over, juce::Colour down, juce::Colour on);

    /** The label's colour when it is not coloured by state. */
    void setTextColour (juce::Colour colour);

    /** The colour the label is drawn in now. */
    juce::Colour getLabelColour() const;

    const ToggleLabel& getLabel() const noexcept { return label; }

    /** Changes the state without reporting it. */
    void setToggleState (bool shouldBeOn);
    bool getToggleState() const noexcept { return on; }

    /** Space no longer toggles; the arrow keys and Return still do. */
    void disableSpaceKey() noexcept { spaceKey = false; }

    juce::Rectangle<int> getButtonArea() const noexcept { return buttonArea; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    //==============================================================================
    /** 1 when on, else 0. */
    juce::uint16 getValue() const override { return on ? 1 : 0; }
    float getFloatValue() const override { return on ? 1.0f : 0.0f; }

    /** Shows the device's value: on for any value but 0. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    /** True when the event lies on the label. */
    bool isOnDragHandle (const juce::MouseEvent& event) override;

    void modifierActiveChanged() override;
    void modifierAssignableChanged() override;

    /** The label shows the parameter name. */
    void refreshDisplay() override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void setOver (bool isOver);
    void setDown (bool isDown);
    void flip();

    ToggleLabel label;
    bool over = false, down = false, on = false;
    juce::Rectangle<int> buttonArea;
    juce::Image imageOff, imageOn;
    bool arrowKeys = true, spaceKey = true, returnKey = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELToggleButton)
};
