/*
 * Checks the latitude conversions of the map projections and the conformal sphere built on them.
 * Most tests send a latitude forward and back, or compute it by two routes (closed form, series,
 * iteration count), and compare within a tolerance that fits the method; limits such as the poles
 * and overflow are compared exactly where the result must be exact. Angles are in radians once
 * multiplied by kDeg, and most tests share the GRS 80 eccentricity kE.
 */
#include "classicgeo/core/ConformalSphere.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
const double kE = std::sqrt(CEllipsoid("GRS 80", 6378137.0, 298.257222101, 1.0, 1.0).eccentricitySquared);

TEST(LatitudeFunctions, InversesUndoTheForwardFunctions)
{
    for (double deg = -89.9; deg <= 89.9; deg += 0.37)
    {
        const double phi = deg * kDeg;
        // On the earth's radius 1.6e-11 radians is about 0.1 mm, and the 3e-10 allowed when the
        // last argument is 6 instead of 0 is about 2 mm.
        EXPECT_NEAR(InverseIsometricLatitude(IsometricLatitude(phi, kE), kE), phi, 1.6e-11) << deg;
        EXPECT_NEAR(InverseIsometricLatitudeSphere(IsometricLatitudeSphere(phi)), phi, 1e-14) << deg;
        EXPECT_NEAR(InverseConformalLatitude(ConformalLatitude(phi, kE), kE), phi, 1.6e-11) << deg;
        EXPECT_NEAR(InverseAuthalicLatitude(AuthalicLatitude(phi, kE, 0), kE, 0), phi, 1.6e-11) << deg;
        EXPECT_NEAR(AuthalicLatitude(phi, kE, 6), AuthalicLatitude(phi, kE, 0), 3e-10) << deg;
        EXPECT_NEAR(InverseAuthalicLatitude(AuthalicLatitude(phi, kE, 0), kE, 6), phi, 3e-10) << deg;
    }
}

