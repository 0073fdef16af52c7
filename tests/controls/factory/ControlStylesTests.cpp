/*
 * Checks how the control factory turns the GenericControls section of a skin into style records
 * that are then found by name. The first group of tests writes its own small skin text, has the
 * skin manager parse it and the factory load it, then looks at which widgets were read, skipped or
 * left at defaults. The second group works on the built-in skin, compares its styles with expected
 * sizes and images, and builds controls from the layout type numbers. Styles must be loaded before
 * a lookup: through load in the first group, through the fixture's constructor in the second.
 */
#include "FactoryTestFixture.h"

namespace
{
/** A control manager over a skin of one "GenericControls" section written by the test. */
class ControlStylesTest : public ::testing::Test
{
protected:
    // An ASSERT in a helper leaves only the helper, so after a parse error the styles are not
    // loaded and the test body still runs its own checks.
    void load (const juce::String& section)
    {
        const juce::String text = "<?xml version=\"1.0\"?>\n<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">"
                                  + section + "</SKIN>";
        // The length is counted in UTF-8 bytes, not characters, so a section with non-ASCII text
        // is not cut short.
        ASSERT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
        factory.loadControlStyles (&skin);
    }

    // Declared before the factory, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    SkinManager skin;
    KR5ControlManager factory { { &skin, nullptr, nullptr, nullptr, nullptr, nullptr } };
};

TEST_F (ControlStylesTest, AMegahertzDropDownCopiesTheDropDownAsItIsThen)
{
    load ("<GenericControls>"
          "<Widget name=\"dropdown1mhz\" bounds=\"1,2,3,4\"/>"
          "<Widget name=\"dropdown1\" bounds=\"0,0,120,44\"/>"
          "<Widget name=\"dropdown1mhz\" minHorzScale=\"0.5\"/>"
          "</GenericControls>");

    // The second "dropdown1mhz" copied the read "dropdown1"; its own attributes but the scale are ignored.
    const auto* mhz = factory.findDropDownStyle ("dropdown1mhz");
    // The copy also replaces what the first "dropdown1mhz" entry had set, so nothing of 1,2,3,4 is
    // left.
    EXPECT_EQ (mhz->bounds, juce::Rectangle<int> (0, 0, 120, 44));
    EXPECT_DOUBLE_EQ (mhz->labelValue.minHorzScale, 0.5);
}

// Order in the section matters: the copy is taken when the entry is read, and a "dropdown1" that
// comes later does not update it.
TEST_F (ControlStylesTest, AMegahertzDropDownBeforeTheDropDownCopiesTheDefaults)
{
    load ("<GenericControls>"
          "<Widget name=\"dropdown1mhz\" bounds=\"1,2,3,4\"/>"
          "<Widget name=\"dropdown1\" bounds=\"0,0,120,44\"/>"
          "</GenericControls>");

    const auto* mhz = factory.findDropDownStyle ("dropdown1mhz");
    EXPECT_TRUE (mhz->bounds.isEmpty());
    // A rectangle at 1,2 without a size would be empty too, so the position shows that the entry's
    // own bounds were not taken.
    EXPECT_EQ (mhz->bounds.getX(), 0);
    EXPECT_DOUBLE_EQ (mhz->labelValue.minHorzScale, 0.7);
    EXPECT_EQ (factory.findDropDownStyle ("dropdown1")->bounds.getWidth(), 120);
}

TEST_F (ControlStylesTest, UnnamedWidgetsAndOtherTagsAreSkipped)
{
    // Tag names match without regard to case, style names with it. "wIdGeT" is therefore read as a
    // widget, while the widget named "Knob" does not fill the "knob" record.
    load ("<GenericControls>"
          "<Widget bounds=\"0,0,9,9\"/>"
          "<Knob name=\"knob\" bounds=\"0,0,9,9\"/>"
          "<Widget name=\"nonsense\" bounds=\"0,0,9,9\"/>"
          "<wIdGeT name=\"knobSmall\" bounds=\"0,0,71,136\"/>"
          "<Widget name=\"Knob\" bounds=\"0,0,9,9\"/>"
          "<Widget name=\"knobMini\" bounds=\"0,0,80,76\"/>"
          "</GenericControls>");

    EXPECT_FALSE (factory.findKnobStyle ("knob")->valid);
    EXPECT_TRUE (factory.findKnobStyle ("knobSmall")->valid);
    EXPECT_EQ (factory.findKnobStyle ("knobMini")->bounds, juce::Rectangle<int> (0, 0, 80, 76));
    // An unknown name has no record at all, whereas a known but unread style such as "knob" above
    // gives a record with valid false.
    EXPECT_EQ (factory.findKnobStyle ("nonsense"), nullptr);
}

TEST_F (ControlStylesTest, ALineIndicatorWithoutAttributesTakesItsReadersDefaults)
{
    load ("<GenericControls>"
          "<Widget name=\"meterGainVert\"><Widget name=\"lineIndicator\"/></Widget>"
          "</GenericControls>");

    // The empty child still counts as read: colour 0, fully transparent, and thickness 0 replace
    // the opaque black and thickness 1 checked below.
    EXPECT_EQ (factory.findMeterStyle ("meterGainVert")->line.colour.getARGB(), 0u);
    EXPECT_EQ (factory.findMeterStyle ("meterGainVert")->line.lineThickness, 0.0f);

    // A style without the child keeps the record's own defaults.
    EXPECT_EQ (factory.findMeterStyle ("meterVuVert")->line.colour.getARGB(), 0xff000000u);
    EXPECT_EQ (factory.findMeterStyle ("meterVuVert")->line.lineThickness, 1.0f);
}

TEST_F (ControlStylesTest, AMissingSectionLeavesEveryRecordUnread)
{
    load ("<Other/>");
    EXPECT_FALSE (factory.findKnobStyle ("knob")->valid);
    EXPECT_FALSE (factory.findSliderStyle ("slider")->valid);
    EXPECT_FALSE (factory.findLabelStyle ("labelBold")->valid);
    // There is no check after this call; it passes by returning normally when there is no skin.
    factory.loadControlStyles (nullptr);
}

//==============================================================================
using BuiltInStylesTest = FactoryTest;

TEST_F (BuiltInStylesTest, EveryStyleOfTheSkinIsRead)
{
    for (auto* name : { "knob", "knobCompact", "knobSmall", "knobMini", "knobMiniWide", "knobMiniReadout",
                        "knobMiniReadout2", "knobPerform" })
    {
        const auto* knob = factory.findKnobStyle (name);
        // Stops at the first unread style, as the image and arc checks below mean nothing for such
        // a record.
        ASSERT_TRUE (knob->valid) << name;
        EXPECT_NE (knob->knobBase, nullptr) << name;
        EXPECT_NE (knob->knobTop, nullptr) << name;
        EXPECT_EQ (knob->arcWidth, 3.0f) << name;
        EXPECT_EQ (knob->arcValueColor, juce::Colour (0xffe0a030)) << name << ": the accent";
        EXPECT_EQ (knob->arcBounds.getCentre(), knob->knobCenter) << name;
        EXPECT_FLOAT_EQ (knob->arcBounds.getWidth() + 1.0f, knob->knobBaseRect.getWidth()) << name;
    }

    // Expected sizes, filled by position as name, width, height; the bounds compared with them
    // start at 0,0.
    struct Size { const char* name; int width, height; };

    for (auto s : { Size { "knob", 83, 136 }, Size { "knobCompact", 83, 120 }, Size { "knobSmall", 71, 136 },
                    Size { "knobMini", 80, 76 }, Size { "knobMiniReadout", 80, 96 }, Size { "knobMiniReadout2", 80, 108 },
                    Size { "knobMiniWide", 124, 76 }, Size { "knobPerform", 58, 58 } })
        EXPECT_EQ (factory.findKnobStyle (s.name)->bounds, juce::Rectangle<int> (0, 0, s.width, s.height)) << s.name;

    for (auto s : { Size { "slider", 73, 320 }, Size { "hslider", 182, 80 }, Size { "sliderMiniA", 35, 285 },
                    Size { "sliderMiniB", 35, 285 } })
    {
        const auto* slider = factory.findSliderStyle (s.name);
        ASSERT_TRUE (slider->valid) << s.name;
        EXPECT_EQ (slider->bounds, juce::Rectangle<int> (0, 0, s.width, s.height)) << s.name;
        EXPECT_NE (slider->faderImage, nullptr) << s.name;
        EXPECT_NE (slider->slotImage, nullptr) << s.name;
    }

    for (auto* name : { "btnBypass", "btnIgnoreScene", "btnSquareReverse" })
        EXPECT_TRUE (factory.findDeviceButtonStyle (name)->style.valid) << name;

    for (auto* name : { "btnRectangle", "btnRectangleLong", "btnSquare" })
        EXPECT_TRUE (factory.findButtonStyle (name)->valid) << name;

    for (auto* name : { "dropdown1", "dropdown1mhz", "dropdown1p5", "dropdownCompact", "dropdownCabPelvox",
                        "dropdownLeftLabel", "dropdownExpertSmall", "dropdownPerform" })
        EXPECT_FALSE (factory.findDropDownStyle (name)->bounds.isEmpty()) << name;

    // Differs from the 0.7 that applies without the attribute, so the value must come from the
    // skin.
    EXPECT_DOUBLE_EQ (factory.findDropDownStyle ("dropdown1mhz")->labelValue.minHorzScale, 0.6);

    for (auto* name : { "graph_eq", "graph_modifier", "graph_cab", "graph_looper" })
        EXPECT_FALSE (factory.findGraphStyle (name)->bounds.isEmpty()) << name;

    for (auto* name : { "readoutCtrl", "readoutNameLong", "readoutLeftLabel" })
        EXPECT_FALSE (factory.findReadoutCtrlStyle (name)->bounds.isEmpty()) << name;

    for (auto* name : { "labelMenuArrow", "sectionLabel", "labelCabName", "labelSeperator" })
        EXPECT_TRUE (factory.findLabelStyle (name)->valid) << name;
}

TEST_F (BuiltInStylesTest, EveryLayoutTypeOfTheFactoryBuildsAControl)
{
    // The upper bound is the last type number tested; a type added after 112 is covered only when
    // the bound is raised.
    for (int type = 1; type <= 112; ++type)
    {
        // The number becomes a name here and item() looks the name up again, so both directions of
        // the type table are used.
        const auto name = KR5EffectLayoutManager::getControlTypeName (type);
        auto control = create (reverb, item (name, 1, "1"));

        // These two types are expected to give no control, so a null result is correct for them
        // and a failure for the others.
        if (name == "spacer" || name == "labelNamLoader")
            EXPECT_EQ (control, nullptr) << name;
        else
            EXPECT_NE (control, nullptr) << name;
    }
}
} // namespace
