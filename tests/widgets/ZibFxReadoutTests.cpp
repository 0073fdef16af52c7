/*
 * Exercises a text readout with an inline editor, and a level meter. Most readout tests turn a
 * string of skin attributes into a property record, build the readout from it, call its event
 * handlers directly and then look at the text, the announced change kinds or the painted pixels.
 * clickOpen() and press() pump the message queue, so the place where a recorder is made decides
 * what it sees: made after clickOpen(), it misses the click. The meter tests feed in a level by
 * reference and check how it falls, is amplified and is drawn.
 */
#include "support/WidgetTesting.h"
#include "widgets/ZibFxMeter.h"
#include "widgets/ZibFxReadout.h"

using namespace WidgetTesting;

namespace
{
// The two stroke colours repeat the strokeColor and strokeColorFocus values in the hover test's
// attribute strings, so they have to change together.
const juce::Colour white (0xffffffff), stroke (0xffff0000), strokeOver (0xff00ff00);

class ZibFxReadoutTest : public BuiltInSkinTest
{
protected:
    // Starts from a default record, so an attribute that is left out ends up with either that
    // default or the value readSkinProps() puts in its place.
    static ZibFxReadoutProperties read (const juce::String& attributes)
    {
        ZibFxReadoutProperties props;
        auto element = widgetElement (attributes);
        ZibFxReadout::readSkinProps (&skin(), element.get(), props);
        return props;
    }

    /** A visible readout, 24 high, with white 16 px text, left-justified. */
    static std::unique_ptr<ZibFxReadout> create (const juce::String& extraAttributes = {}, int width = 100)
    {
        auto readout = ZibFxReadout::createFromProps (
            read ("bounds=\"0,0," + juce::String (width) + ",24\" font=\"" + regularFont
                  + "\" fontSize=\"16\" fontColor=\"FFFFFFFF\" textJustify=\"centredLeft\" " + extraAttributes));
        readout->setVisible (true);
        return readout;
    }

    /** Opens the editor with a click and handles the click's announcement. */
    static juce::TextEditor& clickOpen (ZibFxReadout& readout)
    {
        readout.mouseDown (mouseEventIn (readout));
        pumpMessages();
        auto* editor = readout.getEditorLabel().getCurrentTextEditor();
        EXPECT_NE (editor, nullptr);
        // The label owns this editor and deletes it when editing ends, so the reference must not
        // be used once the editor has closed. A test that reopens the editor has to take a new
        // one.
        return *editor;
    }

    // Hands the key straight to the editor, so keyboard focus is not needed, and pumps messages so
    // that the caller can check a recorder right away. Return and Escape close the editor, after
    // which the caller's reference to it is dead.
    static void press (juce::TextEditor& editor, int keyCode)
    {
        editor.keyPressed (juce::KeyPress (keyCode));
        pumpMessages();
    }
};
} // namespace

TEST_F (ZibFxReadoutTest, ZeroSizeWithABackgroundImageTakesTheImageSize)
{
    const auto image = skin().getImage ("png/dialog/icon_stop.png");
    ZibFxReadout readout (5, 6, 0, 0, "value", image, nullptr, 12.0f, white, juce::Justification::centred, {});

    const juce::Rectangle<int> imageSize (0, 0, image.getWidth(), image.getHeight());
    EXPECT_EQ (readout.getBounds(), imageSize.withPosition (5, 6));
    EXPECT_EQ (readout.getTextRect(), imageSize);
    EXPECT_EQ (readout.getLabelBounds(), imageSize);
    EXPECT_EQ (readout.getEditorLabel().getBounds(), imageSize);
    EXPECT_FALSE (readout.getEditorLabel().isVisible());

    // A zero width and height in the text rectangle stand for the readout's own 60 x 20, while the
    // offset (2, 3) is kept. The result is not clipped: it reaches to (62, 23), past the readout's
    // edge.
    ZibFxReadout sized (0, 0, 60, 20, "value", image, nullptr, 12.0f, white, juce::Justification::centred, { 2, 3, 0, 0 });
    EXPECT_EQ (sized.getTextRect(), juce::Rectangle<int> (2, 3, 60, 20));
}

