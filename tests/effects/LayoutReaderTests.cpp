/*
 * Feeds short layout documents, written as text, through the XML reader into a
 * KR5EffectLayoutManager and inspects the records, variants, pages and controls that come out. The
 * fixture adds the vocabularies first, because symbolic names are resolved to numbers while a
 * document is read. Its helpers wrap a fragment in more and more of the surrounding elements, from
 * a whole document down to a single Amp page. Outcomes are judged by the manager's contents and
 * not by the return value, and repeated loads in one test add to the same manager.
 */
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

namespace
{
// These are the numbers the vocabularies are expected to give, written out so that the tests do
// not depend on the lookup they check. Block types, parameters and layouts are numbered
// separately, which is why 10 appears several times with different meanings.
constexpr int ampType = 10, cabType = 11, reverbType = 12;
constexpr int distortType = 10, distortDrive = 11, distortBass = 12, distortLevel = 1;
constexpr int cabinetMode = 31, cabinetLevel1 = 8, reverbMix = 0, reverbTypeParameter = 10;
constexpr int ampMixerLayout = 10;
// Effect ids name one instance of a block and differ from its block type: the first Cab is effect
// 62 but type 11.
constexpr juce::uint16 cab1 = 62, reverb1 = 66;

/** A layout manager with start-up's vocabularies, reading documents given as the inside of
    their "EffectLayouts" section. */
class LayoutReaderTest : public ::testing::Test
{
protected:
    // The vocabularies must be in place before the first load, since a control whose parameter
    // name does not resolve is dropped during reading.
    LayoutReaderTest() { addLayoutVocabularies (layouts); }

    /** Reads a whole document from text; returns what loadLayouts returned. */
    bool loadDocument (const juce::String& inside)
    {
        // Text that does not parse gives null; the failed expectation then prints the fragment,
        // and the return below avoids dereferencing it.
        auto document = XmlReader::parse ("<CONFIG name=\"KR5-Edit\" version=\"1\">" + inside + "</CONFIG>");
        EXPECT_NE (document, nullptr) << inside;
        return document != nullptr && layouts.loadLayouts (*document);
    }

    // The result is ignored on purpose, as loadLayouts returns false even after reading
    // everything.
    void load (const juce::String& effectLayouts) { loadDocument ("<EffectLayouts>" + effectLayouts + "</EffectLayouts>"); }

    /** Reads one Amp variant holding the page, and returns that page. */
    const EffectPage* loadAmpPage (const juce::String& page)
    {
        // Use this once per test: a second variant named "Main" would be dropped as a repeat, and
        // the page of the first one would come back. The returned page belongs to the manager in
        // the fixture.
        load ("<EditorControls name=\"Amp\"><EffectVariants><EffectVariant name=\"Main\">" + page
              + "</EffectVariant></EffectVariants></EditorControls>");
        // This lookup takes an effect id, 58, whereas amp() below goes by the block type, 10.
        auto* variant = layouts.findVariantForEffectByName (58, "Main");
        return variant != nullptr ? variant->getPage (0) : nullptr;
    }

    // Null until a record for the Amp has been read, so tests check it before use.
    EditorControls* amp() const { return layouts.getEditorControls (ampType); }

    KR5EffectLayoutManager layouts;
};

juce::Array<int> columnsOf (const juce::OwnedArray<EditorControl>& controls)
{
    juce::Array<int> columns;

    for (auto* control : controls)
        columns.add (control->column);

    return columns;
}

juce::StringArray namesOf (const juce::OwnedArray<EditorControl>& controls)
{
    juce::StringArray names;

    for (auto* control : controls)
        names.add (control->name);

    return names;
}

// Keeps the order of the record, which lets a test see both which variants were accepted and where
// they were placed.
juce::StringArray variantNamesOf (const EditorControls& record)
{
    juce::StringArray names;

    for (int i = 0; i < record.getNumVariants(); ++i)
        names.add (record.getVariant (i)->getName());

    return names;
}

/** A knob of the Amp block by name and parameter. */
juce::String knob (const char* name, const char* parameter, const juce::String& more = {})
{
    // `more` is inserted as finished attribute text, such as col="5", so it has to bring its own
    // quotes.
    return juce::String ("<EditorControl type=\"knob\" name=\"") + name + "\" parameterName=\"" + parameter + "\" "
         + more + "/>";
}
} // namespace

