// CString built by appends and by Format for texts under 256 bytes, with the heap allocations each costs.
#include "platform/mfc/CString.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

namespace
{
// Reports the allocations made while the benchmark loop ran, per iteration (one string each).
class AllocationCounter
{
public:
    explicit AllocationCounter(benchmark::State& state)
        : m_state(state), m_start(Vek::bench::AllocationCount())
    {
    }
    ~AllocationCounter()
    {
        const double made = static_cast<double>(Vek::bench::AllocationCount() - m_start);
        m_state.counters["allocs_per_string"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    long m_start;
};

// A log line of the heave logger's shape: about 70 characters.
void BM_FormatLogLine(benchmark::State& state)
{
    CString line;
    AllocationCounter counter(state);
    int i = 0;
    for (auto _ : state)
    {
        line.Format("%s,%s,%.4lf,%.4lf,%.4lf,%.4lf,%.4lf\r\n", "13-12-26", "13:45:01.250", 0.0123 * i, 1.25,
                    0.0034, -0.5 * i, 0.0021);
        benchmark::DoNotOptimize(line.GetString());
        ++i;
    }
}
BENCHMARK(BM_FormatLogLine);

// Texts of the given length made by one Format each.
void BM_FormatOfLength(benchmark::State& state)
{
    const CString fill('x', static_cast<int>(state.range(0)) - 6);
    CString text;
    AllocationCounter counter(state);
    int i = 0;
    for (auto _ : state)
    {
        text.Format("%s%06d", fill.GetString(), i++ % 1000000);
        benchmark::DoNotOptimize(text.GetString());
    }
}
BENCHMARK(BM_FormatOfLength)->Arg(12)->Arg(64)->Arg(255);

// A fresh CString built from fields and separators by appends, about the length given.
void BM_AppendFields(benchmark::State& state)
{
    const int fields = static_cast<int>(state.range(0)) / 8;
    AllocationCounter counter(state);
    for (auto _ : state)
    {
        CString text;
        for (int f = 0; f < fields; ++f)
        {
            text += "field";
            text += ',';
            text.AppendChar('0' + f % 10);
            text.Append("|", 1);
        }
        benchmark::DoNotOptimize(text.GetString());
    }
}
BENCHMARK(BM_AppendFields)->Arg(64)->Arg(248);

// AppendFormat onto a text that already holds a prefix.
void BM_AppendFormat(benchmark::State& state)
{
    AllocationCounter counter(state);
    for (auto _ : state)
    {
        CString text("$GPGGA");
        text.AppendFormat(",%02d%02d%05.2f,%010.5f,N,%011.5f,E,%d,%02d,%.1f,%.2f,M", 12, 30, 15.25,
                          5212.34567, 452.10234, 4, 12, 0.9, 12.34);
        benchmark::DoNotOptimize(text.GetString());
    }
}
BENCHMARK(BM_AppendFormat);
} // namespace
