/*
 * Matches a page to a selector value, testing for a missing selector before the list.
 */
#include "EffectPage.h"

bool EffectPage::appliesToType (int value) const
{
    if (! selectorParameterId.has_value())
        return false;

    return values.isEmpty() || values.contains (value);
}
