/*
 * Exercises a parameter slider bar from skin markup to painted pixels and reported user actions.
 * Most tests build markup for a small bar, read it into a property record and create the bar from
 * that, then drive it with device values, keys or synthetic mouse events. Painted results are
 * judged by counting pixels of known colours, so the geometry in the markup and the expected
 * rectangles belong together. User actions reach a recorder through the message queue, which is
 * why the messages are pumped before its contents are checked.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELSliderBar.h"

using namespace WidgetTesting;

namespace
{
// Strong, distinct colours let pixel counts tell the parts apart. The background and track values,
// and the two glyph values, are repeated as hex strings in barElement, so a change here has to be
// made there as well.
const juce::Colour background (0xff000080), track (0xffff0000), glyphOn (0xffff00ff), glyphOff (0xff00ff00);

/** A 300 x 20 bar: caption (0, 0, 120, 20), glyph (124, 6, 8, 8), slider (140, 0, 100, 20) with a
    blue background, a red track and no border; the value text is white on transparent. */
juce::String barElement (const juce::String& sliderAttributes = {})
{
    return juce::String ("<Widget name=\"sliderExpert\" bounds=\"0,0,300,20\">"
                         "<Widget name=\"label\" bounds=\"0,0,120,20\" font=\"")
         + regularFont
         + "\" fontSize=\"13\" fontColor=\"FFE0E3E6\" textJustify=\"centredLeft\"/>"
           "<Widget name=\"modifier\" bounds=\"124,6,8,8\" onFill=\"1\" onColor=\"FFFF00FF\" offColor=\"FF00FF00\" "
           "offLineThickness=\"2\"/>"
           "<Widget name=\"other\" bounds=\"1,1,1,1\"/>"
           "<Widget name=\"slider\" bounds=\"140,0,100,20\" backgroundColour=\"FF000080\" trackColour=\"FFFF0000\" "
           "borderColour=\"00000000\" textColour=\"FFFFFFFF\" textJustify=\"centred\" font=\""
         + regularFont + "\" fontSize=\"13\" " + sliderAttributes + "/></Widget>";
}

// The helpers are static and keep no bar between calls, so each test owns the bars it makes.
class QELSliderBarTest : public BuiltInSkinTest
{
protected:
    // Markup that does not parse gives a null element, and reading a null element resets the
    // record. A typo in a test's markup therefore shows up as failed expectations, not as a crash.
    static QELSliderBarProperties read (const juce::String& xml)
    {
        QELSliderBarProperties props;
        auto element = juce::parseXML (xml);
        readQELSliderBarProperties (&skin(), element.get(), props);
        return props;
    }

    // The caller owns the bar. It starts with no units, no assignable modifier and the
    // leading-character rule off, so a test turns on just what it needs.
    static std::unique_ptr<QELSliderBar> create (const juce::String& sliderAttributes = {})
    {
        auto bar = QELSliderBar::createFromProps (read (barElement (sliderAttributes)));
        // JUCE components start out hidden, and this bar has no parent that would show it.
        bar->setVisible (true);
        return bar;
    }

