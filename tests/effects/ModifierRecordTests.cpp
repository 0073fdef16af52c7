/*
 * Checks the modifier records held by the effect manager, from single entries up to the labels and
 * the CSV export built from them. The fixture gives each test fresh managers, so a changed record
 * cannot leak into the next test. Tests write through setEntry and setTarget, then read back
 * through the getters, a label or the exported file. Records are looked up by ids 3 to 34, while
 * labels and export show that id less 2.
 */
#include "EffectTestSupport.h"
#include "support/TestFolder.h"

using namespace EffectTest;

namespace
{
struct ModifierRecordTest : public ::testing::Test
{
    GenerationEffectManager effects;
    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (ModifierRecordTest, TheManagerHoldsOneRecordPerModifier)
{
    EXPECT_EQ (effects.getModifierRecords().getFirstModifierId(), 3);
    EXPECT_EQ (effects.getModifierRecords().getModifierCount(), 32);

    // Both ends count: 34 - 3 + 1 gives the 32 records.
    for (int id = 3; id <= 34; ++id)
    {
        const auto* record = effects.getModifierRecords().find (id);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->getId(), id);
        EXPECT_FALSE (record->isUsed());
    }

    // The ids next to each end give null, so a caller has to test the pointer before using it.
    EXPECT_EQ (effects.getModifierRecords().find (2), nullptr);
    EXPECT_EQ (effects.getModifierRecords().find (35), nullptr);

