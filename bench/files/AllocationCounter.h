#pragma once

#include <cstdint>

/**
    Counts the heap allocations of this program: operator new is replaced, and so are the C
    library's malloc, calloc and realloc, which JUCE's memory blocks and zlib call. Each passes on
    to the C library's own allocator.
*/
namespace AllocationCounter
{
    /** The number of allocations made so far, on every thread. */
    std::uint64_t count() noexcept;
}
