// FormatString: time per formatted text and heap allocations per call, counted by a replaced operator new.
#include "core/text/FormatString.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Formats a text of about the given length (a number, a float and a padded string) and reports the
// heap allocations per formatted string.
void BM_FormatString(benchmark::State& state)
{
    const int padding = static_cast<int>(state.range(0));
    size_t length = 0;
    const long before = Vek::bench::AllocationCount();
    for (auto _ : state)
    {
        std::string text = FormatString("%d;%.3f;%*s", 42, 3.14159, padding, "sensor");
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    const long allocations = Vek::bench::AllocationCount() - before;
    state.counters["allocs_per_format"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["length"] = static_cast<double>(length);
}
BENCHMARK(BM_FormatString)->Arg(0)->Arg(40)->Arg(120)->Arg(244)->Arg(1000);

} // namespace
