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
    if (layouts != nullptr && layouts->readPendingDocuments())
        return skin != nullptr && skin->getNumPendingEntries() > 0;

    return skin != nullptr && skin->decodePendingEntries (skinEntriesPerStep);
}

void DeferredStartUp::handleAsyncUpdate()
{
    if (runStep())
        triggerAsyncUpdate();
}
