#include "ExclusivePortLock.h"

ExclusivePortLock::~ExclusivePortLock()
{
    release();
}

void ExclusivePortLock::release()
{
    if (lock != nullptr)
        lock->exit();

    lock.reset();
}
