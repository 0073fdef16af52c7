/*
 * Runs the work left over from start-up step by step on the message thread, each step posting the
 * next, and parks the chain while the hold test answers true.
 */
#include "DeferredStartUp.h"

#include "effects/EffectLayoutManager.h"
#include "skin/SkinManager.h"

DeferredStartUp::DeferredStartUp (SkinManager* skinManager, EffectLayoutManager* layoutManager)
    : skin (skinManager), layouts (layoutManager)
{
}

DeferredStartUp::~DeferredStartUp()
{
    cancelPendingUpdate();
}

void DeferredStartUp::start()
{
    triggerAsyncUpdate();
}

bool DeferredStartUp::runStep()
{
    // A step that read layout documents leaves the skin entries to the next one, so its result
    // only tells whether entries remain.
    if (layouts != nullptr && layouts->readPendingDocuments())
        return skin != nullptr && skin->getNumPendingEntries() > 0;

    return skin != nullptr && skin->decodePendingEntries (skinEntriesPerStep);
}

void DeferredStartUp::setHoldTest (std::function<bool()> isHeldNow)
{
    holdTest = std::move (isHeldNow);
}

void DeferredStartUp::resume()
{
    if (! waiting || isHeld())
        return;

    waiting = false;
    triggerAsyncUpdate();
}

bool DeferredStartUp::isHeld() const
{
    return holdTest != nullptr && holdTest();
}

void DeferredStartUp::handleAsyncUpdate()
{
    if (isHeld())
    {
        waiting = true;
        return;
    }

    if (runStep())
        triggerAsyncUpdate();
}
