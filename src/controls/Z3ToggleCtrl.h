#pragma once

#include "widgets/ModifierGlyph.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

/** The skin record of one toggle style of "GenericControls", read by readZ3ToggleCtrlProperties(). */
struct Z3ToggleCtrlProperties
{
    juce::Rectangle<int> bounds;
    DrawableButtonProperties svgButton;
    LabelStyle label;
    ModifierGlyphStyle modifier;
};

/** Resets the record; with both a skin and an element reads "bounds" and the "Widget" children
    "svgButton", "label" and "modifier". */
void readZ3ToggleCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3ToggleCtrlProperties& props);

/**
    An on/off control of the editor pages: an image toggle button with a caption beside it and the
    modifier glyph. A click flips the button and reports ParamChangeKind::discreteChange; the owner
    reads the state with getToggleState(). Device values show through showDeviceValue(): any value
    other than 0 is on.

    Its accessible title is its own: the parameter name without line breaks, ": On" or ": Off",
    and the modifier state while one is attached, refreshed whenever a value or state is set.
    While disabled (itself or a parent) it is drawn at the parameter's disabled alpha.
*/
class Z3ToggleCtrl : public juce::Component,
                     public juce::Button::Listener,
                     public QELEffectParam_Impl,
                     public QELResizableComponent
{
public:
    Z3ToggleCtrl();
    ~Z3ToggleCtrl() override;

    static std::unique_ptr<Z3ToggleCtrl> create (const Z3ToggleCtrlProperties& props);

    /** Replaces the button with one of the record: it toggles on each click, takes left clicks
        only, wants no focus and has transparent backgrounds. */
    void setButton (const DrawableButtonProperties& props);
    void setLabelStyle (const LabelStyle& style);
    void setModifierStyle (const ModifierGlyphStyle& style);

    /** Sets the button's state without notification and refreshes the accessible title. */
    void setToggleState (bool on);
    bool getToggleState() const;

    /** The state as a normalised value, 0 or 1. */
    SentValue getSentValue() const override { return { getToggleState() ? 1.0f : 0.0f, true }; }

    /** Sets the accessible title from the name, the state and the modifier. */
    void updateToggleTitle();

    QELDrawableButton* getButton() const noexcept { return button.get(); }
    QELLabelComponent* getLabel() const noexcept { return label.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void buttonClicked (juce::Button* clicked) override;
    void applyScale (bool apply) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    juce::Component* getCaptionComponent() override { return label.get(); }
    void modifierActiveChanged() override { repaint(); }
    void modifierAssignableChanged() override { repaint(); }

    /** Passes the input-enabled flag on to the button. */
    void editEnabledChanged() override;

    /** Shows the parameter name in the caption. */
    void refreshDisplay() override;

private:
    std::unique_ptr<QELDrawableButton> button;
    std::unique_ptr<QELLabelComponent> label;
    ModifierGlyphStyle modifierStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3ToggleCtrl)
};