TEST_F (LayoutReaderTest, ReadsARecordWithItsVariantsPagesAndRows)
{
    EXPECT_FALSE (loadDocument ("<EffectLayouts><EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE\">"
                                "<EffectVariants><EffectVariant name=\"Clean\" value=\"0,1\" version_gtet=\"2,3\">"
                                + knob ("Type", "DISTORT_TYPE")
                                + "<Page name=\"Preamp\" layout=\"LAYOUT_AMP_MIXER2\" graphIndex=\"3\" version_lt=\"6,00\">"
                                  "<Parameters><Row>" + knob ("Drive", "DISTORT_DRIVE") + knob ("Bass", "DISTORT_BASS") + "</Row>"
                                  "<Row>" + knob ("Mid", "DISTORT_MID") + "</Row></Parameters>"
                                  "<Mixer><Row>" + knob ("Level", "DISTORT_LEVEL") + "</Row></Mixer>"
                                  "</Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>"))
        << "the reader has no outcome to return";

    auto* record = amp();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->getName(), "Amp");
    EXPECT_EQ (record->getSelectorParameters(), juce::Array<juce::uint16> (distortType));
    ASSERT_EQ (record->getNumVariants(), 1);

    auto* variant = record->getVariant (0);
    EXPECT_EQ (variant->getName(), "Clean");
    EXPECT_EQ (variant->getValues(), juce::Array<int> ({ 0, 1 }));
    // The version attributes are written as major, comma, minor: "2,3" becomes the lower bound 2.3
    // and "6,00" the upper bound 6.0.
    EXPECT_EQ (variant->getLowerBound(), std::make_pair (2, 3));
    EXPECT_FALSE (variant->hasUpperBound());
    // A control placed directly in the variant, outside any page, goes to the variant's own list
    // and starts at row 0, column 0.
    ASSERT_EQ (variant->variantControls.size(), 1);
    EXPECT_EQ (variant->variantControls[0]->row, 0);
    EXPECT_EQ (variant->variantControls[0]->column, 0);

    ASSERT_EQ (variant->getNumPages(), 1);
    auto* page = variant->getPage (0);
    EXPECT_EQ (page->name, "Preamp");
    EXPECT_EQ (page->layoutId, ampMixerLayout);
    EXPECT_EQ (page->graphIndex, 3);
    EXPECT_EQ (page->getUpperBound(), std::make_pair (6, 0));
    EXPECT_FALSE (page->hasLowerBound());
    // The page has no show_block_library attribute, so this is the default.
    EXPECT_TRUE (page->showBlockLibrary);
    EXPECT_EQ (namesOf (page->parameterRowControls), juce::StringArray ({ "Drive", "Bass", "Mid" }));
    EXPECT_EQ (page->parameterRowControls[1]->parameterId, distortBass);
    // The rows of a page share one flat list, so the row number is what tells them apart. "Mid"
    // opens the second row, and its column starts again at 0.
    EXPECT_EQ (page->parameterRowControls[2]->row, 1);
    EXPECT_EQ (page->parameterRowControls[2]->column, 0);
    ASSERT_EQ (page->mixerRowControls.size(), 1);
    EXPECT_EQ (page->mixerRowControls[0]->parameterId, distortLevel);
}

