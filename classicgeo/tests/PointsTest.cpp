#include "classicgeo/core/Points.h"
#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <sstream>

namespace
{

using Vek::classicgeo::test::Wgs84;

// A plate carree in radians times 1e6, enough to carry points through a projection.
class ScaledDegrees : public CProjection
{
public:
    using CProjection::CProjection;
    const char* GetName() const override { return "Scaled"; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override
    {
        out.easting = in.longitude * 1e6;
        out.northing = in.latitude * 1e6;
        out.height = in.height;
        out.projection = shared_from_this();
        return out;
    }
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override
    {
        out.longitude = in.easting / 1e6;
        out.latitude = in.northing / 1e6;
        out.height = in.height;
        return out;
    }
};

class PointsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        ClearDefaultEllipsoid();
        ClearDefaultProjection();
    }
};

TEST_F(PointsTest, DefaultsBindNewPointsAndInstallKeepsTheFirst)
{
    const auto first = Wgs84();
    EXPECT_TRUE(InstallDefaultEllipsoid(first));
    EXPECT_FALSE(InstallDefaultEllipsoid(Wgs84()));
    EXPECT_EQ(GetDefaultEllipsoid(), first);
    EXPECT_EQ(CGeographicPoint().datum, first);

    const auto second = Wgs84();
    EXPECT_TRUE(SetDefaultEllipsoid(second));
    EXPECT_EQ(CCartesianPoint().datum, second);
    ClearDefaultEllipsoid();
    EXPECT_EQ(CGridPoint().datum, nullptr);
}

TEST_F(PointsTest, PointsOutliveTheDefaultsTheyWereMadeWith)
{
    SetDefaultEllipsoid(Wgs84());
    const auto projection = std::make_shared<ScaledDegrees>(GetDefaultEllipsoid());
    SetDefaultProjection(projection);
    CGeographicPoint geographic(0.5, 0.25, 10.0);
    CGridPoint grid(1000.0, 2000.0, 0.0);

    // An engine going away clears both defaults; the points keep what they refer to.
    ClearDefaultEllipsoid();
    ClearDefaultProjection();
    ASSERT_NE(geographic.datum, nullptr);
    EXPECT_STREQ(geographic.datum->GetName(), "WGS 84");
    const CCartesianPoint cartesian(geographic);
    EXPECT_NEAR(cartesian.z,
                (6378137.0 * (1 - geographic.datum->eccentricitySquared) /
                     geographic.datum->LatitudeFunctionW(std::sin(0.5)) +
                 10.0) *
                    std::sin(0.5),
                1e-8);
    ASSERT_NE(grid.projection, nullptr);
    EXPECT_STREQ(grid.projection->GetName(), "Scaled");
    EXPECT_NE(CGeographicPoint(grid).datum, nullptr);
}

TEST_F(PointsTest, GridPointTakesEastingFirst)
{
    const CGridPoint p(500000.0, 6000000.0, 10.0);
    EXPECT_EQ(p.northing, 6000000.0);
    EXPECT_EQ(p.easting, 500000.0);
    EXPECT_EQ(p.height, 10.0);
}

