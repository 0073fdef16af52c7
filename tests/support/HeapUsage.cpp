#include "HeapUsage.h"

#if defined(__SANITIZE_ADDRESS__)
    #define KR5_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define KR5_HEAP_FROM_SANITIZER 1
    #endif
#endif

#if defined(KR5_HEAP_FROM_SANITIZER)
    #include <cstddef>
// Part of every sanitizer runtime's allocator interface; gcc ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    #include <malloc.h>
#endif

std::int64_t getHeapBytesInUse()
{
#if defined(KR5_HEAP_FROM_SANITIZER)
    return (std::int64_t) __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return (std::int64_t) mallinfo2().uordblks;
#else
    return -1;
#endif
}
