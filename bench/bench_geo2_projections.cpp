// Per-point cost of the geo2 transverse Mercator forward and reverse (UTM zone 31 on WGS 84) beside PROJ's
// tmerc and GeographicLib's TransverseMercator on the same points within 6 degrees of the central meridian;
// the American polyconic and Albers equal-area beside PROJ's poly and aea on points across a continent.
#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <benchmark/benchmark.h>
#include <proj.h>

#include <numbers>
#include <vector>

namespace
{
using namespace Vek::geo2;
constexpr double deg = std::numbers::pi / 180.0;

// Longitude, latitude in degrees across the zone and from pole to pole.
std::vector<point3> Points()
{
    std::vector<point3> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({-3.0 + 12.0 * (i % 89) / 88.0, -80.0 + 164.0 * (i % 97) / 96.0, 0.0});
    return points;
}

transverse_mercator Zone31()
{
    return transverse_mercator(datum_ellipsoid_wgs_84(), {3 * deg, 0}, {500000, 0}, 0.9996);
}

void Geo2TransverseMercatorForward(benchmark::State& state)
{
    const transverse_mercator tm = Zone31();
    std::vector<point3> points;
    for (const auto& p : Points())
        points.push_back({p[0] * deg, p[1] * deg, 0});
    for (auto _ : state)
        for (const auto& p : points)
            benchmark::DoNotOptimize(tm.apply(p));
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(Geo2TransverseMercatorForward);

void Geo2TransverseMercatorReverse(benchmark::State& state)
{
    const transverse_mercator tm = Zone31();
    const auto reverse = tm.inverse();
    std::vector<point3> grid;
    for (const auto& p : Points())
        grid.push_back(tm.apply({p[0] * deg, p[1] * deg, 0}));
    for (auto _ : state)
        for (const auto& g : grid)
            benchmark::DoNotOptimize(reverse->apply(g));
    state.SetItemsProcessed(state.iterations() * grid.size());
}
BENCHMARK(Geo2TransverseMercatorReverse);

// PROJ's projection of the definition over the points, one direction.
void ProjProjection(benchmark::State& state, const char* definition, const std::vector<point3>& points,
                    PJ_DIRECTION direction)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* projection = proj_create(context, definition);
    std::vector<PJ_COORD> coords;
    for (const auto& p : points)
    {
        PJ_COORD c = proj_coord(proj_torad(p[0]), proj_torad(p[1]), 0, 0);
        coords.push_back(direction == PJ_FWD ? c : proj_trans(projection, PJ_FWD, c));
    }
    for (auto _ : state)
        for (const auto& c : coords)
            benchmark::DoNotOptimize(proj_trans(projection, direction, c));
    state.SetItemsProcessed(state.iterations() * coords.size());
    proj_destroy(projection);
    proj_context_destroy(context);
}

void ProjTransverseMercator(benchmark::State& state, PJ_DIRECTION direction)
{
    ProjProjection(state, "+proj=tmerc +lat_0=0 +lon_0=3 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84", Points(),
                   direction);
}
BENCHMARK_CAPTURE(ProjTransverseMercator, Forward, PJ_FWD);
BENCHMARK_CAPTURE(ProjTransverseMercator, Reverse, PJ_INV);

void GeographicLibTransverseMercatorForward(benchmark::State& state)
{
    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    const auto points = Points();
    double x = 0, y = 0;
    for (auto _ : state)
        for (const auto& p : points)
        {
            tm.Forward(3.0, p[1], p[0], x, y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(GeographicLibTransverseMercatorForward);

void GeographicLibTransverseMercatorReverse(benchmark::State& state)
{
    const GeographicLib::TransverseMercator& tm = GeographicLib::TransverseMercator::UTM();
    std::vector<std::pair<double, double>> grid;
    for (const auto& p : Points())
    {
        double x = 0, y = 0;
        tm.Forward(3.0, p[1], p[0], x, y);
        grid.emplace_back(x, y);
    }
    double latitude = 0, longitude = 0;
    for (auto _ : state)
        for (const auto& [x, y] : grid)
        {
            tm.Reverse(3.0, x, y, latitude, longitude);
            benchmark::DoNotOptimize(latitude);
            benchmark::DoNotOptimize(longitude);
        }
    state.SetItemsProcessed(state.iterations() * grid.size());
}
BENCHMARK(GeographicLibTransverseMercatorReverse);

// Longitude, latitude in degrees from 126 W to 66 W and 24 N to 50 N.
std::vector<point3> ContinentPoints()
{
    std::vector<point3> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({-126.0 + 60.0 * (i % 89) / 88.0, 24.0 + 26.0 * (i % 97) / 96.0, 0.0});
    return points;
}

american_polyconic Polyconic()
{
    return american_polyconic(datum_ellipsoid_wgs_84(), {-96 * deg, 30 * deg}, {0, 0}, 1.0);
}

albers_equal_area Albers()
{
    return albers_equal_area(datum_ellipsoid_grs_1980(), {-96 * deg, 23 * deg}, {0, 0}, 1.0, 29.5 * deg,
                             45.5 * deg);
}

constexpr const char* kProjPolyconic = "+proj=poly +lat_0=30 +lon_0=-96 +x_0=0 +y_0=0 +ellps=WGS84";
constexpr const char* kProjAlbers = "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +x_0=0 +y_0=0 "
                                    "+ellps=GRS80";

template <class Projection> void Geo2ContinentForward(benchmark::State& state, Projection (*make)())
{
    const Projection projection = make();
    std::vector<point3> points;
    for (const auto& p : ContinentPoints())
        points.push_back({p[0] * deg, p[1] * deg, 0});
    for (auto _ : state)
        for (const auto& p : points)
            benchmark::DoNotOptimize(projection.apply(p));
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK_CAPTURE(Geo2ContinentForward, Polyconic, Polyconic);
BENCHMARK_CAPTURE(Geo2ContinentForward, Albers, Albers);

template <class Projection> void Geo2ContinentReverse(benchmark::State& state, Projection (*make)())
{
    const Projection projection = make();
    const auto reverse = projection.inverse();
    std::vector<point3> grid;
    for (const auto& p : ContinentPoints())
        grid.push_back(projection.apply({p[0] * deg, p[1] * deg, 0}));
    for (auto _ : state)
        for (const auto& g : grid)
            benchmark::DoNotOptimize(reverse->apply(g));
    state.SetItemsProcessed(state.iterations() * grid.size());
}
BENCHMARK_CAPTURE(Geo2ContinentReverse, Polyconic, Polyconic);
BENCHMARK_CAPTURE(Geo2ContinentReverse, Albers, Albers);

void ProjContinent(benchmark::State& state, const char* definition, PJ_DIRECTION direction)
{
    ProjProjection(state, definition, ContinentPoints(), direction);
}
BENCHMARK_CAPTURE(ProjContinent, PolyconicForward, kProjPolyconic, PJ_FWD);
BENCHMARK_CAPTURE(ProjContinent, PolyconicReverse, kProjPolyconic, PJ_INV);
BENCHMARK_CAPTURE(ProjContinent, AlbersForward, kProjAlbers, PJ_FWD);
BENCHMARK_CAPTURE(ProjContinent, AlbersReverse, kProjAlbers, PJ_INV);
} // namespace