TEST_F (ZibFxReadoutTest, ReadsItsRecordFromASkinElement)
{
    auto props = read (juce::String ("bounds=\"1,2,56,20\" backgroundColor=\"qelYellow\" font=\"") + boldFont
                       + "\" fontSize=\"13\" textJustify=\"centred\" fontColor=\"FFE0E3E6\" textRect=\"2,0,52,20\" "
                         "strokeWidth=\"1.5\" strokeColor=\"FF5A5E64\" toolTip=\"Tip\" editable=\"0\" useAlpha=\"1\" "
                         "alpha=\"0.5f\" input_restrictions_length=\"4\"");

    EXPECT_EQ (props.bounds, juce::Rectangle<int> (1, 2, 56, 20));
    EXPECT_EQ (props.backgroundColor, juce::Colour (0xffffbc00));
    EXPECT_EQ (props.font.getTypefacePtr(), skin().getTypeface (boldFont));
    EXPECT_EQ (props.fontSize, 13.0f);
    EXPECT_EQ (props.textJustify, juce::Justification::centred);
    // The element has no attribute for this, so the 1 comes from readSkinProps(); the unread
    // record below still holds 0.
    EXPECT_EQ (props.minHorzScaling, 1.0f);
    EXPECT_EQ (props.strokeWidth, 1.5f);
    EXPECT_EQ (props.strokeColorFocus, props.strokeColor) << "no strokeColorFocus: the hover border keeps strokeColor";
    EXPECT_FALSE (props.editable);
    EXPECT_EQ (props.alpha, 0.5f) << "a trailing letter is ignored";
    EXPECT_TRUE (props.hasInputRestrictions);
    EXPECT_EQ (props.inputMaxLength, 4);
    // The length attribute alone is enough to turn the restrictions on and to fill in a set of 95
    // allowed characters.
    EXPECT_EQ (props.allowedCharacters.length(), 95);

    // Without a skin the reader leaves the record with its defaults, even though the element
    // carries bounds.
    ZibFxReadoutProperties unread;
    auto element = widgetElement ("bounds=\"1,2,3,4\"");
    ZibFxReadout::readSkinProps (nullptr, element.get(), unread);
    EXPECT_EQ (unread.bounds, juce::Rectangle<int>());
    EXPECT_TRUE (unread.editable);
    EXPECT_EQ (unread.minHorzScaling, 0.0f);

    // The built-in styles build readouts.
    for (auto* name : { "readoutValueFloat", "readoutValueInt", "readoutMidiBlock" })
    {
        ZibFxReadoutProperties builtIn;
        ZibFxReadout::readSkinProps (&skin(), findWidget ("GenericControls", name), builtIn);
        EXPECT_GT (builtIn.bounds.getWidth(), 0) << name;
        EXPECT_TRUE (builtIn.hasInputRestrictions) << name;
        EXPECT_EQ (builtIn.font.getTypefacePtr(), skin().getTypeface (regularFont)) << name;
    }
}

TEST_F (ZibFxReadoutTest, HoverBorderUsesStrokeColorWithoutAFocusColour)
{
    auto plain = create ("strokeWidth=\"2\" strokeColor=\"FFFF0000\"");
    auto focused = create ("strokeWidth=\"2\" strokeColor=\"FFFF0000\" strokeColorFocus=\"FF00FF00\"");

    for (auto* readout : { plain.get(), focused.get() })
        readout->mouseEnter (mouseEventIn (*readout));

    // Pixel (50, 0) lies halfway along the top edge, inside the 2 pixel border.
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*plain), 50, 0), stroke));
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*focused), 50, 0), strokeOver));

    // No mouseExit is sent, so the pointer still counts as being over the readout, and it is the
    // disabled state alone that brings back the plain border.
    focused->setEnabled (false);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*focused), 50, 0), stroke)) << "a disabled readout shows no hover";
}

