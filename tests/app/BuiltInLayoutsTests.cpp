/*
 * Checks that the built-in layout documents and the model loaded from them agree. The fixture
 * loads the documents into the layout manager and keeps its own parsed copy of each one, so a test
 * can set the raw XML beside the loaded records. Tally walks the XML, while records() and
 * forEachControl walk the model down to its controls. Other tests look the names and parameter ids
 * up in the effect tables and in the simulated definitions. The fixture's constructor does the
 * loading, so each test starts with a filled model.
 */
#include "app/LayoutDocuments.h"
#include "app/ResourceArchive.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/ParameterNames.h"
#include "platform/XmlReader.h"
#include "simulator/SimulatedAmpTypes.h"
#include "simulator/SimulatedDefinitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
// lastBlockType is the inclusive end of the scan in records(); a record with a higher type number
// would be missed by the tests that walk the records.
constexpr int ampType = 10, lastBlockType = 58;

/** What the layout documents hold, element by element, and what the model kept of it. */
struct Tally
{
    std::map<juce::String, int> counts; // by tag name
    std::set<juce::String> blockNames;  // of the "EditorControls" elements

    // Recurses through the whole tree, so nesting depth does not matter. The tag comparison
    // ignores case, but the count goes under the spelling in the list, so "page" and "Page" share
    // one entry.
    void add (const juce::XmlElement& element)
    {
        for (auto* tag : { "EditorControl", "EffectVariant", "Page", "Table", "Image", "Field" })
            if (element.getTagName().equalsIgnoreCase (tag))
                ++counts[tag];

        // A set, because a block's name may occur in more than one document while records() lists
        // its record once; the two sizes can then be compared.
        if (element.getTagName().equalsIgnoreCase ("EditorControls"))
            blockNames.insert (element.getStringAttribute ("name"));

        for (auto* child : element.getChildIterator())
            add (*child);
    }
};

/** Calls the function with every control that a page holds, wherever on the page. */
template <typename Function>
void forEachControl (const EffectPage& page, Function&& function)
{
    for (auto* list : { &page.pageControls, &page.parameterRowControls, &page.mixerRowControls })
        for (auto* control : *list)
            function (*control);

    for (auto* table : page.tables)
        for (auto* control : table->controls)
            function (*control);
}

/** The built-in layout documents, read as start-up reads them. */
struct BuiltInLayoutsTest : public ::testing::Test
{
    BuiltInLayoutsTest()
    {
        // The loader calls back once for each file it wants. The lambda has to return a document,
        // so a failed read is noted with EXPECT, which does not leave the function as ASSERT
        // would.
        LayoutDocuments::load (layouts, [this] (const juce::String& fileName)
        {
            juce::String error;
            auto document = LayoutDocuments::read (*archive, fileName, error);
            EXPECT_NE (document, nullptr) << fileName << ": " << error;
            // Parses the entry a second time, because the first document goes to the loader and
            // the tests need a tree of their own. release() hands the ownership to the OwnedArray.
            documents.add (XmlReader::parse (archive->readEntry (fileName)).release());
            return document;
        });
    }

    /** The records of the model, each once. */
    std::vector<const EditorControls*> records() const
    {
        std::vector<const EditorControls*> result;

        // Should a lookup answer with a record that belongs to another type, the getType()
        // comparison drops it there, and it is counted only at its own number.
        for (int type = 1; type <= lastBlockType; ++type)
            if (auto* record = layouts.getEditorControls (type); record != nullptr && record->getType() == type)
                result.push_back (record);

        return result;
    }