    /** The label that the slider shows its value text in. */
    static juce::Label& textBox (QELSliderBar& bar)
    {
        // A JUCE slider offers no accessor for its text box, so the label has to be searched for
        // among the slider's children.
        for (auto* child : bar.getSlider()->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        // ADD_FAILURE records the failure but lets the function run on, so a reference must still
        // be returned. The static label outlives the call.
        ADD_FAILURE() << "the slider has no text box";
        static juce::Label none;
        return none;
    }

    /** Opens the text entry with the Return key, which the bar passes on. */
    static juce::TextEditor* openEditor (QELSliderBar& bar)
    {
        // False means the key was not consumed, even though it opened the entry. The returned
        // pointer is null if no editor opened, so callers assert on it before use. The label owns
        // the editor, and the pointer is dead once the editor is hidden.
        EXPECT_FALSE (bar.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        return textBox (bar).getCurrentTextEditor();
    }

    /** The painted slider, alone. */
    static juce::Image paintSlider (QELSliderBar& bar) { return paintToImage (*bar.getSlider()); }

    /** A press or drag on the slider at x, with the left button down. */
    static juce::MouseEvent pointerAt (juce::Component& component, float x, bool dragged)
    {
        // One timestamp serves as both event time and press time. The press position is fixed at
        // (10, 10) whatever x is; only the current position follows x, with y in the middle of the
        // 20-pixel height.
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> position (x, 10.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                                 &component, now, { 10.0f, 10.0f }, now, 1, dragged);
    }
};
} // namespace

TEST_F (QELSliderBarTest, ReadsItsRecordFromASkinElement)
{
    // These attributes are absent from the base markup, so the test can tell that they were read
    // and not left at a default.
    const auto props = read (barElement ("boundsTextBox=\"10,2,50,16\" borderLineThickness=\"2.5\" "
                                         "textEditHighlightColour=\"qelAqua\""));
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 300, 20));
    EXPECT_TRUE (props.label.valid);
    EXPECT_EQ (props.label.width, 120);
    EXPECT_EQ (props.modifier.bounds, juce::Rectangle<float> (124.0f, 6.0f, 8.0f, 8.0f));
    EXPECT_EQ (props.modifier.onColor, glyphOn);

    const auto& slider = props.slider;
    EXPECT_EQ (slider.sliderBounds, juce::Rectangle<int> (140, 0, 100, 20));
    EXPECT_EQ (slider.boundsSlider, juce::Rectangle<int> (0, 0, 100, 20))
        << "an empty slider area covers the slider, at its own origin";
    EXPECT_EQ (slider.boundsTextBox, juce::Rectangle<int> (10, 2, 50, 16));
    EXPECT_EQ (slider.backgroundColour, background);
    EXPECT_EQ (slider.trackColour, track);
    EXPECT_EQ (slider.borderLineThickness, 2.5f);
    // A colour attribute can hold a name instead of hex digits: qelAqua resolves to opaque cyan.
    EXPECT_EQ (slider.textEditHighlightColour, juce::Colour (0xff00ffff));
    EXPECT_EQ (slider.textJustify, juce::Justification::centred);
    EXPECT_EQ (slider.font.getTypefacePtr(), skin().getTypeface (regularFont));
    EXPECT_EQ (slider.fontSize, 13.0f);
    EXPECT_EQ (slider.fillMode, 0);

    // In the skin an absent attribute reads as 0; only a style made in code has the defaults.
    const auto sparse = read ("<Widget><Widget name=\"slider\" bounds=\"5,6,70,12\" boundsSlider=\"3,4,0,10\"/></Widget>");
    EXPECT_EQ (sparse.bounds, juce::Rectangle<int>());
    // The area "3,4,0,10" has no width and so counts as empty. It is replaced by the slider's own
    // size at origin 0, 0, giving 70 x 12; the offset 3, 4 is dropped as well.
    EXPECT_EQ (sparse.slider.boundsSlider, juce::Rectangle<int> (0, 0, 70, 12));
    EXPECT_EQ (sparse.slider.textJustify, 0);
    EXPECT_EQ (sparse.slider.fontSize, 0.0f);
    // The border thickness differs from the font size above: without its attribute it still reads
    // as 1, the same as in a style made in code.
    EXPECT_EQ (sparse.slider.borderLineThickness, 1.0f);
    EXPECT_EQ (sparse.slider.textColour, juce::Colour());
    EXPECT_FALSE (sparse.label.valid);

    // A default-constructed style never passes through the reader, so it shows the defaults that
    // the sparse element did not get: centred text and size 10, against 0 for both.
    const QELSliderBarStyle made;
    EXPECT_EQ (made.textJustify, juce::Justification::centred);
    EXPECT_EQ (made.fontSize, 10.0f);
    EXPECT_EQ (made.borderLineThickness, 1.0f);
}

