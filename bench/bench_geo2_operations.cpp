// Per-point cost of the geo2 geodetic datum operation (geographic <-> geocentric on WGS 84) beside PROJ's
// cart on the same points, the cost of a repeated point answered from the stored result, and the heap
// allocations per point (none expected).
#include "CountingAllocator.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/datums/geodetic_datum_operation.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <vector>

namespace
{
using namespace Vek::geo2;

// A spread of points from pole to pole and from below the sea to aircraft height, in radians.
std::vector<point3> Points()
{
    std::vector<point3> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back(
            {-3.1 + 6.2 * (i % 89) / 88.0, -1.55 + 3.1 * (i % 97) / 96.0, -50.0 + (i % 13) * 900.0});
    return points;
}

void Geo2Forward(benchmark::State& state)
{
    geodetic_datum_operation operation(geodetic_datum_wgs_84());
    std::vector<position_item> items;
    for (const auto& p : Points())
        items.emplace_back("WGS 84", coordinate_type::geographic_radians, p);
    const long before = Vek::bench::AllocationCount();
    for (auto _ : state)
        for (const auto& item : items)
            benchmark::DoNotOptimize(operation.forward(item).coordinate);
    state.counters["allocations"] = static_cast<double>(Vek::bench::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(Geo2Forward);

void Geo2Reverse(benchmark::State& state)
{
    geodetic_datum_operation operation(geodetic_datum_wgs_84());
    std::vector<position_item> items;
    for (const auto& p : Points())
        items.emplace_back(
            "WGS 84", coordinate_type::geocentric_metres,
            operation.forward(position_item("WGS 84", coordinate_type::geographic_radians, p)).coordinate);
    const long before = Vek::bench::AllocationCount();
    for (auto _ : state)
        for (const auto& item : items)
            benchmark::DoNotOptimize(operation.reverse(item).coordinate);
    state.counters["allocations"] = static_cast<double>(Vek::bench::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * items.size());
}
BENCHMARK(Geo2Reverse);

// The same point again and again: a comparison against the stored input.
void Geo2RepeatedPoint(benchmark::State& state)
{
    geodetic_datum_operation operation(geodetic_datum_wgs_84());
    const position_item item("WGS 84", coordinate_type::geographic_radians, {0.1, 0.9, 40.0});
    operation.forward(item);
    for (auto _ : state)
        benchmark::DoNotOptimize(operation.forward(item).coordinate);
    state.counters["reused"] = static_cast<double>(operation.reused_results);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Geo2RepeatedPoint);

void ProjCart(benchmark::State& state, PJ_DIRECTION direction)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* cart = proj_create(context, "+proj=cart +ellps=WGS84");
    if (!cart)
    {
        state.SkipWithError("PROJ cannot create +proj=cart");
        proj_context_destroy(context);
        return;
    }
    std::vector<PJ_COORD> coordinates;
    for (const auto& p : Points())
    {
        const PJ_COORD geographic = proj_coord(p[0], p[1], p[2], 0);
        coordinates.push_back(direction == PJ_FWD ? geographic : proj_trans(cart, PJ_FWD, geographic));
    }
    for (auto _ : state)
        for (const auto& c : coordinates)
            benchmark::DoNotOptimize(proj_trans(cart, direction, c));
    state.SetItemsProcessed(state.iterations() * coordinates.size());
    proj_destroy(cart);
    proj_context_destroy(context);
}
BENCHMARK_CAPTURE(ProjCart, Forward, PJ_FWD);
BENCHMARK_CAPTURE(ProjCart, Inverse, PJ_INV);
} // namespace
