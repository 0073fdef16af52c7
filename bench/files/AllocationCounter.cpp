/*
 * Replaces the global operator new and the C library's allocation functions with versions that add
 * one to a shared atomic counter and pass on to glibc's __libc_ functions. Each goes straight
 * there, not through another replacement, so one request counts once. Releases aren't counted, so
 * the difference between two readings gives the allocations requested between them.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <new>

// glibc's own allocator, under the names it keeps for programs that replace malloc.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
std::atomic<std::uint64_t> allocations { 0 };

void* allocate (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);

    // A size of 0 becomes 1 because malloc may return null for 0, which would be taken for a
    // failure here, while operator new must return a valid pointer or throw.
    if (auto* memory = __libc_malloc (size > 0 ? size : 1))
        return memory;

    throw std::bad_alloc();
}
} // namespace

std::uint64_t AllocationCounter::count() noexcept
{
    return allocations.load (std::memory_order_relaxed);
}

extern "C" void* malloc (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* memory, std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_realloc (memory, size);
}

extern "C" void free (void* memory)
{
    __libc_free (memory);
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* memory) noexcept { __libc_free (memory); }
void operator delete[] (void* memory) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::size_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { __libc_free (memory); }