TEST_F (QELSliderBarTest, MissingSkinOrElementGivesABarWithAnEmptySlider)
{
    // The two passes each leave out one input: the first has an element but no skin, the second a
    // skin but no element.
    for (auto withSkin : { false, true })
    {
        QELSliderBarProperties props;
        // Starting from non-empty bounds makes the reset visible; with a fresh record the check
        // below would pass even if nothing were cleared.
        props.bounds = { 1, 2, 3, 4 };
        auto element = juce::parseXML (barElement());
        readQELSliderBarProperties (withSkin ? &skin() : nullptr, withSkin ? nullptr : element.get(), props);
        EXPECT_EQ (props.bounds, juce::Rectangle<int>()) << "the record is reset";

        auto bar = QELSliderBar::createFromProps (props);
        ASSERT_NE (bar->getSlider(), nullptr);
        EXPECT_TRUE (bar->getSlider()->getBounds().isEmpty());
        EXPECT_EQ (bar->getValue(), 0);
        // There is no expectation on the image. The point is that painting a bar with empty bounds
        // gets through.
        paintToImage (*bar);
    }
}

TEST_F (QELSliderBarTest, TheBuiltInStyleBuildsACaptionAGlyphAndASlider)
{
    QELSliderBarProperties props;
    // The shipped style is checked by relations, such as the slider and glyph lying inside the
    // bar, and not by exact numbers. The skin's layout can then be adjusted without touching this
    // test.
    readQELSliderBarProperties (&skin(), findWidget ("GenericControls", "sliderExpert"), props);
    auto bar = QELSliderBar::createFromProps (props);

    EXPECT_GT (bar->getWidth(), 0);
    ASSERT_NE (bar->getSlider(), nullptr);
    ASSERT_NE (bar->getCaption(), nullptr);
    EXPECT_TRUE (bar->getLocalBounds().contains (bar->getSlider()->getBounds()));
    EXPECT_TRUE (bar->getLocalBounds().toFloat().contains (props.modifier.bounds));
    EXPECT_FALSE (props.modifier.bounds.isEmpty());
    EXPECT_TRUE (props.label.valid);
    EXPECT_GT (props.slider.fontSize, 0.0f);
    EXPECT_EQ (props.slider.font.getTypefacePtr(), skin().getTypeface (regularFont));
    EXPECT_NE (props.slider.trackColour, props.slider.backgroundColour);
}

TEST_F (QELSliderBarTest, FillsTheTrackByItsFillMode)
{
    struct Case
    {
        // Mode 0 fills from the start to the slider position, mode 1 from the position to the end,
        // and mode 2 between the middle and the position. At 0.7, mode 2 covers x from 50 to 70,
        // hence a width of 20.
        int fillMode;
        float proportion;
        juce::Rectangle<int> trackArea;
    };

    // The slider is 100 x 20, so the slider position is 100 times the proportion.
    const Case cases[] = {
        { 0, 0.3f, { 0, 0, 30, 20 } },
        { 1, 0.3f, { 30, 0, 70, 20 } },
        { 2, 0.3f, { 30, 0, 20, 20 } },
        { 2, 0.7f, { 50, 0, 20, 20 } },
        { 2, 0.505f, { 50, 0, 1, 20 } }, // within 0.01 of the middle: a one-pixel line
        { 2, 0.495f, { 50, 0, 1, 20 } },
        { 2, 0.52f, { 50, 0, 2, 20 } },
    };

    for (auto& c : cases)
    {
        auto bar = create();
        bar->setFillMode (c.fillMode);
        // The text is empty because drawn characters would cover track and background pixels and
        // upset the exact counts.
        bar->setDisplayValue (c.proportion, {});
        const auto image = paintSlider (*bar);
        const auto trace = "mode " + juce::String (c.fillMode) + " at " + juce::String (c.proportion);

        // The counts work as a set. The whole image and the expected area must both hold exactly
        // the area's number of track pixels, so the area is full and nothing lies outside it. The
        // last count requires every remaining pixel to be background, for example 2000 - 600 =
        // 1400 for mode 0 at 0.3.
        EXPECT_EQ (countPixelsNear (image, image.getBounds(), track), c.trackArea.getWidth() * c.trackArea.getHeight())
            << trace;
        EXPECT_EQ (countPixelsNear (image, c.trackArea, track), c.trackArea.getWidth() * c.trackArea.getHeight())
            << trace;
        EXPECT_EQ (countPixelsNear (image, image.getBounds(), background),
                   100 * 20 - c.trackArea.getWidth() * c.trackArea.getHeight())
            << trace;
    }
}

