/*
 * Exercises the layout data types directly, with no document involved: firmware ranges, the
 * selector values of a page, the contents of a variant, and how a record picks one variant. The
 * tables describe variants as recipes, which makeRecord turns into a record in the same order, and
 * nameOf makes a null result comparable with a name. Selection by value first leaves out variants
 * that do not admit the firmware, then looks for a holder of the value, then for a variant without
 * values, then takes the first one left.
 */
#include "effects/EditorControls.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// An empty optional leaves that bound unset, which is not the same as a bound of 0.0: the record
// reports the latter as set.
struct VersionRange
{
    std::optional<std::pair<int, int>> lower, upper;
};

void applyRange (VersionControl& record, const VersionRange& range)
{
    if (range.lower)
        record.setLowerBound (range.lower->first, range.lower->second);

    if (range.upper)
        record.setUpperBound (range.upper->first, range.upper->second);
}

/** A variant for the selection tables: its name, its values and its firmware range. */
struct VariantRecipe
{
    const char* name;
    std::vector<int> values;
    VersionRange range;
};

// The order of the recipes matters, because selection can fall back to the first variant. Names
// must differ in more than case, and only the first may be empty, or addVariant refuses the
// variant and the expectation here fails.
std::unique_ptr<EditorControls> makeRecord (const std::vector<VariantRecipe>& recipes)
{
    auto record = std::make_unique<EditorControls> (10, "Amp");

    for (auto& recipe : recipes)
    {
        auto variant = std::make_unique<EffectVariant>();
        variant->setName (recipe.name);

        for (auto value : recipe.values)
            variant->addValue (value);

        // The range has to be applied before the variant is handed over, since a successful
        // addVariant leaves the pointer null.
        applyRange (*variant, recipe.range);
        EXPECT_TRUE (record->addVariant (variant)) << recipe.name;
    }

    return record;
}

// "(none)" keeps a missing variant apart from one whose name is empty.
juce::String nameOf (const EffectVariant* variant)
{
    return variant != nullptr ? variant->getName() : juce::String ("(none)");
}

std::unique_ptr<EffectPage> makePage (const char* name, int pageNumber)
{
    auto page = std::make_unique<EffectPage>();
    page->name = name;
    page->pageNumber = pageNumber;
    return page;
}
} // namespace

TEST (LayoutVersionRange, AdmitsFromTheLowerBoundUpToButNotIncludingTheUpperOne)
{
    const VersionRange none, from23 { { { 2, 3 } }, {} }, below60 { {}, { { 6, 0 } } },
        both { { { 2, 3 } }, { { 6, 0 } } };

    struct Case
    {
        VersionRange range;
        int major, minor;
        bool admitted;
    };

    // The major number decides before the minor one: 1.99 is below 2.3 although 99 is above 3, and
    // 3.0 is above it. For the same reason 5.-1 stays below 6.0, even with its minor number read
    // as a huge unsigned one.
    for (auto& c : { Case { none, 0, 0, true },      Case { none, 99, 99, true },   Case { none, -1, -1, true },
                     Case { from23, 2, 3, true },    Case { from23, 2, 2, false },  Case { from23, 1, 99, false },
                     Case { from23, 3, 0, true },    Case { below60, 5, 99, true }, Case { below60, 6, 0, false },
                     Case { below60, 6, 1, false },  Case { below60, 7, 0, false }, Case { both, 2, 2, false },
                     Case { both, 2, 3, true },      Case { both, 5, 99, true },    Case { both, 6, 0, false },
                     // Versions compare as unsigned numbers: -1 is the highest there is.
                     Case { from23, -1, 0, true },   Case { below60, -1, 0, false }, Case { from23, 2, -1, true },
                     Case { below60, 5, -1, true } })
    {
        VersionControl record;
        applyRange (record, c.range);
        EXPECT_EQ (record.appliesToFirmware (c.major, c.minor), c.admitted) << c.major << "." << c.minor;
    }
}

TEST (LayoutVersionRange, ReportsWhichBoundsAreSet)
{
    VersionControl record;
    EXPECT_FALSE (record.hasLowerBound());
    EXPECT_FALSE (record.hasUpperBound());

    record.setUpperBound (6, 0);
    EXPECT_FALSE (record.hasLowerBound());
    EXPECT_TRUE (record.hasUpperBound());

    // A lower bound of 0.0 shuts out no version, yet it counts as set. The check on 6.0 shows that
    // adding it left the upper bound in place.
    record.setLowerBound (0, 0);
    EXPECT_TRUE (record.hasLowerBound());
    EXPECT_FALSE (record.appliesToFirmware (6, 0));
}

