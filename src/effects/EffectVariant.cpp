/*
 * Appends pages to an owned list and collects those of one number without clearing the caller's
 * array.
 */
#include "EffectVariant.h"

void EffectVariant::getPagesByNumber (int pageNumber, juce::Array<EffectPage*>& out) const
{
    for (auto* page : pages)
        if (page->pageNumber == pageNumber)
            out.add (page);
}

void EffectVariant::addPage (std::unique_ptr<EffectPage> page)
{
    if (page != nullptr)
        pages.add (page.release());
}
