// Every classic projection type the factory makes, through GeoToGrid and GridToGeo themselves: a position
// that is no point (not a number, infinite, past a pole, off the map) is refused with the output left as it
// was, and whatever is answered is the point itself, checked by a round trip over the globe.
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Vek::classicgeo::test;

// What a refused conversion must leave in its output.
constexpr double kUnanswered = -12345.678;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct DomainCase
{
    const char* label;
    int type;
    int localGridType;
    // Latitude and longitude of origin in degrees, false easting and northing, scale factor, and parameters
    // 6 and 7 as the set-up holds them (radians or metres by type).
    double lat0, lon0, fe, fn, k0, p6, p7;
    // Degrees from the origin that the round trip sweeps: the New Zealand grid's polynomial is New Zealand's
    // alone, and far from it maps other places onto the same positions.
    double reach = 180.0;
    // Degrees from the central meridian's great circle that it sweeps: the transverse Mercator's series part
    // from their own inverse by tens of metres beyond 75 degrees of it.
    double across = 90.0;
    // The transverse Mercator's grid repeats a whole turn of the meridian along it, and GeoToGrid carries the
    // far hemisphere over one pole only: a position beyond the other is the same place a turn away.
    bool periodic = false;
};

// Each type with the parameters of a system that uses it, every variant of the stereographic and the
// equal-area azimuthal, and a local grid over a transverse Mercator.
const DomainCase kDomainCases[] = {
    {"UTM north", 1, 0, 0.0, 3.0, 500000.0, 0.0, 0.9996, 0.0, 0.0, 180.0, 70.0, true},
    {"UTM south", 2, 0, 0.0, -57.0, 500000.0, 10000000.0, 0.9996, 0.0, 0.0, 180.0, 70.0, true},
    {"TM British", 3, 0, 49.0, -2.0, 400000.0, -100000.0, 0.9996012717, 0.0, 0.0, 180.0, 70.0, true},
    {"TM type 4", 4, 0, -37.0, 145.0, 500000.0, 200000.0, 1.0, 0.0, 0.0, 180.0, 70.0, true},
    {"LCC 1SP", 5, 0, 18.0, -77.0, 250000.0, 150000.0, 1.0, 18.0 * kDeg, 0.0},
    {"LCC 2SP", 6, 0, 27.8333333, -99.0, 609601.22, 0.0, 1.0, 28.3833333 * kDeg, 30.2833333 * kDeg},
    {"Mercator", 7, 0, 0.0, 110.0, 3900000.0, 900000.0, 0.997, 0.0, 0.0},
    {"Cassini", 8, 0, 10.4416667, -61.3333333, 86501.46, 65379.01, 1.0, 0.0, 0.0},
    {"HOM B", 9, 0, 4.0, 115.0, 590476.87, 442857.65, 0.99984, 53.3158228 * kDeg, 53.1301024 * kDeg},
    {"stereographic oblique", 10, 0, 52.1561606, 5.3876389, 155000.0, 463000.0, 0.9999079, 0.0, 0.0},
    {"stereographic polar A", 10, 0, 90.0, 0.0, 2000000.0, 2000000.0, 0.994, 90.0 * kDeg, 0.0},
    {"stereographic polar B", 10, 0, -90.0, 70.0, 6000000.0, 6000000.0, 1.0, -71.0 * kDeg, 0.0},
    {"NZMG", 11, 0, -41.0, 173.0, 2510000.0, 6023150.0, 1.0, 0.0, 0.0, 12.0},
    {"tangent plane", 12, 0, 55.0, 12.0, 1000.0, 2000.0, 1.0, 0.0, 0.0},
    {"HOM A", 13, 0, 4.0, 115.0, 590476.87, 442857.65, 0.99984, 53.3158228 * kDeg, 53.1301024 * kDeg},
    {"RD", 14, 0, 52.1561606, 5.3876389, 155000.0, 463000.0, 0.9999079, 0.0, 0.0},
    {"plate carree", 15, 0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 6371007.0},
    {"equirectangular", 16, 0, 0.0, 10.0, 0.0, 0.0, 1.0, 30.0 * kDeg, 6371007.0},
    {"polyconic", 17, 0, 30.0, -96.0, 0.0, 0.0, 1.0, 0.0, 0.0},
    {"LAEA oblique", 18, 0, 52.0, 10.0, 4321000.0, 3210000.0, 1.0, 0.0, 0.0},
    {"LAEA north polar", 18, 0, 90.0, -40.0, 0.0, 0.0, 1.0, 0.0, 0.0},
    {"LAEA south polar", 18, 0, -90.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0},
    {"Albers", 19, 0, 23.0, -96.0, 0.0, 0.0, 1.0, 29.5 * kDeg, 45.5 * kDeg},
    {"LCC 1SP west", 20, 0, 18.0, -77.0, 250000.0, 150000.0, 1.0, 18.0 * kDeg, 0.0},
    {"LCC 2SP Belgium", 21, 0, 90.0, 4.3569397, 150000.0, 5400000.0, 1.0, 49.8333339 * kDeg,
     51.1666672 * kDeg},
    {"LCC 2SP Michigan", 22, 0, 43.3166667, -84.3333333, 609601.22, 0.0, 1.0, 44.1833333 * kDeg, 45.7 * kDeg},
    {"TM south orientated", 23, 0, 0.0, 29.0, 0.0, 0.0, 1.0, 0.0, 0.0, 180.0, 70.0, true},
    {"local grid over UTM", 1, 1001, 0.0, 3.0, 500000.0, 0.0, 0.9996, 0.0, 0.0, 180.0, 70.0, true},
};

