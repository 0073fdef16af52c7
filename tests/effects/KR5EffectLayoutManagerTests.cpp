/*
 * Checks how the product's layout manager turns names from the layout XML into ids, control types
 * and finished editor controls. The plain lookups are tested first, because reading a control
 * relies on them: its type decides whether it needs a parameter, and its block type or effect name
 * decides where parameter names are looked up. The later tests feed single elements through one
 * fixture helper and look at the resulting record, including defaults, malformed values and names
 * that do not resolve.
 */
#include "effects/KR5EffectLayoutManager.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

namespace
{
constexpr int ampType = 10, compressorType = 7;

/** The product's reader of one "EditorControl" element, given as the element's attributes. */
class ControlReaderTest : public ::testing::Test
{
protected:
    // Parses the attributes as one element, lets the layout manager read it for the given block
    // type and returns the product's own record type. Null means the reader dropped the control,
    // which several tests expect. The attributes must be valid XML, or the helper itself reports a
    // failure.
    std::unique_ptr<Z3EditorControl> read (const juce::String& attributes, int blockType = ampType)
    {
        auto element = XmlReader::parse ("<EditorControl " + attributes + "/>");
        EXPECT_NE (element, nullptr) << attributes;

        // The expectation above records a failure but does not stop the function, so this return
        // keeps the null element from being dereferenced.
        if (element == nullptr)
            return nullptr;

        auto control = layouts.readEditorControl (blockType, *element);
        auto* product = dynamic_cast<Z3EditorControl*> (control.get());
        EXPECT_TRUE (control == nullptr || product != nullptr) << "the product reader makes product records";
        // The record must have one owner: the first pointer lets go before the typed one takes
        // over the same object.
        control.release();
        return std::unique_ptr<Z3EditorControl> (product);
    }

    KR5EffectLayoutManager layouts;
};
} // namespace

// The first argument is a block type, not an effect id, and names must match in case.
TEST (KR5EffectLayoutManager, FindsParameterIdsByBlockTypeAndExactName)
{
    const KR5EffectLayoutManager layouts;

    struct Case
    {
        int type;
        const char* name;
        int id;
    };

    // Two different answers stand for a name that is not found. Types such as 10 or 27 give -1,
    // while 44, 45, 48, 49 and numbers like 0, 59 or -3 give 666 for whatever name is asked, even
    // an empty one.
    const Case cases[] = {
        { ampType, "DISTORT_TYPE", 10 },
        { ampType, "distort_type", -1 },
        { ampType, "REVERB_MIX", -1 },
        { 4, "TUNER_ANYTHING", -1 },
        { 6, "SHUNT", -1 },
        { 27, "LOOP_LEVEL", -1 },
        { 41, "INPUT_LEVEL", 5 },
        { 42, "INPUT_LEVEL", 5 },
        { 43, "INPUT_MODE", 9 },
        { 46, "OUTPUT_PAN", 13 },
        { 47, "OUTPUT_PAN", 13 },
        { 58, "PERFORM_ANYTHING", -1 },
        { 44, "ANY NAME AT ALL", 666 },
        { 45, "", 666 },
        { 48, "OUTPUT_PAN", 666 },
        { 49, "X", 666 },
        { 0, "DISTORT_TYPE", 666 },
        { 59, "X", 666 },
        { -3, "X", 666 },
        { 11, "CABINET_PICKER1", 65280 },
        { 1, "GLOBAL_SCALE_SET_ALL", 65520 },
    };

    for (auto& c : cases)
        EXPECT_EQ (layouts.getParameterId (c.type, c.name), c.id) << c.type << " " << c.name;

    // 58 is an effect id here and leads to the amplifier type. Used as a block type in the table
    // above, the same number finds nothing.
    EXPECT_EQ (layouts.getBlockType (58), ampType);
    EXPECT_EQ (layouts.getBlockType (1030), 6) << "a shunt";
}