TEST_F (QELSliderBarTest, VerticalStylesFillFromTheBottom)
{
    struct Case
    {
        int fillMode;
        float proportion;
        // The vertical position runs from the top, so 0.3 lies at y = 70 and mode 0 fills the 30
        // rows below it. In mode 2, 0.8 lies at y = 20 and the fill runs down to the middle at 50,
        // again 30 rows.
        juce::Rectangle<int> trackArea;
    };

    // A 20 x 100 vertical bar: the slider position is 100 times (1 - proportion) from the top.
    const Case cases[] = {
        { 0, 0.3f, { 0, 70, 20, 30 } },
        { 1, 0.3f, { 0, 0, 20, 70 } },
        { 2, 0.3f, { 0, 50, 20, 20 } },
        { 2, 0.8f, { 0, 20, 20, 30 } },
        { 2, 0.5f, { 0, 50, 20, 1 } },
    };

    for (auto& c : cases)
    {
        // The helper's markup describes a horizontal bar, so here the look and feel is given a
        // style directly and attached to a plain JUCE slider.
        QELSliderBarStyle style;
        style.backgroundColour = background;
        style.trackColour = track;
        style.borderColour = juce::Colours::transparentBlack;
        style.boundsSlider = { 0, 0, 20, 100 };
        style.fillMode = c.fillMode;

        QELSliderBar::LnF feel;
        // Declared before the slider, so it is destroyed after it. A JUCE component does not own
        // its look and feel, which must outlive its use.
        feel.setStyle (style);
        juce::Slider slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack); // the frame of a bar without a text box
        slider.setLookAndFeel (&feel);
        slider.setBounds (0, 0, 20, 100);
        slider.setRange (0.0, 1.0);
        slider.setValue (c.proportion, juce::dontSendNotification);

        const auto image = paintToImage (slider);
        const auto area = c.trackArea.getWidth() * c.trackArea.getHeight();
        // As in the horizontal test, equal counts over the whole image and over the expected area
        // prove that the fill is complete and does not spill over.
        EXPECT_EQ (countPixelsNear (image, image.getBounds(), track), area) << c.fillMode << " " << c.proportion;
        EXPECT_EQ (countPixelsNear (image, c.trackArea, track), area) << c.fillMode << " " << c.proportion;
        slider.setLookAndFeel (nullptr);
    }
}

TEST_F (QELSliderBarTest, TrackRectanglesOfAnEmptySliderAreEmpty)
{
    // Covers mode 2 too, which otherwise draws at least a one-pixel line near the middle: with no
    // extent to fill, even that line must vanish.
    for (auto mode : { 0, 1, 2 })
        for (auto vertical : { false, true })
            EXPECT_TRUE (QELSliderBar::LnF::getTrackRectangle (mode, vertical, 0.0f, 0.0f, 0.0f, 20.0f, 0.0f).isEmpty());
}

TEST_F (QELSliderBarTest, DrawsTheValueTextOverAContrastingCopyOneLeftAndOneDown)
{
    auto bar = create ("backgroundColour=\"FF808080\" trackColour=\"FF808080\"");
    bar->setValueText ("888");
    const auto image = paintSlider (*bar);
    const auto grey = juce::Colour (0xff808080);

    // These grow into the bounding boxes of the bright text pixels and of the dark copy's pixels.
    juce::Rectangle<int> light, dark;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto brightness = pixelAt (image, x, y).getBrightness();
            // The margin of 0.3 on either side of a brightness of about 0.5 leaves out the
            // background and the faint antialiased edges. Only pixels above about 0.8 or below
            // about 0.2 count.
            auto* box = brightness > grey.getBrightness() + 0.3f   ? &light
                      : brightness < grey.getBrightness() - 0.3f ? &dark
                                                                  : nullptr;

            if (box != nullptr)
                *box = box->isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box->getUnion ({ x, y, 1, 1 });
        }
    }

    ASSERT_FALSE (light.isEmpty());
    ASSERT_FALSE (dark.isEmpty());
    // Only the left and bottom edges are compared, because those are where the copy sticks out.
    // Its top and right edges lie within the extent of the text painted over it.
    EXPECT_EQ (dark.getX(), light.getX() - 1);
    EXPECT_EQ (dark.getBottom(), light.getBottom() + 1);
}

