#pragma once

#include "params/TrackedValue.h"

/**
    A device value the switch editor follows at an address it learns at run time: the layout or
    the view of a KW foot controller. The skip counter is the number of the value's next replies
    that are only the echo of the editor's own write and move nothing.
*/
struct KeyedTrackedValue
{
    int objectId = -1, parameterId = -1;
    TrackedValue tracked;
    int skipCount = 0;

    bool hasParameter() const noexcept { return parameterId >= 0; }

    /** No address, nothing known, nothing to skip. */
    void clear()
    {
        objectId = parameterId = -1;
        tracked.reset (0);
        skipCount = 0;
    }
};