TEST_F (ZibFxReadoutTest, DisabledReadoutShowsTheValueTextAtItsAlphaOnlyWithUseAlpha)
{
    auto plain = create ("alpha=\"0.5\"");
    auto withAlpha = create ("useAlpha=\"1\" alpha=\"0.5\"");
    const juce::Rectangle<int> textArea (0, 0, 100, 24);

    for (auto* readout : { plain.get(), withAlpha.get() })
    {
        readout->setValueText ("88");
        readout->setEnabled (false);
    }

    // Half of 255 is 127.5, hence 128 with a small tolerance. Without useAlpha the same alpha
    // attribute leaves the disabled text opaque.
    EXPECT_GT (maxAlpha (paintToImage (*plain), textArea), 250);
    EXPECT_NEAR (maxAlpha (paintToImage (*withAlpha), textArea), 128, 3);

    // A disabled text replaces the value text while disabled.
    const auto valueInk = inkBounds (paintToImage (*plain), juce::Colours::transparentBlack);
    plain->setDisabledText ("--------");
    EXPECT_GT (inkBounds (paintToImage (*plain), juce::Colours::transparentBlack).getWidth(), valueInk.getWidth());
}

TEST_F (ZibFxReadoutTest, EnabledTextIsOpaqueWhateverTheSkinColoursAlpha)
{
    auto readout = create ("fontColor=\"40FFFFFF\"");
    readout->setValueText ("88");
    EXPECT_GT (maxAlpha (paintToImage (*readout), readout->getLocalBounds()), 250);
}

TEST_F (ZibFxReadoutTest, UnitsAreAddedOrRemoved)
{
    // A unit is appended after a space unless the value already ends in it, and an empty value
    // stays empty instead of showing a lone unit. SAMPLES goes the other way and is taken off the
    // value.
    const struct
    {
        const char* units;
        const char* value;
        const char* shown;
    } cases[] = {
        { "SAMPLES", "256 SAMPLES", "256" }, { "ms", "12.0", "12.0 ms" }, { "ms", "12.0 ms", "12.0 ms" },
        { "", "5", "5" },                    { "bpm", "120", "120 bpm" }, { "dB", "", "" },
    };

    for (auto& c : cases)
    {
        auto readout = create();
        readout->setUnitsText (c.units);
        readout->setValueText (c.value);
        EXPECT_EQ (readout->getValueText(), juce::String (c.shown)) << c.units << " " << c.value;
    }

    // One readout goes through all three texts because the flag carries over from one to the next:
    // SAMPLES sets it, bpm leaves it set and the empty text clears it.
    auto readout = create();
    readout->setUnitsText ("SAMPLES");
    EXPECT_EQ (readout->getUnitsId(), 14);
    EXPECT_TRUE (readout->isUnitsInText());
    readout->setUnitsText ("bpm");
    EXPECT_EQ (readout->getUnitsText(), "bpm");
    EXPECT_TRUE (readout->isUnitsInText()) << "a text outside the units table runs no hook";
    readout->setUnitsText ({});
    EXPECT_FALSE (readout->isUnitsInText());
}

TEST_F (ZibFxReadoutTest, ClickOpensTheEditorOnTheNumberAlone)
{
    auto readout = create();
    // Made before the click, so the click's own announcement is recorded too.
    ChangeRecorder<ZibFxReadout> owner (*readout);
    readout->setUnitsText ("ms");
    readout->setValueText ("12.0");

    auto& editor = clickOpen (*readout);
    EXPECT_TRUE (readout->isEditing());
    EXPECT_TRUE (readout->isTextEntryActive());
    // The readout itself shows "12.0 ms" at this point; the editor gets the number without the
    // unit, so the user does not have to type around it.
    EXPECT_EQ (editor.getText(), "12.0");
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::click });

    readout->setValueText ("99.0");
    EXPECT_EQ (readout->getValueText(), "12.0 ms") << "a value pushed while editing is ignored";

    readout->hideTextEditor();
}

