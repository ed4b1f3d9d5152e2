// The local grid: its set-up from common points or a point and azimuth, the transformation both ways,
// and what it adds to the wrapped projection's convergence and scales.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/LocalGrid.h"
#include "classicgeo/projections/ProjTM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

std::shared_ptr<CProjection> Utm31()
{
    return MakeProjection(1, Wgs84(), 0.0, 3.0, 500000.0, 0.0, 0.9996);
}

std::shared_ptr<CLocalGrid> TwoPoints(std::shared_ptr<CProjection> wrapped, const double (&p)[12])
{
    auto local = std::make_shared<CLocalGrid>(std::move(wrapped));
    local->SetTwoPointsLocal(p[0], p[1], p[2], p[3], p[4], p[5]);
    local->SetTwoPointsGlobal(p[6], p[7], p[8], p[9], p[10], p[11]);
    local->Init();
    return local;
}

TEST(LocalGrid, TwoCommonPointsMapOntoEachOther)
{
    struct Case
    {
        const char* what;
        double p[12];
        double scale, rotationDeg, heightScale;
    };
    const Case cases[] = {
        {"quarter turn", {0, 0, 0, 0, 100, 0, 1000, 2000, 10, 1100, 2000, 10}, 1.0, 90.0, 1.0},
        {"scaled and turned", {10, 20, 1, 70, 100, 3, 5000, 7000, 40, 5040, 6970, 44}, 2.0, 90.0, 0.5},
        {"heights only locally", {0, 0, 5, 30, 40, 7, 100, 100, 0, 130, 140, 0}, 1.0, 0.0, 1.0},
    };
    for (const auto& c : cases)
    {
        const auto local = TwoPoints(nullptr, c.p);
        EXPECT_EQ(local->mode, 2) << c.what;
        EXPECT_NEAR(local->scaleEasting, c.scale, 1e-12) << c.what;
        EXPECT_NEAR(local->scaleNorthing, c.scale, 1e-12) << c.what;
        EXPECT_NEAR(local->scaleHeight, c.heightScale, 1e-12) << c.what;
        EXPECT_NEAR(local->rotation / kDeg, c.rotationDeg, 1e-12) << c.what;
        // Each global common point lands on its local one (heights only when both sides have a
        // difference), and back.
        for (int i : {0, 1})
        {
            double e = c.p[6 + 3 * i], n = c.p[7 + 3 * i], h = c.p[8 + 3 * i];
            local->ToLocal(e, n, h);
            EXPECT_NEAR(e, c.p[3 * i], 1e-9) << c.what << " " << i;
            EXPECT_NEAR(n, c.p[1 + 3 * i], 1e-9) << c.what << " " << i;
            if (c.p[8] != c.p[11])
            {
                EXPECT_NEAR(h, c.p[2 + 3 * i], 1e-9) << c.what << " " << i;
            }
            local->FromLocal(e, n, h);
            EXPECT_NEAR(e, c.p[6 + 3 * i], 1e-9) << c.what << " " << i;
            EXPECT_NEAR(n, c.p[7 + 3 * i], 1e-9) << c.what << " " << i;
            EXPECT_NEAR(h, c.p[8 + 3 * i], 1e-9) << c.what << " " << i;
        }
    }
    // The quarter turn: the middle of the global points is the middle of the local ones.
    const auto quarter = TwoPoints(nullptr, cases[0].p);
    double e = 1050.0, n = 2000.0, h = 10.0;
    quarter->ToLocal(e, n, h);
    EXPECT_NEAR(e, 0.0, 1e-9);
    EXPECT_NEAR(n, 50.0, 1e-9);
    EXPECT_NEAR(h, 0.0, 1e-9);
}