TEST (LayoutPage, AppliesToTheListedValuesOfItsSelectorOnly)
{
    // With no selector parameter the page applies to no value, not even one in its list.
    EffectPage page;
    page.values.add (3);
    EXPECT_FALSE (page.appliesToType (3)) << "a page without a selector parameter";

    // A selector with an empty list has the opposite effect: the page applies to whatever value
    // comes.
    EffectPage anyValue;
    anyValue.selectorParameterId = 12;

    for (auto value : { 0, 3, 65535, -1, 0x12345 })
        EXPECT_TRUE (anyValue.appliesToType (value)) << value;

    // The same page still holds 3 from above, so it now lists 3 and 7.
    page.selectorParameterId = 12;
    page.values.add (7);

    struct Case
    {
        int value;
        bool applies;
    };

    // Only the low sixteen bits are compared. 0x10003 and -65533, which is 0xFFFF0003, both reduce
    // to 3 and match, while 0x10004 reduces to 4 and does not.
    for (auto c : { Case { 3, true }, Case { 7, true }, Case { 4, false }, Case { 0, false }, Case { 0x10003, true },
                    Case { 0x70007, true }, Case { -65533, true }, Case { 0x10004, false } })
        EXPECT_EQ (page.appliesToType (c.value), c.applies) << c.value;
}

TEST (LayoutPage, SelectorValuesKeepTheirLowSixteenBitsOnce)
{
    SelectorValues values;

    // Six additions leave three entries: 0x10003 reduces to 3, and -1 to 65535, both already
    // present. The first occurrence keeps its place.
    for (auto value : { 3, 0x10003, 3, 65535, -1, 9 })
        values.add (value);

    ASSERT_EQ (values.size(), 3);
    EXPECT_EQ (values[0], 3);
    EXPECT_EQ (values[1], 65535);
    EXPECT_EQ (values[2], 9);
    // A stored 0 would look the same as this result, so a caller has to go by size() to know
    // whether an entry exists.
    EXPECT_EQ (values[3], 0) << "outside the list";
    EXPECT_EQ (values[-1], 0) << "outside the list";
}

TEST (LayoutVariant, HoldsItsPagesAndValues)
{
    EffectVariant variant;
    variant.addPage (makePage ("Main", 0));
    // A null page is dropped without taking an index, so "Tone" becomes page 1. Index and page
    // number are separate: "Main B" has index 2 and page number 0.
    variant.addPage (nullptr);
    variant.addPage (makePage ("Tone", 1));
    variant.addPage (makePage ("Main B", 0));

    ASSERT_EQ (variant.getNumPages(), 3);
    EXPECT_EQ (variant.getPage (0)->name, "Main");
    EXPECT_EQ (variant.getPage (2)->name, "Main B");
    EXPECT_EQ (variant.getPage (3), nullptr);
    EXPECT_EQ (variant.getPage (-1), nullptr);

    // The list starts with "Tone" in it to show that nothing is cleared. A caller that wants only
    // the pages of one number must pass an empty list.
    juce::Array<EffectPage*> pages;
    pages.add (variant.getPage (1));
    variant.getPagesByNumber (0, pages);
    ASSERT_EQ (pages.size(), 3) << "the pages are appended to what the list holds";
    EXPECT_EQ (pages[1]->name, "Main");
    EXPECT_EQ (pages[2]->name, "Main B");

    variant.getPagesByNumber (5, pages);
    EXPECT_EQ (pages.size(), 3);

    // Only the second 4 is dropped. 0x10004 stays a value of its own, unlike in the selector
    // values of a page, which would cut it to 4.
    for (auto value : { 4, -2, 4, 0x10004 })
        variant.addValue (value);

    EXPECT_EQ (variant.getNumValues(), 3) << "a variant's values are whole 32-bit numbers, each once";
    EXPECT_TRUE (variant.hasValue (0x10004));
    EXPECT_TRUE (variant.hasValue (-2));
    EXPECT_FALSE (variant.hasValue (5));
}

