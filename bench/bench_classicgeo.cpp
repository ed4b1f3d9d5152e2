// Per-point cost of the classic ellipsoid's geographic <-> geocentric conversions on WGS 84.
#include "classicgeo/core/Ellipsoid.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct Geographic
{
    double lat, lon, h;
};
struct Geocentric
{
    double x, y, z;
};

const CEllipsoid& Wgs84()
{
    static const CEllipsoid ellipsoid("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);
    return ellipsoid;
}

// A spread of points from pole to pole and from below the sea to aircraft height.
std::vector<Geographic> Points()
{
    std::vector<Geographic> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back(
            {-1.55 + 3.1 * (i % 97) / 96.0, -3.1 + 6.2 * (i % 89) / 88.0, -50.0 + (i % 13) * 900.0});
    return points;
}

void GeographicToGeocentric(benchmark::State& state)
{
    const auto points = Points();
    for (auto _ : state)
        for (const auto& p : points)
        {
            Geocentric c;
            Wgs84().GeographicToCartesian(p.lat, p.lon, p.h, c.x, c.y, c.z);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(GeographicToGeocentric);

void GeocentricToGeographic(benchmark::State& state)
{
    std::vector<Geocentric> points;
    for (const auto& p : Points())
    {
        Geocentric c;
        Wgs84().GeographicToCartesian(p.lat, p.lon, p.h, c.x, c.y, c.z);
        points.push_back(c);
    }
    for (auto _ : state)
        for (const auto& c : points)
        {
            Geographic g;
            Wgs84().CartesianToGeographic(c.x, c.y, c.z, g.lat, g.lon, g.h);
            benchmark::DoNotOptimize(g);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(GeocentricToGeographic);
} // namespace