TEST (KR5EffectLayoutManager, KnowsTheControlTypesByExactName)
{
    struct Case
    {
        const char* name;
        int type;
    };

    // Type 0 means unknown. A capital letter or a trailing blank is enough to miss.
    for (auto& c : { Case { "spacer", 1 }, Case { "knob", 2 }, Case { "sliderExpert", 15 }, Case { "toggle-halfwidth", 18 },
                     Case { "dropdown1LFO-Off", 37 }, Case { "sectionLabel", 70 }, Case { "labelSeperator", 74 },
                     Case { "graph3", 78 }, Case { "graph_cabZoom_mm", 100 }, Case { "readoutCtrl", 101 },
                     Case { "emptyControl", 112 }, Case { "Knob", 0 }, Case { "knob ", 0 }, Case { "", 0 } })
        EXPECT_EQ (KR5EffectLayoutManager::findControlType (c.name), c.type) << c.name;

    // Going from number to name and back must return the same number, which also proves that no
    // two of the 112 types share a name.
    for (int type = 1; type <= 112; ++type)
        EXPECT_EQ (KR5EffectLayoutManager::findControlType (KR5EffectLayoutManager::getControlTypeName (type)), type);

    EXPECT_EQ (KR5EffectLayoutManager::getControlTypeName (0), "");
    EXPECT_EQ (KR5EffectLayoutManager::getControlTypeName (113), "");

    juce::Array<int> parameterless;

    // Scans from one below to one above the valid range, so that an out-of-range type reported as
    // parameterless would show up.
    for (int type = 0; type <= 113; ++type)
        if (KR5EffectLayoutManager::isParameterlessControlType (type))
            parameterless.add (type);

    // Built in ascending order like the scan, because the arrays are compared element by element:
    // five single types, then the run from 78 to 100.
    juce::Array<int> expected { 1, 13, 70, 71, 74 };

    for (int type = 78; type <= 100; ++type)
        expected.add (type);

    EXPECT_EQ (parameterless, expected);
}

TEST_F (ControlReaderTest, KeepsAControlOnlyWithItsTypeAndTheParameterItNeeds)
{
    struct Case
    {
        const char* attributes;
        bool kept;
    };

    // A control is dropped when its type is unknown, or when the type needs a parameter and the
    // name is missing, empty or unresolved. Parameterless types such as the spacer stay even with
    // a name that resolves to nothing. The last case is kept because the block type behind that
    // effect name accepts any parameter name.
    const Case cases[] = {
        { "type=\"knob\" parameterName=\"DISTORT_DRIVE\"", true },
        { "type=\"knob\"", false },
        { "type=\"knob\" parameterName=\"\"", false },
        { "type=\"knob\" parameterName=\"distort_drive\"", false },
        { "type=\"Knob\" parameterName=\"DISTORT_DRIVE\"", false },
        { "type=\"knobb\" parameterName=\"DISTORT_DRIVE\"", false },
        { "parameterName=\"DISTORT_DRIVE\"", false },
        { "type=\"sectionLabel\" name=\"Tone\"", true },
        { "type=\"spacer\" parameterName=\"NO_SUCH_PARAMETER\"", true },
        { "type=\"graph_eq\"", true },
        { "type=\"labelSeperator\"", true },
        { "type=\"labelCabName\"", false },
        { "type=\"knob\" effectName=\"ID_OUTPUT3\" parameterName=\"WHATEVER\"", true },
    };

    for (auto& c : cases)
        EXPECT_EQ (read (c.attributes) != nullptr, c.kept) << c.attributes;
}

