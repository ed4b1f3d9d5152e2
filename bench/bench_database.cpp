// Look-ups of the observation definitions as the driver makes them: by id and by system, over lists of
// 1,000 and 10,000 records (each a linear walk in list order).
#include "database/lists/ObsDefList.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
constexpr int kSystems = 50;

// Records with ids 1..n spread over kSystems systems, freed with the list.
struct Observations
{
    explicit Observations(int n)
    {
        for (int id = 1; id <= n; ++id)
        {
            auto* r = new sObsDef{};
            r->id = id;
            r->systemId = 1 + id % kSystems;
            r->type = 30 + id % 3;
            std::snprintf(r->name, sizeof r->name, "observation %d", id);
            list.AddTail(r);
        }
    }
    ~Observations() { list.DeleteAll(); }
    CObsDefList list;
};

void FindObservation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Observations observations(n);
    int id = 0;
    for (auto _ : state)
    {
        id = id * 7919 % n + 1;
        benchmark::DoNotOptimize(observations.list.FindObservation(id));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindObservation)->Arg(1000)->Arg(10000);

// The n-th observation of a type of one system, as a channel finds its observations.
void FindBySystem(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Observations observations(n);
    int system = 0;
    for (auto _ : state)
    {
        system = system % kSystems + 1;
        benchmark::DoNotOptimize(observations.list.FindBySystem(system, 31, 3));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindBySystem)->Arg(1000)->Arg(10000);

void CountBySystem(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Observations observations(n);
    int system = 0;
    for (auto _ : state)
    {
        system = system % kSystems + 1;
        benchmark::DoNotOptimize(observations.list.CountBySystem(system));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CountBySystem)->Arg(1000)->Arg(10000);
} // namespace
