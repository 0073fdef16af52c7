#pragma once

#include "platform/SingletonHolder.h"
#include "skin/ImageDepot.h"

/** The image depot of this product: knows which effect ids each block name of the skin
    stands for on the KR5. One instance, created by the service container. */
class KR5ImageDepot : public ImageDepot
{
public:
    KR5ImageDepot() = default;

    /** Appends to each record the ids of its name (exact match); names this device does not
        have get none. */
    void assignEffectIds() override;

    KR5_DECLARE_SINGLETON (KR5ImageDepot)
};
