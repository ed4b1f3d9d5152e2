/*
 * Checks the conversion between geographic points and a plane touching the ellipsoid at a chosen
 * origin, with east, north and up as its axes. The expected values come from running PROJ's cct on
 * the same points, so that tool has to be available. plane_at builds the plane for a case, and the
 * tests then add a false origin, scale and rotation to show the order in which they act. The last
 * test covers reverses, clones and later parameter changes.
 */
#include "geo2/projections/methods/tangent_plane.h"

#include "geo2/projections/tests/Angles.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace Vek::geo2;

namespace
{
using id_t = projection_parameter_id_t;

// An origin in degrees with its height in metres; the label serves the failure messages.
struct origin_case
{
    const char* label;
    double lon, lat, h0;
};

// Later tests pick the first two entries by index, so new cases belong at the end.
constexpr origin_case origins[] = {
    {"North Sea", 5.0, 60.0, 100.0},
    {"south, west, below the ellipsoid", -70.5, -33.25, -25.0},
    {"equator", 0.0, 0.0, 0.0},
    {"near the pole", 120.0, 89.5, 3000.0},
};

// PROJ's topocentric conversion (cct, Debian proj-bin) of the points given in degrees and metres.
std::vector<point3> proj_topocentric(const origin_case& o, const std::vector<point3>& points)
{
    // Seventeen significant digits carry a double through text without loss, so PROJ gets the same
    // origin as the plane under test.
    std::ostringstream operation;
    operation.precision(17);
    // The cart step turns longitude, latitude and height into earth-centred coordinates, which the
    // topocentric step then expresses as east, north and up at the origin.
    operation << "+proj=pipeline +step +proj=cart +ellps=WGS84 +step +proj=topocentric +ellps=WGS84 +lon_0="
              << o.lon << " +lat_0=" << o.lat << " +h_0=" << o.h0;
    return Vek::TestSupport::RunCct(operation.str(), points, {.decimals = 9});
}

// With the default arguments this is the plain plane that the PROJ pipeline computes, so it can be
// compared directly.
tangent_plane plane_at(const origin_case& o, const point2& false_origin = {0, 0}, double k = 1.0,
                       double rotation = 0.0)
{
    return tangent_plane(datum_ellipsoid_wgs_84(), {o.lon * deg, o.lat * deg}, false_origin, k, o.h0,
                         rotation);
}

TEST(TangentPlaneTest, AgreesWithProjTopocentricAndReturnsThePoints)
{
    for (const origin_case& o : origins)
    {
        std::vector<point3> points;
        // The height follows the latitude offset, from 100 m below the origin's height to 150 m
        // above it, so the up axis is exercised too.
        for (double dlon : {-0.3, 0.0, 0.05, 0.4})
            for (double dlat : {-0.2, 0.0, 0.3})
                points.push_back({o.lon + dlon, std::min(o.lat + dlat, 89.9), o.h0 + 500.0 * dlat});
        const std::vector<point3> expected = proj_topocentric(o, points);
        // Stops here on a short answer from cct, because the loop below indexes both lists
        // together.
        ASSERT_EQ(expected.size(), points.size()) << o.label;
        const tangent_plane plane = plane_at(o);
        const auto back = plane.inverse();
        for (size_t i = 0; i < points.size(); ++i)
        {
            const point3 g{points[i][0] * deg, points[i][1] * deg, points[i][2]};
            const point3 enu = plane.apply(g);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(enu[axis], expected[i][axis], 1e-6)
                    << o.label << " point " << i << " axis " << axis;
            const point3 again = back->apply(enu);
            // 1e-11 radians is about 0.06 mm on the ground.
            EXPECT_NEAR(again[0], g[0], 1e-11) << o.label << " point " << i;
            EXPECT_NEAR(again[1], g[1], 1e-11) << o.label << " point " << i;
            EXPECT_NEAR(again[2], g[2], 1e-6) << o.label << " point " << i;
        }
    }
}

TEST(TangentPlaneTest, FalseOriginIsSubtractedBeforeTheRotationAndTheScale)
{
    const origin_case o = origins[0];
    const double k = 1.5;
    const tangent_plane shifted = plane_at(o, {200, -300}, k);
    const point3 at_origin = shifted.apply({o.lon * deg, o.lat * deg, o.h0});
    // The plain coordinates are zero here, so the result is (0 - 200) * 1.5 = -300 and (0 + 300) *
    // 1.5 = 450. Scaling before the subtraction would give -200 and 300.
    EXPECT_NEAR(at_origin[0], -k * 200, 1e-6);
    EXPECT_NEAR(at_origin[1], k * 300, 1e-6);
    EXPECT_NEAR(at_origin[2], 0.0, 1e-6);

    const point3 above = plane_at(o).apply({o.lon * deg, o.lat * deg, o.h0 + 1.0});
    EXPECT_NEAR(above[0], 0.0, 1e-6);
    EXPECT_NEAR(above[1], 0.0, 1e-6);
    EXPECT_NEAR(above[2], 1.0, 1e-6);

    // The rotation turns the plain grid counter-clockwise by t about the origin.
    const double t = 30 * deg;
    const point3 g{(o.lon + 0.02) * deg, (o.lat + 0.01) * deg, o.h0 + 7};
    const point3 plain = plane_at(o).apply(g);
    const tangent_plane turned = plane_at(o, {0, 0}, 1.0, t);
    const point3 p = turned.apply(g);
    EXPECT_NEAR(p[0], plain[0] * std::cos(t) - plain[1] * std::sin(t), 1e-6);
    EXPECT_NEAR(p[1], plain[0] * std::sin(t) + plain[1] * std::cos(t), 1e-6);
    EXPECT_NEAR(p[2], plain[2], 1e-9);
    // Convergence is the rotation angle itself, with no rounding from a computation, so it can be
    // compared exactly.
    EXPECT_EQ(turned.convergence({0, 0}), t);
    EXPECT_EQ(turned.line_convergence({0, 0}, {1, 1}), t);
}

TEST(TangentPlaneTest, ReverseClonesAndParameterChangesKeepTheirDirection)
{
    const origin_case o = origins[1];
    tangent_plane plane = plane_at(o, {10, 20}, 0.9996, 0.1);
    const point3 g{(o.lon + 0.1) * deg, (o.lat - 0.1) * deg, 12};
    const auto reverse = plane.inverse();
    EXPECT_EQ(reverse->tag(), make_tag("rtan"));
    EXPECT_EQ(reverse->method_code(), -9995);
    EXPECT_EQ(reverse->source_type(), coordinate_type::projected_metres);
    const point3 grid = plane.apply(g);
    // A clone of the reverse and a reverse inverted twice both have to go from grid to geographic
    // still.
    for (const auto& copy : {reverse->clone(), reverse->inverse()->inverse()})
    {
        const point3 back = copy->apply(grid);
        EXPECT_NEAR(back[0], g[0], 1e-11);
        EXPECT_NEAR(back[1], g[1], 1e-11);
        EXPECT_NEAR(back[2], g[2], 1e-6);
    }
    EXPECT_EQ(reverse->inverse()->apply(g), grid);

    // Every parameter the chain uses rebuilds it, the false origin included, on both directions.
    reverse_tangent_plane reverse_copy(plane);
    // The changes pile up: each pass keeps the values set before it, while grid stays the result
    // from before the loop.
    for (id_t id : {id_t::false_easting, id_t::origin_height, id_t::rectified_grid_angle, id_t::scale_factor})
    {
        plane.set_value(id, 0.5, true);
        reverse_copy.set_value(id, 0.5, true);
        const point3 moved = plane.apply(g);
        EXPECT_NE(moved, grid) << static_cast<int>(id);
        // Had set_value left the reverse's chain as it was, this would undo the old plane and miss
        // the starting point.
        const point3 back = reverse_copy.apply(moved);
        EXPECT_NEAR(back[1], g[1], 1e-11) << static_cast<int>(id);
        EXPECT_NEAR(back[2], g[2], 1e-6) << static_cast<int>(id);
    }
}
} // namespace
