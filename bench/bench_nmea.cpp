// Decoding the recorded NMEA logs: sentences and bytes per second and heap allocations per sentence, beside
// gpsdecode -j on the same bytes in the same run.
#include "bench/CountingAllocator.h"
#include "nmea/Nmea0183.h"
#include "nmea/tests/SentenceDecoders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kLogs = std::filesystem::path(VEK_SOURCE_DIR) / "nmea/tests/data/logs";

// Every log's sentences, each from its '$' to CR LF, one after the other; and where each one starts.
struct Stream
{
    std::string bytes;
    std::vector<std::pair<size_t, int>> sentences;
};

const Stream& Logs()
{
    static const Stream stream = []
    {
        Stream s;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(kLogs))
            if (entry.path().extension() == ".log")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
        {
            std::ifstream log(file, std::ios::binary);
            for (std::string line; std::getline(log, line);)
            {
                const size_t dollar = line.find('$');
                if (dollar == std::string::npos)
                    continue;
                std::string sentence = line.substr(dollar);
                while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n'))
                    sentence.pop_back();
                sentence += "\r\n";
                s.sentences.emplace_back(s.bytes.size(), static_cast<int>(sentence.size()));
                s.bytes += sentence;
            }
        }
        return s;
    }();
    return stream;
}

// gpsdecode -j over the same bytes: the best of three runs, in bytes per second; 0 when it cannot run.
double GpsdecodeBytesPerSecond()
{
    static const double rate = []
    {
        const std::filesystem::path input = std::filesystem::temp_directory_path() / "bench_nmea_input.nmea";
        std::ofstream(input, std::ios::binary) << Logs().bytes;
        const std::string command = "gpsdecode -j < '" + input.string() + "' > /dev/null 2>&1";
        double best = 0.0;
        for (int run = 0; run < 3; ++run)
        {
            const auto start = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0)
                break;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::max(best, static_cast<double>(Logs().bytes.size()) / took.count());
        }
        std::filesystem::remove(input);
        return best;
    }();
    return rate;
}

// Parse and decode every sentence of the logs; one iteration is one pass over all of them.
void BM_DecodeLogs(benchmark::State& state)
{
    const Stream& logs = Logs();
    const double gpsdecode = GpsdecodeBytesPerSecond();
    SentenceDecoders decoders;
    CNmea0183 holder(1);
    int decoded = 0;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = Vek::bench::AllocationCount();
        for (const auto& [offset, length] : logs.sentences)
        {
            const int kind = holder.Parse(logs.bytes.data() + offset, length);
            if (CNmeaBase* decoder = decoders.For(kind))
                decoded += decoder->Decode(holder);
        }
        allocations += Vek::bench::AllocationCount() - before;
    }
    benchmark::DoNotOptimize(decoded);
    const auto passes = static_cast<double>(state.iterations());
    const auto sentences = static_cast<double>(logs.sentences.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * logs.sentences.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * logs.bytes.size()));
    state.counters["sentences"] = sentences;
    state.counters["allocs_per_sentence"] = static_cast<double>(allocations) / (passes * sentences);
    state.counters["gpsdecode_bytes_per_second"] = gpsdecode;
    if (gpsdecode > 0.0)
    {
        // Our bytes per second over gpsdecode's: bytes it would take gpsdecode seconds for, per second.
        state.counters["times_gpsdecode"] = benchmark::Counter(
            passes * static_cast<double>(logs.bytes.size()) / gpsdecode, benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_DecodeLogs)->Unit(benchmark::kMillisecond);

// gpsdecode -j on the same bytes, each iteration one run of the program.
void BM_GpsdecodeLogs(benchmark::State& state)
{
    const Stream& logs = Logs();
    const std::filesystem::path input = std::filesystem::temp_directory_path() / "bench_nmea_gpsdecode.nmea";
    std::ofstream(input, std::ios::binary) << logs.bytes;
    const std::string command = "gpsdecode -j < '" + input.string() + "' > /dev/null 2>&1";
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("gpsdecode did not run (Debian gpsd-clients)");
            break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    std::filesystem::remove(input);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * logs.sentences.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * logs.bytes.size()));
}
BENCHMARK(BM_GpsdecodeLogs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