TEST_F (LayoutReaderTest, PagesWithoutPageNumAreNumberedByTheirPlace)
{
    load ("<EditorControls name=\"Amp\"><EffectVariants><EffectVariant>"
          "<Page name=\"A\" layout=\"LAYOUT_MIXER1\"/><Page name=\"B\" layout=\"LAYOUT_MIXER1\"/>"
          "<Page name=\"C\" pageNum=\"7\" layout=\"LAYOUT_MIXER1\"/><Page name=\"D\" layout=\"LAYOUT_MIXER1\"/>"
          "</EffectVariant></EffectVariants></EditorControls>");

    auto* variant = amp()->getVariant (0);
    ASSERT_EQ (variant->getNumPages(), 4);

    // Page D gets 3, its index, and not 8: an explicit number does not shift the pages after it.
    for (auto [index, number] : { std::pair { 0, 0 }, { 1, 1 }, { 2, 7 }, { 3, 3 } })
        EXPECT_EQ (variant->getPage (index)->pageNumber, number) << index;
}

TEST_F (LayoutReaderTest, OnlyControlsWithoutAColumnOfTheirOwnTakeTheNextColumn)
{
    // A takes column 0, the dropped knob takes none, and B keeps its own 5 without moving the
    // count, so C gets 1. D and E each open a new row and start at 0.
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER1\"><Parameters><Row>"
                                    + knob ("A", "DISTORT_DRIVE") + knob ("Dropped", "NO_SUCH_PARAMETER")
                                    + knob ("B", "DISTORT_BASS", "col=\"5\"") + knob ("C", "DISTORT_MID")
                                    + "</Row><Row>" + knob ("D", "DISTORT_TREBLE") + "</Row></Parameters>"
                                      "<Parameters><Row>" + knob ("E", "DISTORT_MASTER") + "</Row></Parameters></Page>");
    ASSERT_NE (page, nullptr);

    EXPECT_EQ (namesOf (page->parameterRowControls), juce::StringArray ({ "A", "B", "C", "D", "E" }));
    EXPECT_EQ (columnsOf (page->parameterRowControls), juce::Array<int> ({ 0, 5, 1, 0, 0 }))
        << "a dropped knob takes no column";

    // D is in the second row and gets 1, but E returns to 0. A row number therefore does not
    // identify a row across several "Parameters" elements.
    juce::Array<int> rows;

    for (auto* control : page->parameterRowControls)
        rows.add (control->row);

    EXPECT_EQ (rows, juce::Array<int> ({ 0, 0, 0, 1, 0 })) << "each \"Parameters\" counts its rows from 0";
}

TEST_F (LayoutReaderTest, AnOffsetXCarriesToTheRestOfItsRowUntilAnotherIsGiven)
{
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER1\"><Parameters><Row>"
                                    + knob ("A", "DISTORT_DRIVE") + knob ("B", "DISTORT_BASS", "offsetX=\"10\"")
                                    + knob ("C", "DISTORT_MID") + knob ("D", "DISTORT_TREBLE")
                                    + knob ("E", "DISTORT_MASTER", "offsetX=\"0\"") + knob ("F", "DISTORT_LEVEL")
                                    + knob ("G", "DISTORT_PAN", "offsetX=\"-4\"") + knob ("H", "DISTORT_TRIM")
                                    + "</Row><Row>" + knob ("I", "DISTORT_CUT") + "</Row></Parameters></Page>");
    ASSERT_NE (page, nullptr);
    ASSERT_EQ (page->parameterRowControls.size(), 9);

    const std::optional<int> expected[] = { {}, 10, 10, 10, 0, {}, -4, -4, {} };

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (page->parameterRowControls[i]->offsetX, expected[i]) << page->parameterRowControls[i]->name;
}