TEST_F (ZibFxReadoutTest, ClickDoesNothingWhenNotEditable)
{
    // Three separate switches block the click: the skin's editable attribute, the component's
    // enabled state and setEditEnabled(). Only this first readout has a recorder; the other two
    // are judged by isEditing().
    auto readout = create ("editable=\"0\"");
    ChangeRecorder<ZibFxReadout> owner (*readout);
    readout->mouseDown (mouseEventIn (*readout));

    auto disabled = create();
    disabled->setEnabled (false);
    disabled->mouseDown (mouseEventIn (*disabled));

    auto editOff = create();
    editOff->setEditEnabled (false);
    editOff->mouseDown (mouseEventIn (*editOff));

    pumpMessages();
    EXPECT_FALSE (readout->isEditing());
    EXPECT_FALSE (disabled->isEditing());
    EXPECT_FALSE (editOff->isEditing());
    EXPECT_EQ (owner.calls, 0);
}

TEST_F (ZibFxReadoutTest, ReturnOnAnUnchangedTextCommitsItOnce)
{
    auto readout = create();
    readout->setValueText ("7");
    auto& editor = clickOpen (*readout);
    ChangeRecorder<ZibFxReadout> owner (*readout);

    // A juce::Label by itself reports an edit when the text has changed, so Return on an untouched
    // text needs handling of its own in the readout. The comparison with a one-element list also
    // rules out a second announcement.
    press (editor, juce::KeyPress::returnKey);
    EXPECT_FALSE (readout->isEditing());
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_EQ (readout->getEnteredText(), "7");

    juce::String display;
    readout->getDisplayText (display);
    EXPECT_EQ (display, "7");
}

TEST_F (ZibFxReadoutTest, ReturnOnAChangedTextCommitsIt)
{
    auto readout = create();
    readout->setUnitsText ("ms");
    readout->setValueText ("12.0");
    auto& editor = clickOpen (*readout);
    ChangeRecorder<ZibFxReadout> owner (*readout);

    // The number is typed without its unit; the commit adds "ms" back for display, while
    // getFloatValue() returns the bare 13.5.
    editor.setText ("13.5", false);
    press (editor, juce::KeyPress::returnKey);
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_EQ (readout->getValueText(), "13.5 ms");
    EXPECT_EQ (readout->getFloatValue(), 13.5f);
}

TEST_F (ZibFxReadoutTest, EscapeAnnouncesKindZeroAndCommitsNothing)
{
    auto readout = create();
    readout->setValueText ("7");
    // Differs from both the shown "7" and the typed "8", so a commit of either would show up as a
    // changed entered text.
    readout->setEnteredText ("6");
    auto& editor = clickOpen (*readout);
    ChangeRecorder<ZibFxReadout> owner (*readout);

    editor.setText ("8", false);
    press (editor, juce::KeyPress::escapeKey);
    EXPECT_FALSE (readout->isEditing());
    EXPECT_EQ (owner.kinds, std::vector<int> { 0 });
    EXPECT_EQ (readout->getValueText(), "7");
    EXPECT_EQ (readout->getEnteredText(), "6");

    // Escape on an unchanged text commits nothing either.
    auto& again = clickOpen (*readout);
    // Reopening the editor added a click to the recorder; it is dropped so that the kinds below
    // belong to the Escape alone.
    owner.kinds.clear();
    press (again, juce::KeyPress::escapeKey);
    EXPECT_EQ (owner.kinds, std::vector<int> { 0 });
}

TEST_F (ZibFxReadoutTest, NumericInputClampsAndRefusesLetters)
{
    // The range is 0 to 10 and the old value is "5". "25" is clamped to "10" and "2.50" is
    // rewritten as "2.5", and both are announced. "-3" is refused rather than clamped to 0; like
    // the letters, the second decimal point and the empty text, it leaves "5" in place without an
    // announcement.
    const struct
    {
        const char* typed;
        const char* shown;
        bool announced;
    } cases[] = { { "25", "10", true }, { "-3", "5", false }, { "2.50", "2.5", true },
                  { "abc", "5", false }, { "1.2.3", "5", false }, { "", "5", false } };

    for (auto& c : cases)
    {
        auto readout = create();
        readout->setNumericInput (true, false, true, 0.0f, 10.0f);
        readout->setValueText ("5");
        auto& editor = clickOpen (*readout);
        ChangeRecorder<ZibFxReadout> owner (*readout);

        editor.setText (c.typed, false);
        press (editor, juce::KeyPress::returnKey);
        EXPECT_EQ (readout->getValueText(), juce::String (c.shown)) << c.typed;
        EXPECT_EQ (owner.calls, c.announced ? 1 : 0) << c.typed;
    }
}