TEST(LocalGrid, CoincidentGlobalPointsGiveAPureShift)
{
    const auto local = TwoPoints(nullptr, {5, 6, 1, 5, 106, 3, 1000, 2000, 10, 1000, 2000, 14});
    EXPECT_EQ(local->scaleEasting, 1.0);
    EXPECT_EQ(local->scaleNorthing, 1.0);
    EXPECT_EQ(local->rotation, 0.0);
    EXPECT_EQ(local->scaleHeight, 0.5);
    double e = 1010.0, n = 2020.0, h = 12.0;
    local->ToLocal(e, n, h);
    EXPECT_NEAR(e, 15.0, 1e-9);
    EXPECT_NEAR(n, 26.0, 1e-9);
    EXPECT_NEAR(h, 2.0, 1e-9);
}

TEST(LocalGrid, PointAndAzimuthTurnsTheAzimuthAndScales)
{
    auto local = std::make_shared<CLocalGrid>(Utm31());
    local->SetPointAndAzimuthLocal(100.0, 200.0, 5.0, 30.0 * kDeg, 1.0002, 0.0, 0.0);
    local->SetPointAndAzimuthGlobal(500000.0, 5000000.0, 50.0, 40.0 * kDeg, 1.0);
    local->Init();
    EXPECT_EQ(local->mode, 1);
    EXPECT_NEAR(local->rotation / kDeg, 10.0, 1e-12);
    EXPECT_EQ(local->scaleNorthing, 1.0002);
    EXPECT_EQ(local->scaleHeight, 1.0);
    // 1000 m along the global azimuth is 1000 m times the scale along the local one.
    double e = 500000.0 + 1000.0 * std::sin(40.0 * kDeg), n = 5000000.0 + 1000.0 * std::cos(40.0 * kDeg),
           h = 60.0;
    local->ToLocal(e, n, h);
    EXPECT_NEAR(e, 100.0 + 1000.2 * std::sin(30.0 * kDeg), 1e-8);
    EXPECT_NEAR(n, 200.0 + 1000.2 * std::cos(30.0 * kDeg), 1e-8);
    EXPECT_NEAR(h, 15.0, 1e-9);

    // Geographic positions go through the transverse Mercator first.
    const auto utm = local->GetProjection();
    const CGridPoint global = Forward(*utm, 45.2, 3.1, 60.0);
    const CGridPoint onGrid = Forward(*local, 45.2, 3.1, 60.0);
    double le = global.easting, ln = global.northing, lh = global.height;
    local->ToLocal(le, ln, lh);
    EXPECT_NEAR(onGrid.easting, le, 1e-9);
    EXPECT_NEAR(onGrid.northing, ln, 1e-9);
    EXPECT_EQ(onGrid.projection, local);
    const CGeographicPoint back = Inverse(*local, onGrid.easting, onGrid.northing, onGrid.height);
    EXPECT_NEAR(back.latitude / kDeg, 45.2, 1e-9);
    EXPECT_NEAR(back.longitude / kDeg, 3.1, 1e-9);
    EXPECT_NEAR(back.height, 60.0, 1e-9);

    CGeographicPoint at(45.2 * kDeg, 3.1 * kDeg, 0.0);
    EXPECT_NEAR(local->GetConvergence(at), utm->GetConvergence(at) + 10.0 * kDeg, 1e-15);
    const double mean = std::sqrt((1.0002 * 1.0002 + 1.0002 * 1.0002) / 2.0);
    EXPECT_NEAR(local->GetPointScaleFactor(at), utm->GetPointScaleFactor(at) * mean, 1e-15);
}

