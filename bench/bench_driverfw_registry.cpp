// Settings reads and writes through the provider, each a round trip to the SQLite-backed registry store.
#include "driverfw/settings/CVEKRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// A registry of its own in a temporary folder for the whole program.
struct TemporaryRegistry
{
    TemporaryRegistry()
    {
        char pattern[] = "/tmp/vek-bench-registry-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("VEK_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~TemporaryRegistry() { std::filesystem::remove_all(folder); }
    std::string folder;
};

CVEKRegistry& Provider()
{
    static TemporaryRegistry registry;
    static CVEKRegistry provider(CString("Bench"), 2, 3, HKEY_CURRENT_USER, false);
    return provider;
}

void WriteInt(benchmark::State& state)
{
    auto& provider = Provider();
    int32_t value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.WriteInt("Log level", ++value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteInt);

void ReadInt(benchmark::State& state)
{
    auto& provider = Provider();
    provider.WriteInt("Log level", 3);
    int32_t value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetInt("Log level", value, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadInt);

void ReadString(benchmark::State& state)
{
    auto& provider = Provider();
    provider.WriteString("Project", CString("/data/projects/survey-2026/project.vps"));
    CString value;
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.ReadString("Project", value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadString);
} // namespace