TEST (LayoutVariantSelection, PicksTheVariantOfTheValueElseTheFallbackElseTheFirst)
{
    struct Case
    {
        const char* what;
        std::vector<VariantRecipe> variants;
        int value, major, minor;
        const char* expected;
    };

    // At firmware 5.0 only the last of these three ranges admits a variant; at 6.0 none of them
    // does, because the upper bound is exclusive.
    const VersionRange below20 { {}, { { 2, 0 } } }, from90 { { { 9, 0 } }, {} }, below60 { {}, { { 6, 0 } } };

    // An empty value list marks a fallback. For value 9 with A holding 1, the first variant
    // without values wins over A, although A comes first. In the last case 0x10001 shares its low
    // sixteen bits with 1, so a comparison of those alone would wrongly give A.
    const Case cases[] = {
        { "no variant", {}, 1, 5, 0, "(none)" },
        { "none admits the firmware", { { "Old", { 1 }, below20 }, { "New", { 1 }, from90 } }, 1, 5, 0, "(none)" },
        { "a later holder of the value beats an earlier fallback",
          { { "Fallback", {}, {} }, { "Holder", { 7 }, {} }, { "Other", { 8 }, {} } }, 7, 5, 0, "Holder" },
        { "the first fallback when no one holds the value",
          { { "A", { 1 }, {} }, { "Fallback", {}, {} }, { "Second", {}, {} } }, 9, 5, 0, "Fallback" },
        { "the first when there is neither", { { "A", { 1 }, {} }, { "B", { 2 }, {} } }, 3, 5, 0, "A" },
        { "a holder outside the firmware does not count",
          { { "Fallback", {}, {} }, { "Future", { 7 }, from90 } }, 7, 5, 0, "Fallback" },
        { "a fallback outside the firmware does not count",
          { { "OldFallback", {}, below60 }, { "A", { 1 }, {} }, { "NewFallback", {}, {} } }, 9, 6, 0, "NewFallback" },
        { "the first admitted when there is neither",
          { { "OldA", { 1 }, below60 }, { "B", { 2 }, {} } }, 9, 6, 0, "B" },
        { "values compare as whole numbers", { { "A", { 1 }, {} }, { "B", { 0x10001 }, {} } }, 0x10001, 5, 0, "B" },
    };

    for (auto& c : cases)
    {
        auto record = makeRecord (c.variants);
        EXPECT_EQ (nameOf (record->selectVariant (c.value, c.major, c.minor)), c.expected) << c.what;
    }
}

TEST (LayoutVariantSelection, ByValueIgnoresTheFirmware)
{
    // Both variants start at 9.0, so selection at 5.0 finds nothing, while the search by value
    // still returns the holder, or the variant without values when nobody holds it.
    const VersionRange from90 { { { 9, 0 } }, {} };
    auto record = makeRecord ({ { "Fallback", {}, from90 }, { "Future", { 7 }, from90 } });

    EXPECT_EQ (record->selectVariant (7, 5, 0), nullptr);
    EXPECT_EQ (nameOf (record->findVariantByValue (7)), "Future");
    EXPECT_EQ (nameOf (record->findVariantByValue (8)), "Fallback");
    EXPECT_EQ (makeRecord ({})->findVariantByValue (7), nullptr);
}

TEST (LayoutVariantSelection, ByNameIgnoresCaseAndTheEmptyNameGivesTheFirst)
{
    auto record = makeRecord ({ { "Lead", { 1 }, {} }, { "Clean", {}, {} } });

    EXPECT_EQ (nameOf (record->findVariant ("clean")), "Clean");
    EXPECT_EQ (nameOf (record->findVariant ("LEAD")), "Lead");
    // The empty name gives the first variant and not the fallback: "Clean" is the one without
    // values, yet "Lead" is returned.
    EXPECT_EQ (nameOf (record->findVariant ({})), "Lead");
    EXPECT_EQ (record->findVariant ("Crunch"), nullptr);
    // Case is ignored but spaces count, so a trailing space makes it another name.
    EXPECT_EQ (record->findVariant ("Clean "), nullptr);
    EXPECT_EQ (makeRecord ({})->findVariant ({}), nullptr);
}

TEST (LayoutVariantSelection, ARefusedVariantStaysWithTheCaller)
{
    auto record = makeRecord ({ { "Clean", {}, {} } });

    // "CLEAN" is taken as a repeat of "Clean", and an empty name is refused once the record holds
    // any variant.
    for (auto* name : { "CLEAN", "" })
    {
        auto variant = std::make_unique<EffectVariant>();
        variant->setName (name);
        // The raw pointer lets the test show that a refusal leaves the very same object in the
        // caller's hands, still to be used or destroyed there.
        auto* kept = variant.get();

        EXPECT_FALSE (record->addVariant (variant)) << "\"" << name << "\"";
        EXPECT_EQ (variant.get(), kept);
        EXPECT_EQ (record->getNumVariants(), 1);
    }

    std::unique_ptr<EffectVariant> none;
    EXPECT_FALSE (record->addVariant (none));

    auto unnamed = std::make_unique<EffectVariant>();
    auto empty = makeRecord ({});
    EXPECT_TRUE (empty->addVariant (unnamed)) << "an unnamed variant is taken by a record without variants";
    // Acceptance moves the variant into the record, so the caller's pointer must not be used
    // afterwards.
    EXPECT_EQ (unnamed, nullptr);
    EXPECT_EQ (empty->getVariant (0)->getName(), "");
    EXPECT_EQ (empty->getVariant (1), nullptr);
}

TEST (LayoutEditorControls, KnowsItsSelectorParametersInDocumentOrder)
{
    EditorControls record (10, "Amp");
    // Selector parameters are kept as they come, repeats included, unlike the values of a variant
    // or a page.
    record.addSelectorParameter (10);
    record.addSelectorParameter (3);
    record.addSelectorParameter (10);

    EXPECT_EQ (record.getSelectorParameters(), juce::Array<juce::uint16> ({ 10, 3, 10 }));
    EXPECT_TRUE (record.isSelectorParameter (3));
    EXPECT_FALSE (record.isSelectorParameter (4));
}
