/*
 * Tests three relatives that map longitude and latitude to a rectangular grid: the ellipsoidal
 * form, whose northing is a meridian arc, the spherical form, whose easting factor holds the
 * cosine of the parallel, and plate_carree, which returns its input. Two set builders feed the
 * reference grids, and the remaining tests pin how the parameters act on the grid. For the
 * spherical form the order of changes counts, as each set_value or set_variant works on the state
 * the earlier ones left.
 */
#include "geo2/projections/math/projection_math.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
using id_t = projection_parameter_id_t;

// The PROJ definitions of make_projection_reference.py: PROJ's eqc is the spherical form.
std::unique_ptr<map_projection> spherical_set(int set)
{
    if (set == 1)
        return std::make_unique<equidistant_cylindrical_spherical>(datum_sphere("sphere", 6371007),
                                                                   point2{0, 0}, 60 * deg, point2{0, 0}, 1.0);
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    auto made = std::make_unique<equidistant_cylindrical_spherical>(wgs, point2{-170 * deg, 20 * deg}, 0.0,
                                                                    point2{500000, 100000}, 1.0);
    // PROJ's eqc takes the semi-major axis as the radius of its sphere, so the same radius is set
    // here to make the grids comparable.
    made->set_value(id_t::radius_of_auxiliary_sphere, wgs.semi_major_axis, true);
    return made;
}

std::unique_ptr<map_projection> ellipsoidal_set(int set)
{
    if (set == 1)
        return std::make_unique<equidistant_cylindrical>(datum_ellipsoid_wgs_84(), point2{0, 0}, point2{0, 0},
                                                         1.0);
    return std::make_unique<equidistant_cylindrical>(datum_ellipsoid_international_1924(), 150 * deg,
                                                     -35 * deg, point2{0, 0});
}

TEST(EquidistantCylindricalTest, GuidanceNoteExample)
{
    // The parallel is the equator, so the easting is 6378137 times 10 degrees in radians, which is
    // 1113194.91.
    Vek::geo2::fixtures::check_example(*ellipsoidal_set(1), 10, 55, 1113194.91, 6097230.31);
}

// Both poles, the equator and the antimeridian: the spherical form against PROJ's eqc, the ellipsoidal
// form against GeodSolve's meridian distances; the reverse returns every point.
TEST(EquidistantCylindricalTest, GridsAgreeWithProjAndGeodesics)
{
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(10, spherical_set), 84);
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(11, ellipsoidal_set), 84);
}

TEST(EquidistantCylindricalTest, LatitudeOfOriginSetsTheParallelNotTheNorthing)
{
    const datum_ellipsoid wgs = datum_ellipsoid_wgs_84();
    const equidistant_cylindrical thirty(wgs, {0, 30 * deg}, {0, 100}, 1.0);
    EXPECT_DOUBLE_EQ(thirty.standard_parallel_radius, wgs.parallel_radius(30 * deg));
    // At the latitude of origin itself the northing is the full arc from the equator plus the
    // false 100. Were it counted from the origin, it would be 100 alone.
    EXPECT_NEAR(thirty.apply({0, 30 * deg, 0})[1], meridian_arc(wgs, 30 * deg, 10) + 100, 1e-9);
    // Latitude 0 has an arc of exactly 0, so the reverse must return 0 without a remainder from
    // its series.
    EXPECT_EQ(thirty.inverse()->apply(thirty.apply({0.2, 0, 0}))[1], 0.0);
    // The constructor accepts a scale factor, yet the method does not report one among its
    // parameters.
    EXPECT_FALSE(thirty.has_value(id_t::scale_factor));
    EXPECT_EQ(thirty.inverse()->tag(), make_tag("redc"));
    EXPECT_EQ(thirty.inverse()->method_code(), -1028);
}

TEST(EquidistantCylindricalTest, SphericalFormCarriesTheParallelInItsAxisFactors)
{
    equidistant_cylindrical_spherical sixty(datum_sphere("sphere", 6371007), {0, 0}, 60 * deg, {1000, 0},
                                            0.9);
    EXPECT_EQ(sixty.variant, 2);
    // The axis factor is cos 60 times the scale, 0.5 * 0.9 = 0.45, so 0.1 radian gives 286695.315
    // m on top of the false 1000.
    EXPECT_NEAR(sixty.apply({0.1, 0, 0})[0], 1000 + 0.5 * 6371007 * 0.1 * 0.9, 1e-6);
    // On the standard parallel its cosine cancels against that of the latitude, which leaves the
    // bare scale of 0.9 in both directions.
    const auto [along_parallel, along_meridian] = sixty.scale_factors({0, 60 * deg});
    EXPECT_NEAR(along_parallel, 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(along_meridian, 0.9);
    // The cosine of 90 degrees in floating point is a tiny number rather than 0, and dividing by
    // it would give a huge scale, so the pole is answered with zeros.
    EXPECT_EQ(sixty.scale_factors({0, 90 * deg}), std::make_pair(0.0, 0.0));
    // An announced scale keeps the parallel's cosine; a set radius stays when the parallel moves.
    sixty.set_value(id_t::scale_factor, 2.0, true);
    // The cosine 0.5 times the new scale 2.0 gives 1.0.
    EXPECT_NEAR(sixty.axis_factors[0], 1.0, 1e-12);
    sixty.set_value(id_t::standard_parallel_1, 0.0, true);
    EXPECT_EQ(sixty.radius(), 6371007);
    // On the equator the cosine is exactly 1, so the factor is the scale alone.
    EXPECT_EQ(sixty.axis_factors[0], 2.0);
    // Variant 3 measures the parallel from the latitude of origin.
    equidistant_cylindrical_spherical offset(datum_ellipsoid_wgs_84(), {0, 20 * deg}, 80 * deg, {0, 0}, 1.0);
    // The parallel then lies at 80 - 20 = 60 degrees, whose cosine is 0.5; measured from the
    // equator it would be about 0.17.
    offset.set_variant(3, true);
    EXPECT_NEAR(offset.axis_factors[0], 0.5, 1e-12);
    EXPECT_EQ(offset.inverse()->tag(), make_tag("reds"));
}

TEST(EquidistantCylindricalTest, PlateCarreeHandsTheValuesOn)
{
    plate_carree plain(datum_ellipsoid_wgs_84());
    // A false easting is set on purpose: the values must still pass through unchanged, in both
    // directions.
    plain.set_value(id_t::false_easting, 500, true);
    const point3 g{2.5, -1.2, 30};
    EXPECT_EQ(plain.apply(g), g);
    EXPECT_EQ(plain.inverse()->apply(g), g);
    EXPECT_EQ(plain.inverse()->method_code(), -9825);
    EXPECT_EQ(plain.inverse()->inverse()->tag(), make_tag("fppc"));
    EXPECT_EQ(plain.convergence({1, 1}), 0.0);
}
} // namespace
