// The polyconic swept against PROJ's cct, run live: latitudes from pole to pole with the last metres before
// each pole, longitudes out to 90 degrees either side of the central meridian and across the antimeridian.
// Every such point goes to the grid and back; what has no answer (non-finite input, grid positions that no
// point maps to) leaves the output as it was.
#include "ProjectionTestSupport.h"

#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Vek::classicgeo::test;
using Vek::TestSupport::CctPoint;
using Vek::TestSupport::RunCct;

// A millimetre on the ground, in degrees of a great circle.
constexpr double kMillimetreDeg = 1e-3 / 6371000.0 / kDeg;
// The meridian arc to e^6 parts from PROJ's by up to 1.1 mm 120 degrees of latitude from the origin.
constexpr double kArcTolerance = 2e-3;
// What a refused conversion must leave in its output.
constexpr double kLeftAlone = -12345.678;

struct PolyconicCase
{
    const char* ellps;
    double a;
    double inverseFlattening;
    double lat0;
    double lon0;
    double fe;
    double fn;
};

// Northern, equatorial and southern origins; the last reaches across the antimeridian.
const PolyconicCase kPolyconics[] = {
    {"clrk66", 6378206.4, 294.978698213898, 30.0, -96.0, 0.0, 0.0},
    {"GRS80", 6378137.0, 298.257222101, 0.0, -54.0, 5000000.0, 10000000.0},
    {"intl", 6378388.0, 297.0, -41.0, 150.0, 300000.0, 0.0},
};

std::string ProjDefinition(const PolyconicCase& c)
{
    std::ostringstream text;
    text.precision(17);
    text << "+proj=poly +ellps=" << c.ellps << " +lat_0=" << c.lat0 << " +lon_0=" << c.lon0
         << " +x_0=" << c.fe << " +y_0=" << c.fn;
    return text.str();
}

// lon, lat, 0 for cct: every 2.5 degrees of latitude and the last kilometre to a centimetre before each pole,
// every 7.5 degrees of longitude difference short of 90 and the last 100 m to a centimetre before 90 degrees
// (90 itself is carried over the pole or not as its rounding to radians falls).
std::vector<CctPoint> SweepPoints(double lon0)
{
    std::vector<double> lats;
    for (int i = -36; i <= 36; ++i)
        lats.push_back(2.5 * i);
    for (double nearPole : {89.99, 89.999, 89.99999, 89.9999999})
    {
        lats.push_back(nearPole);
        lats.push_back(-nearPole);
    }
    std::vector<double> dLons;
    for (int i = -11; i <= 11; ++i)
        dLons.push_back(7.5 * i);
    for (double nearEdge : {89.999, 89.9999999})
    {
        dLons.push_back(nearEdge);
        dLons.push_back(-nearEdge);
    }
    std::vector<CctPoint> points;
    for (double lat : lats)
        for (double dLon : dLons)
            points.push_back({std::remainder(lon0 + dLon, 360.0), lat, 0.0});
    return points;
}

