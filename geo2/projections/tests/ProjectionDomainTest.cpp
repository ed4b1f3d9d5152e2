// Points outside a projection's domain are refused with undefined_result, never given as a number: grid
// points whose reverse lies beyond a pole or has no answer, and the poles at infinite grid distance.
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Vek::geo2;

namespace
{
using make_projection = std::function<std::unique_ptr<map_projection>()>;

// The EPSG systems the rows are taken from, as their WKT texts define them.
std::unique_ptr<map_projection> domain_nzmg()
{
    // Takes no arguments, since the grid carries its own defining constants.
    return std::make_unique<new_zealand_map_grid>();
}
std::unique_ptr<map_projection> domain_sirgas_polyconic()
{
    // The equator lies at northing 10,000,000, so the row with 4e7 asks for a point 30,000 km
    // north of it, three times the distance to the pole.
    return std::make_unique<american_polyconic>(datum_ellipsoid_grs_1980(), point2{-54 * deg, 0},
                                                point2{5000000, 10000000}, 1.0);
}
std::unique_ptr<map_projection> domain_soldner_berlin()
{
    // The false origin is tiny beside the 1e30 of the rows, so those points are far off the earth
    // whichever coordinate carries the value.
    return std::make_unique<cassini_soldner>(datum_ellipsoid_bessel_1841(),
                                             point2{13.6272036666667 * deg, 52.4186482777778 * deg},
                                             point2{40000, 10000}, 1.0);
}
std::unique_ptr<map_projection> domain_world_equidistant()
{
    // With the origin on the equator the northing is the distance along the meridian. The pole
    // lies near 10,002,000 m, so 15,000,000 is past it on either side.
    return std::make_unique<equidistant_cylindrical>(datum_ellipsoid_wgs_84(), point2{0, 0}, point2{0, 0},
                                                     1.0);
}
std::unique_ptr<map_projection> domain_sphere_equidistant()
{
    // On a sphere of the earth's size 15,000,000 m is about 135 degrees of arc, beyond the pole
    // even with the origin 20 degrees from the equator.
    return std::make_unique<equidistant_cylindrical_spherical>(datum_ellipsoid_wgs_84(), point2{0, 20 * deg},
                                                               point2{0, 0}, 1.0);
}
std::unique_ptr<map_projection> domain_lambert93()
{
    // Both standard parallels are northern, so the cone's apex is the north pole and the south
    // pole lies at infinite distance.
    return std::make_unique<lambert_conic_conformal_2sp>(datum_ellipsoid_grs_1980(),
                                                         point2{3 * deg, 46.5 * deg}, point2{700000, 6600000},
                                                         1.0, 49 * deg, 44 * deg);
}
std::unique_ptr<map_projection> domain_southern_lambert()
{
    // The mirror case: southern parallels put the apex at the south pole and the north pole at
    // infinity.
    return std::make_unique<lambert_conic_conformal_2sp>(datum_ellipsoid_grs_1980(),
                                                         point2{145 * deg, -40 * deg},
                                                         point2{2500000, 2500000}, 1.0, -30 * deg, -45 * deg);
}
std::unique_ptr<map_projection> domain_world_mercator()
{
    // The northing grows with the logarithm of a tangent that has no finite value at a pole, so
    // neither pole has a grid point.
    return std::make_unique<mercator>(datum_ellipsoid_wgs_84(), point2{0, 0}, point2{0, 0}, 1.0);
}
std::unique_ptr<map_projection> domain_web_mercator()
{
    return std::make_unique<pseudo_mercator>(datum_ellipsoid_wgs_84(), point2{0, 0}, point2{0, 0}, 1.0);
}

// One refused point. The row holds a factory and not a projection, so each row builds its own
// object.
struct domain_row
{
    const char* label;
    make_projection make;
    // Grid to geographic when true; the point in metres, else in degrees.
    bool reverse;
    // Easting and northing, or longitude and latitude, in that order.
    double x;
    double y;
};

TEST(ProjectionDomain, PointsWithoutAnAnswerAreRefused)
{
    // Every comparison with NaN is false, so a check that only asks whether the northing exceeds a
    // limit would let it through.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const domain_row rows[] = {
        {"NZMG grid origin, far from New Zealand", domain_nzmg, true, 0, 0},
        {"NZMG easting of 1e30", domain_nzmg, true, 1e30, 0},
        {"polyconic northing past the pole", domain_sirgas_polyconic, true, 5000000, 4e7},
        {"Cassini easting of 1e30", domain_soldner_berlin, true, 1e30, 0},
        {"Cassini northing of 1e30", domain_soldner_berlin, true, 0, 1e30},
        {"equidistant cylindrical north of the north pole", domain_world_equidistant, true, 0, 15000000},
        {"equidistant cylindrical south of the south pole", domain_world_equidistant, true, 0, -15000000},
        {"spherical equidistant cylindrical beyond the pole", domain_sphere_equidistant, true, 0, -15000000},
        {"a NaN northing", domain_world_equidistant, true, 0, nan},
        {"northern cone at the south pole", domain_lambert93, false, 0.26, -90},
        {"southern cone at the north pole", domain_southern_lambert, false, 145, 90},
        {"Mercator at the north pole", domain_world_mercator, false, 0, 90},
        {"Mercator at the south pole", domain_world_mercator, false, 0, -90},
        {"web Mercator at the north pole", domain_web_mercator, false, 10, 90},
        {"web Mercator at the south pole", domain_web_mercator, false, 10, -90},
    };
    for (const domain_row& row : rows)
    {
        // The projection is built and inverted outside EXPECT_THROW, so an exception from either
        // step fails the test and cannot pass for the expected refusal.
        const std::unique_ptr<map_projection> forward = row.make();
        // Both branches must give the same pointer type, hence a clone for the forward direction.
        const std::unique_ptr<transform> projection = row.reverse ? forward->inverse() : forward->clone();
        // Only geographic input is scaled to radians; grid metres go in as they are.
        const point3 input = row.reverse ? point3{row.x, row.y, 0} : point3{row.x * deg, row.y * deg, 0};
        EXPECT_THROW(projection->apply(input), undefined_result) << row.label;
    }
}

// Up to the edge of the domain the same projections still give their answers: the apex of a cone, the
// pole the spherical equidistant reaches exactly, Mercator a hair short of the pole.
TEST(ProjectionDomain, PointsAtTheEdgeStillConvert)
{
    // All meridians meet in the apex, so its easting is the false easting, 700,000.
    const point3 apex = domain_lambert93()->apply({3 * deg, 90 * deg, 0});
    EXPECT_NEAR(apex[0], 700000, 1e-6);
    const point3 apex_south = domain_southern_lambert()->apply({145 * deg, -90 * deg, 0});
    EXPECT_NEAR(apex_south[0], 2500000, 1e-6);
    // The pole goes to the grid and back and must return exactly. A reverse that let rounding
    // carry the latitude past the pole would refuse a valid point.
    const auto equidistant = domain_world_equidistant();
    const point3 pole = equidistant->inverse()->apply(equidistant->apply({0, quarter_turn, 0}));
    EXPECT_EQ(pole[1], quarter_turn);
    // About 11 m from the pole the northing is already near 89 million metres, but still finite.
    EXPECT_TRUE(std::isfinite(domain_world_mercator()->apply({0, 89.9999 * deg, 0})[1]));
}
} // namespace
