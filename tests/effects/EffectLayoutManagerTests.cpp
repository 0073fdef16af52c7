/*
 * Checks the manager that maps block types and effect ids to editor records, their variants and
 * page layouts. An effect id leads to a block type, the type to a record of its own or else to one
 * bearing its name, and the record to a variant. Further tests cover who owns an object that is
 * refused, the name vocabularies, and documents whose reading is put off until a lookup or a
 * change needs them. The fixture builds a new manager for each test and fills the block-type names
 * first, because the fallback by name depends on them.
 */
#include "effects/KR5EffectLayoutManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr int ampType = 10, firstInputType = 42, thirdInputType = 43, outputType = 46;
constexpr juce::uint16 thirdInputId = 39, amp1Id = 58;

/** The product's manager with part of the block-type vocabulary that start-up gives it. */
class LayoutManagerTest : public ::testing::Test
{
protected:
    LayoutManagerTest()
    {
        layouts.addBlockTypeName ("Amp", ampType);
        layouts.addBlockTypeName ("Input1/Instr", 41);

        // Types 42 to 45 share the name "Input" and 46 to 49 share "Output". They are added in
        // ascending order, and the tests expect a name to lead to the lowest of its types, 42 and
        // 46.
        for (int type = firstInputType; type <= 45; ++type)
            layouts.addBlockTypeName ("Input", type);

        for (int type = outputType; type <= 49; ++type)
            layouts.addBlockTypeName ("Output", type);
    }

    /** Adds a record with one variant of each given name; returns it. */
    EditorControls* addRecord (int type, const juce::String& name, juce::StringArray variantNames = { "Main" })
    {
        auto record = std::make_unique<EditorControls> (type, name);

        for (auto& variantName : variantNames)
        {
            auto variant = std::make_unique<EffectVariant>();
            variant->setName (variantName);
            record->addVariant (variant);
        }

        // The pointer is taken before the call, since an accepted record passes to the manager. A
        // refused one stays in the local variable and is destroyed on return, which would leave
        // the returned pointer dangling, so a test must not add the same type twice without
        // clearing in between.
        auto* added = record.get();
        EXPECT_TRUE (layouts.addEditorControls (record));
        return added;
    }

