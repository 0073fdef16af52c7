// Reading a layout document (the editor pages of the block types) through the program's XML
// reader, as the application reads each of its layout files, and taking its layouts into the
// layout manager with the vocabularies that start-up gives it.

#include "FuzzSupport.h"

#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"

namespace
{
// The highest block type checkRecords asks for; types run from 1, so a larger id would go
// unchecked.
constexpr int lastBlockType = 58;

bool controlsAreKeptOnesOnly (const juce::OwnedArray<EditorControl>& controls)
{
    // A control passes without a parameter when its type is one that needs none; otherwise its
    // type must be non-zero and it must have a parameter id.
    for (auto* control : controls)
        if (! KR5EffectLayoutManager::isParameterlessControlType (control->controlType)
            && (control->controlType == 0 || ! control->parameterId.has_value()))
            return false;

    return true;
}

/** Checks what every page of the manager holds; returns the number of variants. */
int checkRecords (const KR5EffectLayoutManager& layouts)
{
    int numVariants = 0;

    for (int type = 1; type <= lastBlockType; ++type)
    {
        auto* record = layouts.getEditorControls (type);

        // Skips a type without a record, and a record whose own type is another, whose variants
        // would otherwise be counted under this type as well.
        if (record == nullptr || record->getType() != type)
            continue;

        numVariants += record->getNumVariants();

        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            auto* variant = record->getVariant (v);
            // The lookup gives one variant per name, so of two with equal names at least one would
            // not find itself. Unnamed variants are exempt.
            FuzzSupport::require (record->findVariant (variant->getName()) == variant || variant->getName().isEmpty(),
                                  "variant names are unique ignoring case");
            FuzzSupport::require (controlsAreKeptOnesOnly (variant->variantControls), "every control kept has its type");

            for (int p = 0; p < variant->getNumPages(); ++p)
            {
                auto* page = variant->getPage (p);

                if (page->layoutId == 0)
                    FuzzSupport::require (page->pageControls.isEmpty() && page->parameterRowControls.isEmpty()
                                              && page->mixerRowControls.isEmpty() && page->tables.isEmpty()
                                              && page->images.isEmpty() && page->fields.isEmpty()
                                              && ! page->hasLowerBound() && ! page->hasUpperBound(),
                                          "a page without its layout holds nothing more");

                for (auto* list : { &page->pageControls, &page->parameterRowControls, &page->mixerRowControls })
                    FuzzSupport::require (controlsAreKeptOnesOnly (*list), "every control kept has its type");

                for (auto* table : page->tables)
                    for (auto* control : table->controls)
                        FuzzSupport::require (control->exactPosition.has_value(), "a table places every control");
            }
        }
    }

    return numVariants;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto document = XmlReader::parse (data, size);

    if (document == nullptr)
        return 0;

    KR5EffectLayoutManager layouts;
    addLayoutVocabularies (layouts);
    layouts.loadLayouts (*document);
    // checkRecords both checks and counts; this first count is the figure the second load is held
    // against.
    const auto numVariants = checkRecords (layouts);

    // Loads into the same manager, which still holds the variants of the first load. The count
    // stays equal only if those are replaced or reused rather than added again.
    layouts.loadLayouts (*document);
    FuzzSupport::require (checkRecords (layouts) == numVariants, "a document read again adds no variant");
    return 0;
}