TEST_F (ControlReaderTest, ReadsNamesBelowAnEffectNameInThatEffectsBlockType)
{
    // The helper reads as an amplifier by default, so these cabinet names resolve only because the
    // effect name switches the lookup. The switch covers the parameter, the modifier and the lock
    // alike.
    auto cabKnob = read ("type=\"knob\" effectName=\"ID_CAB1\" parameterName=\"CABINET_LEVEL1\" modifierName=\"CABINET_LEVEL1\""
                         " lock=\"CABINET_MUTE1\"");
    ASSERT_NE (cabKnob, nullptr);
    EXPECT_EQ (cabKnob->effectId, 62);
    EXPECT_EQ (cabKnob->parameterId, 8);
    EXPECT_EQ (cabKnob->modifierParameterId, 8);
    // The constructor used here makes an array with the single element 24, not one of 24 elements.
    EXPECT_EQ (cabKnob->lockParameterIds, juce::Array<juce::uint16> (24));

    EXPECT_EQ (read ("type=\"knob\" effectName=\"ID_CAB1\" parameterName=\"DISTORT_DRIVE\""), nullptr)
        << "an Amp name is unknown to the Cab";

    // An effect name that is not known sets no effect id and leaves the lookup with the block type
    // passed in, where the amplifier's drive is parameter 11.
    auto unknownEffect = read ("type=\"knob\" effectName=\"ID_CAB9\" parameterName=\"DISTORT_DRIVE\"");
    ASSERT_NE (unknownEffect, nullptr);
    EXPECT_FALSE (unknownEffect->effectId.has_value());
    EXPECT_EQ (unknownEffect->parameterId, 11);

    auto bogus = read ("type=\"knob\" effectName=\"ID_INPUT4\" parameterName=\"INPUT_LEVEL\"");
    ASSERT_NE (bogus, nullptr);
    EXPECT_EQ (bogus->parameterId, 666) << "the inputs without a table of their own bind any name to 666";
}

TEST_F (ControlReaderTest, ReadsEveryAttributeOfAControl)
{
    // Puts nearly all attributes on one element, many of them in awkward spellings, so the checks
    // below show both the field each one fills and how forgiving its parsing is. The control
    // survives because its type and its main parameter resolve; the unknown names elsewhere cost
    // only their own field.
    auto control = read ("type=\"meterGainVert\" name=\"Input&#10;Trim\" nameLong=\"Input Trim\" parameterName=\"DISTORT_TRIM\""
                         " secondaryParameterName=\"DISTORT_GAINMON\" modifierName=\"NO_SUCH_PARAMETER\""
                         " offsetX=\"-3\" offsetY=\"4\" positionExact=\"10;20\" version_gtet=\"6,00\" version_lt=\"11.3\""
                         " col=\"5\" controllingParamName=\"DISTORT_BOOST\" controllingParamValue=\"1, 2,2,x\""
                         " controllingParamStrValue=\"On ,Off\" lock=\" DISTORT_BASS, NOPE ,DISTORT_MID,\""
                         " graphIndex=\"1, 2,,3\" graphOScope=\"yes\" graphConcatenate=\"T\""
                         " graphMarkerX=\"DISTORT_BIAS\" graphMarkerY=\"NO_SUCH_PARAMETER\" min_dB=\"-40.5\" max_dB=\"1e1\""
                         " useMarker=\" 1\" markerColor=\"qelYellow\" sectionLabel_col_count=\"3\""
                         " sectionLabel_pixel_count=\"120\" seperator_height=\"2\" disabledText=\"Off\""
                         " dynamicParamInfo=\"true\" ctrl_label_color=\"0x80FF0000\" message=\"MESSAGE_TOGGLE\"");
    ASSERT_NE (control, nullptr);

    EXPECT_EQ (control->controlType, 65);
    EXPECT_EQ (control->name, "Input\nTrim") << "a line break is a real one";
    EXPECT_EQ (control->longName, "Input Trim");
    EXPECT_EQ (control->parameterId, 53);
    EXPECT_EQ (control->secondaryParameterId, 125);
    // An unknown modifier name leaves the field without a value and does not drop the control.
    EXPECT_FALSE (control->modifierParameterId.has_value());
    EXPECT_EQ (control->offsetX, -3);
    EXPECT_EQ (control->offsetY, 4);
    ASSERT_TRUE (control->exactPosition.has_value());
    EXPECT_EQ (control->exactPosition->x, 10);
    EXPECT_EQ (control->exactPosition->y, 20);
    // A comma separates the version parts here, so "6,00" is read as 6 and 0.
    EXPECT_EQ (control->getLowerBound(), std::make_pair (6, 0));
    EXPECT_EQ (control->getUpperBound(), std::make_pair (11, 0)) << "\"11.3\" is version 11.0";
    EXPECT_EQ (control->column, 5);
    EXPECT_EQ (control->row, -1);
    EXPECT_EQ (control->controlling.parameterId, 46);
    // Duplicates stay and a piece that is not a number becomes 0: "1, 2,2,x" gives 1, 2, 2, 0.
    EXPECT_EQ (control->controlling.values, juce::Array<juce::uint16> ({ 1, 2, 2, 0 }));
    // String values are not trimmed, so the blank after "On" is part of the value.
    EXPECT_EQ (control->controlling.stringValues, juce::StringArray ({ "On ", "Off" }));
    // Lock names are trimmed, and both the unknown name and the empty piece after the last comma
    // are left out.
    EXPECT_EQ (control->lockParameterIds, juce::Array<juce::uint16> ({ 12, 13 }));
    // Empty pieces are skipped here, so "1, 2,,3" gives three indexes and no 0 in the middle.
    EXPECT_EQ (control->graphIndexes, juce::Array<int> ({ 1, 2, 3 }));
    // "yes" and "T" both count as true, as does the 1 with a leading blank further down.
    EXPECT_TRUE (control->graphOscilloscope);
    EXPECT_TRUE (control->graphConcatenate);
    EXPECT_EQ (control->graphMarkerX, 42);
    EXPECT_FALSE (control->graphMarkerY.has_value());
    EXPECT_FLOAT_EQ (control->minDb, -40.5f);
    // Exponents are understood: "1e1" is 10.
    EXPECT_FLOAT_EQ (control->maxDb, 10.0f);
    EXPECT_TRUE (control->useMarker);
    EXPECT_EQ (control->markerColour, 0xFFFFBC00u);
    EXPECT_EQ (control->sectionLabelColumnCount, 3);
    EXPECT_EQ (control->sectionLabelPixelCount, 120);
    EXPECT_EQ (control->separatorHeight, 2);
    EXPECT_EQ (control->disabledText, "Off");
    EXPECT_TRUE (control->dynamicParameterInfo);
    // Asking for dynamic parameter information does not by itself give the control a dynamic
    // parameter id.
    EXPECT_FALSE (control->dynamicParameterId.has_value());
    EXPECT_EQ (control->controlLabelColour, 0x80FF0000u);
    EXPECT_EQ (control->messageId, KR5EffectLayoutManager::messageToggle);
}

