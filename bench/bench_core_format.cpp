// FormatString: time per formatted text and heap allocations per call, counted by a replaced operator new.
#include "core/text/FormatString.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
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

namespace
{

// Formats a text of about the given length (a number, a float and a padded string) and reports the
// heap allocations per formatted string.
void BM_FormatString(benchmark::State& state)
{
    const int padding = static_cast<int>(state.range(0));
    size_t length = 0;
    const long before = g_allocations.load();
    for (auto _ : state)
    {
        std::string text = FormatString("%d;%.3f;%*s", 42, 3.14159, padding, "sensor");
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs_per_format"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["length"] = static_cast<double>(length);
}
BENCHMARK(BM_FormatString)->Arg(0)->Arg(40)->Arg(120)->Arg(244)->Arg(1000);

} // namespace