TEST_F (QELSliderBarTest, AValueTextBeginningWithTheDisableCharacterDisablesTheBar)
{
    auto bar = create();
    bar->setTooltip ("Depth");
    bar->getSlider()->setTooltip ("Depth");

    bar->setValueText ("(off)");
    EXPECT_TRUE (bar->isEnabled()) << "the rule is off until it is turned on";

    bar->setDisableOnLeadingChar();

    struct Case
    {
        const char* text;
        bool enabled;
    };

    // One bar goes through all the texts in turn, so the order matters: "12 (fixed)" follows a
    // disabling text and shows that the bar is enabled again and both tooltips return. A bracket
    // further along the text does not count, and an empty text leaves the bar enabled.
    for (auto& c : { Case { "(off)", false }, Case { "(x", false }, Case { "12 (fixed)", true }, Case { "", true },
                     Case { "(", false }, Case { "3.5 dB", true } })
    {
        bar->setValueText (c.text);
        EXPECT_EQ (bar->isEnabled(), c.enabled) << c.text;
        EXPECT_EQ (bar->getTooltip(), c.enabled ? "Depth" : "") << c.text;
        EXPECT_EQ (bar->getSlider()->getTooltip(), c.enabled ? "Depth" : "") << c.text;
        EXPECT_EQ (textBox (*bar).getText(), c.text) << "the text box shows the value text";
    }

    // A bar without slider still follows the rule.
    QELSliderBar bare;
    // With no slider, the text reaches the rule through setDisplayValue alone, so the rule cannot
    // depend on a text box being there.
    bare.setDisableOnLeadingChar();
    bare.setDisplayValue (0.5f, "(none)");
    EXPECT_FALSE (bare.isEnabled());
}

TEST_F (QELSliderBarTest, ATypedNumberIsReportedAndLeavesTheBarWhereItIs)
{
    auto bar = create();
    ChangeRecorder<QELSliderBar> recorder (*bar);
    bar->setDisplayValue (0.25f, "2.5");

    auto* editor = openEditor (*bar);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "2.5");

    // The editor opens with its text selected, so the insertion replaces "2.5". The letters and
    // the space are filtered out and "-1.5" remains.
    editor->insertTextAtCaret ("x-1.5 y");
    EXPECT_EQ (editor->getText(), "-1.5") << "only number characters can be typed";
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The report arrives through the message queue; without pumping, the recorder would still be
    // empty.
    pumpMessages();

    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_EQ (bar->getFloatValue(), -1.5f);
    // The typed number is only handed on: the bar stays at 0.25 until a new display value arrives.
    // The last proportion is 0 because no drag has set it.
    EXPECT_EQ (bar->getProportion(), 0.25f);
    EXPECT_EQ (bar->getLastProportion(), 0.0f);
    EXPECT_EQ (textBox (*bar).getText(), "2.5") << "the device's text comes back until the device answers";

    editor = openEditor (*bar);
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("123456789012");
    // The fresh editor's selected text is replaced, then the 12 digits are cut to the first 8.
    EXPECT_EQ (editor->getText(), "12345678") << "at most 8 characters";
    editor->insertTextAtCaret ("");
    // Passing true discards the edit, so this text is not reported as a typed value.
    textBox (*bar).hideEditor (true);

    // A text that is not a number reads as 0.
    EXPECT_EQ (bar->getSlider()->getValueFromText ("abc"), bar->getSlider()->getValue());
    // Converting the text stored the parsed number, replacing the earlier -1.5, while the
    // conversion itself returned the slider's current value. That is how a typed number gets
    // recorded without moving the slider.
    EXPECT_EQ (bar->getFloatValue(), 0.0f);
}