    std::unique_ptr<ResourceArchive> archive = ResourceArchive::openBuiltIn();
    juce::OwnedArray<juce::XmlElement> documents;
    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (BuiltInLayoutsTest, EveryElementResolvesAndIsKept)
{
    ASSERT_EQ (documents.size(), 3);
    Tally inFiles;

    for (auto* document : documents)
        inFiles.add (*document);

    // Uses the same tag names as keys as Tally does, so that the two maps can be compared entry by
    // entry at the end.
    std::map<juce::String, int> kept;
    int pagesWithTheirLayout = 0;

    for (auto* record : records())
    {
        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            auto* variant = record->getVariant (v);
            ++kept["EffectVariant"];
            // Controls held by the variant itself are counted here, since forEachControl sees only
            // those of a page and its tables.
            kept["EditorControl"] += variant->variantControls.size();

            for (int p = 0; p < variant->getNumPages(); ++p)
            {
                auto* page = variant->getPage (p);
                ++kept["Page"];
                // A layoutId of 0 counts as a page layout name that was not resolved, so one such
                // page makes the total fall short of the "Page" elements.
                pagesWithTheirLayout += page->layoutId != 0 ? 1 : 0;
                kept["Table"] += page->tables.size();
                kept["Image"] += page->images.size();
                kept["Field"] += page->fields.size();
                forEachControl (*page, [&] (const EditorControl&) { ++kept["EditorControl"]; });
            }
        }
    }

    EXPECT_EQ (records().size(), inFiles.blockNames.size()) << "every block name resolves";
    EXPECT_EQ (pagesWithTheirLayout, inFiles.counts["Page"]) << "every page layout name resolves";

    // Goes by the tags found in the files. With 12 "Image" elements read and 11 images kept, the
    // "Image" entry fails; a tag that the model never kept reads as 0 through operator[].
    for (auto& [tag, count] : inFiles.counts)
        EXPECT_EQ (kept[tag], count) << "elements \"" << tag << "\" in the files and records kept";
}

TEST_F (BuiltInLayoutsTest, EveryModifierAssignmentResolves)
{
    int assignments = 0;

    for (auto* document : documents)
    {
        for (auto* section : document->getChildWithTagNameIterator ("ModifierAssignment"))
        {
            for (auto* parameter : section->getChildWithTagNameIterator ("EffectParameter"))
            {
                ++assignments;
                // Two lookups that depend on each other: the section's "id" gives the block type,
                // and the parameter name is then searched for within that type.
                const auto type = EffectLayoutManager::lookupNameId (layouts.getBlockTypeNames(),
                                                                     parameter->getStringAttribute ("id"));
                const auto id = layouts.getParameterId (type, parameter->getStringAttribute ("name"));
                // The order matters: the id is narrowed to 16 bits only after it is known not to
                // be negative, as -1 would otherwise turn into 65535.
                EXPECT_TRUE (type > 0 && id >= 0 && layouts.isModifierAssignable (type, (juce::uint16) id))
                    << parameter->toString().toStdString();
            }
        }
    }

    // Without this the test would pass without checking anything if no assignment element were
    // found.
    EXPECT_GT (assignments, 0);
}

TEST_F (BuiltInLayoutsTest, NoNameIsBoundThroughABlockTypeWithoutATableOfItsOwn)
{
    // An effect of such a type would bind any parameter name, misspelt or not.
    std::function<void (const juce::XmlElement&)> check = [&] (const juce::XmlElement& element)
    {
        if (const auto effect = element.getStringAttribute ("effectName"); effect.isNotEmpty())
        {
            int type = -1;

            // An effect name that the table lacks leaves the type at -1, and the probe below then
            // runs with that.
            for (auto& entry : effectIdNameTable)
                if (effect == entry.name)
                    type = getEffectType ((juce::uint16) entry.id);

            // Probes the type with a name no table should have. If the answer is
            // unlistedBlockTypeParameterId, the type accepts whatever name it is given, and a
            // typing error in the layout would go unnoticed.
            EXPECT_NE (getParameterIdForName (type, "NO_SUCH_PARAMETER"), unlistedBlockTypeParameterId)
                << "effectName \"" << effect << "\"";
        }

        for (auto* child : element.getChildIterator())
            check (*child);
    };

    for (auto* document : documents)
        check (*document);

    // The XML walk sees only elements with an effectName. This second walk covers the ids that the
    // model really bound, including those that came from the record's own type.
    for (auto* record : records())
    {
        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            for (int p = 0; p < record->getVariant (v)->getNumPages(); ++p)
            {
                auto* page = record->getVariant (v)->getPage (p);
                EXPECT_NE (page->selectorParameterId, unlistedBlockTypeParameterId) << page->name;

                forEachControl (*page, [&] (const EditorControl& control)
                {
                    // parameterId is optional; an empty one compares unequal to the constant, so
                    // controls without a parameter pass.
                    EXPECT_NE (control.parameterId, unlistedBlockTypeParameterId) << control.name;
                });
            }
        }
    }
}

