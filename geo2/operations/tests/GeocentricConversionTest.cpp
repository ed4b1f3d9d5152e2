// Geographic and geocentric conversions against PROJ's cart and GeographicLib's CartConvert over a grid that
// includes the poles (data/cart_reference.txt, made by data/make_operations_reference.py); the chain and
// the longitude rotation.
#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/operations/transforms/combine.h"
#include "geo2/operations/transforms/geocentric_conversion.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using namespace Vek::geo2;
using Vek::testsupport::LoadRows;

constexpr double to_radians = std::numbers::pi / 180.0;

// Any code but 7004 yields WGS 84, so reference rows for a further ellipsoid need their own branch
// here.
ellipsoid reference_ellipsoid(int code)
{
    return code == 7004 ? datum_ellipsoid_bessel_1841() : datum_ellipsoid_wgs_84();
}

// A row holds the tool, the ellipsoid code, longitude and latitude in degrees, the height, and
// then the geocentric x, y and z.
TEST(GeocentricConversion, AgreesWithCartAndCartConvertBothWays)
{
    const auto rows = LoadRows("cart_reference.txt");
    // Without the count, an empty or shortened file would let the loop pass with little or nothing
    // checked.
    ASSERT_EQ(rows.size(), 1584u);
    for (const auto& r : rows)
    {
        const ellipsoid shape = reference_ellipsoid(static_cast<int>(r[1]));
        const geographic_to_geocentric forward(shape);
        const geocentric_to_geographic backward(shape);
        const std::string label = (r[0] == 1 ? "cct " : "CartConvert ") +
                                  std::to_string(static_cast<int>(r[1])) + " at " + std::to_string(r[2]) +
                                  " " + std::to_string(r[3]) + " " + std::to_string(r[4]);
        const point3 xyz = forward.apply({r[2] * to_radians, r[3] * to_radians, r[4]});
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(xyz[i], r[5 + i], 1e-4) << label;

        // Starts from the file's coordinates, not from the forward result, so errors in the two
        // directions cannot cancel out.
        const point3 geographic = backward.apply({r[5], r[6], r[7]});
        const double a = shape.semi_major_axis;
        // Multiplying by the semi-major axis turns radians into metres, so the tolerance means 0.1
        // mm as it does for the height.
        EXPECT_NEAR(geographic[1] * a, r[3] * to_radians * a, 1e-4) << label;
        EXPECT_NEAR(geographic[2], r[4], 1e-4) << label;
        // Longitude is arbitrary at a pole, so it is compared only away from both.
        if (std::fabs(r[3]) < 90.0)
        {
            // The remainder makes 180 and -180 degrees count as equal: a difference of 2 pi
            // becomes 0. The cosine below scales the rest to the length along the parallel.
            const double dlon = std::remainder(geographic[0] - r[2] * to_radians, 2 * std::numbers::pi);
            EXPECT_LT(std::fabs(dlon) * a * std::cos(r[3] * to_radians), 1e-4) << label;
        }
    }
}

TEST(GeocentricConversion, EquatorAndAxisNeedNoIteration)
{
    const ellipsoid wgs84;
    const geocentric_to_geographic backward(wgs84);
    // 3, 4 and 5 million form a right triangle, so the distance from the axis is exactly 5000000.
    // The z of half a millimetre must still give a latitude of exactly 0.
    const point3 equator = backward.apply({3000000, 4000000, 0.0005});
    EXPECT_EQ(equator[1], 0.0);
    EXPECT_EQ(equator[2], 5000000 - wgs84.semi_major_axis);
    // About 0.36 mm from the axis counts as on it: longitude 0, latitude exactly minus half pi,
    // and a height measured from the semi-minor axis.
    const point3 south = backward.apply({0.0002, -0.0003, -6400000});
    EXPECT_EQ(south[0], 0.0);
    EXPECT_EQ(south[1], -1.5707963267948966);
    EXPECT_EQ(south[2], 6400000 - wgs84.semi_minor_axis);
}

