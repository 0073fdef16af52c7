#include "EffectIdList.h"

#include "EffectCatalogue.h"

int EffectIdList::findFreeShuntId (const juce::Array<juce::uint16>& usedIds)
{
    for (int id = firstShuntEffectId; id <= lastShuntEffectId; ++id)
        if (! usedIds.contains ((juce::uint16) id))
            return id;

    return -1;
}