TEST_F (BuiltInLayoutsTest, TheNamedAmpVariantsAreAmpTypesOfTheSimulatedKR5)
{
    auto* amp = layouts.getEditorControls (ampType);
    ASSERT_NE (amp, nullptr);
    EXPECT_TRUE (amp->isSelectorParameter (SimulatedAmpTypes::typeParameterId));
    EXPECT_GE (amp->getNumVariants(), 5);
    EXPECT_EQ (amp->getVariant (0)->getName(), "") << "the fallback comes first";
    EXPECT_EQ (amp->getVariant (0)->getNumValues(), 0);

    for (int v = 1; v < amp->getNumVariants(); ++v)
    {
        auto* variant = amp->getVariant (v);
        int value = -1;

        // The position of the name in the simulated list is the type value, so a variant named
        // like entry 3 must list the value 3. A name not found leaves -1, which fails the check
        // below.
        for (int i = 0; i < SimulatedAmpTypes::count; ++i)
            if (variant->getName() == SimulatedAmpTypes::names[i])
                value = i;

        EXPECT_GE (value, 0) << variant->getName() << " is no Amp type";
        EXPECT_TRUE (variant->hasValue (value)) << variant->getName() << " does not list its own type";
    }
}

TEST_F (BuiltInLayoutsTest, TheSimulatedKR5NamesTheValuesOfEveryListAndGivesEveryContinuousValueItsUnits)
{
    int lists = 0, continuous = 0;

    for (auto* record : records())
    {
        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            for (int p = 0; p < record->getVariant (v)->getNumPages(); ++p)
            {
                forEachControl (*record->getVariant (v)->getPage (p), [&] (const EditorControl& control)
                {
                    const auto type = KR5EffectLayoutManager::getControlTypeName (control.controlType);
                    // A control may name an effect of its own; otherwise it belongs to the
                    // record's block type, and the first effect id of that type stands for it.
                    const auto effectId = control.effectId.has_value() ? (int) *control.effectId
                                                                       : getFirstEffectIdOfType (record->getType());
                    SimulatedDefinitions::Definition definition;

                    // has_value() is tested before the optional is read. Controls without a
                    // parameter, or with one the simulation does not define, are passed over and
                    // do not enter the counts.
                    if (! control.parameterId.has_value()
                        || ! SimulatedDefinitions::find (effectId, *control.parameterId, definition))
                        return;

                    const auto where = record->getName() + " " + juce::String (*control.parameterId) + " \""
                                       + control.name.replace ("\n", " ") + "\" (" + type + ")";

                    // A list of whole numbers is numbered by the editor itself.
                    if (type.startsWith ("dropdown"))
                    {
                        ++lists;
                        // A list without value names passes only with a nonzero kind and a real
                        // range: 0 to 3 will do, 0 to 0 will not, and kind 0 needs the names.
                        EXPECT_TRUE (! definition.valueNames.isEmpty()
                                     || (definition.kind != 0 && definition.maximum > definition.minimum))
                            << where;
                    }
                    else if ((type.startsWith ("knob") || type.startsWith ("slider")) && definition.kind == 0)
                    {
                        ++continuous;
                        EXPECT_TRUE (definition.units.isNotEmpty()) << where;
                    }
                });
            }
        }
    }

    // Lower bounds on the controls really checked, since the early return above could otherwise
    // skip nearly all of them and leave the test green.
    EXPECT_GT (lists, 400);
    EXPECT_GT (continuous, 1000);
}

