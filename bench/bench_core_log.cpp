// Cost of a log call that the level filters out, and of the NMEA checksum of one sentence.
#include "core/encoding/sentence_checksum.h"
#include "core/log/VLog.h"

#include <benchmark/benchmark.h>

namespace
{
void FilteredOutLog(benchmark::State& state)
{
    VLog::Configure(2, VLog::OutputFile, 0, nullptr, false, 3, true, true);
    for (auto _ : state)
        VLog::Log(VLog::Debug, "decoded %d bytes of %s", 42, "GGA");
    state.SetItemsProcessed(state.iterations());
    VLog::Stop();
}
BENCHMARK(FilteredOutLog);

const CString kGga("$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69");

void CheckNmeaSentence(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckNmeaChecksum(kGga));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kGga.GetLength());
}
BENCHMARK(CheckNmeaSentence);

void AppendNmeaChecksum(benchmark::State& state)
{
    const std::string body = kGga.str().substr(0, kGga.str().rfind('*'));
    for (auto _ : state)
    {
        std::string sentence = body;
        AppendChecksum(sentence, 1, kChecksumXor);
        benchmark::DoNotOptimize(sentence);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AppendNmeaChecksum);
} // namespace
