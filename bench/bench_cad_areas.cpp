// Union, intersection and difference of two lobed rings of 1,000 and 100,000 vertices each, beside the
// same operations of GEOS through shapely (bench/shapely_overlay_times.py, Debian python3-shapely).
#include "cad/area/area_binary_operation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

namespace
{

// n vertices of r = radius * (1 + 0.3 sin(25 t + phase)) around (cx, cy): 25 lobes whose sides cross
// the other ring's many times, and a local minimum in y on every lobe.
area_ring LobedRing(int n, double cx, double cy, double radius, double phase)
{
    area_ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double t = 2.0 * std::numbers::pi * i / n;
        const double r = radius * (1.0 + 0.3 * std::sin(25.0 * t + phase));
        ring.points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return ring;
}

struct Operands
{
    ring_list a;
    ring_list b;
};

const Operands& OperandsOf(int n)
{
    static std::map<int, Operands> cache;
    auto [at, added] = cache.try_emplace(n);
    if (added)
        at->second = {{LobedRing(n, 0.0, 0.0, 1.0, 0.0)}, {LobedRing(n, 0.3, 0.2, 0.9, 1.0)}};
    return at->second;
}

void Ours(benchmark::State& state, area_operation op)
{
    const Operands& operands = OperandsOf(static_cast<int>(state.range(0)));
    size_t points = 0;
    for (auto _ : state)
    {
        ring_list result;
        area_binary_operation(op, operands.a, operands.b, result);
        points = 0;
        for (const area_ring& ring : result)
            points += ring.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["result_points"] = static_cast<double>(points);
}
BENCHMARK_CAPTURE(Ours, union, area_op_union)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, intersection, area_op_intersection)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, difference, area_op_difference)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Seconds per operation that the shapely script measured for n vertices, run once per n; empty when
// it could not run.
const std::map<std::string, double>& ShapelyTimes(int n)
{
    static std::map<int, std::map<std::string, double>> cache;
    auto [at, added] = cache.try_emplace(n);
    if (!added)
        return at->second;
    const std::string command =
        "/usr/bin/python3 '" VEK_SOURCE_DIR "/bench/shapely_overlay_times.py' " + std::to_string(n);
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::string text;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe))
            text += chunk;
        if (::pclose(pipe) == 0)
        {
            std::istringstream lines(text);
            std::string name;
            for (double seconds = 0; lines >> name >> seconds;)
                at->second[name] = seconds;
        }
    }
    return at->second;
}

// Each iteration reports the time shapely measured for one call.
void Geos(benchmark::State& state, const char* op)
{
    const auto& times = ShapelyTimes(static_cast<int>(state.range(0)));
    const auto found = times.find(op);
    if (found == times.end())
    {
        state.SkipWithError("shapely did not run (Debian python3-shapely)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(found->second);
}
BENCHMARK_CAPTURE(Geos, union, "union")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Geos, intersection, "intersection")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Geos, difference, "difference")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