TEST(LocalGrid, LineScaleIsTheWrappedOnesOnTheGlobalPointsTimesTheMeanScale)
{
    auto local = std::make_shared<CLocalGrid>(Utm31());
    local->SetPointAndAzimuthLocal(0.0, 0.0, 0.0, 0.0, 2.0);
    local->SetPointAndAzimuthGlobal(600000.0, 5000000.0, 0.0, 25.0 * kDeg, 1.0);
    local->Init();
    const auto utm = local->GetProjection();
    CGridPoint g1(utm), g2(utm);
    g1.easting = 600500.0, g1.northing = 5000300.0;
    g2.easting = 603000.0, g2.northing = 5004000.0;
    CGridPoint l1 = g1, l2 = g2;
    local->ToLocalGrid(l1);
    local->ToLocalGrid(l2);

    EXPECT_NEAR(local->GetLineScaleFactor(l1, l2), 2.0 * utm->GetLineScaleFactor(g1, g2), 1e-12);
    double line = 0, cross = 0, c1 = 0, a1 = 0, c2 = 0, a2 = 0;
    double wLine = 0, wCross = 0, wC1 = 0, wA1 = 0, wC2 = 0, wA2 = 0;
    const int flags = local->ComputeLineScale(0xB3, l1, l2, &line, &cross, &c1, &a1, &c2, &a2);
    EXPECT_EQ(flags, utm->ComputeLineScale(0xB3, g1, g2, &wLine, &wCross, &wC1, &wA1, &wC2, &wA2));
    EXPECT_EQ(flags, 0xF3);
    EXPECT_NEAR(line, 2.0 * wLine, 1e-12);
    EXPECT_NEAR(cross, 2.0 * wCross, 1e-12);
    EXPECT_NEAR(c1, wC1 + 25.0 * kDeg, 1e-12);
    EXPECT_NEAR(c2, wC2 + 25.0 * kDeg, 1e-12);
    EXPECT_NEAR(a1, wA1, 1e-12);
    EXPECT_NEAR(a2, wA2, 1e-12);
}