TEST_F (LayoutReaderTest, ATableStacksItsControlsFromItsPosition)
{
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER1\"><Parameters>"
                                    "<Table position=\"100, 50\" vSpacing=\"30\" parameterName=\"DISTORT_TYPE\" value=\"4 5,5\">"
                                    + knob ("A", "DISTORT_DRIVE") + knob ("B", "DISTORT_BASS")
                                    + knob ("Fixed", "DISTORT_MID", "positionExact=\"7;9\"")
                                    + knob ("C", "DISTORT_TREBLE", "offsetX=\"5\" offsetY=\"-2\"")
                                    + "</Table></Parameters></Page>");
    ASSERT_NE (page, nullptr);
    ASSERT_EQ (page->tables.size(), 1);

    auto* table = page->tables[0];
    EXPECT_EQ (table->parameterId, distortType);
    // Spaces and commas both separate items here, so "4 5,5" is read as 4, 5 and 5.
    EXPECT_EQ (table->values.size(), 2) << "the table's values drop repeats";
    // The table names no effect of its own, which is stored as 0.
    EXPECT_EQ (table->effectId, 0);
    ASSERT_EQ (table->controls.size(), 4);

    struct Expected
    {
        int x, y, row, column;
    };

    // Each stacked control sits 30 below the one before: 50, then 80. "Fixed" uses its exact
    // position, has row and column -1 and takes no slot, so C is third at 50 + 2 * 30 = 110; its
    // offsets of 5 and -2 then give 105 and 108.
    const Expected expected[] = { { 100, 50, 0, 0 }, { 100, 80, 1, 0 }, { 7, 9, -1, -1 }, { 105, 108, 2, 0 } };

    for (int i = 0; i < 4; ++i)
    {
        auto* control = table->controls[i];
        // Fatal on failure, because the lines below read through the optional.
        ASSERT_TRUE (control->exactPosition.has_value()) << i;
        EXPECT_EQ (control->exactPosition->x, expected[i].x) << i;
        EXPECT_EQ (control->exactPosition->y, expected[i].y) << i;
        EXPECT_EQ (control->row, expected[i].row) << i;
        EXPECT_EQ (control->column, expected[i].column) << i;
    }
}

TEST_F (LayoutReaderTest, ALaterDocumentAddsVariantsWhoseNamesAreNew)
{
    // The unnamed variant is accepted here because it is the first in an empty record. The one in
    // the second document meets a record with variants and is refused.
    load ("<EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE, DISTORT_DRIVE\"><EffectVariants>"
          "<EffectVariant/><EffectVariant name=\"Lead\"/><EffectVariant name=\"Clean\"/>"
          "</EffectVariants></EditorControls>");
    load ("<EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE;NO_SUCH_PARAMETER DISTORT_BASS\"><EffectVariants>"
          "<EffectVariant name=\"LEAD\" value=\"9\"/><EffectVariant name=\"Crunch\" value=\"3\"/><EffectVariant value=\"4\"/>"
          "</EffectVariants></EditorControls>");

    auto* record = amp();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (variantNamesOf (*record), juce::StringArray ({ "", "Lead", "Clean", "Crunch" }))
        << "a name present in another case, and a second unnamed variant, are dropped";
    // The dropped "LEAD" is not merged into the existing variant: its value 9 is lost with it.
    EXPECT_FALSE (record->findVariant ("Lead")->hasValue (9));
    // The first document gives 10 and 11. The second gives 10 and 12, as its unknown name is
    // skipped; the commas, semicolons and spaces in these lists all separate names.
    EXPECT_EQ (record->getSelectorParameters(), juce::Array<juce::uint16> ({ distortType, distortDrive, distortType, distortBass }))
        << "each document adds its selector parameters again";
}