TEST_F (QELSliderBarTest, WithUnitsTheEditorOpensOnTheNumberAloneSelected)
{
    struct Case
    {
        const char* units;
        const char* text;
        // What the editor should hold on opening. For "12.5 ms" with units "ms", both the units
        // and the space before them go, leaving "12.5".
        const char* edited;
        bool selectedWhole;
    };

    const Case cases[] = {
        { "ms", "12.5 ms", "12.5", true },
        { "ms", "ms", "ms", true }, // nothing would remain: the text stays whole
        { "", "12.5 ms", "12.5 ms", true },
        { "dB", "-3.0 dB", "-3.0", true },
    };

    for (auto& c : cases)
    {
        auto bar = create ("textEditBackgroundColour=\"FF101010\" textEditColour=\"FFF0F0F0\"");
        bar->setUnitsText (c.units);
        bar->setValueText (c.text);

        auto* editor = openEditor (*bar);
        ASSERT_NE (editor, nullptr) << c.text;
        EXPECT_EQ (editor->getText(), c.edited) << c.text;
        // The selection must span the edited text and not the displayed one: 0 to 4 for "12.5".
        // Typing then replaces the number at once.
        EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, juce::String (c.edited).length())) << c.text;
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff101010));
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xfff0f0f0));
        textBox (*bar).hideEditor (true);
    }
}

TEST_F (QELSliderBarTest, KeysReportStepsAndTheModifierEditor)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        // Matters only for the M key, which opens the modifier editor just when a modifier can be
        // assigned. Otherwise the key is left unconsumed for others to handle.
        bool assignable;
        int kind; // 0: none
        bool consumed;
    };

    const Case cases[] = {
        { "up", juce::KeyPress (juce::KeyPress::upKey), false, ParamChangeKind::stepUpCoarse, true },
        { "right", juce::KeyPress (juce::KeyPress::rightKey), false, ParamChangeKind::stepUpCoarse, true },
        { "down", juce::KeyPress (juce::KeyPress::downKey), false, ParamChangeKind::stepDownCoarse, true },
        { "left", juce::KeyPress (juce::KeyPress::leftKey), false, ParamChangeKind::stepDownCoarse, true },
        { "M, assignable", juce::KeyPress ('M'), true, ParamChangeKind::openModifier, true },
        { "m, assignable", juce::KeyPress ('m', {}, 'm'), true, ParamChangeKind::openModifier, true },
        { "M, not assignable", juce::KeyPress ('M'), false, 0, false },
        { "ctrl M", juce::KeyPress ('M', juce::ModifierKeys::ctrlModifier, 0), true, 0, false },
        { "x", juce::KeyPress ('x'), true, 0, false },
    };

    for (auto& c : cases)
    {
        auto bar = create();
        bar->setModifierAssignable (c.assignable);
        ChangeRecorder<QELSliderBar> recorder (*bar);

        EXPECT_EQ (bar->keyPressed (c.key), c.consumed) << c.name;
        pumpMessages();
        // An unhandled key must leave the recorder empty, not merely return false.
        EXPECT_EQ (recorder.kinds, c.kind == 0 ? std::vector<int>() : std::vector<int> { c.kind }) << c.name;

        bar->setEnabled (false);
        EXPECT_FALSE (bar->keyPressed (c.key)) << c.name << " while disabled";
        pumpMessages();
        // The recorder is the one used before disabling, so the count is a running total: it stays
        // at 1 for a handled key and 0 for the others.
        EXPECT_EQ (recorder.calls, c.kind == 0 ? 0 : 1) << c.name << " while disabled";
    }

    auto fine = create();
    // The wheel step mode governs the arrow keys as well: in mode 2 the down key reports a fine
    // step where the default reports a coarse one.
    fine->setWheelStepMode (2);
    ChangeRecorder<QELSliderBar> recorder (*fine);
    fine->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    pumpMessages();
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::stepDownFine });
}