TEST(ProjPolyconicSweep, ToTheGridAndBackAgreesWithProjUpToThePoles)
{
    for (const PolyconicCase& c : kPolyconics)
    {
        const auto poly = MakeProjectionDeg(17, Ellipsoid(c.ellps, c.a, c.inverseFlattening), c.lat0, c.lon0,
                                            c.fe, c.fn, 1.0);
        const std::string definition = ProjDefinition(c);
        const std::vector<CctPoint> points = SweepPoints(c.lon0);
        const auto grids = RunCct(definition, points, {.decimals = 9});
        const auto backs = RunCct(definition, grids, {.inverse = true, .decimals = 12});
        ASSERT_EQ(grids.size(), points.size()) << definition;
        ASSERT_EQ(backs.size(), points.size()) << definition;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const double lon = points[i][0], lat = points[i][1];
            std::ostringstream label;
            label.precision(12);
            label << definition << " at " << lat << " " << lon;

            const CGridPoint grid = Forward(*poly, lat, lon);
            EXPECT_NEAR(grid.easting, grids[i][0], kArcTolerance) << label.str();
            EXPECT_NEAR(grid.northing, grids[i][1], kArcTolerance) << label.str();

            // PROJ's grid position comes back to the point it was made from, and to PROJ's own inverse
            // where that comes back too.
            CGeographicPoint back(poly->ellipsoid);
            back.latitude = kLeftAlone;
            back.longitude = kLeftAlone;
            poly->GridToGeo(CGridPoint(grids[i][0], grids[i][1], 0.0), back);
            if (back.latitude == kLeftAlone)
            {
                ADD_FAILURE() << label.str() << " does not come back from PROJ's grid position";
                continue;
            }
            const double backLat = back.latitude / kDeg, backLon = back.longitude / kDeg;
            const CGridPoint again = Forward(*poly, backLat, backLon);
            EXPECT_NEAR(again.easting, grids[i][0], kArcTolerance) << label.str();
            EXPECT_NEAR(again.northing, grids[i][1], kArcTolerance) << label.str();
            if (GeographicSeparation(backs[i][1], backs[i][0], lat, lon) < kMillimetreDeg)
            {
                EXPECT_LT(GeographicSeparation(backLat, backLon, backs[i][1], backs[i][0]),
                          kArcTolerance / 1e-3 * kMillimetreDeg)
                    << label.str() << " comes back as " << backLat << " " << backLon << " where PROJ gives "
                    << backs[i][1] << " " << backs[i][0];
            }

            // Its own grid position comes back to a millimetre: next to a pole and 90 degrees out, where the
            // parallel turns north, a nanometre of grid moves the point by a tenth of a millimetre.
            const CGeographicPoint own = Inverse(*poly, grid.easting, grid.northing);
            EXPECT_LT(GeographicSeparation(own.latitude / kDeg, own.longitude / kDeg, lat, lon),
                      kMillimetreDeg)
                << label.str() << " comes back from its own grid position as " << own.latitude / kDeg << " "
                << own.longitude / kDeg;
        }
    }
}

TEST(ProjPolyconicSweep, WhatHasNoAnswerIsLeftAlone)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const PolyconicCase& c : kPolyconics)
    {
        const auto poly = MakeProjectionDeg(17, Ellipsoid(c.ellps, c.a, c.inverseFlattening), c.lat0, c.lon0,
                                            c.fe, c.fn, 1.0);
        for (const auto& [lat, lon] : {std::pair{kNaN, c.lon0}, {10.0, kNaN}, {kInf, c.lon0}, {10.0, -kInf}})
        {
            CGridPoint grid(kLeftAlone, kLeftAlone, 0.0);
            poly->GeoToGrid(At(*poly, lat, lon), grid);
            EXPECT_EQ(grid.easting, kLeftAlone) << c.ellps << " " << lat << " " << lon;
            EXPECT_EQ(grid.northing, kLeftAlone) << c.ellps << " " << lat << " " << lon;
        }

        const CGridPoint northPole = Forward(*poly, 90.0, c.lon0);
        const CGridPoint southPole = Forward(*poly, -90.0, c.lon0);
        const CGridPoint equatorEast = Forward(*poly, 0.0, c.lon0 + 90.0);
        const CGridPoint equatorWest = Forward(*poly, 0.0, c.lon0 - 90.0);
        const std::pair<double, double> nowhere[] = {
            {kNaN, c.fn},
            {c.fe, kInf},
            {-kInf, kNaN},
            // A kilometre beyond either pole along the central meridian.
            {northPole.easting, northPole.northing + 1000.0},
            {southPole.easting, southPole.northing - 1000.0},
            // A kilometre beyond where the equator's neighbours end, 90 degrees either side.
            {equatorEast.easting + 1000.0, equatorEast.northing + 1000.0},
            {equatorWest.easting - 1000.0, equatorWest.northing - 1000.0},
            // Further along the equator than half its length.
            {c.fe + 4.0 * c.a, Forward(*poly, 0.0, c.lon0).northing},
            {1e30, 1e30},
            {c.fe + 1e7, c.fn + 1e30},
        };
        for (const auto& [easting, northing] : nowhere)
        {
            CGeographicPoint geographic(poly->ellipsoid);
            geographic.latitude = kLeftAlone;
            geographic.longitude = kLeftAlone;
            poly->GridToGeo(CGridPoint(easting, northing, 0.0), geographic);
            EXPECT_EQ(geographic.latitude, kLeftAlone) << c.ellps << " " << easting << " " << northing;
            EXPECT_EQ(geographic.longitude, kLeftAlone) << c.ellps << " " << easting << " " << northing;
        }
    }
}
} // namespace