TEST_F(PointsTest, ConversionsCarryNameAndDatum)
{
    const auto datum = Wgs84();
    CGeographicPoint geographic(datum);
    geographic.Set(0.9, 0.1, 25.0, datum);
    geographic.SetName("P1");

    CCartesianPoint cartesian;
    cartesian = geographic;
    EXPECT_EQ(cartesian.datum, datum);
    EXPECT_STREQ(cartesian.GetName(), "P1");
    EXPECT_TRUE(cartesian.IsValid());

    CGeographicPoint back(cartesian);
    EXPECT_NEAR(back.latitude, 0.9, 1e-12);
    EXPECT_NEAR(back.longitude, 0.1, 1e-15);
    EXPECT_NEAR(back.height, 25.0, 1e-6);
    EXPECT_STREQ(back.GetName(), "P1");

    // The ellipsoid's own point forms bind the output to it and leave the output's name.
    CCartesianPoint other;
    other.SetName("Q");
    datum->GeographicToCartesian(geographic, other);
    EXPECT_EQ(other.datum, datum);
    EXPECT_STREQ(other.GetName(), "Q");
    EXPECT_EQ(other.x, cartesian.x);

    const auto projection = std::make_shared<ScaledDegrees>(datum);
    CGridPoint grid(projection);
    grid = geographic;
    EXPECT_EQ(grid.easting, 0.1e6);
    EXPECT_EQ(grid.northing, 0.9e6);
    EXPECT_EQ(grid.height, 25.0);
    EXPECT_EQ(grid.datum, datum);
    EXPECT_STREQ(grid.GetName(), "P1");
    const CGeographicPoint unprojected(grid);
    EXPECT_EQ(unprojected.latitude, 0.9);
    EXPECT_EQ(unprojected.datum, datum);
}

TEST_F(PointsTest, LongitudesAreNormalised)
{
    struct Case
    {
        double in, stored;
    };
    const Case cases[] = {
        {kPi + 1e-9, kPi + 1e-9}, // within the slack of 1e-8
        {kPi + 0.5, -kPi + 0.5},
        {-3 * kPi, -kPi},
        {2.5 * kPi, 0.5 * kPi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CGeographicPoint(0, c.in, 0).longitude, c.stored, 1e-15) << c.in;

    CGeographicPoint p(0.0, 1.0, 0.0);
    p.SetLongitude(4 * kPi); // beyond three half-turns: refused
    EXPECT_EQ(p.longitude, 1.0);
    p.SetLongitude(std::nan(""));
    EXPECT_EQ(p.longitude, 1.0);
    p.SetLongitude(1.5 * kPi);
    EXPECT_NEAR(p.longitude, -0.5 * kPi, 1e-15);
}

TEST_F(PointsTest, CartesianRotationFollowsThePrimeMeridian)
{
    const auto datum = Wgs84();
    CCartesianPoint p(datum);
    p.x = 1000.0;
    p.y = 0.0;
    p.RotateToGreenwich();
    EXPECT_EQ(p.x, 1000.0); // no meridian: unchanged

    AttachPrimeMeridian("Ninety", 90.0, *datum);
    p.RotateToGreenwich();
    EXPECT_NEAR(p.x, 0.0, 1e-9);
    EXPECT_NEAR(p.y, 1000.0, 1e-9);
    p.RotateFromGreenwich();
    EXPECT_NEAR(p.x, 1000.0, 1e-9);
    EXPECT_NEAR(p.y, 0.0, 1e-9);
}

TEST_F(PointsTest, PrintForms)
{
    const auto datum = Wgs84();
    CGeographicPoint geographic(datum);
    geographic.Set(-0.5, -0.05, 12.5, datum);
    geographic.SetName("Base");
    std::ostringstream g;
    geographic.Print(g);
    EXPECT_EQ(g.str(), "Point: Base\nDatum: WGS 84\nLatitude:  28:38:52.4031S\nLongitude:   2:51:53.2403W\n"
                       "Height:    12.5\n");

    CCartesianPoint cartesian(1.5, -2.0, 3.25);
    cartesian.datum = datum;
    std::ostringstream c;
    cartesian.Print(c);
    EXPECT_EQ(c.str(), "Point: \nDatum: WGS 84\nX: 1.5\nY: -2\nZ: 3.25\n");

    CGridPoint grid(std::make_shared<ScaledDegrees>(datum));
    grid.easting = 500000.0;
    grid.northing = 1.0;
    grid.datum = datum;
    std::ostringstream p;
    grid.Print(p) << 2.0;
    EXPECT_EQ(p.str(),
              "Point: \nDatum: WGS 84\nProjection: Scaled\nNorthing:   1.0000\nEasting:    500000.0000\n"
              "Height:     0.0000\n2.0000");
}
} // namespace