TEST_F (QELSliderBarTest, ReturnOpensTheTextEntryAndIsPassedOn)
{
    auto bar = create();
    bar->setValueText ("7");
    EXPECT_FALSE (bar->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (textBox (*bar).isBeingEdited());
    // The entry is closed first, so that the last check can only see an editor opened by the key
    // press on the disabled bar.
    textBox (*bar).hideEditor (true);

    bar->setEnabled (false);
    EXPECT_FALSE (bar->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (textBox (*bar).isBeingEdited());
}

TEST_F (QELSliderBarTest, ClicksReportTheirKinds)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        int clicks;
        // A right click opens the modifier editor only if both flags hold; if either is false it
        // asks for the context menu. Left clicks are told apart by their click count alone.
        bool assignable, rightClickModifier;
        int kind;
    };

    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const Case cases[] = {
        { "single", left, 1, false, true, ParamChangeKind::click },
        { "double", left, 2, false, true, ParamChangeKind::doubleClick },
        { "right, assignable", right, 1, true, true, ParamChangeKind::openModifier },
        { "right, not assignable", right, 1, false, true, ParamChangeKind::contextMenu },
        { "right, assignable, no modifier clicks", right, 1, true, false, ParamChangeKind::contextMenu },
    };

    for (auto& c : cases)
    {
        auto bar = create();
        bar->setModifierAssignable (c.assignable);

        if (! c.rightClickModifier)
            bar->disableRightClickModifier();

        ChangeRecorder<QELSliderBar> recorder (*bar);
        // The event goes straight to the bar's handler, at a point that lies over the slider (x
        // from 140 to 240).
        bar->mouseDown (mouseEventAt (*bar, { 200.0f, 10.0f }, c.mods, c.clicks));
        pumpMessages();
        EXPECT_EQ (recorder.kinds, std::vector<int> { c.kind }) << c.name;

        // Ignored while the bar or its parent is disabled.
        juce::Component parent;
        // The parent takes no ownership; the unique_ptr still holds the bar, which is taken out
        // again before the parent goes away.
        parent.addChildComponent (*bar);
        // The bar's own enabled flag stays set. JUCE counts a component as enabled only if its
        // parents are too, and the click handler has to respect that.
        parent.setEnabled (false);
        bar->mouseDown (mouseEventAt (*bar, { 200.0f, 10.0f }, c.mods, c.clicks));
        pumpMessages();
        EXPECT_EQ (recorder.calls, 1) << c.name << " with a disabled parent";
        parent.removeChildComponent (bar.get());
    }
}

TEST_F (QELSliderBarTest, ADragReportsItsProportionAndHoldsOffDeviceValues)
{
    auto bar = create();
    auto& slider = *bar->getSlider();
    ChangeRecorder<QELSliderBar> recorder (*bar);

    // The press must come first, as it starts the drag that the later steps rely on. The slider is
    // 100 wide, so x = 40 gives 0.4. Press and drag are pumped together, and a single report is
    // expected.
    slider.mouseDown (pointerAt (slider, 20.0f, false));
    slider.mouseDrag (pointerAt (slider, 40.0f, true));
    pumpMessages();
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::continuousChange });
    EXPECT_NEAR (bar->getLastProportion(), 0.4f, 1.0e-6f);

    bar->setDisplayValue (0.9f, "9.0");
    EXPECT_NEAR (bar->getProportion(), 0.4f, 1.0e-6f) << "a device value does not move a dragged bar";
    EXPECT_EQ (textBox (*bar).getText(), "9.0") << "but its text shows";

    // Releasing ends the hold. The same device value that was held off above now moves the bar to
    // 0.9.
    slider.mouseUp (pointerAt (slider, 40.0f, true));
    bar->setDisplayValue (0.9f, "9.0");
    EXPECT_NEAR (bar->getProportion(), 0.9f, 1.0e-6f);
    EXPECT_EQ (recorder.calls, 1) << "device values are not reported";
}