    // Owns the accepted records and layouts; pointers returned by addRecord are good until the
    // records are cleared.
    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (LayoutManagerTest, ATypeWithoutARecordOfItsOwnTakesTheRecordOfItsName)
{
    auto* input = addRecord (firstInputType, "Input");
    auto* output = addRecord (outputType, "Output");
    // With this there are two records named "Input". Type 43 has none of its own and must get the
    // one of type 42, while 44 gets its own.
    auto* fourthInput = addRecord (44, "Input");

    EXPECT_EQ (layouts.getEditorControls (firstInputType), input);
    EXPECT_EQ (layouts.getEditorControls (thirdInputType), input) << "a second \"Input\"";
    EXPECT_EQ (layouts.getEditorControls (44), fourthInput) << "a record of its own comes first";
    EXPECT_EQ (layouts.getEditorControls (47), output);
    EXPECT_EQ (layouts.getEditorControls (41), nullptr) << "\"Input1/Instr\" is another name";
    EXPECT_EQ (layouts.getEditorControls (ampType), nullptr);
    EXPECT_EQ (layouts.getEditorControls (99), nullptr) << "a type without a name";
}

// Record names are case-sensitive, unlike variant names, where "LEAD" finds "Lead" in a test
// below.
TEST_F (LayoutManagerTest, RecordNamesMatchExactly)
{
    addRecord (firstInputType, "input");
    EXPECT_EQ (layouts.getEditorControls (thirdInputType), nullptr);
}

TEST_F (LayoutManagerTest, ARecordOfATypeHeldAlreadyStaysWithTheCaller)
{
    auto* amp = addRecord (ampType, "Amp");

    auto second = std::make_unique<EditorControls> (ampType, "Other");
    auto* kept = second.get();
    EXPECT_FALSE (layouts.addEditorControls (second));
    // The caller's pointer must survive a refusal untouched, because the same record is offered
    // again after the clear.
    EXPECT_EQ (second.get(), kept);
    EXPECT_EQ (layouts.getEditorControls (ampType), amp);

    std::unique_ptr<EditorControls> none;
    EXPECT_FALSE (layouts.addEditorControls (none));

    layouts.clearEditorControls();
    EXPECT_EQ (layouts.getEditorControls (ampType), nullptr);
    EXPECT_TRUE (layouts.addEditorControls (second)) << "the type is free again";
}

TEST_F (LayoutManagerTest, FindsTheVariantOfAnEffectThroughItsBlockType)
{
    auto* input = addRecord (firstInputType, "Input", { "Clean", "Lead" });
    // The second variant answers to value 2 and has the lower bound 9, 0. The query 2, 9, 0 meets
    // it; 2, 8, 99 does not, because the first number decides before the second, and the first
    // variant is returned instead.
    input->getVariant (1)->addValue (2);
    input->getVariant (1)->setLowerBound (9, 0);

    // Effect 39 has type 43, which has no record here, so every lookup below also goes through the
    // fallback to the record named "Input".
    EXPECT_EQ (layouts.getBlockType (thirdInputId), thirdInputType);
    EXPECT_EQ (layouts.selectVariantForEffect (thirdInputId, 2, 9, 0), input->getVariant (1));
    EXPECT_EQ (layouts.selectVariantForEffect (thirdInputId, 2, 8, 99), input->getVariant (0));
    // The lookup by value takes no version numbers, so the lower bound does not come into it.
    EXPECT_EQ (layouts.findVariantForEffectByValue (thirdInputId, 2), input->getVariant (1));
    EXPECT_EQ (layouts.findVariantForEffectByName (thirdInputId, "LEAD"), input->getVariant (1));
    EXPECT_EQ (layouts.findVariantForEffectByName (thirdInputId, "Crunch"), input->getVariant (0))
        << "an unknown name falls back to the first variant";

    // The fallback to the first variant needs a record. Without one, or without a block as for
    // effect 0, the result is null, and callers have to check for it.
    EXPECT_EQ (layouts.selectVariantForEffect (amp1Id, 2, 9, 0), nullptr) << "no Amp record";
    EXPECT_EQ (layouts.findVariantForEffectByValue (amp1Id, 2), nullptr);
    EXPECT_EQ (layouts.findVariantForEffectByName (amp1Id, "Clean"), nullptr);
    EXPECT_EQ (layouts.selectVariantForEffect (0, 2, 9, 0), nullptr) << "no block";
}

TEST_F (LayoutManagerTest, LooksNamesAndNumbersUpInTheVocabularies)
{
    layouts.addEffectIdName ("ID_DISTORT1", 58);
    layouts.addPageLayoutName ("LAYOUT_MIXER0", 1);

    struct Case
    {
        const EffectLayoutManager::NameList& list;
        const char* name;
        int number;
    };

    for (auto& c : { Case { layouts.getBlockTypeNames(), "Input", firstInputType },
                     Case { layouts.getBlockTypeNames(), "Output", outputType },
                     Case { layouts.getBlockTypeNames(), "input", -1 },
                     Case { layouts.getBlockTypeNames(), "", -1 },
                     Case { layouts.getEffectIdNames(), "ID_DISTORT1", 58 },
                     Case { layouts.getEffectIdNames(), "Amp", -1 },
                     Case { layouts.getPageLayoutNames(), "LAYOUT_MIXER0", 1 } })
        EXPECT_EQ (EffectLayoutManager::lookupNameId (c.list, c.name), c.number) << c.name;

    // Going from type to name and back need not return the same type: 43 gives "Input", and
    // "Input" gives 42.
    EXPECT_EQ (layouts.lookupIdName (thirdInputType), "Input");
    EXPECT_EQ (layouts.lookupIdName (41), "Input1/Instr");
    EXPECT_EQ (layouts.lookupIdName (58), "") << "an effect-id name is no block-type name";
    EXPECT_EQ (layouts.lookupIdName (-1), "");
}

TEST_F (LayoutManagerTest, KeepsOnePageLayoutPerId)
{
    auto mixer = std::make_unique<Z3PageLayout>();
    mixer->id = 1;
    mixer->bypassButtonPosition = { 12, 34 };
    auto* added = mixer.get();

    // addPageLayout changes the pointer passed to it, emptying it on success, so the derived
    // layout is first moved into a pointer to the base type.
    std::unique_ptr<PageLayout> layout = std::move (mixer);
    ASSERT_TRUE (layouts.addPageLayout (layout));
    EXPECT_EQ (layout, nullptr);

    auto again = std::make_unique<PageLayout>();
    again->id = 1;
    auto* kept = again.get();
    layout = std::move (again);
    EXPECT_FALSE (layouts.addPageLayout (layout));
    EXPECT_EQ (layout.get(), kept) << "the refused layout stays with the caller";

    std::unique_ptr<PageLayout> none;
    EXPECT_FALSE (layouts.addPageLayout (none));

    EXPECT_EQ (layouts.findPageLayout (1), added);
    // The cast shows that the manager keeps the derived object itself, with its extra field
    // intact.
    EXPECT_EQ (dynamic_cast<Z3PageLayout*> (layouts.findPageLayout (1))->bypassButtonPosition.y, 34);
    EXPECT_EQ (layouts.findPageLayout (2), nullptr);

    layouts.clearPageLayouts();
    EXPECT_EQ (layouts.findPageLayout (1), nullptr);
}

TEST_F (LayoutManagerTest, RemembersModifierAssignablePairs)
{
    layouts.addModifierAssignable (ampType, 3);
    // Adding the same pair again must do no harm. The checks below then cross the halves of the
    // two pairs, since a type and a parameter count only together.
    layouts.addModifierAssignable (ampType, 3);
    layouts.addModifierAssignable (outputType, 4);

    EXPECT_TRUE (layouts.isModifierAssignable (ampType, 3));
    EXPECT_FALSE (layouts.isModifierAssignable (ampType, 4));
    EXPECT_FALSE (layouts.isModifierAssignable (outputType, 3));
    EXPECT_TRUE (layouts.isModifierAssignable (outputType, 4));
}

TEST_F (LayoutManagerTest, DeferredDocumentsAreReadOnceByWhatFirstNeedsThem)
{
    // Counts the runs of the deferred callback, which holds it by reference.
    int reads = 0;
    const auto deferAmpRecord = [this, &reads]
    {
        layouts.deferDocuments ([this, &reads]
                                {
                                    ++reads;
                                    // Adding a record is itself one of the actions that trigger
                                    // the pending read, so this call re-enters the manager. The
                                    // callback must already be taken off the pending state when it
                                    // runs, or it would start itself again.
                                    addRecord (ampType, "Amp");
                                    layouts.addModifierAssignable (ampType, 7);
                                });
    };

    using Need = std::function<void()>;
    // Each entry is one action that must trigger the read on its own; every round starts with a
    // fresh deferral.
    const std::pair<const char*, Need> needs[] = {
        { "a record's lookup", [this] { EXPECT_NE (layouts.getEditorControls (ampType), nullptr); } },
        { "a variant's lookup", [this] { EXPECT_NE (layouts.findVariantForEffectByName (amp1Id, "Main"), nullptr); } },
        { "a modifier's lookup", [this] { EXPECT_TRUE (layouts.isModifierAssignable (ampType, 7)); } },
        { "an added record", [this] { addRecord (outputType, "Output"); } },
        { "a read document", [this] { layouts.loadLayouts (juce::XmlElement ("CONFIG")); } },
        { "the explicit read", [this] { EXPECT_TRUE (layouts.readPendingDocuments()); } },
    };

    for (const auto& [name, need] : needs)
    {
        SCOPED_TRACE (name);
        // Clears first, because clearing also reads what is pending, and because the records of
        // the round before would make addRecord fail. The counter is reset after that and before
        // the new deferral.
        layouts.clearEditorControls();
        reads = 0;
        deferAmpRecord();
        EXPECT_TRUE (layouts.hasPendingDocuments());
        EXPECT_EQ (reads, 0) << "nothing is read before it is needed";

        need();
        EXPECT_EQ (reads, 1);
        EXPECT_FALSE (layouts.hasPendingDocuments());
        EXPECT_NE (layouts.getEditorControls (ampType), nullptr) << "what the documents give is there";
        EXPECT_FALSE (layouts.readPendingDocuments()) << "and it is read only once";
        EXPECT_EQ (reads, 1);
    }
}

TEST_F (LayoutManagerTest, ClearingAfterDeferredDocumentsClearsWhatTheyGive)
{
    layouts.deferDocuments ([this] { addRecord (ampType, "Amp"); });
    // If clearing merely emptied the records and left the read pending, the next lookup would
    // bring the Amp record back.
    layouts.clearEditorControls();

    EXPECT_FALSE (layouts.hasPendingDocuments());
    EXPECT_EQ (layouts.getEditorControls (ampType), nullptr) << "read first, then cleared, as if read at once";
}