    effects.getModifierRecords().rebuild();
    EXPECT_NE (effects.getModifierRecords().find (34), nullptr);
}

TEST_F (ModifierRecordTest, ARecordKeepsItsEntriesWithinRange)
{
    ModifierRecord record (7);
    ModifierRecord::Entry entry { 58, 20, 4, 255, "Depth" };
    EXPECT_TRUE (record.setEntry (0, entry));
    // A record has slots 0 to 24, so 25 is the first index refused.
    EXPECT_FALSE (record.setEntry (25, entry));
    record.setTarget (58, 20);
    EXPECT_TRUE (record.isUsed());

    // The source is the value of entry 0, here 255.
    juce::uint16 source = 0;
    EXPECT_TRUE (record.getSource (source));
    EXPECT_EQ (source, 255);

    ModifierRecord::Entry out;
    EXPECT_FALSE (record.getEntry (25, out));
    EXPECT_FALSE (record.getEntry (-1, out));
    ASSERT_TRUE (record.getEntry (0, out));
    EXPECT_EQ (out.text, "Depth");

    // An index out of range is ignored. Clearing entry 0 is then enough to make the record unused,
    // with no call that undoes setTarget.
    record.clearEntry (25);
    record.clearEntry (0);
    EXPECT_FALSE (record.isUsed());

    record.setEntry (3, entry);
    record.reset();
    // Starting at 1 proves that getTarget writes both: left alone, they would add up to 2.
    juce::uint16 effectId = 1, parameterId = 1;
    record.getTarget (effectId, parameterId);
    EXPECT_EQ (effectId + parameterId, 0);
    // A reset empties the slots but keeps them readable, and the record keeps its id.
    ASSERT_TRUE (record.getEntry (3, out));
    EXPECT_EQ (out.value, 0);
    EXPECT_EQ (record.getId(), 7);
}

TEST_F (ModifierRecordTest, LabelsNameTheNumberSourceAndTarget)
{
    // The preset text shows that a refused id leaves the caller's string alone.
    juce::String text ("untouched");
    EXPECT_FALSE (effects.getModifierLabel (2, &layouts, text));
    EXPECT_FALSE (effects.getModifierLabel (35, &layouts, text));
    EXPECT_EQ (text, "untouched");

    ASSERT_TRUE (effects.getModifierLabel (5, &layouts, text));
    // Id 5 is shown as 5 - 2 = 3, padded to two digits.
    EXPECT_EQ (text, "03 : Not Used");

    // The layouts supply the parameter's name. Its line break has to become a space in the
    // one-line label.
    addPage (*addEditor (layouts, amplifierType, { "Clean" }).getVariant (0)).pageControls.add (makeControl (20, "Gain\nStage"));
    auto* record = effects.getModifierRecords().find (5);
    // Value 2 in entry 0 selects the source name stored under 2, so "LFO 1" must not appear.
    record->setEntry (0, { 0, 0, 0, 2, {} });
    record->setTarget (amp1, 20);
    effects.getModifierRecords().addSourceName (1, "LFO 1");
    effects.getModifierRecords().addSourceName (2, "LFO 2");

    ASSERT_TRUE (effects.getModifierLabel (5, &layouts, text));
    EXPECT_EQ (text, "03 : LFO 2 : Amp 1 (Gain Stage)");

    effects.getModifierRecords().clearSourceNames();
    ASSERT_TRUE (effects.getModifierLabel (5, nullptr, text));
    EXPECT_EQ (text, "03 :  : Amp 1 ()") << "an unnamed source and no layouts leave their parts empty";

    // Unlike clearSourceNames, this empties the records themselves, so the label falls back to the
    // unused form.
    effects.getModifierRecords().clear();
    ASSERT_TRUE (effects.getModifierLabel (5, &layouts, text));
    EXPECT_EQ (text, "03 : Not Used");
}

TEST_F (ModifierRecordTest, TheExportListsEveryEntryOfEveryRecord)
{
    TestFolder folder;
    effects.getModifierRecords().find (3)->setEntry (1, { 58, 20, 4, 255, "Depth" });
    effects.getModifierRecords().find (34)->setEntry (24, { 2, 40, 0, 0x1234, "Last" });

    const auto file = folder["exports"].getChildFile ("modifiers.csv");
    ASSERT_TRUE (effects.exportModifiers (file)) << "the folder is created";

    // Read as raw bytes, because a string would end at the first null and hide it.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (std::count (bytes.begin(), bytes.end(), '\0'), 0) << "text only";

    const auto text = bytes.toString();
    ASSERT_TRUE (text.endsWith ("\n"));
    juce::StringArray lines;
    // The last newline is dropped because addLines would add an empty line for it. That leaves the
    // header plus 32 * 25 = 800 entries.
    lines.addLines (text.dropLastCharacters (1));
    ASSERT_EQ (lines.size(), 801);
    EXPECT_EQ (lines[0], "Modifier Id, Effect Id, Parameter Id, Modifier Param, Modifier Value, Modifier String");

    for (int i = 1; i <= 800; ++i)
        ASSERT_TRUE (lines[i].startsWith (juce::String ((i - 1) / 25 + 1) + ",")) << lines[i];

    EXPECT_EQ (lines[1], "1,NULL,0,,0,") << "an untouched entry";
    // Values are written in hexadecimal without a prefix, so 255 becomes ff.
    EXPECT_EQ (lines[2], "1,Amp 1,20,,ff,Depth");
    // Entry 24 of record 34 lands on line (34 - 3) * 25 + 24 + 1 = 800.
    EXPECT_EQ (lines[800], "32,Control,40,,1234,Last");
}

TEST_F (ModifierRecordTest, AnExportThatCannotBeWrittenFails)
{
    TestFolder folder;
    ASSERT_TRUE (folder["occupied"].replaceWithText ("a file where the folder should go"));
    EXPECT_FALSE (effects.exportModifiers (folder["occupied"].getChildFile ("modifiers.csv")));
    EXPECT_FALSE (effects.exportModifiers (juce::File()));

    // A folder already standing at the target path must make the export fail and must survive it.
    ASSERT_TRUE (folder["taken"].createDirectory());
    EXPECT_FALSE (effects.exportModifiers (folder["taken"]));
    EXPECT_TRUE (folder["taken"].isDirectory());
}