TEST(GeocentricConversion, TheFurtherSolutionsAgree)
{
    const ellipsoid wgs84;
    const geographic_to_geocentric forward(wgs84);
    const geocentric_to_geographic backward(wgs84);
    // Points are longitude and latitude in radians with a height; they cover both hemispheres and,
    // at 1.5, a latitude about 0.07 from the pole.
    for (const point3& p : {point3{0.3, 0.9, 120.0}, point3{-2.0, -0.4, 8000.0}, point3{1.0, 1.5, 0.0}})
    {
        const point3 xyz = forward.apply(p);
        for (const point3& q : {backward.apply_latitude_iteration(xyz), backward.apply_bowring(xyz),
                                backward.apply_vermeille(xyz)})
        {
            EXPECT_NEAR(q[0], p[0], 1e-11);
            EXPECT_NEAR(q[1], p[1], 1e-10);
            EXPECT_NEAR(q[2], p[2], 1e-3);
        }
    }
    EXPECT_EQ(forward.inverse()->tag(), make_tag("ctog"));
    // Both directions share one method code and differ in its sign.
    EXPECT_EQ(backward.inverse()->method_code(), 9602);
    EXPECT_EQ(backward.method_code(), -9602);
}

TEST(GeocentricConversion, HeightsNearThePolesKeepTheirPrecision)
{
    const ellipsoid wgs84;
    const geographic_to_geocentric to_geocentric(wgs84);
    const geocentric_to_geographic to_geographic(wgs84);
    // Ten metres along the axis change the height by ten metres, however close to the pole.
    for (double from_pole : {1e-12, 1e-9, 1e-7, 1e-5})
        for (double pole : {1.0, -1.0})
        {
            point3 p = to_geocentric.apply({0.4, pole * (std::numbers::pi / 2 - from_pole), 5.0});
            // Moves the point outward at either pole. Dividing the distance from the axis by the
            // cosine of latitude would lose the height here, as both approach zero: at 1e-12 rad
            // the point is only some 6 micrometres from the axis.
            p[2] += pole * 10.0;
            EXPECT_NEAR(to_geographic.apply(p)[2], 15.0, 1e-4) << from_pole << " rad from the pole " << pole;
        }
}

TEST(Combine, ChainAndItsInverse)
{
    const combine empty;
    // An empty chain has type 0 and returns its input.
    EXPECT_EQ(empty.source_type(), 0);
    EXPECT_EQ(empty.apply({1, 2, 3}), (point3{1, 2, 3}));

    const ellipsoid wgs84;
    combine chain(longitude_rotation({0.1, 0, 0}), geographic_to_geocentric(wgs84));
    EXPECT_EQ(chain.source_type(), 0x112);
    EXPECT_EQ(chain.target_type(), 0x1011);
    const point3 p{0.2, 0.7, 50.0};
    const point3 xyz = chain.apply(p);
    // Written as 0.2 + 0.1 because that sum is not the double 0.3, and the comparison is exact.
    EXPECT_EQ(xyz, geographic_to_geocentric(wgs84).apply({0.2 + 0.1, 0.7, 50.0}));

    // The inverse has to undo the steps last to first: back to geographic, then the rotation by
    // -0.1.
    const auto back = chain.inverse();
    const point3 q = back->apply(xyz);
    EXPECT_NEAR(q[0], p[0], 1e-12);
    EXPECT_NEAR(q[1], p[1], 1e-12);
    EXPECT_NEAR(q[2], p[2], 1e-6);

    combine twice = chain;
    twice.invert();
    EXPECT_EQ(twice.source_type(), 0x1011);
    twice.invert();
    EXPECT_EQ(twice.apply(p), xyz);
    // Removes the longitude rotation, leaving the geocentric step.
    twice.erase(0);
    EXPECT_EQ(twice.list().size(), 1u);
}

TEST(LongitudeRotation, InverseKeepsOnlyTheLongitude)
{
    const longitude_rotation rotation({0.25, 5, 7});
    const auto inverse = rotation.inverse();
    // 1 - 0.25 is exact in binary, so equality is fair. The 5 and 7 must not leak in, or the other
    // components would change.
    EXPECT_EQ(inverse->apply({1, 1, 1}), (point3{0.75, 1, 1}));
    EXPECT_EQ(rotation.tag(), make_tag("long"));
}
} // namespace
