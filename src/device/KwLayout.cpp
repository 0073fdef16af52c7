/*
 * Compares two switch halves field by field, whether valid or not, so halves that differ only in
 * an unused parameter are unequal.
 */
#include "KwLayout.h"

bool KwSwitchAction::operator== (const KwSwitchAction& other) const noexcept
{
    return valid == other.valid && category == other.category && function == other.function
           && displayFunc == other.displayFunc && displayCustom == other.displayCustom
           && params == other.params && ringColor == other.ringColor && links == other.links
           && views == other.views;
}
