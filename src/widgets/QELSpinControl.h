#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    A box for whole numbers: a text field with a small increment button above a decrement
    button at its right.

    The control can be inactive. Then the field and the buttons are disabled and transparent
    overlays catch mouse presses: a press activates the control, acts as the part pressed (the
    field takes the keyboard focus, an arrow steps) and broadcasts a change with the key-change
    flag 0. Return or Escape in the field broadcast with the flag 1, so that an owner can tell a
    key confirmation from a turn to the control. Change messages are asynchronous.

    The control never clamps what the user types: the owner reads the number with getValue()
    and checks it against getMinimum() and getMaximum(). Stepping moves by one and does not bring
    a value that is outside the range back into it.

    Its parts, with W the editor width (the given width minus 2): the field (0, 0, W, 27), the
    increment button (W, 0, 24, 14) and the decrement button (W, 14, 24, 14); the owner gives the
    control its bounds.
*/
class QELSpinControl final : public juce::Component,
                             public juce::ChangeBroadcaster,
                             private juce::TextEditor::Listener,
                             private juce::Button::Listener,
                             private juce::KeyListener
{
public:
    static constexpr int editorHeight = 27, buttonWidth = 24, buttonHeight = 14;

    /** The key-change flag's values. */
    enum KeyChange
    {
        noChangeYet = -1,  ///< nothing has been broadcast yet
        overlayPressed = 0, ///< a mouse press on an overlay activated the control
        keyConfirmed = 1    ///< Return or Escape in the field
    };

    /** Builds the parts and ends inactive, showing the initial value. The buttons exist only
        with a skin; their images are the skin's "plus.png", "plus-down.png", "minus.png" and
        "minus-down.png" (its fallback image for one it lacks). Only the allowed characters can
        be typed. */
    QELSpinControl (const SkinManager* skin, int width, int minimum, int maximum, int stepSetting, int initialValue,
                    const juce::String& allowedCharacters);
    ~QELSpinControl() override;

    /** The field's number (its leading digits), or -1 when the field is empty. */
    int getValue() const;

    /** Shows the number without a text-change notification; the range is not applied. */
    void setValue (int newValue);

    /** One up, unless the value is at or above the maximum; an empty field counts as
        minimum - 1, so it shows the minimum. */
    void increment();

    /** One down, unless the value is at or below the minimum; an empty field counts as
        minimum + 1, so it shows the minimum. */
    void decrement();

    /** Enables the field and the buttons and hides the overlays, or the reverse. Turning
        inactive keeps the field's number, or shows the kept number clamped into the range when
        the field is empty. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** Sets the range; the step setting becomes 1. */
    void setRange (int newMinimum, int newMaximum);
    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getStepSetting() const noexcept { return stepSetting; }

    /** Gives the field the keyboard focus. */
    void focusEditor();

    /** What caused the last change message (see KeyChange). */
    int getKeyChangeFlag() const noexcept { return keyChangeFlag; }

    /** The parts, for the owner's layout checks and tests. */
    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::ImageButton* getIncrementButton() noexcept { return incrementButton.get(); }
    juce::ImageButton* getDecrementButton() noexcept { return decrementButton.get(); }
    juce::Label& getEditorOverlay() noexcept { return editorOverlay; }
    juce::Label& getIncrementOverlay() noexcept { return incrementOverlay; }
    juce::Label& getDecrementOverlay() noexcept { return decrementOverlay; }

    /** Acts only on presses on an overlay. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Up, number-pad plus or '+' increment; down, number-pad minus or '-' decrement. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The field's text takes the text colour of the look it now has (a text editor keeps the
        colour its text was typed in). */
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    std::unique_ptr<juce::ImageButton> makeButton (const SkinManager& skin, const juce::String& name,
                                                   const juce::String& image, const juce::String& downImage, int y);
    void broadcast (KeyChange cause);

    std::unique_ptr<juce::ImageButton> incrementButton, decrementButton;
    juce::TextEditor editor { "Spin Control Text Editor" };
    juce::Label editorOverlay { "Spin Control Text Editor Overlay" };
    juce::Label incrementOverlay { "Spin Control Increment Button Overlay" };
    juce::Label decrementOverlay { "Spin Control Increment Button Overlay" };
    const int editorWidth;
    int minimum, maximum;
    int stepSetting;
    int rememberedValue;
    int keyChangeFlag = noChangeYet;
    const juce::String allowedCharacters;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE (QELSpinControl)
};