TEST_F (ZibFxReadoutTest, SanitisingNumericText)
{
    auto readout = create();
    juce::String text ("anything");
    EXPECT_TRUE (readout->sanitiseNumericText (text)) << "numeric input is off";

    // The first argument now refuses fractions and the second lets negative numbers through, the
    // reverse of the setting in the test above. So "-9" is clamped to "-5", while "4.5" is refused
    // although it lies within the range.
    readout->setNumericInput (false, true, true, -5.0f, 5.0f);
    const struct
    {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = { { "-9", true, "-5" }, { "+3", true, "3" }, { "4.5", false, "4.5" }, { "x1", false, "x1" } };

    // The text is passed by reference: an accepted one is rewritten in place, such as "+3" to "3",
    // and a refused one is left as it was.
    for (auto& c : cases)
    {
        juce::String value (c.in);
        EXPECT_EQ (readout->sanitiseNumericText (value), c.ok) << c.in;
        EXPECT_EQ (value, juce::String (c.out)) << c.in;
    }
}

TEST_F (ZibFxReadoutTest, OverLongTypedTextIsRefusedByTheEditor)
{
    auto readout = ZibFxReadout::createFromProps (
        read (juce::String ("bounds=\"0,0,56,20\" font=\"") + regularFont + "\" input_restrictions_length=\"4\""));
    readout->setVisible (true);
    auto& editor = clickOpen (*readout);
    // insertTextAtCaret() runs the editor's input filter as typing does. setText() does not, so it
    // could not show the limit at work.
    editor.insertTextAtCaret ("123456");
    EXPECT_EQ (editor.getText(), "1234");

    readout->setInputRestrictions (2, "0123456789");
    // Emptied first because the length limit counts the text already there. From "9x87" the x is
    // dropped, leaving "987", and the limit of 2 cuts that to "98".
    editor.setText ({}, false);
    editor.insertTextAtCaret ("9x87");
    EXPECT_EQ (editor.getText(), "98") << "restrictions reach an open editor at once";
    readout->hideTextEditor();
}

TEST_F (ZibFxReadoutTest, CharacterMaskDrawsTheTailFainterRightAfterTheHead)
{
    const juce::String name ("Clean Rhythm 01");
    ASSERT_EQ (name.length(), 15);
    // The extra 20 pixels leave room for the whole name, so it need not be squeezed or cut and the
    // measured positions hold.
    auto readout = create ("useCharMask=\"1\" charMaskIndex=\"10\" charMaskAlpha=\"0.3\"",
                           textWidthRoundedUp (font (regularFont, 16.0f), name) + 20);
    readout->setValueText (name);

    // Mask index 10 splits the name into the head "Clean Rhyt" and the tail "hm 01".
    const auto headWidth = textWidth (font (regularFont, 16.0f), name.substring (0, 10));
    const auto image = paintToImage (*readout);
    const auto ink = inkBounds (image, juce::Colours::transparentBlack);

    // The margins of 1 and 2 pixels at the seam keep the smoothed glyph edges of one part out of
    // the other's measurement. The tail's strongest pixel should be 0.3 of 255, which is 76.5 or
    // about 77.
    EXPECT_GT (maxAlpha (image, { 0, 0, (int) headWidth - 1, 24 }), 250);
    EXPECT_NEAR (maxAlpha (image, { (int) headWidth + 2, 0, readout->getWidth(), 24 }), 77, 3);
    EXPECT_NEAR (ink.getRight(), textWidth (font (regularFont, 16.0f), name), 2.0f) << "the tail follows the head directly";
}

TEST_F (ZibFxReadoutTest, WheelStepsOnlyInAnOpenEditorWithWheelEditing)
{
    auto readout = create();
    readout->setValueText ("12");
    // With no editor open, the wheel neither changes the value nor opens one.
    readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (1.0f));
    EXPECT_FALSE (readout->isEditing());

    auto& editor = clickOpen (*readout);
    readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (1.0f));
    EXPECT_EQ (editor.getText(), "12") << "no wheel editing";

    readout->enableWheelEditing();
    // Each event moves the number by one whole step whatever its size, so -0.5 takes 12 to 11. A
    // delta of 0 counts as downwards, and with the wheel reversed a delta of 1 steps down as well.
    // The rows build on each other's result.
    const struct
    {
        float delta;
        bool reversed;
        const char* result;
    } steps[] = { { 1.0f, false, "13" }, { 0.0f, false, "12" }, { -0.5f, false, "11" }, { 1.0f, true, "10" } };

    for (auto& step : steps)
    {
        readout->setWheelReversed (step.reversed);
        readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (step.delta));
        EXPECT_EQ (editor.getText(), juce::String (step.result)) << step.delta;
    }

    readout->setWheelEnabled (false);
    readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (1.0f));
    EXPECT_EQ (editor.getText(), "10");
    readout->setWheelEnabled (true);

    readout->setNumericInput (true, false, true, 0.0f, 10.0f);
    // The loop above left the wheel reversed; without this line the step would go down to 9 and
    // not meet the upper limit.
    readout->setWheelReversed (false);
    readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (1.0f));
    EXPECT_EQ (editor.getText(), "10") << "clamped";

    // A text that is not a number gives no starting point for a step, so the wheel leaves it
    // alone.
    editor.setText ("ten", false);
    readout->mouseWheelMove (mouseEventIn (*readout), wheelDelta (1.0f));
    EXPECT_EQ (editor.getText(), "ten");

    readout->hideTextEditor();
}