std::shared_ptr<CProjection> MakeCase(const DomainCase& setup)
{
    const double params[7] = {setup.lat0 * kDeg, setup.lon0 * kDeg, setup.fe, setup.fn,
                              setup.k0,          setup.p6,          setup.p7};
    const double local[12] = {};
    return NewProjection(setup.type, setup.localGridType, 0, 0, params, local,
                         Ellipsoid("GRS 1980", 6378137.0, 298.257222101));
}

// Degrees and the projection's ellipsoid; the output starts as kUnanswered.
// The tangent plane reaches off the ellipsoid: its positions far out come back high above it.
bool ProjectOnce(CProjection& projection, double latDeg, double lonDeg, double& easting, double& northing,
                 double height = 0.0, double* gridHeight = nullptr)
{
    CGridPoint grid(kUnanswered, kUnanswered, 0.0);
    CGeographicPoint geographic = At(projection, latDeg, lonDeg);
    geographic.height = height;
    projection.GeoToGrid(geographic, grid);
    easting = grid.easting;
    northing = grid.northing;
    if (gridHeight)
        *gridHeight = grid.height;
    return !(grid.easting == kUnanswered && grid.northing == kUnanswered);
}

bool UnprojectOnce(CProjection& projection, double easting, double northing, double& latDeg, double& lonDeg,
                   double* height = nullptr, double gridHeight = 0.0)
{
    CGeographicPoint geographic(projection.ellipsoid);
    geographic.latitude = kUnanswered;
    geographic.longitude = kUnanswered;
    projection.GridToGeo(CGridPoint(easting, northing, gridHeight), geographic);
    latDeg = geographic.latitude / kDeg;
    lonDeg = geographic.longitude / kDeg;
    if (height)
        *height = geographic.height;
    return !(geographic.latitude == kUnanswered && geographic.longitude == kUnanswered);
}

// What the forward and reverse series of a method part by far from its centre, grown with the distance on
// the grid; a wrong point lies hundreds of metres off or more.
double RoundTripTolerance(const DomainCase& setup, double easting, double northing)
{
    return 1e-3 + 1e-6 * std::hypot(easting - setup.fe, northing - setup.fn);
}

// Degrees of arc between the point and the origin.
double ArcFromOrigin(const DomainCase& setup, double latDeg, double lonDeg)
{
    const double a = latDeg * kDeg, b = setup.lat0 * kDeg, l = (lonDeg - setup.lon0) * kDeg;
    const double c = std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(l);
    return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}

std::string CaseLabel(const DomainCase& setup, const char* what, double a, double b)
{
    std::ostringstream text;
    text.precision(12);
    text << setup.label << " (type " << setup.type << ") " << what << " " << a << " " << b;
    return text.str();
}

// The factory's types, each with its row above: a new type fails here until it has one.
TEST(ProjectionDomain, EveryTypeOfTheFactoryIsInTheTable)
{
    std::set<int> listed;
    for (const DomainCase& setup : kDomainCases)
        listed.insert(setup.type);
    const double params[7] = {0.0, 0.0, 0.0, 0.0, 1.0, 0.5, 1.0};
    const double local[12] = {};
    int made = 0;
    for (int type = -1; type <= 100; ++type)
    {
        if (!NewProjection(type, 0, 0, 0, params, local, Grs80()))
            continue;
        ++made;
        EXPECT_TRUE(listed.contains(type)) << "type " << type << " has no row";
    }
    EXPECT_EQ(made, 23);
}

// Not a number and infinity, in either coordinate and either direction, and a latitude past a pole.
TEST(ProjectionDomain, WhatIsNoPointIsRefusedAndLeavesTheOutput)
{
    const std::vector<std::pair<double, double>> geographic = {
        {kNotANumber, 0.0}, {0.0, kNotANumber}, {kNotANumber, kNotANumber}, {kInfinity, 0.0},
        {-kInfinity, 0.0},  {10.0, kInfinity},  {10.0, -kInfinity},         {90.5, 0.0},
        {-90.5, 0.0},       {180.0, 0.0}};
    for (const DomainCase& setup : kDomainCases)
    {
        const auto projection = MakeCase(setup);
        ASSERT_NE(projection, nullptr) << setup.label;
        for (const auto& [lat, dLon] : geographic)
        {
            double easting = 0.0, northing = 0.0;
            EXPECT_FALSE(ProjectOnce(*projection, lat, setup.lon0 + dLon, easting, northing))
                << CaseLabel(setup, "forward", lat, setup.lon0 + dLon) << " gives " << easting << " "
                << northing;
        }
        const std::vector<std::pair<double, double>> grid = {
            {kNotANumber, setup.fn}, {setup.fe, kNotANumber}, {kNotANumber, kNotANumber},
            {kInfinity, setup.fn},   {-kInfinity, setup.fn},  {setup.fe, kInfinity},
            {setup.fe, -kInfinity},  {kInfinity, -kInfinity}, {kNotANumber, kInfinity}};
        for (const auto& [easting, northing] : grid)
        {
            double lat = 0.0, lon = 0.0;
            EXPECT_FALSE(UnprojectOnce(*projection, easting, northing, lat, lon))
                << CaseLabel(setup, "inverse", easting, northing) << " gives " << lat << " " << lon;
        }
    }
}

