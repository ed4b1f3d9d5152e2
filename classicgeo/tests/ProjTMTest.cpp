// Transverse Mercator against PROJ and GeographicLib's exact transverse Mercator
// (data/tm_reference.txt, made by data/make_projection_reference.py), and its variants.
#include "classicgeo/projections/ProjTM.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/ProjectionFactory.h"
#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/ProjectionTestSupport.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>

namespace
{
using Vek::testsupport::LoadRows;

using Vek::classicgeo::test::Wgs84;

std::shared_ptr<CProjection> Make(int type, double cmDeg, double fe = 500000.0, double fn = 0.0,
                                  double lat0Deg = 0.0, double k0 = 0.9996)
{
    const double params[7] = {lat0Deg * kDeg, cmDeg * kDeg, fe, fn, k0, 0.0, 0.0};
    const double local[12] = {};
    return NewProjection(type, 0, 0, 0, params, local, Wgs84());
}

CGridPoint TmForward(CProjection& projection, double latDeg, double lonDeg)
{
    CGeographicPoint geographic(latDeg * kDeg, lonDeg * kDeg, 0.0);
    geographic.datum = projection.ellipsoid;
    CGridPoint grid(projection.ellipsoid);
    projection.GeoToGrid(geographic, grid);
    return grid;
}

CGeographicPoint TmInverse(CProjection& projection, double easting, double northing)
{
    CGridPoint grid(easting, northing, 0.0);
    CGeographicPoint geographic(projection.ellipsoid);
    projection.GridToGeo(grid, geographic);
    return geographic;
}

TEST(ProjTM, AgreesWithProjAndTheExactTransverseMercator)
{
    const auto utm = Make(1, 3.0);
    const auto rows = LoadRows("tm_reference.txt");
    ASSERT_EQ(rows.size(), 108u);
    for (const auto& r : rows)
    {
        const CGridPoint grid = TmForward(*utm, r[0], r[1]);
        std::ostringstream label;
        label.precision(10);
        label << r[0] << " " << r[1];
        EXPECT_NEAR(grid.easting, r[2], 1e-3) << label.str();
        EXPECT_NEAR(grid.northing, r[3], 1e-3) << label.str();
        if (std::fabs(r[1] - 3.0) <= 4.0)
        {
            EXPECT_NEAR(grid.easting, r[4], 1e-4) << label.str();
            EXPECT_NEAR(grid.northing, r[5], 1e-4) << label.str();
        }
        const CGeographicPoint back = TmInverse(*utm, r[2], r[3]);
        EXPECT_NEAR(back.latitude / kDeg, r[0], 1e-9) << label.str();
        EXPECT_NEAR(back.longitude / kDeg, r[1], 1e-9) << label.str();

        // The convergence and scale series lose accuracy with the sixth power of the longitude difference.
        CGeographicPoint at(r[0] * kDeg, r[1] * kDeg, 0.0);
        at.datum = utm->ellipsoid;
        const bool near = std::fabs(r[1] - 3.0) <= 4.0;
        EXPECT_NEAR(utm->GetConvergence(at) / kDeg, r[6], near ? 1e-8 : 1e-7) << label.str();
        EXPECT_NEAR(utm->GetPointScaleFactor(at), r[7], near ? 1e-9 : 1e-8) << label.str();
    }
}

TEST(ProjTM, CentralMeridianFalseNorthingAndZones)
{
    const auto utm = Make(1, 3.0);
    const CGridPoint onMeridian = TmForward(*utm, 52.0, 3.0);
    EXPECT_NEAR(onMeridian.easting, 500000.0, 1e-9);
    CGeographicPoint p(52.0 * kDeg, 3.0 * kDeg, 0.0);
    EXPECT_EQ(utm->GetConvergence(p), 0.0);
    EXPECT_DOUBLE_EQ(utm->GetPointScaleFactor(p), 0.9996);

    const auto south = Make(2, 3.0, 500000.0, 10000000.0);
    EXPECT_NEAR(TmForward(*south, -33.0, 5.0).northing - TmForward(*utm, -33.0, 5.0).northing, 10000000.0,
                1e-8);

    struct Case
    {
        double cm;
        int zone;
    };
    for (const Case c : {Case{3, 31}, Case{-177, 1}, Case{15, 33}, Case{-15, 28}, Case{4, -999}})
        EXPECT_EQ(Make(1, c.cm)->GetZone(), c.zone) << c.cm;
}

TEST(ProjTM, ConvergenceSignAndScaleAwayFromTheMeridian)
{
    const auto utm = Make(1, 3.0);
    for (double lat : {-50.0, 50.0})
    {
        CGeographicPoint east(lat * kDeg, 5.0 * kDeg, 0.0);
        EXPECT_EQ(std::signbit(utm->GetConvergence(east)), lat < 0) << lat;
        EXPECT_GT(utm->GetPointScaleFactor(east), 0.9996) << lat;
        // The numerical convergence of the base agrees with the analytic one.
        EXPECT_NEAR(utm->CProjection::GetConvergence(east), utm->GetConvergence(east), 1e-7) << lat;
        EXPECT_NEAR(utm->CProjection::GetPointScaleFactor(east), utm->GetPointScaleFactor(east), 1e-8) << lat;
    }
}

TEST(ProjTM, OriginLatitudeAndSouthOrientation)
{
    const auto plain = Make(3, 3.0, 0.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(dynamic_cast<ProjTM&>(*plain).M0, 0.0);
    const auto withOrigin = Make(3, 3.0, 0.0, 0.0, 49.0, 1.0);
    EXPECT_NEAR(TmForward(*withOrigin, 49.0, 3.0).northing, 0.0, 1e-9);

    // Type 23: grid axes point west and south.
    const auto southOrientated = Make(23, 21.0, 0.0, 0.0, 0.0, 1.0);
    const CGridPoint p = TmForward(*southOrientated, 10.0, 22.0);
    EXPECT_LT(p.easting, 0.0);
    EXPECT_LT(p.northing, 0.0);
    const CGeographicPoint back = TmInverse(*southOrientated, p.easting, p.northing);
    EXPECT_NEAR(back.latitude / kDeg, 10.0, 1e-9);
    EXPECT_NEAR(back.longitude / kDeg, 22.0, 1e-9);
}

TEST(ProjTM, GuidanceNoteExample)
{
    // EPSG Guidance Note 7-2, 3.5.3.1: British National Grid on Airy 1830.
    auto airy = std::make_shared<CEllipsoid>("Airy 1830", 6377563.396, 299.3249646, 1.0, 1.0);
    const double params[7] = {49.0 * kDeg, -2.0 * kDeg, 400000.0, -100000.0, 0.9996012717, 0.0, 0.0};
    const double local[12] = {};
    const auto tm = NewProjection(3, 0, 0, 0, params, local, airy);
    const CGridPoint p = TmForward(*tm, 50.5, 0.5);
    // The note's values are given to the centimetre; PROJ's tmerc gives 577274.9838, 69740.4923.
    EXPECT_NEAR(p.easting, 577274.9838, 1e-4);
    EXPECT_NEAR(p.northing, 69740.4923, 1e-4);
    const CGeographicPoint back = TmInverse(*tm, 577274.99, 69740.50);
    EXPECT_NEAR(back.latitude / kDeg, 50.5, 1e-7);
    EXPECT_NEAR(back.longitude / kDeg, 0.5, 1e-7);
}

TEST(ProjTM, FactoryTypesAndNames)
{
    struct Case
    {
        int type;
        const char* name;
    };
    const Case cases[] = {
        {1, "Universal Transverse Mercator (North Hemisphere)"},
        {2, "Universal Transverse Mercator (South Hemisphere)"},
        {3, "Transverse Mercator (North Orientated)"},
        {4, "Transverse Mercator (North Orientated)"},
        {23, "Transverse Mercator (South Orientated)"},
    };
    for (const auto& c : cases)
    {
        const auto p = Make(c.type, 3.0);
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_STREQ(p->GetName(), c.name);
        EXPECT_EQ(p->IsConformal(), 1);
    }
    for (int type : {0, 24, 1000})
        EXPECT_EQ(Make(type, 3.0), nullptr) << type;
    EXPECT_STREQ(ProjTM(Wgs84()).GetName(), "Transverse Mercator");

    std::ostringstream out;
    Make(1, 3.0)->Print(out);
    EXPECT_EQ(out.str(), "Projection:           Universal Transverse Mercator (North Hemisphere)\n"
                         "Ellipsoid:            WGS 84\n"
                         "Latitude of origin:    0:00:00.0000N\n"
                         "Longitude of origin:    3:00:00.0000E\n"
                         "False Easting:        500000\n"
                         "False Northing:       0\n"
                         "Scale factor:         0.9996\n");
}

TEST(ProjTM, FarHemisphereGoesOverAPole)
{
    for (int type : {1, 2, 3})
    {
        const auto tm = Make(type, 0.0, 500000.0, 0.0);
        const double pole = TmForward(*tm, 90.0, 0.0).northing;
        EXPECT_GT(TmForward(*tm, 10.0, 100.0).northing, pole) << type;
        const double southern = TmForward(*tm, -10.0, 100.0).northing;
        if (type == 2)
            EXPECT_LT(southern, -pole) << type;
        else
            EXPECT_GT(southern, pole) << type;
    }
}
} // namespace