TEST_F (LayoutReaderTest, APageWhoseLayoutDoesNotResolveKeepsOnlyWhatCameBefore)
{
    // The spacers name no parameter, so their absence further down cannot come from a parameter
    // name that failed to resolve; the unknown layout name is what ends the reading of this page.
    const auto* page = loadAmpPage ("<Page name=\"Cab\" pageNum=\"4\" typeContains=\"Stack\" effectName=\"ID_CAB1\""
                                    " parameterName=\"CABINET_MODE\" value=\"1,2\" layout=\"LAYOUT_MIXER9\" graphIndex=\"2\""
                                    " version_gtet=\"5,00\" version_lt=\"9,00\" show_block_library=\"0\">"
                                    "<Image image=\"a.png\"/><Field placement=\"1,2,3,4\"/>"
                                    "<EditorControl type=\"spacer\"/>"
                                    "<Parameters><Row><EditorControl type=\"spacer\"/></Row></Parameters>"
                                    "<Mixer><Row><EditorControl type=\"spacer\"/></Row></Mixer></Page>");
    ASSERT_NE (page, nullptr);

    EXPECT_EQ (page->name, "Cab");
    EXPECT_EQ (page->pageNumber, 4);
    EXPECT_EQ (page->typeContains, "Stack");
    // The effect has to be read before the selector parameter, because CABINET_MODE is looked up
    // among the names of the Cab and not of the Amp that holds the page.
    EXPECT_EQ (page->effectId, cab1);
    EXPECT_EQ (page->selectorParameterId, cabinetMode) << "resolved in the Cab's names";
    EXPECT_TRUE (page->appliesToType (2));
    EXPECT_FALSE (page->appliesToType (3));

    // The page itself is kept, with layout 0 and empty lists, so code that walks the pages of a
    // variant can meet one like it.
    EXPECT_EQ (page->layoutId, 0);
    EXPECT_TRUE (page->pageControls.isEmpty() && page->parameterRowControls.isEmpty() && page->mixerRowControls.isEmpty());
    EXPECT_TRUE (page->images.isEmpty() && page->fields.isEmpty() && page->tables.isEmpty());
    // The document gives both bounds, but neither was read, so the page admits every firmware
    // version.
    EXPECT_FALSE (page->hasLowerBound() || page->hasUpperBound());
    // Both are defaults that differ from the document, which asks for graph 2 and no block
    // library.
    EXPECT_EQ (page->graphIndex, 0);
    EXPECT_TRUE (page->showBlockLibrary);
}

TEST_F (LayoutReaderTest, AnEffectNameSwitchesTheBlockTypeOfTheNamesBelowIt)
{
    // An effect name changes the block whose parameter names apply to everything nested below it.
    // The page switches from Amp to Cab, its first table switches on to Reverb, and the second
    // table names an unknown effect.
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER2\" effectName=\"ID_CAB1\">"
                                    "<Parameters><Row>" + knob ("Cab", "CABINET_LEVEL1") + knob ("Amp", "DISTORT_DRIVE")
                                    + "</Row><Table effectName=\"ID_REVERB1\" parameterName=\"REVERB_TYPE\">"
                                    + knob ("Mix", "REVERB_MIX") + "</Table>"
                                      "<Table effectName=\"ID_NO_SUCH_EFFECT\">" + knob ("Level", "CABINET_LEVEL1") + "</Table>"
                                      "</Parameters></Page>");
    ASSERT_NE (page, nullptr);

    EXPECT_EQ (page->effectId, cab1);
    ASSERT_EQ (namesOf (page->parameterRowControls), juce::StringArray ("Cab")) << "an Amp name is unknown to the Cab";
    EXPECT_EQ (page->parameterRowControls[0]->parameterId, cabinetLevel1);

    ASSERT_EQ (page->tables.size(), 2);
    // The table's effect governs its own selector parameter as well as the controls inside it:
    // REVERB_TYPE and REVERB_MIX both resolve.
    EXPECT_EQ (page->tables[0]->effectId, reverb1);
    EXPECT_EQ (page->tables[0]->parameterId, reverbTypeParameter);
    ASSERT_EQ (page->tables[0]->controls.size(), 1);
    EXPECT_EQ (page->tables[0]->controls[0]->parameterId, reverbMix);

    // The stored 0 says that the table has no effect of its own, but names inside it still resolve
    // by the page's block, as CABINET_LEVEL1 shows.
    EXPECT_EQ (page->tables[1]->effectId, 0) << "an unknown effect name keeps the page's block";
    ASSERT_EQ (page->tables[1]->controls.size(), 1);
    EXPECT_EQ (page->tables[1]->controls[0]->parameterId, cabinetLevel1);
}