TEST(LatitudeFunctions, InversesAreExactUpToThePoles)
{
    for (const double deg : {-89.9999, -60.0, -1e-6, 0.001, 33.3, 89.0, 89.9999999})
    {
        const double tanPhi = std::tan(deg * kDeg);
        // The tangents are compared as a ratio because at 89.9999999 degrees the tangent is about
        // 5.7e8, where an absolute 1e-15 means nothing. The list must therefore not contain 0
        // degrees.
        EXPECT_NEAR(Vek::classicgeo::GeodeticTan(Vek::classicgeo::ConformalTan(tanPhi, kE), kE) / tanPhi, 1.0,
                    1e-15)
            << deg;
        EXPECT_NEAR(InverseConformalLatitude(ConformalLatitude(deg * kDeg, kE), kE), deg * kDeg, 1e-15)
            << deg;
    }
    // An isometric latitude whose hyperbolic sine overflows, and a conformal latitude at the pole.
    EXPECT_EQ(InverseIsometricLatitude(800.0, kE), std::numbers::pi / 2);
    EXPECT_EQ(InverseIsometricLatitude(-800.0, kE), -std::numbers::pi / 2);
    // At 40 nothing overflows, but the distance to the pole is near 2 * exp(-40), about 1e-17,
    // which is less than a double can resolve next to pi / 2.
    EXPECT_NEAR(InverseIsometricLatitude(40.0, kE), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(InverseConformalLatitude(-std::numbers::pi / 2, kE), -std::numbers::pi / 2, 1e-15);
}

TEST(LatitudeFunctions, ConformalSeriesMatchTheClosedFormAndTheSolvedInverse)
{
    // The earth and an ellipsoid twice as flat.
    for (const double flattening : {1 / 298.257222101, 1 / 150.0})
    {
        const double e = std::sqrt(flattening * (2 - flattening));
        // Both series are expanded in the third flattening n, while the closed forms take e; for 1
        // / 150 n is 1 / 299. The two must come from the same flattening or the comparison fails.
        const double n = flattening / (2 - flattening);
        const auto forward = Vek::classicgeo::GeodeticToConformalSeries(n);
        const auto inverse = Vek::classicgeo::ConformalToGeodeticSeries(n);
        for (double deg = -89.99; deg <= 89.99; deg += 0.77)
        {
            // The same number serves in turn as geodetic, conformal and isometric latitude. As an
            // isometric latitude it stays below pi / 2, so the third check reaches only about 67
            // degrees.
            const double x = deg * kDeg;
            EXPECT_NEAR(x + Vek::classicgeo::SumSineSeries(forward, std::sin(2 * x), std::cos(2 * x)),
                        ConformalLatitude(x, e), 2e-15)
                << deg << " " << flattening;
            EXPECT_NEAR(x + Vek::classicgeo::SumSineSeries(inverse, std::sin(2 * x), std::cos(2 * x)),
                        InverseConformalLatitude(x, e), 2e-15)
                << deg << " " << flattening;
            EXPECT_NEAR(Vek::classicgeo::InverseIsometricLatitudeBySeries(inverse, x),
                        InverseIsometricLatitude(x, e), 2e-15)
                << deg << " " << flattening;
        }
        // Tiny and overflowing arguments must give exactly the same result by both routes.
        for (const double psi : {5e-9, 800.0, -800.0})
            EXPECT_EQ(Vek::classicgeo::InverseIsometricLatitudeBySeries(inverse, psi),
                      InverseIsometricLatitude(psi, e))
                << psi;
    }
}

TEST(LatitudeFunctions, KnownValuesAndTinyArguments)
{
    // The conformal latitude is the inverse Gudermannian of the isometric one.
    const double phi = 52 * kDeg;
    EXPECT_NEAR(ConformalLatitude(phi, kE), InverseIsometricLatitudeSphere(IsometricLatitude(phi, kE)),
                1e-15);
    // Tiny arguments come back unchanged, bit for bit; the factor 1 - e^2 that holds near the
    // equator is not applied to them.
    EXPECT_EQ(ConformalLatitude(5e-9, kE), 5e-9);
    EXPECT_EQ(IsometricLatitude(-5e-9, kE), -5e-9);
    // q at the pole equals q_p; t of the two forms agrees with the conic form at the same latitude.
    EXPECT_NEAR(AuthalicQ(std::numbers::pi / 2, kE), AuthalicQPole(kE), 1e-15);
    EXPECT_NEAR(PolarStereoT(phi, kE, true), ConicT(phi, std::sin(phi), kE), 1e-15);
    EXPECT_NEAR(PolarStereoT(-phi, kE, false), PolarStereoT(phi, kE, true), 1e-15);
    // Beyond the equator t keeps growing from the same pole.
    EXPECT_NEAR(PolarStereoT(-phi, kE, true), 1.0 / PolarStereoT(-phi, kE, false), 1e-15);
    EXPECT_DOUBLE_EQ(ReflectLongitude(0.5), std::numbers::pi - 0.5);
    // The sign is kept: -0.5 goes to -2.6416, not to pi + 0.5.
    EXPECT_DOUBLE_EQ(ReflectLongitude(-0.5), -std::numbers::pi + 0.5);
    // With 1 the latitude -0.5 folds over the north pole to 3.6416, with 2 over the south pole to
    // -2.6416. The north pole itself stays where it is with 2.
    EXPECT_DOUBLE_EQ(FoldLatitudeOverPole(-0.5, 1), std::numbers::pi + 0.5);
    EXPECT_DOUBLE_EQ(FoldLatitudeOverPole(-0.5, 2), -std::numbers::pi + 0.5);
    EXPECT_EQ(FoldLatitudeOverPole(std::numbers::pi / 2, 2), std::numbers::pi / 2);
}

TEST(ConformalSphere, RoundTripAndOrigin)
{
    const auto bessel = std::make_shared<CEllipsoid>("Bessel 1841", 6377397.155, 299.1528128, 1.0, 1.0);
    const double lat0 = 52.15616055555555 * kDeg; // the Amersfoort origin
    const CConformalSphere sphere(bessel, lat0);
    const double s = std::sin(lat0);
    // The radius is the geometric mean of the two principal radii of curvature at the origin.
    EXPECT_DOUBLE_EQ(sphere.GetRadius(),
                     std::sqrt(bessel->MeridianRadius(s) * bessel->PrimeVerticalRadius(s)));

    double chi, lam;
    sphere.ToSphere(lat0, 0.1, chi, lam);
    EXPECT_NEAR(chi, std::asin(s / sphere.exponent), 1e-15);
    EXPECT_DOUBLE_EQ(lam, sphere.exponent * 0.1);
    for (double deg : {-60.0, 0.0, 30.0, 51.0, 53.5, 80.0})
    {
        double lat, lon;
        // The latitudes lie on both sides of the equator and far from the origin, since the round
        // trip must hold away from it too.
        sphere.ToSphere(deg * kDeg, -0.2, chi, lam);
        sphere.FromSphere(chi, lam, lat, lon);
        EXPECT_NEAR(lat, deg * kDeg, 1.6e-11) << deg;
        EXPECT_NEAR(lon, -0.2, 1e-15) << deg;
    }
    // The isometric latitude is infinite at the pole, yet the sphere's latitude must be exactly pi
    // / 2.
    sphere.ToSphere(std::numbers::pi / 2, 0.0, chi, lam);
    EXPECT_EQ(chi, std::numbers::pi / 2);
    // The sphere's method takes the latitude, the ellipsoid's takes its sine.
    EXPECT_DOUBLE_EQ(sphere.PrimeVerticalRadius(0.3), bessel->PrimeVerticalRadius(std::sin(0.3)));
}
} // namespace