// Grid positions out to 1e8 km from the false origin in eight directions: each is refused, or its answer lies
// on the globe and goes back to the same position.
TEST(ProjectionDomain, GridPositionsOffTheMapAreRefusedOrComeBack)
{
    for (const DomainCase& setup : kDomainCases)
    {
        const auto projection = MakeCase(setup);
        double e = 0.0, north = 0.0, south = 0.0;
        ProjectOnce(*projection, 90.0, setup.lon0, e, north);
        ProjectOnce(*projection, -90.0, setup.lon0, e, south);
        const double turn = 2.0 * std::fabs(north - south);
        for (double distance : {3e6, 1e7, 1e8, 1e11})
            for (int direction = 0; direction < 8; ++direction)
            {
                const double angle = direction * std::numbers::pi / 4.0;
                const double easting = setup.fe + distance * std::sin(angle);
                const double northing = setup.fn + distance * std::cos(angle);
                double lat = 0.0, lon = 0.0, height = 0.0;
                if (!UnprojectOnce(*projection, easting, northing, lat, lon, &height))
                    continue;
                const std::string label = CaseLabel(setup, "inverse", easting, northing);
                ASSERT_TRUE(std::isfinite(lat) && std::isfinite(lon)) << label;
                EXPECT_LE(std::fabs(lat), 90.0) << label << " gives latitude " << lat;
                double e = 0.0, n = 0.0;
                EXPECT_TRUE(ProjectOnce(*projection, lat, lon, e, n, height))
                    << label << " gives " << lat << " " << lon;
                if (setup.periodic)
                    n = northing + std::remainder(n - northing, turn);
                EXPECT_LT(std::hypot(e - easting, n - northing), RoundTripTolerance(setup, easting, northing))
                    << label << " gives " << lat << " " << lon << ", which goes to " << e << " " << n;
            }
    }
}

// The globe in steps of 7.5 degrees and the last metres before each pole and before 90 and 180 degrees from
// the central meridian: every point the forward answers comes back as itself, not as its mirror image.
TEST(ProjectionDomain, EveryPointAnsweredComesBack)
{
    std::vector<double> lats, dLons;
    // The poles themselves are the edge test's, against PROJ.
    for (int i = -11; i <= 11; ++i)
        lats.push_back(7.5 * i);
    for (double nearPole : {89.9, 89.999, 89.99999})
    {
        lats.push_back(nearPole);
        lats.push_back(-nearPole);
    }
    for (int i = -24; i <= 24; ++i)
        dLons.push_back(7.5 * i);
    for (double nearEdge : {89.999, 90.001, 179.999})
    {
        dLons.push_back(nearEdge);
        dLons.push_back(-nearEdge);
    }
    for (const DomainCase& setup : kDomainCases)
    {
        const auto projection = MakeCase(setup);
        int answered = 0;
        for (double lat : lats)
            for (double dLon : dLons)
            {
                const double lon = setup.lon0 + dLon;
                // The polyconic's far hemisphere, carried over the pole, folds onto the near one within
                // metres of the pole on the meridians 90 degrees from the central one: two points, one
                // position.
                const bool fold =
                    setup.type == 17 && std::fabs(lat) > 89.99 && std::fabs(std::fabs(dLon) - 90.0) < 0.01;
                if (fold || ArcFromOrigin(setup, lat, lon) > setup.reach ||
                    std::asin(std::fabs(std::cos(lat * kDeg) * std::sin(dLon * kDeg))) / kDeg > setup.across)
                    continue;
                double easting = 0.0, northing = 0.0, gridHeight = 0.0;
                if (!ProjectOnce(*projection, lat, lon, easting, northing, 0.0, &gridHeight))
                    continue;
                ++answered;
                const std::string label = CaseLabel(setup, "forward", lat, lon);
                // Far from the centre a method's reverse series may not reach back to the point: refused
                // then, never answered with another point (a mirror image lies hundreds of metres off or
                // more).
                double backLat = 0.0, backLon = 0.0;
                if (!UnprojectOnce(*projection, easting, northing, backLat, backLon, nullptr, gridHeight))
                    continue;
                EXPECT_LT(GeographicSeparation(backLat, backLon, lat, lon) * 111000.0,
                          RoundTripTolerance(setup, easting, northing))
                    << label << " comes back as " << backLat << " " << backLon;
            }
        EXPECT_GT(answered, 0) << setup.label;
    }
}
} // namespace
