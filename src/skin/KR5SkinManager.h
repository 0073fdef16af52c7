#pragma once

#include "platform/SingletonHolder.h"
#include "skin/SkinManager.h"

/** The skin manager of this product: the one instance the program uses, created first by
    the service container. */
class KR5SkinManager : public SkinManager
{
public:
    KR5SkinManager() = default;

    KR5_DECLARE_SINGLETON (KR5SkinManager)
};
