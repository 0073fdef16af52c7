/*
 * Edits a whole number whose live copy is the text of the editor: a step parses that text, changes
 * it by one and writes it back. The buttons, the keys and a press on an arrow overlay all end in
 * increment() or decrement(). setActive() swaps between the enabled parts and the overlays that
 * catch presses, and keeps rememberedValue for a field left empty. Owners hear of overlay presses
 * and of Return or Escape through broadcast(); other steps and typing send nothing, so the number
 * has to be read with getValue().
 */
#include "widgets/QELSpinControl.h"

#include "skin/SkinManager.h"

namespace
{
constexpr int firstRepeatMs = 300, repeatMs = 100;

/** The field's number: its leading digits, or the given number when it is empty. */
int numberOf (const juce::String& text, int whenEmpty)
{
    // Only an empty text takes the substitute; "12ab" gives 12, and text without a leading number
    // gives 0.
    return text.isEmpty() ? whenEmpty : text.getIntValue();
}
} // namespace

// With a width of 60 the field takes 58 and the buttons reach from 58 to 82, so the control's
// bounds have to be wider than the given width.
QELSpinControl::QELSpinControl (const SkinManager* skin, int width, int minimumToUse, int maximumToUse,
                                int stepSettingToUse, int initialValueToUse, const juce::String& allowedCharactersToUse)
    : editorWidth (width - 2),
      minimum (minimumToUse),
      maximum (maximumToUse),
      stepSetting (stepSettingToUse),
      rememberedValue (initialValueToUse),
      allowedCharacters (allowedCharactersToUse)
{
    editor.setBounds (0, 0, editorWidth, editorHeight);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffd3d3d3));
    editor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (-1, allowedCharacters), true);
    editor.addListener (this);
    // Key listeners are asked before the editor itself, so '+' and '-' step the number instead of
    // being typed.
    editor.addKeyListener (this);
    addAndMakeVisible (editor);
    setValue (initialValueToUse);

    if (skin != nullptr)
    {
        incrementButton = makeButton (*skin, "Increment Button", "plus.png", "plus-down.png", 0);
        decrementButton = makeButton (*skin, "Decrement Button", "minus.png", "minus-down.png", buttonHeight);
    }

    // Later children lie on top: a press where the two button overlays meet decrements.
    const std::pair<juce::Label*, juce::Rectangle<int>> overlays[] = {
        { &editorOverlay, { 0, 0, editorWidth, editorHeight } },
        { &incrementOverlay, { editorWidth, 0, buttonWidth, editorHeight } },
        { &decrementOverlay, { editorWidth, buttonHeight, buttonWidth, editorHeight } },
    };

    for (const auto& [overlay, bounds] : overlays)
    {
        overlay->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        overlay->setBounds (bounds);
        overlay->addMouseListener (this, false);
        addChildComponent (*overlay);
    }

    // Comes last because it needs the buttons and overlays in place: the overlays were added
    // hidden and appear here, and rememberedValue becomes the number just shown.
    setActive (false);
}

QELSpinControl::~QELSpinControl()
{
    editor.removeKeyListener (this);
    editor.removeListener (this);
}

std::unique_ptr<juce::ImageButton> QELSpinControl::makeButton (const SkinManager& skin, const juce::String& name,
                                                               const juce::String& image, const juce::String& downImage,
                                                               int y)
{
    auto button = std::make_unique<juce::ImageButton> (name);
    const auto normal = skin.getImage (image), down = skin.getImage (downImage);
    const auto clear = juce::Colours::transparentBlack;
    button->setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, down, 1.0f, clear);
    button->setRepeatSpeed (firstRepeatMs, repeatMs, 0);
    button->setBounds (editorWidth, y, buttonWidth, buttonHeight);
    button->addListener (this);
    button->addKeyListener (this);
    addAndMakeVisible (*button);
    return button;
}

//==============================================================================
int QELSpinControl::getValue() const
{
    return numberOf (editor.getText(), -1);
}

void QELSpinControl::setValue (int newValue)
{
    editor.setText (juce::String (newValue), false);
}

void QELSpinControl::increment()
{
    // With a minimum of 5 an empty field counts as 4 and steps to 5. A value below the range also
    // moves by just one, from 2 to 3.
    const auto value = numberOf (editor.getText(), minimum - 1);

    if (value < maximum)
        setValue (value + 1);
}

void QELSpinControl::decrement()
{
    const auto value = numberOf (editor.getText(), minimum + 1);

    if (value > minimum)
        setValue (value - 1);
}

void QELSpinControl::setActive (bool shouldBeActive)
{
    active = shouldBeActive;

    for (auto* part : { static_cast<juce::Component*> (&editor), static_cast<juce::Component*> (incrementButton.get()),
                        static_cast<juce::Component*> (decrementButton.get()) })
        if (part != nullptr)
            part->setEnabled (active);

    for (auto* overlay : { &editorOverlay, &incrementOverlay, &decrementOverlay })
        overlay->setVisible (! active);

    if (active)
        return;

    // With a kept 20 and a range since changed to 1..16, an empty field shows 16. jlimit() needs a
    // minimum that is not above the maximum.
    if (editor.isEmpty())
    {
        rememberedValue = juce::jlimit (minimum, maximum, rememberedValue);
        setValue (rememberedValue);
    }
    else
    {
        rememberedValue = getValue();
    }
}

// The shown number and rememberedValue stay as they are, so an owner that narrows the range has to
// check the field itself.
void QELSpinControl::setRange (int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    stepSetting = 1;
}

void QELSpinControl::focusEditor()
{
    editor.grabKeyboardFocus();
}

//==============================================================================
void QELSpinControl::mouseDown (const juce::MouseEvent& event)
{
    // The control hears its own presses as well as those of the overlays it listens to;
    // eventComponent tells them apart.
    const auto* pressed = event.eventComponent;

    if (pressed != &editorOverlay && pressed != &incrementOverlay && pressed != &decrementOverlay)
        return;

    // Has to come first: a disabled editor cannot take the keyboard focus, and hiding the overlays
    // lets the next press reach the real parts.
    setActive (true);

    if (pressed == &editorOverlay)
        focusEditor();
    else if (pressed == &incrementOverlay)
        increment();
    else
        decrement();

    broadcast (overlayPressed);
}

bool QELSpinControl::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::numberPadAdd || character == '+')
    {
        increment();
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::numberPadSubtract || character == '-')
    {
        decrement();
        return true;
    }

    return false;
}

bool QELSpinControl::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

void QELSpinControl::lookAndFeelChanged()
{
    editor.applyColourToAllText (editor.findColour (juce::TextEditor::textColourId), true);
}

void QELSpinControl::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void QELSpinControl::buttonClicked (juce::Button* button)
{
    if (button == incrementButton.get())
        increment();
    else if (button == decrementButton.get())
        decrement();
}

void QELSpinControl::textEditorReturnKeyPressed (juce::TextEditor&)
{
    broadcast (keyConfirmed);
}

// Escape confirms just as Return does; the earlier number is not put back.
void QELSpinControl::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    broadcast (keyConfirmed);
}

void QELSpinControl::broadcast (KeyChange cause)
{
    // Set before the message goes out, because listeners read it later; broadcasts still pending
    // merge into one callback, which sees the last cause.
    keyChangeFlag = cause;
    sendChangeMessage();
}
