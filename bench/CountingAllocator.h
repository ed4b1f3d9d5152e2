// Replaces the global operator new of a benchmark program with one that counts the heap allocations made.
// Include it in exactly one source file of the program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace Vek::bench
{
inline std::atomic<long> g_allocations{0};

inline long AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace Vek::bench

void* operator new(std::size_t size)
{
    Vek::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is the matching release; the compiler
// cannot see that pairing once it inlines the replacements.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
