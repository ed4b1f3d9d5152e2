// Per-point conversion through the coordinate manager from ED50 degrees to WGS 84 UTM 31N metres (the chain
// geographic to geocentric, seven-parameter Helmert, geocentric to geographic, then the projection) beside
// PROJ's pipeline of the same steps, and how the manager's cost grows with the number of datums it holds.
#include "bench/ProjPipeline.h"
#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;

constexpr double degree = std::numbers::pi / 180.0;

// A spread of points over the North Sea in degrees.
std::vector<point3> Points()
{
    std::vector<point3> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({0.5 + 5.0 * (i % 89) / 88.0, 51.0 + 10.0 * (i % 97) / 96.0, (i % 13) * 10.0});
    return points;
}

// ED50 and WGS 84 joined by the Helmert, UTM 31N on WGS 84, and extra datums each tied to WGS 84 by a
// translation, so that the chains and the operations to reset grow with them.
void BuildManager(coordinate_manager& manager, int extra_datums)
{
    manager.add_geodetic_datum(
        geodetic_datum("ED50", datum_ellipsoid_international_1924(), datum_meridian_greenwich()));
    manager.add_system_datum(geodetic_datum("WGS 84", datum_ellipsoid_wgs_84(), datum_meridian_greenwich()));
    manager.add_transformation(
        "ED50", "WGS 84",
        new transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, unit_of_measure_meter(),
                                  unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
                                  rotation_convention::position_vector, matrix_form::helmert_ra),
        false);
    for (int i = 0; i < extra_datums; ++i)
    {
        const std::string name = "Local " + std::to_string(i);
        manager.add_geodetic_datum(
            geodetic_datum(name, datum_ellipsoid_clarke_1866(), datum_meridian_greenwich()));
        manager.add_transformation(
            name, "WGS 84", new transformation_matrix({1.0 * i, 2.0, 3.0}, unit_of_measure_meter()), false);
    }
    manager.projection.set_map_projection(
        new transverse_mercator(datum_ellipsoid_wgs_84(), {3 * degree, 0.0}, {500000.0, 0.0}, 0.9996), false);
    manager.build_operations();
}

void ManagerEd50ToUtm(benchmark::State& state)
{
    coordinate_manager manager;
    BuildManager(manager, static_cast<int>(state.range(0)));
    conversion_pair pair;
    manager.prepare_conversion("ED50", coordinate_type::geographic_degrees, "WGS 84", 0x1004, pair);
    const auto points = Points();
    point3 out{};
    for (auto _ : state)
        for (const auto& p : points)
        {
            manager.convert_with_pair(out, p, pair);
            benchmark::DoNotOptimize(out);
        }
    state.counters["datums"] = static_cast<double>(manager.geodetic_datums().size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(ManagerEd50ToUtm)->Arg(0)->Arg(8)->Arg(32)->Arg(128);

void ProjPipelineEd50ToUtm(benchmark::State& state)
{
    std::vector<PJ_COORD> inputs;
    for (const auto& p : Points())
        inputs.push_back(proj_coord(p[0] * degree, p[1] * degree, p[2], 0.0));
    RunProjPipeline(state, kEd50ToUtm31Pipeline, inputs);
}
BENCHMARK(ProjPipelineEd50ToUtm);
} // namespace
