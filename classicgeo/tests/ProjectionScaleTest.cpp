// The numerical line scale of the projection base, on a UTM projection.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"
#include "classicgeo/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{

std::shared_ptr<CProjection> Utm31OnWgs84()
{
    const double params[7] = {0.0, 3.0 * kDeg, 500000.0, 0.0, 0.9996, 0.0, 0.0};
    const double local[12] = {};
    return NewProjection(1, 0, 0, 0, params, local,
                         std::make_shared<CEllipsoid>("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0));
}

CGridPoint GridAt(const std::shared_ptr<CProjection>& projection, double easting, double northing)
{
    CGridPoint p(projection);
    p.datum = projection->ellipsoid;
    p.easting = easting;
    p.northing = northing;
    return p;
}

TEST(ProjectionScale, IdenticalPointsWriteNothing)
{
    const auto utm = Utm31OnWgs84();
    const CGridPoint p = GridAt(utm, 700000.0, 5800000.0);
    double scale = -1.0;
    EXPECT_EQ(utm->ComputeLineScale(0xFF, p, p, &scale, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(scale, -1.0);
    EXPECT_EQ(
        utm->ComputeLineScale(0, p, GridAt(utm, 1, 1), &scale, nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
}

TEST(ProjectionScale, ShortLinesUseTheTwoHundredMetreLineThroughTheirMiddle)
{
    const auto utm = Utm31OnWgs84();
    const double bearing = 0.6;
    const auto line = [&](double length)
    {
        const double e0 = 700000.0, n0 = 5800000.0;
        return std::pair{
            GridAt(utm, e0 - length / 2 * std::sin(bearing), n0 - length / 2 * std::cos(bearing)),
            GridAt(utm, e0 + length / 2 * std::sin(bearing), n0 + length / 2 * std::cos(bearing))};
    };
    const auto [a150, b150] = line(150.0);
    const auto [a200, b200] = line(200.0);
    double shortScale = 0.0, cross = 0.0;
    EXPECT_EQ(
        utm->ComputeLineScale(0x03, a150, b150, &shortScale, &cross, nullptr, nullptr, nullptr, nullptr),
        0x03);
    EXPECT_NEAR(shortScale, utm->GetLineScaleFactor(a200, b200), 1e-11);
    // Near the meridian-parallel direction the scale hardly depends on the bearing.
    EXPECT_NEAR(cross, shortScale, 1e-8);

    // A 250 m line is measured between its own ends and agrees with the analytic point scale.
    const auto [a250, b250] = line(250.0);
    CGeographicPoint middle(utm->ellipsoid);
    utm->GridToGeo(GridAt(utm, 700000.0, 5800000.0), middle);
    EXPECT_NEAR(utm->GetLineScaleFactor(a250, b250), utm->GetPointScaleFactor(middle), 1e-9);
}

TEST(ProjectionScale, ArcToChordAloneAlsoGivesTheLineScale)
{
    const auto utm = Utm31OnWgs84();
    const CGridPoint p1 = GridAt(utm, 600000.0, 5800000.0), p2 = GridAt(utm, 640000.0, 5830000.0);
    double scale = 0.0, convergence = 0.0, arcToChord = 0.0, convergence2 = 0.0, arcToChord2 = 0.0;
    EXPECT_EQ(
        utm->ComputeLineScale(0x20, p1, p2, &scale, nullptr, &convergence, &arcToChord, nullptr, nullptr),
        0x31);
    CGeographicPoint g1(utm->ellipsoid);
    utm->GridToGeo(p1, g1);
    // Measured from P1 itself over a 6 m step, so the round trip through geographic enters the angle.
    EXPECT_NEAR(convergence, utm->GetConvergence(g1), 1e-6);
    EXPECT_GT(scale, 0.9996);
    // The arc-to-chord corrections at the two ends of a line are small and of opposite sense.
    EXPECT_EQ(utm->ComputeLineScale(0xA0, p1, p2, &scale, nullptr, &convergence, &arcToChord, &convergence2,
                                    &arcToChord2),
              0xF1);
    EXPECT_LT(std::fabs(arcToChord), 1e-4);
    EXPECT_LT(arcToChord * arcToChord2, 0.0);
}
} // namespace