TEST_F (ZibFxReadoutTest, HideTextEditorDropsAChangedTextAndCommitsAnUnchangedOne)
{
    auto readout = create();
    readout->setValueText ("7");
    auto& editor = clickOpen (*readout);
    ChangeRecorder<ZibFxReadout> owner (*readout);

    editor.setText ("8", false);
    // The changed "8" is thrown away here, where Return would have committed it.
    readout->hideTextEditor();
    pumpMessages();
    EXPECT_FALSE (readout->isEditing());
    EXPECT_FALSE (readout->getEditorLabel().isVisible());
    EXPECT_EQ (readout->getValueText(), "7");
    EXPECT_EQ (owner.calls, 0);

    clickOpen (*readout);
    // Removes the click recorded by the reopening. The text is untouched this time, and closing
    // the editor through endTextEntry() then commits it.
    owner.kinds.clear();
    readout->endTextEntry();
    pumpMessages();
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_EQ (readout->getEnteredText(), "7");
}

TEST_F (ZibFxReadoutTest, AutoHideHidesTheReadoutWhenTheEditorCloses)
{
    auto readout = create();
    readout->setAutoHide (true);
    readout->setValueText ("1");
    auto& editor = clickOpen (*readout);
    // The readout has to stay visible while editing; auto-hide takes effect when the editor
    // closes.
    EXPECT_TRUE (readout->isVisible());

    press (editor, juce::KeyPress::returnKey);
    EXPECT_FALSE (readout->isVisible());
}

TEST_F (ZibFxReadoutTest, NothingReachesAListenerFromAReadoutDestroyedWhileEditing)
{
    // Counts visibility changes, which is how an auto-hide during destruction would show. It is
    // declared before the readout and so outlives it, and it takes itself off the listener list
    // when the readout is deleted.
    struct VisibilityWatch : public juce::ComponentListener
    {
        void componentVisibilityChanged (juce::Component&) override { ++changes; }
        void componentBeingDeleted (juce::Component& component) override { component.removeComponentListener (this); }
        int changes = 0;
    } watch;

    auto readout = create();
    readout->setAutoHide (true);
    readout->setValueText ("7");
    clickOpen (*readout);
    ChangeRecorder<ZibFxReadout> owner (*readout);
    readout->addComponentListener (&watch);

    // Closing the editor now would commit "7" again and hide the readout.
    owner.forget();
    readout.reset();
    // Gives anything still queued by the destruction a chance to arrive before the counts are
    // checked.
    pumpMessages();
    EXPECT_EQ (owner.calls, 0);
    EXPECT_EQ (watch.changes, 0);
}