TEST_F (QELSliderBarTest, AnEmptyRangeGivesProportion0)
{
    auto bar = create();
    juce::Slider empty;
    // Start and end are equal, so a proportion worked out as distance over length would divide
    // zero by zero.
    empty.setRange (5.0, 5.0);
    empty.setValue (5.0, juce::dontSendNotification);
    // The handler is called directly with a slider that is not the bar's own, so the range it
    // works with is the empty one passed in.
    bar->sliderValueChanged (&empty);
    EXPECT_EQ (bar->getLastProportion(), 0.0f);

    // A NaN must end up as 0 before it reaches the slider or the integer value.
    bar->setDisplayValue (std::numeric_limits<float>::quiet_NaN(), "?");
    EXPECT_EQ (bar->getProportion(), 0.0f);
    EXPECT_EQ (bar->getValue(), 0);
}

TEST_F (QELSliderBarTest, ValueScalesTheProportionTo65534Rounded)
{
    auto bar = create();

    // The quarter shows the rounding: 0.25 x 65534 = 16383.5 gives 16384, where cutting off would
    // give 16383. The last two pairs show that proportions outside 0 to 1 are limited to the ends.
    for (auto [proportion, value] : { std::pair<float, int> { 0.0f, 0 }, { 1.0f, 65534 }, { 0.5f, 32767 },
                                      { 0.25f, 16384 }, { 2.0f, 65534 }, { -1.0f, 0 } })
    {
        bar->setProportion (proportion);
        EXPECT_EQ (bar->getValue(), value) << proportion;
    }

    QELSliderBar bare;
    // The proportion is kept by the slider, so without one the call has no effect and the getters
    // answer 0.
    bare.setProportion (0.5f);
    EXPECT_EQ (bare.getValue(), 0);
    EXPECT_EQ (bare.getFloatValue(), 0.0f);
    EXPECT_EQ (bare.getProportion(), 0.0f);
}

TEST_F (QELSliderBarTest, DrawsTheGlyphOnlyWhileAModifierCanBeAssigned)
{
    auto bar = create();
    // The glyph box is 124 to 132 across and 6 to 14 down. The first point is its centre, the
    // second the left edge at mid-height, where an outline has colour while its centre stays
    // empty.
    const juce::Point<int> centre (128, 10), ring (124, 10);

    auto image = paintToImage (*bar);
    // The area checked is the glyph box with a margin of two pixels on each side, so stray edge
    // pixels would be caught too.
    EXPECT_EQ (maxAlpha (image, { 122, 4, 12, 12 }), 0) << "no glyph without a modifier";

    bar->setModifierAssignable (true);
    image = paintToImage (*bar);
    // The wide tolerance of 60 allows for antialiasing, since a curved outline may cover this edge
    // pixel only in part.
    EXPECT_TRUE (isNear (pixelAt (image, ring.x, ring.y), glyphOff, 60)) << "the off ring";
    EXPECT_EQ (pixelAt (image, centre.x, centre.y).getAlpha(), 0);

    bar->setModifierActive (true);
    image = paintToImage (*bar);
    EXPECT_TRUE (isNear (pixelAt (image, centre.x, centre.y), glyphOn)) << "the on disc";
}

TEST_F (QELSliderBarTest, TheCaptionShowsTheParameterNameAndIgnoresTheMouse)
{
    auto bar = create();
    bar->setParamName ("Depth");
    EXPECT_EQ (bar->getCaption()->getText(), "Depth");

    // Both start as true, so a false afterwards must have come from the caption.
    bool clicksHere = true, clicksOnChildren = true;
    bar->getCaption()->getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere);

    // Rebuilding the caption and the slider replaces them.
    bar->setLabelProps (bar->getProps().label);
    // Two children are the caption and the slider; the glyph is painted by the bar itself. An old
    // caption left behind would make it three.
    EXPECT_EQ (bar->getNumChildComponents(), 2);
    bar->setSliderProps (bar->getProps().slider);
    EXPECT_EQ (bar->getNumChildComponents(), 2);
    // A replacement slider starts with the default look and feel, so the rebuild has to attach the
    // bar's own again.
    EXPECT_NE (dynamic_cast<QELSliderBar::LnF*> (&bar->getSlider()->getLookAndFeel()), nullptr);
}