TEST_F (ControlReaderTest, LeavesWhatIsAbsentAtItsDefault)
{
    // An attribute that is present but empty must act like a missing one. A section label is used
    // because it is kept without a parameter.
    auto control = read ("type=\"sectionLabel\" offsetX=\"\" col=\"\" useMarker=\"\" message=\"\" markerColor=\"\"");
    ASSERT_NE (control, nullptr);

    EXPECT_EQ (control->controlType, 70);
    EXPECT_FALSE (control->effectId.has_value() || control->parameterId.has_value() || control->offsetX.has_value()
                  || control->offsetY.has_value() || control->exactPosition.has_value()
                  || control->controlLabelColour.has_value() || control->graphMarkerX.has_value());
    EXPECT_FALSE (control->hasLowerBound() || control->hasUpperBound());
    // Row, column and message use -1 for "not set", since they are plain numbers, unlike the
    // optional fields above.
    EXPECT_EQ (control->row, -1);
    EXPECT_EQ (control->column, -1);
    EXPECT_EQ (control->messageId, -1);
    EXPECT_EQ (control->knobDirection, Z3EditorControl::knobForward);
    EXPECT_EQ (control->markerColour, 0u);
    EXPECT_EQ (control->parameterOffset, 0);
    EXPECT_FALSE (control->useMarker || control->graphOscilloscope || control->dynamicParameterInfo);
}