TEST_F (ZibFxReadoutTest, FloatValueReadsTheNumberOfTheEnteredText)
{
    // The leading number is read and the text after it ignored, with the units flag on or off. A
    // text without a number gives 0.
    const struct
    {
        bool unitsInText;
        const char* entered;
        float value;
    } cases[] = { { true, "12.5 ms ", 12.5f }, { false, "12.5 ms", 12.5f }, { true, "-3 dB", -3.0f },
                  { true, "ms", 0.0f },        { false, "abc", 0.0f } };

    for (auto& c : cases)
    {
        auto readout = create();
        readout->setUnitsInText (c.unitsInText);
        readout->setEnteredText (c.entered);
        EXPECT_EQ (readout->getFloatValue(), c.value) << c.entered;
    }
}

TEST_F (ZibFxReadoutTest, AccessibleTitleJoinsLabelValueAndModifier)
{
    auto readout = create ("accessibilityLabel=\"Gain\"");
    // The carriage return and the line feed each become a space and the trailing space is trimmed,
    // hence the two spaces in the title.
    readout->setValueText ("3\r\ndB ");
    EXPECT_EQ (readout->getTitle(), "Gain: 3  dB");

    // The title is rebuilt by each setter, so a screen reader's text follows the modifier without
    // another value being pushed.
    readout->setModifierAssignable (true);
    EXPECT_EQ (readout->getTitle(), "Gain: 3  dB, Modifier Disabled");
    readout->setModifierActive (true);
    EXPECT_EQ (readout->getTitle(), "Gain: 3  dB, Modifier Enabled");

    auto handler = readout->createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::editableText);
}

TEST_F (ZibFxReadoutTest, ScalingScalesTheEditorLabelRoundingHalvesUp)
{
    auto readout = create();
    readout->setBounds (10, 20, 100, 24);
    readout->setLabelBounds ({ 1, 3, 5, 3 });

    // x, y, width and height are each scaled and rounded by themselves: 1.5, 4.5, 7.5 and 4.5
    // become 2, 5, 8 and 5. The 4.5 is the telling case, since rounding halves to even would give
    // 4. The readout's own bounds stay unscaled and the transform carries the factor.
    readout->setScale (1.5, true);
    EXPECT_EQ (readout->getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 24));
    EXPECT_EQ (readout->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (readout->getEditorLabel().getBounds(), juce::Rectangle<int> (2, 5, 8, 5));

    // The factor applies to the label bounds set above, not to the ones already scaled: the width
    // is 5 x 0.5 = 2.5, rounded to 3, whereas 8 x 0.5 would give 4.
    readout->setScale (0.5, false);
    EXPECT_EQ (readout->getEditorLabel().getBounds(), juce::Rectangle<int> (1, 2, 3, 2));
}