TEST_F (LayoutReaderTest, ReadsOnlyTheFirstMixerAndRowsBeforeTables)
{
    // The table is written before the row, yet each ends up in its own list, and no table control
    // appears among the row controls.
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER2\"><Parameters>"
                                    "<Table position=\"1,2\">" + knob ("T", "DISTORT_MID") + "</Table>"
                                    "<Row>" + knob ("R", "DISTORT_BASS") + "</Row></Parameters>"
                                    "<Mixer><Row>" + knob ("M1", "DISTORT_LEVEL") + "</Row><Row>" + knob ("M2", "DISTORT_PAN")
                                    + "</Row></Mixer><Mixer><Row>" + knob ("M3", "DISTORT_TRIM") + "</Row></Mixer></Page>");
    ASSERT_NE (page, nullptr);

    EXPECT_EQ (namesOf (page->parameterRowControls), juce::StringArray ("R"));
    EXPECT_EQ (page->tables.size(), 1);
    // Both rows of the first mixer land in one list and are told apart by row number. M3, from the
    // second mixer, is not read.
    EXPECT_EQ (namesOf (page->mixerRowControls), juce::StringArray ({ "M1", "M2" }));
    EXPECT_EQ (page->mixerRowControls[1]->row, 1);
}

TEST_F (LayoutReaderTest, ReadsImagesAndFieldsWithTheirControllingParameters)
{
    const auto* page = loadAmpPage ("<Page layout=\"LAYOUT_MIXER2\">"
                                    "<Image image=\"png/amp.png\" placement=\"1,2;3 4\" controllingParamName=\"DISTORT_BOOST\""
                                    " controllingParamValue=\"1, 1,,2\" controllingParamStrValue=\"On, Hot,\"/>"
                                    "<Image controllingParamName=\"NO_SUCH_PARAMETER\" controllingParamValue=\"1\""
                                    " controllingParamStrValue=\"On\"/>"
                                    "<Field placement=\"10.5 20 30 40\" radius=\"6\" strokeWidth=\"1.5\" strokeColor=\"0xFF505050\"/>"
                                    "<Field/></Page>");
    ASSERT_NE (page, nullptr);
    ASSERT_EQ (page->images.size(), 2);
    ASSERT_EQ (page->fields.size(), 2);

    auto* image = page->images[0];
    EXPECT_EQ (image->imageName, "png/amp.png");
    // The placement "1,2;3 4" mixes all three separators, and its four numbers are still read in
    // order, from x to height.
    EXPECT_EQ (image->placement.x, 1.0f);
    EXPECT_EQ (image->placement.height, 4.0f);
    EXPECT_TRUE (image->controlling.parameterId.has_value());
    EXPECT_EQ (image->controlling.values, juce::Array<juce::uint16> ({ 1, 1, 2 })) << "repeats kept, empty items skipped";
    // This list is split at commas only: the space before "Hot" stays, and the comma at the end
    // adds an empty string. Code that compares against these strings has to allow for both.
    EXPECT_EQ (image->controlling.stringValues, juce::StringArray ({ "On", " Hot", "" })) << "split without trimming";

    auto* unresolved = page->images[1];
    // An unresolved name leaves the parameter unset, and the values given beside it are not read,
    // so no stray conditions remain on the image.
    EXPECT_FALSE (unresolved->controlling.parameterId.has_value());
    EXPECT_TRUE (unresolved->controlling.values.isEmpty());
    EXPECT_TRUE (unresolved->controlling.stringValues.isEmpty()) << "read only when the name resolves";

    auto* field = page->fields[0];
    // Placements hold fractions, and spaces alone are enough to separate the numbers.
    EXPECT_EQ (field->placement.x, 10.5f);
    EXPECT_EQ (field->placement.height, 40.0f);
    EXPECT_EQ (field->radius, 6.0f);
    EXPECT_EQ (field->strokeWidth, 1.5f);
    // The hexadecimal text, prefix included, is read as a full 32-bit number. Without the
    // attribute the colour is 0.
    EXPECT_EQ (field->strokeColour, 0xFF505050u);
    EXPECT_EQ (page->fields[1]->strokeColour, 0u);
}