TEST(LocalGrid, WithoutAProjectionEverythingIsNeutral)
{
    CLocalGrid local(std::shared_ptr<CProjection>{});
    local.SetPointAndAzimuthLocal(1.0, 2.0, 3.0, 10.0 * kDeg, 0.0, 3.0, 0.0);
    local.SetPointAndAzimuthGlobal(7.0, 8.0, 9.0, 12.0 * kDeg, 1.0);
    local.Init();
    // A scale of 0 reads as 1.
    EXPECT_EQ(local.scaleEasting, 1.0);
    EXPECT_EQ(local.scaleNorthing, 3.0);
    EXPECT_EQ(local.IsConformal(), 0);
    EXPECT_EQ(local.IsLocalGrid(), 1);
    CGeographicPoint geographic(0.5, 0.2, 7.0);
    CGridPoint grid(11.0, 12.0, 13.0);
    local.GeoToGrid(geographic, grid);
    EXPECT_EQ(grid.easting, 0.0);
    EXPECT_EQ(grid.northing, 0.0);
    EXPECT_EQ(grid.height, 0.0);
    local.GridToGeo(CGridPoint(11.0, 12.0, 13.0), geographic);
    EXPECT_EQ(geographic.latitude, 0.0);
    EXPECT_EQ(geographic.longitude, 0.0);
    EXPECT_EQ(geographic.height, 0.0);
    EXPECT_NEAR(local.GetConvergence(geographic) / kDeg, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(local.GetPointScaleFactor(geographic), std::sqrt(5.0));
    double line = 0, cross = 0, c1 = 0, a1 = -1, c2 = 0, a2 = -1;
    EXPECT_EQ(local.ComputeLineScale(1, grid, grid, &line, &cross, &c1, &a1, &c2, &a2), 0);
    EXPECT_DOUBLE_EQ(line, std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(cross, std::sqrt(5.0));
    EXPECT_NEAR(c1 / kDeg, 2.0, 1e-12);
    EXPECT_EQ(a1, 0.0);
    EXPECT_EQ(a2, 0.0);

    local.Reset();
    EXPECT_EQ(local.mode, 0);
    EXPECT_STREQ(local.GetName(), "N/A");
    EXPECT_EQ(local.rotation, 0.0);
    EXPECT_EQ(local.meanScale, 1.0);
}

TEST(LocalGrid, Definitions)
{
    const auto local = TwoPoints(nullptr, {10, 20, 1, 70, 100, 3, 5000, 7000, 40, 5040, 6970, 44});
    const auto own = local->GetLocalDefinition();
    EXPECT_NEAR(own.secondEasting, 70.0, 1e-9);
    EXPECT_NEAR(own.secondNorthing, 100.0, 1e-9);
    EXPECT_NEAR(own.distance, 100.0, 1e-12);
    EXPECT_NEAR(own.rotationOrHeightDifference, local->rotation, 0.0);
    EXPECT_NEAR(own.scaleEasting, 2.0, 1e-12);
    EXPECT_NEAR(own.scaleHeight, 0.5, 1e-12);
    const auto global = local->GetGlobalDefinition();
    EXPECT_NEAR(global.secondEasting, 5040.0, 1e-9);
    EXPECT_NEAR(global.secondNorthing, 6970.0, 1e-9);
    EXPECT_NEAR(global.distance, 50.0, 1e-12);
    EXPECT_EQ(global.rotationOrHeightDifference, 0.0);
    EXPECT_EQ(global.scaleEasting, 1.0);
    EXPECT_EQ(global.scaleHeight, 1.0);
}

TEST(LocalGrid, FactoryWrapsTheProjection)
{
    const double params[7] = {0.0, 3.0 * kDeg, 500000.0, 0.0, 0.9996, 0.0, 0.0};
    const double pointAndAzimuth[12] = {0, 0, 0, 0, 1, 1, 500000, 5000000, 0, 0, 1, 1};
    const auto local = NewProjection(1, 1001, 0, 0, params, pointAndAzimuth, Wgs84());
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(local->GetName(), "Local Grid (Point and Azimuth)");
    EXPECT_EQ(local->IsLocalGrid(), 1);
    EXPECT_EQ(local->IsConformal(), 1);
    const auto utm = dynamic_cast<CLocalGrid&>(*local).GetProjection();
    EXPECT_STREQ(utm->GetName(), "Universal Transverse Mercator (North Hemisphere)");
    const CGridPoint global = Forward(*utm, 45.0, 4.0);
    const CGridPoint shifted = Forward(*local, 45.0, 4.0);
    EXPECT_NEAR(shifted.easting, global.easting - 500000.0, 1e-9);
    EXPECT_NEAR(shifted.northing, global.northing - 5000000.0, 1e-9);

    const double twoPoints[12] = {0, 0, 0, 0, 100, 0, 1000, 2000, 10, 1100, 2000, 10};
    const auto quarter = NewProjection(1, 1002, 0, 0, params, twoPoints, Wgs84());
    EXPECT_STREQ(quarter->GetName(), "Local Grid (Two Common Points)");
    for (int other : {0, 1003})
        EXPECT_STREQ(NewProjection(1, other, 0, 0, params, twoPoints, Wgs84())->GetName(),
                     "Universal Transverse Mercator (North Hemisphere)");
    EXPECT_EQ(NewProjection(24, 1002, 0, 0, params, twoPoints, Wgs84()), nullptr);

    std::ostringstream out;
    quarter->Print(out);
    EXPECT_EQ(out.str(), "Projection:           Universal Transverse Mercator (North Hemisphere)\n"
                         "Ellipsoid:            WGS 84\n"
                         "Latitude of origin:    0:00:00.0000N\n"
                         "Longitude of origin:    3:00:00.0000E\n"
                         "False Easting:        500000\n"
                         "False Northing:       0\n"
                         "Scale factor:         0.9996\n"
                         "Local Grid:           Local Grid (Two Common Points)\n"
                         "Local Easting:        0\n"
                         "Local Northing:       0\n"
                         "Local height:         0\n"
                         "Global Easting:       1000\n"
                         "Global Northing:      2000\n"
                         "Global height:        10\n"
                         "Scale Easting:        1\n"
                         "Scale Northing:       1\n"
                         "Scale height:         1\n"
                         "Rotation angle:        90:00:00.0000\n");
}
} // namespace