TEST_F (ControlReaderTest, ReadsKnobDirectionsMessagesAndOffsetsByTheirRules)
{
    struct Case
    {
        const char* attributes;
        int knobDirection, messageId, parameterOffset;
    };

    // The three rules differ. Directions ignore case and fall back to forward, messages must match
    // exactly or stay at -1, and offsets are read as far as the digits go, with a negative one
    // becoming 0. So " +6x" gives 6 and "-3" gives 0. The plain 0 in the direction column is the
    // forward direction.
    const Case cases[] = {
        { "knobDirection=\"Reverse\"", Z3EditorControl::knobReverse, -1, 0 },
        { "knobDirection=\"BIPOLAR\"", Z3EditorControl::knobBipolar, -1, 0 },
        { "knobDirection=\"forward\"", Z3EditorControl::knobForward, -1, 0 },
        { "knobDirection=\"backwards\"", Z3EditorControl::knobForward, -1, 0 },
        { "message=\"MESSAGE_TOGGLE\"", 0, 14, 0 },
        { "message=\"MESSAGE_EXECUTE\"", 0, 16, 0 },
        { "message=\"message_toggle\"", 0, -1, 0 },
        { "message=\"MESSAGE_SEND\"", 0, -1, 0 },
        { "parameterOffset=\"-3\"", 0, -1, 0 },
        { "parameterOffset=\"4\"", 0, -1, 4 },
        { "parameterOffset=\" +6x\"", 0, -1, 6 },
    };

    for (auto& c : cases)
    {
        auto control = read (juce::String ("type=\"knob\" parameterName=\"DISTORT_DRIVE\" ") + c.attributes);
        ASSERT_NE (control, nullptr) << c.attributes;
        EXPECT_EQ (control->knobDirection, c.knobDirection) << c.attributes;
        EXPECT_EQ (control->messageId, c.messageId) << c.attributes;
        EXPECT_EQ (control->parameterOffset, c.parameterOffset) << c.attributes;
    }
}

TEST_F (ControlReaderTest, ADynamicParameterIdIsTheParameterPlusItsOffset)
{
    auto dynamic = read ("type=\"knob\" parameterName=\"COMP_PEAKRMS\" parameterOffset=\"4\" dynamicParamId=\"true\"",
                         compressorType);
    ASSERT_NE (dynamic, nullptr);
    EXPECT_EQ (dynamic->parameterId, 7);
    EXPECT_EQ (dynamic->dynamicParameterId, 11);

    // Only the flag differs from the control above, so the offset alone does not create a dynamic
    // id.
    auto notDynamic = read ("type=\"knob\" parameterName=\"COMP_PEAKRMS\" parameterOffset=\"4\" dynamicParamId=\"false\"",
                            compressorType);
    ASSERT_NE (notDynamic, nullptr);
    EXPECT_FALSE (notDynamic->dynamicParameterId.has_value());

    // The parameter's id is 65520. Adding 65535 gives 131055, and taking off 65536 leaves 65519,
    // so the largest offset acts like minus one.
    auto wrapped = read ("type=\"knob\" parameterName=\"DISTORT_ZEROEQ\" parameterOffset=\"65535\" dynamicParamId=\"1\"");
    ASSERT_NE (wrapped, nullptr);
    EXPECT_EQ (wrapped->dynamicParameterId, 65519) << "a 16-bit sum";
}

TEST_F (ControlReaderTest, ReadsColoursThroughTheSkinColourParser)
{
    struct Case
    {
        const char* text;
        juce::uint32 argb;
    };

    // Colour names must match in case. "QelYellow" is therefore read as hexadecimal, where only
    // its two letters e count as digits, giving 0xEE. Six digits set no alpha, so "ffbc00" ends up
    // fully transparent.
    for (auto& c : { Case { "qelYellow", 0xFFFFBC00 }, Case { "QelYellow", 0xEE }, Case { "white", 0xFFFFFFFF },
                     Case { "ffbc00", 0x00FFBC00 }, Case { "0x80FF0000", 0x80FF0000 } })
    {
        // The same text goes into both colour attributes, so one table covers the two fields and
        // shows that they are parsed alike.
        auto control = read (juce::String ("type=\"spacer\" markerColor=\"") + c.text + "\" ctrl_label_color=\"" + c.text + "\"");
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->markerColour, c.argb) << c.text;
        EXPECT_EQ (control->controlLabelColour, c.argb) << c.text;
    }
}
