// Tangent plane against PROJ's topocentric conversion (data/tangent_reference.txt, made by
// data/make_azimuthal_reference.py) and its constant convergence and scale.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjTangent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

// Origin 52 N 4.5 E, plane 40 m above the ellipsoid, grid turned by 30 degrees.
std::shared_ptr<CProjection> Tangent(double k0, double fe = 150.0, double fn = -250.0, double alphaDeg = 30.0)
{
    return MakeProjection(12, Grs80(), 52.0, 4.5, fe, fn, k0, 40.0, alphaDeg * kDeg);
}

TEST(ProjTangent, AgreesWithProjTopocentric)
{
    const auto tangent = Tangent(1.0);
    const auto rows = Vek::testsupport::LoadRows("tangent_reference.txt");
    ASSERT_EQ(rows.size(), 60u);
    for (const auto& r : rows)
    {
        std::ostringstream label;
        label << r[0] << " " << r[1] << " " << r[2];
        const CGridPoint grid = Forward(*tangent, r[0], r[1], r[2]);
        EXPECT_NEAR(grid.easting, r[3], 1e-3) << label.str();
        EXPECT_NEAR(grid.northing, r[4], 1e-3) << label.str();
        EXPECT_NEAR(grid.height, r[5], 1e-3) << label.str();
        const CGeographicPoint back = Inverse(*tangent, r[3], r[4], r[5]);
        EXPECT_NEAR(back.latitude / kDeg, r[0], 1e-9) << label.str();
        EXPECT_NEAR(back.longitude / kDeg, r[1], 1e-9) << label.str();
        EXPECT_NEAR(back.height, r[2], 1e-3) << label.str();
        EXPECT_EQ(back.datum, tangent->ellipsoid);
        EXPECT_EQ(back.GetName(), nullptr);
    }
}

TEST(ProjTangent, GuidanceNoteExample)
{
    // EPSG Guidance Note 7-2, geocentric/topocentric conversions: origin 55 N 5 E, 200 m, WGS 84.
    const auto tangent = MakeProjection(12, Wgs84(), 55.0, 5.0, 0.0, 0.0, 1.0, 200.0, 0.0);
    const double lat = 53.0 + 48.0 / 60.0 + 33.82 / 3600.0, lon = 2.0 + 7.0 / 60.0 + 46.38 / 3600.0;
    const CGridPoint p = Forward(*tangent, lat, lon, 73.0);
    EXPECT_NEAR(p.easting, -189013.869, 5e-4);
    EXPECT_NEAR(p.northing, -128642.040, 5e-4);
    EXPECT_NEAR(p.height, -4220.171, 5e-4);
    const CGeographicPoint back = Inverse(*tangent, p.easting, p.northing, p.height);
    EXPECT_NEAR(back.latitude / kDeg, lat, 1e-10);
    EXPECT_NEAR(back.longitude / kDeg, lon, 1e-10);
    EXPECT_NEAR(back.height, 73.0, 1e-4);
}

TEST(ProjTangent, GridRoundTripsForAnyScale)
{
    for (const double k0 : {1.0, 0.9996, 1.5})
    {
        const auto tangent = Tangent(k0);
        for (const double h : {-30.0, 0.0, 250.0})
        {
            CGridPoint grid(1234.5, -6789.25, h);
            CGeographicPoint geographic(tangent->ellipsoid);
            tangent->GridToGeo(grid, geographic);
            CGridPoint again(tangent->ellipsoid);
            tangent->GeoToGrid(geographic, again);
            EXPECT_NEAR(again.easting, grid.easting, 1e-4) << k0 << " " << h;
            EXPECT_NEAR(again.northing, grid.northing, 1e-4) << k0 << " " << h;
            EXPECT_NEAR(again.height, h, 1e-4) << k0 << " " << h;
        }
        // The origin, lifted to h0 / k0, maps to the turned and scaled false origin at height 0.
        const double alpha = 30.0 * kDeg;
        const CGridPoint origin = Forward(*tangent, 52.0, 4.5, 40.0 / k0);
        EXPECT_NEAR(origin.easting, (-150.0 * std::cos(alpha) - 250.0 * std::sin(alpha)) / k0, 1e-6) << k0;
        EXPECT_NEAR(origin.northing, (250.0 * std::cos(alpha) - 150.0 * std::sin(alpha)) / k0, 1e-6) << k0;
        EXPECT_NEAR(origin.height, 0.0, 1e-6) << k0;
    }
    const CGridPoint plain = Forward(*Tangent(1.0, 0.0, 0.0, 0.0), 52.0, 4.5, 40.0);
    EXPECT_NEAR(plain.easting, 0.0, 1e-6);
    EXPECT_NEAR(plain.northing, 0.0, 1e-6);
    EXPECT_NEAR(plain.height, 0.0, 1e-6);
}

TEST(ProjTangent, ConstantConvergenceAndScale)
{
    const auto tangent = Tangent(0.9996);
    EXPECT_STREQ(tangent->GetName(), "Tangent Plane");
    EXPECT_EQ(tangent->IsConformal(), 0);
    CGeographicPoint at(51.0 * kDeg, 6.0 * kDeg, 0.0);
    EXPECT_DOUBLE_EQ(tangent->GetConvergence(at), 30.0 * kDeg);
    EXPECT_EQ(tangent->GetPointScaleFactor(at), 0.9996);
    const CGridPoint p1(0.0, 0.0, 0.0), p2(10.0, 5.0, 0.0);
    EXPECT_EQ(tangent->GetLineScaleFactor(p1, p2), 0.9996);
    for (const int mode : {0, 0x01, 0xFF})
    {
        double line = -1, cross = -1, c1 = -1, a1 = -1, c2 = -1, a2 = -1;
        EXPECT_EQ(tangent->ComputeLineScale(mode, p1, p2, &line, &cross, &c1, &a1, &c2, &a2), 0xF3) << mode;
        EXPECT_EQ(line, 0.9996);
        EXPECT_EQ(cross, 0.9996);
        EXPECT_DOUBLE_EQ(c1, 30.0 * kDeg);
        EXPECT_DOUBLE_EQ(c2, 30.0 * kDeg);
        EXPECT_EQ(a1, 0.0);
        EXPECT_EQ(a2, 0.0);
    }

    std::ostringstream out;
    MakeProjection(12, Grs80(), 52.0, 4.5, 0.0, 0.0, 1.0, 40.0, -0.1)->Print(out);
    EXPECT_EQ(out.str(), "Projection:           Tangent Plane\n"
                         "Ellipsoid:            GRS 1980\n"
                         "Latitude of origin:   52:00:00.0000N\n"
                         "Longitude of origin:    4:30:00.0000E\n"
                         "False Easting:        0\n"
                         "False Northing:       0\n"
                         "Scale factor:         1\n"
                         "MeanSeaLevel height:  40\n"
                         "Grid orientation:     -5:43:46.4806\n");
}
} // namespace
