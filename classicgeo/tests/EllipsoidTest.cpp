/*
 * Exercises the ellipsoid class from construction through recognition by parameters, validation,
 * radii and coordinate conversion to printing. Derived values such as the semi-minor axis and
 * eccentricities are checked first, since the later conversions build on them. Prime meridian and
 * HARN grid are attached to an ellipsoid afterwards and change what points on that datum yield.
 * The survey unit is shared global state, so the test that switches it also puts it back.
 */
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/tests/Angles.h"

#include "platform/unit/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <sstream>

namespace
{

std::shared_ptr<CEllipsoid> NamedWgs84(const char* name = "WGS 84")
{
    return std::make_shared<CEllipsoid>(name, 6378137.0, 298.257223563, 1.0, 1.0);
}

TEST(Ellipsoid, Wgs84FromInverseFlatteningDerivesTheSemiMinorAxis)
{
    const auto e = NamedWgs84();
    EXPECT_DOUBLE_EQ(e->semiMinorAxis, 6356752.314245179);
    EXPECT_NEAR(e->eccentricitySquared, 0.0066943799901413165, 1e-17);
    EXPECT_NEAR(e->secondEccentricitySquared, 0.006739496742276434, 1e-17);
    EXPECT_DOUBLE_EQ(e->flattening, 1.0 / 298.257223563);
    EXPECT_EQ(e->unitFactor, 1.0);
}

TEST(Ellipsoid, NamedTestsCompareParametersAndName)
{
    // The expected result is 2 when parameters and name both match, 1 when only the parameters do,
    // 0 when the parameters differ and -1 when there is no flattening to compare.
    struct Case
    {
        const char* label;
        CEllipsoid ellipsoid;
        // A pointer to member lets one table drive the whole family of tests; the ellipsoid before
        // it supplies the object for the call.
        int (CEllipsoid::*test)() const;
        int expected;
    };
    const Case cases[] = {
        {"WGS named", {"WGS 1984", 6378137.0, 298.257223563, 1.0, 1.0}, &CEllipsoid::IsWGS84, 2},
        {"WGS parameters, other name",
         {"World", 6378137.0, 298.257223563, 1.0, 1.0},
         &CEllipsoid::IsWGS84,
         1},
        {"GRS 80 matches WGS 84 within 1e-6",
         {"GRS 1980", 6378137.0, 298.257222101, 1.0, 1.0},
         &CEllipsoid::IsWGS84,
         1},
        {"Hayford is not WGS 84", {"WGS 84", 6378388.0, 297.0, 1.0, 1.0}, &CEllipsoid::IsWGS84, 0},
        {"GRS 80", {"GRS 1980", 6378137.0, 298.257222101, 1.0, 1.0}, &CEllipsoid::IsGRS80, 2},
        {"Hayford", {"International 1924", 6378388.0, 297.0, 1.0, 1.0}, &CEllipsoid::IsInternational1924, 2},
        {"Clarke", {"Clarke 1866", 6378206.4, 294.9786982139, 1.0, 1.0}, &CEllipsoid::IsClarke1866, 2},
        {"Bessel", {"Bessel 1841", 6377397.155, 299.1528128, 1.0, 1.0}, &CEllipsoid::IsBessel1841, 2},
        {"Airy", {"Airy 1830", 6377563.396, 299.3249646, 1.0, 1.0}, &CEllipsoid::IsAiry1830, 2},
        {"Airy modified",
         {"Airy 1849", 6377340.189, 299.3249646, 1.0, 1.0},
         &CEllipsoid::IsAiryModified1849,
         2},
        {"Airy 1830 is not the modified one",
         {"Airy 1830", 6377563.396, 299.3249646, 1.0, 1.0},
         &CEllipsoid::IsAiryModified1849,
         0},
        {"a sphere has no flattening to compare",
         {"WGS 84", 6378137.0, 0.0, 1.0, 1.0},
         &CEllipsoid::IsWGS84,
         -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ((c.ellipsoid.*c.test)(), c.expected) << c.label;
}

TEST(Ellipsoid, AxesAreKeptInTheSurveyUnit)
{
    // The unit is global and the constructors read it, so both ellipsoids must be built before it
    // returns to metres. Leaving feet in force would affect later tests in the same process.
    SetUnit(kUnitFeet);
    const double foot = GetConvToMeters();
    // The last argument 0.0 makes the ellipsoid adopt the survey unit: the axis given in metres is
    // stored as 6378137 / foot. The other tests pass 1.0 there and keep metres.
    const CEllipsoid fromMetres("WGS 84", 6378137.0, 298.257223563, 1.0, 0.0);
    const CEllipsoid fromAxes("Intl", 6378388.0 / foot, 6356911.946 / foot, foot);
    SetUnit(kUnitMeters);

    EXPECT_DOUBLE_EQ(fromMetres.semiMajorAxis, 6378137.0 / foot);
    EXPECT_EQ(fromMetres.unitFactor, foot);
    // Recognition still succeeds with the axis held in feet, so the comparison has to allow for
    // unitFactor.
    EXPECT_EQ(fromMetres.IsWGS84(), 2);
    EXPECT_DOUBLE_EQ(fromAxes.semiMajorAxis * foot, 6378388.0);
    // The semi-minor axis is given to the millimetre; half a millimetre moves the inverse
    // flattening by about 7e-6, which sets this tolerance.
    EXPECT_NEAR(1.0 / fromAxes.flattening, 297.0, 1e-5);
}

TEST(Ellipsoid, FromDatumRecordTrimsTrailingBlanksOnly)
{
    sDatumEllipsoid record{};
    std::strcpy(record.ellipsoidName, "  Bessel 1841   ");
    // The axis is stored as value times factor: 6377.397155 * 1000 = 6377397.155.
    record.semiMajorAxis = 6377.397155;
    record.axisUnitFactor = 1000.0;
    record.inverseFlattening = 299.1528128;
    const CEllipsoid e(record);
    EXPECT_STREQ(e.GetName(), "  Bessel 1841");
    EXPECT_DOUBLE_EQ(e.semiMajorAxis, 6377397.155);
    EXPECT_EQ(e.IsBessel1841(), 1); // the name does not begin with "Bessel"

    // This name has 21 characters, and the ellipsoid keeps the first 20.
    std::strcpy(record.ellipsoidName, "A23456789012345678901");
    EXPECT_STREQ(CEllipsoid(record).GetName(), "A2345678901234567890");
}

TEST(Ellipsoid, ValidateNamesEveryFailedCheck)
{
    const CEllipsoid sphere("Sphere", 6371000.0, 0.0, 1.0, 1.0);
    // GoogleTest allows one stdout capture at a time, so each one must be fetched before the next
    // begins.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sphere.Validate());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid First Eccentricity\nInvalid Second Eccentricity\n");

    // The negative axis makes the derived semi-minor axis negative too, hence two axis messages.
    // The eccentricities depend only on the flattening and pass.
    const CEllipsoid unnamed(nullptr, -1.0, 297.0, 1.0, 1.0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unnamed.Validate());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Invalid Name\nInvalid SemiMajor Axis\nInvalid SemiMinor Axis\n");

    testing::internal::CaptureStdout();
    EXPECT_TRUE(NamedWgs84()->Validate());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Ellipsoid, RadiiOfCurvature)
{
    const auto e = NamedWgs84();
    // At the equator M = a (1 - e2) and N = a; at the pole both are a^2 / b.
    EXPECT_DOUBLE_EQ(e->MeridianRadius(0.0), 6378137.0 * (1.0 - e->eccentricitySquared));
    // The radii take the sine of the latitude, 0 at the equator and 1 at the pole.
    // LatitudeFunctionV takes the cosine, so its 1.0 below is the equator.
    EXPECT_DOUBLE_EQ(e->PrimeVerticalRadius(0.0), 6378137.0);
    EXPECT_NEAR(e->MeridianRadius(1.0), 6378137.0 * 6378137.0 / e->semiMinorAxis, 1e-6);
    EXPECT_NEAR(e->PrimeVerticalRadius(1.0), 6378137.0 * 6378137.0 / e->semiMinorAxis, 1e-6);
    EXPECT_DOUBLE_EQ(e->LatitudeFunctionV(1.0), std::sqrt(1.0 + e->secondEccentricitySquared));
}

TEST(Ellipsoid, PolarAxisAndGeocentre)
{
    const auto e = NamedWgs84();
    struct Case
    {
        const char* label;
        double x, y, z, lat, lon, h;
    };
    const Case cases[] = {
        {"north pole", 0, 0, 6356752.3142, std::numbers::pi / 2, 0, -0.000045179},
        {"south pole, 1 cm off the axis", 0.01, 0.01, -6356762.3142, -std::numbers::pi / 2, 0, 9.999954821},
        {"geocentre", 0, 0, 0, 0, 0, -6378137.0},
    };
    for (const auto& c : cases)
    {
        // Starting from 1 shows that all three outputs are written, even where the result is 0.
        double lat = 1, lon = 1, h = 1;
        e->CartesianToGeographic(c.x, c.y, c.z, lat, lon, h);
        EXPECT_EQ(lat, c.lat) << c.label;
        // Compared exactly: 1 cm off the axis in x and y the longitude is still 0, not the 45
        // degrees an arctangent would give. Height there is |z| minus the semi-minor axis,
        // 6356762.3142 - 6356752.314245179 = 9.999954821.
        EXPECT_EQ(lon, c.lon) << c.label;
        EXPECT_NEAR(h, c.h, 1e-6) << c.label;
    }
}

TEST(Ellipsoid, RoundTripBelowThePoleLimit)
{
    const auto e = NamedWgs84();
    for (double latDeg = -89.9; latDeg <= 89.9; latDeg += 0.7)
        for (double h : {-500.0, 0.0, 12345.678, 1e6})
        {
            double x, y, z, lat, lon, height;
            e->GeographicToCartesian(latDeg * kDeg, 0.3, h, x, y, z);
            e->CartesianToGeographic(x, y, z, lat, lon, height);
            // 2e-11 radians is about 0.13 mm on the ground, in line with the 1e-4 allowed for the
            // height.
            EXPECT_NEAR(lat, latDeg * kDeg, 2e-11) << latDeg << " " << h;
            EXPECT_NEAR(lon, 0.3, 1e-15) << latDeg << " " << h;
            EXPECT_NEAR(height, h, 1e-4) << latDeg << " " << h;
        }
}

TEST(Ellipsoid, PrimeMeridianTurnsLongitudesToAndFromGreenwich)
{
    const auto greenwich = NamedWgs84();
    const auto shifted = NamedWgs84();
    // The offset is in degrees: longitude 0.1 on this datum equals 0.1 + 2 * kDeg from Greenwich.
    AttachPrimeMeridian("Two east", 2.0, *shifted);

    double x1, y1, z1, x2, y2, z2;
    greenwich->GeographicToCartesian(0.8, 0.1 + 2.0 * kDeg, 50.0, x1, y1, z1);
    shifted->GeographicToCartesian(0.8, 0.1, 50.0, x2, y2, z2);
    EXPECT_NEAR(x1, x2, 1e-8);
    EXPECT_NEAR(y1, y2, 1e-8);
    // A turn about the polar axis leaves z alone, so it must match exactly, while x and y carry
    // rounding.
    EXPECT_EQ(z1, z2);

    double lat, lon, h;
    shifted->CartesianToGeographic(x2, y2, z2, lat, lon, h);
    EXPECT_NEAR(lon, 0.1, 1e-14);

    // Near the antimeridian the datum's own longitude is normalised.
    shifted->GeographicToCartesian(0.8, std::numbers::pi - 0.01, 50.0, x2, y2, z2);
    shifted->CartesianToGeographic(x2, y2, z2, lat, lon, h);
    // Two degrees are 0.0349, so the Greenwich longitude passes pi by 0.0249 and comes back
    // negative. Taking the offset off again falls below -pi, and the result must be wrapped.
    EXPECT_NEAR(lon, std::numbers::pi - 0.01, 1e-14);

    CGeographicPoint p(0.5, 179.0 * kDeg, 0.0);
    // True adds the offset, 179 + 2 = 181, wrapped to -179. False subtracts it, -179 - 2 = -181,
    // wrapped to 179.
    shifted->ApplyPrimeMeridian(p, true);
    EXPECT_NEAR(p.longitude, -179.0 * kDeg, 1e-14);
    shifted->ApplyPrimeMeridian(p, false);
    EXPECT_NEAR(p.longitude, 179.0 * kDeg, 1e-14);
}

// A grid that shifts by fixed amounts, standing in for a datum's HARN grid.
class FixedShiftGrid : public Vek::classicgeo::GeographicShiftGrid
{
public:
    explicit FixedShiftGrid(int status) : m_status(status) {}
    int Status() const override { return m_status; }
    bool Forward(double& lat, double& lon) const override
    {
        lat += 1e-6;
        // Large enough to carry the test's starting longitude of pi - 0.1 across the antimeridian.
        lon += 0.2;
        return true;
    }
    bool Inverse(double& lat, double& lon) const override
    {
        lat -= 1e-6;
        lon -= 0.2;
        return true;
    }

private:
    int m_status;
};

TEST(Ellipsoid, HarnGridAppliesOnlyWhenLoadedForItsMethod)
{
    const auto e = NamedWgs84();
    CGeographicPoint p(0.5, std::numbers::pi - 0.1, 0.0);
    // The point reaches the grid through its datum. It shares e, so grids set on e later take
    // effect without touching p.
    p.datum = e;
    p.ApplyHarnGrid(true);
    EXPECT_EQ(p.latitude, 0.5); // no grid

    e->SetHarnGrid(std::make_unique<FixedShiftGrid>(2));
    p.ApplyHarnGrid(true);
    EXPECT_EQ(p.latitude, 0.5); // a grid of another method

    // The new grid replaces the one before. Status 3 is the value at which ApplyHarnGrid uses a
    // grid; with 2 it left the point unchanged.
    e->SetHarnGrid(std::make_unique<FixedShiftGrid>(3));
    p.ApplyHarnGrid(true);
    EXPECT_DOUBLE_EQ(p.latitude, 0.5 + 1e-6);
    EXPECT_NEAR(p.longitude, -std::numbers::pi + 0.1, 1e-14); // normalised over the antimeridian
    p.ApplyHarnGrid(false);
    EXPECT_NEAR(p.longitude, std::numbers::pi - 0.1, 1e-14);
}

TEST(Ellipsoid, PrintWritesNameAndAxes)
{
    std::ostringstream out;
    NamedWgs84()->Print(out);
    // The axes appear with the stream's default six significant digits, so 6378137 is written as
    // 6.37814e+06.
    EXPECT_EQ(out.str(),
              "Datum ellipsoid: WGS 84\nSemi-major axis: 6.37814e+06\nSemi-minor axis: 6.35675e+06\n");
}
} // namespace