//==============================================================================
namespace
{
// Reads through a reference, so a test can change the level after the meter has taken ownership of
// the source. The variable must outlive the meter, so the tests declare it first.
struct FixedLevel : public ZibFxMeter::LevelSource
{
    explicit FixedLevel (double& levelToRead) : level (levelToRead) {}
    double getLevel() override { return level; }
    double& level;
};

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (ZibFxMeter, LevelsFallByTheFactorAndRiseAtOnce)
{
    double level = 0.0;
    ZibFxMeter meter (std::make_unique<FixedLevel> (level), {}, {}, {}, 0.5, 1);

    // An input above the current level replaces it; any other input makes the level fall by the
    // factor 0.5, even to below that input. After 0.8, an input of 0.2 gives 0.4. The next input,
    // 0.4, is not above 0.4, so the level falls to 0.2. 0.9 is taken at once, and a second 0.9
    // gives 0.45.
    const struct
    {
        double in, current;
    } steps[] = { { 0.8, 0.8 }, { 0.2, 0.4 }, { 0.4, 0.2 }, { 0.9, 0.9 }, { 0.9, 0.45 } };

    for (auto& step : steps)
        EXPECT_DOUBLE_EQ (meter.applyDecay (step.in), step.current) << step.in;

    ZibFxMeter quiet (std::make_unique<FixedLevel> (level), {}, {}, {}, 0.5, 1);
    // Halving 0.001 would leave 0.0005, so the exact 0 expected next shows the cut-off and not the
    // ordinary fall.
    quiet.applyDecay (0.001);
    EXPECT_EQ (quiet.applyDecay (0.0), 0.0) << "at or below 0.001 the level drops to 0";

    ZibFxMeter direct (std::make_unique<FixedLevel> (level), {}, {}, {}, 0.0, 1);
    // Multiplying 0.8 by a factor of 0 would give 0, so the 0.1 expected next shows that 0 is
    // handled as a case of its own.
    direct.applyDecay (0.8);
    EXPECT_EQ (direct.applyDecay (0.1), 0.1) << "a fall factor of 0 takes the level at once";
}

TEST (ZibFxMeter, DrawsTheLevelImageAsWideAsTheGainedLevel)
{
    double level = 0.25;
    ZibFxMeter meter (std::make_unique<FixedLevel> (level), solidImage (100, 10, juce::Colours::blue),
                      solidImage (100, 10, juce::Colours::red), {}, 0.0, 2);
    meter.setSize (100, 10);

    // Fetches the level, which has to happen before painting. 0.25 times the gain of 2 is 0.5, or
    // 50 of the 100 pixels, so the red level image ends between the sampled columns 48 and 52 and
    // the blue background shows after it.
    meter.readLevel();
    EXPECT_DOUBLE_EQ (meter.getShownLevel(), 0.5);
    auto image = paintToImage (meter);
    EXPECT_TRUE (isNear (pixelAt (image, 48, 5), juce::Colours::red));
    EXPECT_TRUE (isNear (pixelAt (image, 52, 5), juce::Colours::blue));

    level = 0.9;
    meter.readLevel();
    EXPECT_DOUBLE_EQ (meter.getShownLevel(), 1.0) << "clamped to 1";
}

TEST_F (ZibFxReadoutTest, AFontTheArchiveLacksFallsBack)
{
    auto props = read ("bounds=\"0,0,40,20\" font=\"Fonts/absent.ttf\" fontSize=\"12\" fontColor=\"white\"");
    // Typeface pointers are compared, so this asks for the skin's own fallback typeface and not
    // merely one that looks alike.
    EXPECT_EQ (props.font.getTypefacePtr(), skin().getTypeface (SkinManager::fallbackTypefaceName));

    auto readout = ZibFxReadout::createFromProps (props);
    readout->setValueText ("12");
    EXPECT_GT (maxAlpha (paintToImage (*readout), readout->getLocalBounds()), 0) << "the text is still drawn";
}

TEST_F (ZibFxReadoutTest, WhileTheEditorShowsOnlyTheEditorDrawsTheText)
{
    // The readout's own text would show through an editor on a clear background.
    auto readout = create();
    readout->setValueText ("Preset 0");
    // Calls paint() directly, which leaves out child components, so the text drawn by the open
    // editor cannot get into the image.
    const auto ownPaint = [&readout]
    {
        juce::Image image (juce::Image::ARGB, readout->getWidth(), readout->getHeight(), true);
        juce::Graphics g (image);
        readout->paint (g);
        return image;
    };

    EXPECT_FALSE (inkBounds (ownPaint(), juce::Colours::transparentBlack).isEmpty());

    clickOpen (*readout);
    ASSERT_TRUE (readout->isEditing());
    EXPECT_TRUE (inkBounds (ownPaint(), juce::Colours::transparentBlack).isEmpty());

    // No messages are pumped after this: the readout's own text has to be back as soon as the
    // editor is closed.
    readout->hideTextEditor();
    EXPECT_FALSE (inkBounds (ownPaint(), juce::Colours::transparentBlack).isEmpty());
}
