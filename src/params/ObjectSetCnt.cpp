/*
 * Keeps one entry per watched object and compares the counter last received with the one last seen
 * to decide whether a control's value may be requested again. setCounter() moves the first number
 * and setAllSeen() brings the second level with it, which closes a polling pass. All lookups by id
 * are linear searches through findObject().
 */
#include "ObjectSetCnt.h"

#include "QELEffectParam.h"

bool ObjectSetCnt::countersSupported()
{
    return true;
}

void ObjectSetCnt::addObject (juce::uint16 objectId)
{
    // One entry per id keeps findObject(), which returns the first match, unambiguous.
    if (findObject (objectId) != nullptr)
        return;

    auto* entry = entries.add (new ObjectSetEntry());
    entry->objectId = objectId;
}

void ObjectSetCnt::addObjectOf (const QELEffectParam* control)
{
    if (control != nullptr)
        addObject (control->getEffectId());
}

void ObjectSetCnt::setCounter (juce::uint16 objectId, int value)
{
    if (auto* entry = findObject (objectId))
    {
        entry->counter = value;

        // With counter and seenCounter both 0 after setAllSeen(), another 0 from the device would
        // look unchanged; going back to -1 makes hasChanged() true again.
        if (value == 0)
            entry->seenCounter = -1;

        entry->request.pending = false;
    }
}

bool ObjectSetCnt::hasChanged (juce::uint16 objectId) const noexcept
{
    const auto* entry = findObject (objectId);
    return entry != nullptr && entry->counter != entry->seenCounter;
}

void ObjectSetCnt::setAllSeen() noexcept
{
    for (auto* entry : entries)
        entry->seenCounter = entry->counter;
}

namespace
{
void forget (ObjectSetEntry& entry) noexcept
{
    entry.counter = 0;
    entry.seenCounter = -1;
    entry.request.pending = false;
}
} // namespace

void ObjectSetCnt::resetObject (juce::uint16 objectId) noexcept
{
    if (auto* entry = findObject (objectId))
        forget (*entry);
}

void ObjectSetCnt::resetAll() noexcept
{
    for (auto* entry : entries)
        forget (*entry);
}

void ObjectSetCnt::removeObject (juce::uint16 objectId)
{
    // The array owns its entries, so this deletes the entry and pointers obtained from getObject()
    // become invalid. A null from findObject() matches no entry and removes nothing.
    entries.removeObject (findObject (objectId));
}

void ObjectSetCnt::clear()
{
    entries.clear();
}

bool ObjectSetCnt::isSettled (juce::uint16 objectId, TrackedValue* request)
{
    if (request == nullptr)
        return false;

    if (countersSupported())
    {
        // The counter is not marked as seen here, so every control of the same object gets the
        // same answer until setAllSeen(). An object that was never added gives false each time.
        const auto changed = hasChanged (objectId);

        if (changed)
            request->pending = false;

        return changed;
    }

    return ! request->isPending();
}

bool ObjectSetCnt::isParamSettled (QELEffectParam* control)
{
    if (control == nullptr)
        return false;

    // Decided before isSettled(), so the pending flag of the control's request stays as it is.
    if (control->isModifierActive())
        return true;

    return isSettled (control->getEffectId(), &control->valueRequest);
}

ObjectSetEntry* ObjectSetCnt::findObject (juce::uint16 objectId) const noexcept
{
    for (auto* entry : entries)
        if (entry->objectId == objectId)
            return entry;

    return nullptr;
}
