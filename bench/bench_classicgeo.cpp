// Per-point cost of the classic ellipsoid's geographic <-> geocentric conversions on WGS 84, and of the
// classic projections' forward and inverse beside PROJ's on the same points of each one's area of use.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <memory>
#include <numbers>
#include <string>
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

// A classic projection by type code and its PROJ definition; angles in degrees.
struct ProjectionCase
{
    const char* key;
    int type;
    double a, inverseFlattening;
    double params[7];
    const char* proj;
    double south, north, west, east;
};

const ProjectionCase kCases[] = {
    {"tm",
     1,
     6378137.0,
     298.257223563,
     {0, 3, 500000, 0, 0.9996, 0, 0},
     "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=WGS84",
     -70,
     80,
     -0.5,
     6.5},
    {"cass",
     8,
     6378388.0,
     297.0,
     {10.5, -61.25, 100000, 200000, 1, 0, 0},
     "+proj=cass +lat_0=10.5 +lon_0=-61.25 +x_0=100000 +y_0=200000 +ellps=intl",
     6,
     15,
     -62.25,
     -60.25},
    {"poly",
     17,
     6378206.4,
     294.978698213898,
     {0, -54, 5000000, 10000000, 1, 0, 0},
     "+proj=poly +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=clrk66",
     -30,
     5,
     -60,
     -48},
    {"merc",
     7,
     6377397.155,
     299.1528128,
     {0, 110, 3900000, 900000, 0.997, 0, 0},
     "+proj=merc +k_0=0.997 +lon_0=110 +x_0=3900000 +y_0=900000 +ellps=bessel",
     -70,
     70,
     60,
     170},
    {"omerc",
     9,
     6377298.556,
     300.8017,
     {4, 115, 590476.87, 442857.65, 0.99984, 53.31582047222222, 53.13010236111111},
     "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222222 +gamma=53.13010236111111 +k=0.99984"
     " +x_0=590476.87 +y_0=442857.65 +a=6377298.556 +rf=300.8017",
     0,
     8,
     109,
     120},
    {"lcc",
     6,
     6378137.0,
     298.257222101,
     {-32, 135, 1000000, 2000000, 1, -18, -36},
     "+proj=lcc +lat_0=-32 +lon_0=135 +lat_1=-18 +lat_2=-36 +x_0=1000000 +y_0=2000000 +ellps=GRS80",
     -44,
     -10,
     110,
     155},
    {"aea",
     19,
     6378206.4,
     294.978698213898,
     {23, -96, 0, 0, 1, 29.5, 45.5},
     "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5 +ellps=clrk66",
     25,
     50,
     -125,
     -67},
};

constexpr double kDeg = std::numbers::pi / 180.0;

// 1024 points over the case's area, latitude and longitude in radians.
std::vector<Geographic> AreaPoints(const ProjectionCase& c)
{
    std::vector<Geographic> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({(c.south + (c.north - c.south) * (i % 97) / 96.0) * kDeg,
                          (c.west + (c.east - c.west) * (i % 89) / 88.0) * kDeg, 0.0});
    return points;
}

std::shared_ptr<CProjection> Classic(const ProjectionCase& c)
{
    double params[7];
    for (int i = 0; i < 7; ++i)
        params[i] = (i < 2 || i > 4) ? c.params[i] * kDeg : c.params[i];
    const double local[12] = {};
    return NewProjection(c.type, 0, 0, 0, params, local,
                         std::make_shared<CEllipsoid>(c.key, c.a, c.inverseFlattening, 1.0, 1.0));
}

void ClassicForward(benchmark::State& state, const ProjectionCase& c)
{
    const auto projection = Classic(c);
    std::vector<CGeographicPoint> points;
    for (const auto& p : AreaPoints(c))
        points.emplace_back(p.lat, p.lon, 0.0);
    CGridPoint grid(projection->ellipsoid);
    for (auto _ : state)
        for (const auto& p : points)
        {
            projection->GeoToGrid(p, grid);
            benchmark::DoNotOptimize(grid.easting);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}

void ClassicInverse(benchmark::State& state, const ProjectionCase& c)
{
    const auto projection = Classic(c);
    std::vector<CGridPoint> points;
    for (const auto& p : AreaPoints(c))
    {
        CGridPoint grid(projection->ellipsoid);
        projection->GeoToGrid(CGeographicPoint(p.lat, p.lon, 0.0), grid);
        points.push_back(grid);
    }
    CGeographicPoint geographic(projection->ellipsoid);
    for (auto _ : state)
        for (const auto& p : points)
        {
            projection->GridToGeo(p, geographic);
            benchmark::DoNotOptimize(geographic.latitude);
        }
    state.SetItemsProcessed(state.iterations() * points.size());
}

void Proj(benchmark::State& state, const ProjectionCase& c, PJ_DIRECTION direction)
{
    PJ* projection = proj_create(PJ_DEFAULT_CTX, c.proj);
    if (!projection)
    {
        state.SkipWithError("PROJ does not know the definition");
        return;
    }
    std::vector<PJ_COORD> points;
    for (const auto& p : AreaPoints(c))
    {
        const PJ_COORD geographic = proj_coord(p.lon, p.lat, 0.0, 0.0);
        points.push_back(direction == PJ_FWD ? geographic : proj_trans(projection, PJ_FWD, geographic));
    }
    for (auto _ : state)
        for (const auto& p : points)
            benchmark::DoNotOptimize(proj_trans(projection, direction, p));
    state.SetItemsProcessed(state.iterations() * points.size());
    proj_destroy(projection);
}

// Classic/<key>/Forward beside Proj/<key>/Forward, and the same for Inverse.
const bool kRegistered = []
{
    for (const auto& c : kCases)
    {
        const std::string key = c.key;
        benchmark::RegisterBenchmark(("Classic/" + key + "/Forward").c_str(), ClassicForward, c);
        benchmark::RegisterBenchmark(("Proj/" + key + "/Forward").c_str(), Proj, c, PJ_FWD);
        benchmark::RegisterBenchmark(("Classic/" + key + "/Inverse").c_str(), ClassicInverse, c);
        benchmark::RegisterBenchmark(("Proj/" + key + "/Inverse").c_str(), Proj, c, PJ_INV);
    }
    return true;
}();
} // namespace
