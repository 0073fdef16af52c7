#pragma once

#include <cstdint>

/**
    The bytes the process's heap holds right now, for tests that repeat one step many times and
    compare the figure before and after to catch a leak without waiting for LeakSanitizer.
    Measured by the sanitizer's allocator in a sanitizer build and by glibc otherwise; -1 where
    neither is available. Under glibc only the main thread's allocations count, so call it and
    run the step on the test's own thread.
*/
std::int64_t getHeapBytesInUse();