TEST_F (LayoutReaderTest, SelectorValueListsDropRepeatsAndReadEveryItemAsAnInteger)
{
    load ("<EditorControls name=\"Amp\"><EffectVariants><EffectVariant value=\" 1, 2,,2 ,x, 3 4\">"
          "<Page layout=\"LAYOUT_MIXER1\" parameterName=\"DISTORT_TYPE\" value=\"3 4,4,, +5\"/>"
          "</EffectVariant></EffectVariants></EditorControls>");

    auto* variant = amp()->getVariant (0);
    // The items are " 1", " 2", an empty one, "2 ", "x" and " 3 4". The empty item and "x" both
    // read as 0, kept once, the second 2 is a repeat, and " 3 4" stops at 3. The variant is
    // therefore also chosen for value 0.
    EXPECT_EQ (variant->getValues(), juce::Array<int> ({ 1, 2, 0, 3 })) << "a variant's list is split at commas only";

    auto* page = variant->getPage (0);
    // A page's list is split at spaces too and skips empty items: 3, 4, 4 and +5 leave three
    // values. Had the empty item counted as 0, there would be four.
    EXPECT_EQ (page->values.size(), 3);
    EXPECT_TRUE (page->appliesToType (5));
}

TEST_F (LayoutReaderTest, SkipsWhatDoesNotResolveAndReadsOn)
{
    // The first three assignments fail for different reasons: an unknown block name, a parameter
    // name in the wrong case, and no name at all. The two valid ones come after them, to show that
    // a bad entry does not stop the reading.
    loadDocument ("<ModifierAssignment>"
                  "<EffectParameter id=\"Amplifier\" name=\"DISTORT_DRIVE\"/>"
                  "<EffectParameter id=\"Amp\" name=\"distort_drive\"/>"
                  "<EffectParameter id=\"Amp\"/>"
                  "<EffectParameter id=\"Amp\" name=\"DISTORT_BASS\"/>"
                  "<EffectParameter id=\"Reverb\" name=\"REVERB_MIX\"/>"
                  "</ModifierAssignment>"
                  "<EffectLayouts>"
                  "<EditorControls name=\"Amplifier\"><EffectVariants><EffectVariant name=\"Lost\"/></EffectVariants></EditorControls>"
                  "<EditorControls><EffectVariants><EffectVariant name=\"Lost\"/></EffectVariants></EditorControls>"
                  "<EditorControls name=\"Reverb\"><EffectVariants><EffectVariant name=\"Room\"/></EffectVariants></EditorControls>"
                  "</EffectLayouts>");

    // A record whose block name is unknown or absent is dropped along with its variants, and they
    // are not attached to any other record, as the single "Room" below shows.
    EXPECT_EQ (amp(), nullptr);
    ASSERT_NE (layouts.getEditorControls (reverbType), nullptr);
    EXPECT_EQ (variantNamesOf (*layouts.getEditorControls (reverbType)), juce::StringArray ("Room"));

    // Two of the bad entries spell this parameter, one exactly and one in lower case, and neither
    // may mark it.
    EXPECT_FALSE (layouts.isModifierAssignable (ampType, distortDrive));
    EXPECT_TRUE (layouts.isModifierAssignable (ampType, distortBass));
    EXPECT_TRUE (layouts.isModifierAssignable (reverbType, reverbMix));
}

