#pragma once

#include "TrackedValue.h"

#include <juce_core/juce_core.h>

class QELEffectParam;

/** One watched object: its id, the device's change counter of it and the request for that
    counter. */
struct ObjectSetEntry
{
    juce::uint16 objectId = 0;
    int counter = 0;      ///< the device's change counter as last received
    int seenCounter = -1; ///< the counter at which the object's controls were last refreshed
    TrackedValue request; ///< the request of the counter
};

/**
    The objects (blocks) a panel watches, with the device's change counter of each, which decide
    when the value of a control is asked of the device again.

    Where the device keeps counters, a control's value is asked again only after its object's
    counter has moved (hasChanged()); a counter of 0 counts as moved on every pass. Where it keeps
    none, the time-out of the control's own request decides. A panel's poll asks isParamSettled()
    of each control, sends the requests of those that are settled and begins them; after the pass
    it calls setAllSeen() and asks the device for the counter of every object whose counter
    request is not pending, whose answers come back through setCounter().

    Used on the message thread only. isSettled() and isParamSettled() allocate nothing.
*/
class ObjectSetCnt
{
public:
    ObjectSetCnt() = default;
    virtual ~ObjectSetCnt() = default;

    /** Whether the device keeps change counters for its objects; this class answers true. */
    virtual bool countersSupported();

    /** Watches an object, unless it is watched already: counter 0, not yet seen, no request. */
    void addObject (juce::uint16 objectId);

    /** Watches the object of a control (its effect id); nothing for a null control. */
    void addObjectOf (const QELEffectParam* control);

    /** Takes the device's counter of an object and answers its counter request. A counter of 0
        marks the object as never seen, so that it counts as changed after every setAllSeen(). */
    void setCounter (juce::uint16 objectId, int value);

    /** True when the object's counter differs from the one last seen; false for an object that
        is not watched. */
    bool hasChanged (juce::uint16 objectId) const noexcept;

    /** Forgets what is known of one watched object, as for an object just added: counter 0,
        not yet seen, no counter request on the way. Nothing for an object that is not watched. */
    void resetObject (juce::uint16 objectId) noexcept;

    /** Records every object's counter as seen. */
    void setAllSeen() noexcept;

    /** Forgets every counter and counter request. */
    void resetAll() noexcept;

    /** Stops watching one object; nothing for an object that is not watched. */
    void removeObject (juce::uint16 objectId);

    /** Stops watching every object. */
    void clear();

    /** Whether a request of an object's value may be sent (again) now. With counters: when the
        object's counter has moved, which also ends the request's wait; its time-out plays no
        part. Without: when the request is not pending or its time-out has passed. False for a
        null request. */
    bool isSettled (juce::uint16 objectId, TrackedValue* request);

    /** isSettled() for a control's value request and object; true at once for a control driven
        by a modifier, whose value is always read again. False for a null control. */
    bool isParamSettled (QELEffectParam* control);

    /** The watched objects, in the order they were added. */
    int getNumObjects() const noexcept { return entries.size(); }
    ObjectSetEntry* getObject (int index) const noexcept { return entries[index]; }

protected:
    /** Whether counters are supported: -1 not yet known, 0 no, 1 yes; for subclasses that ask. */
    int supported = -1;

private:
    ObjectSetEntry* findObject (juce::uint16 objectId) const noexcept;

    juce::OwnedArray<ObjectSetEntry> entries;

    JUCE_DECLARE_NON_COPYABLE (ObjectSetCnt)
};