TEST_F (LayoutReaderTest, IgnoresElementsOfUnknownNamesAndMatchesNamesIgnoringCase)
{
    // Element names match in any case, unlike the parameter names in their attributes. An unknown
    // element is placed at each level before the known ones, so a reader that took the first child
    // without checking its name would fail here.
    loadDocument ("<Unknown/><effectlayouts><Layout/>"
                  "<EDITORCONTROLS name=\"Amp\"><Note/><effectvariants><Other/><EFFECTVARIANT name=\"Main\"><Knob/>"
                  "<page layout=\"LAYOUT_MIXER1\"><Control/><parameters><Column/><row><Other/>"
                  + knob ("A", "DISTORT_DRIVE").replace ("EditorControl", "editorControl")
                  + "</row><table><Cell/>" + knob ("B", "DISTORT_BASS") + "</table></parameters></page>"
                    "</EFFECTVARIANT></effectvariants></EDITORCONTROLS></effectlayouts>"
                    "<EffectLayouts><EditorControls name=\"Cab\"/></EffectLayouts>");

    auto* record = amp();
    ASSERT_NE (record, nullptr);
    auto* page = record->findVariant ("main")->getPage (0);
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (namesOf (page->parameterRowControls), juce::StringArray ("A"));
    ASSERT_EQ (page->tables.size(), 1);
    EXPECT_EQ (namesOf (page->tables[0]->controls), juce::StringArray ("B"));
    // The first section wins although it is spelled in lower case; the later one with the usual
    // spelling is not preferred.
    EXPECT_EQ (layouts.getEditorControls (cabType), nullptr) << "only the first \"EffectLayouts\" is read";
}

TEST_F (LayoutReaderTest, ADocumentWithoutLayoutsStillGivesItsModifierAssignments)
{
    // There is no "EffectLayouts" section, so no record is created, but the assignments are read
    // independently of it.
    loadDocument ("<ModifierAssignment><EffectParameter id=\"Amp\" name=\"DISTORT_DRIVE\"/></ModifierAssignment>"
                  "<ModifierAssignment><EffectParameter id=\"Amp\" name=\"DISTORT_BASS\"/></ModifierAssignment>");

    EXPECT_EQ (amp(), nullptr);
    EXPECT_TRUE (layouts.isModifierAssignable (ampType, distortDrive));
    EXPECT_FALSE (layouts.isModifierAssignable (ampType, distortBass)) << "only the first section is read";
}

TEST_F (LayoutReaderTest, SelectsTheVariantOfAValueAndFirmware)
{
    // Both named variants hold 8 and 9, and their ranges meet at 6.0 without overlapping, so the
    // firmware alone decides between them. A version written as "6", with no minor number, counts
    // as 6.0.
    load ("<EditorControls name=\"Amp\"><EffectVariants><EffectVariant/>"
          "<EffectVariant name=\"Old\" value=\"8,9\" version_lt=\"6,00\"/>"
          "<EffectVariant name=\"New\" value=\"8,9\" version_gtet=\"6\"/></EffectVariants></EditorControls>");

    // A missing variant gives "(none)", so the empty text expected in the last check can only be
    // the name of the unnamed variant.
    const auto nameAt = [this] (int value, int major, int minor)
    {
        auto* variant = layouts.selectVariantForEffect (58, value, major, minor);
        return variant != nullptr ? variant->getName() : juce::String ("(none)");
    };

    // Minor numbers are compared as numbers and only within one major version: 5.10 is still below
    // 6.0, which gives "Old".
    EXPECT_EQ (nameAt (8, 5, 10), "Old");
    EXPECT_EQ (nameAt (9, 6, 0), "New");
    EXPECT_EQ (nameAt (4, 6, 0), "") << "the fallback";
}
