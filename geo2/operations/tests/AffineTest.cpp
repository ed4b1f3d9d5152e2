// Affine matrices and Helmert compositions: the three forms and both rotation conventions against PROJ's
// helmert (data/helmert_reference.txt, made by data/make_operations_reference.py), composition order, the
// inverse matrix and the inverse parameters.
#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/operations/affine/helmert_composition.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transforms/geocentric_conversion.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace
{
using namespace Vek::geo2;
using Vek::testsupport::LoadRows;

constexpr double arc_second = std::numbers::pi / 180.0 / 3600.0;

struct helmert_set
{
    point3 translation;
    point3 rotation; // radians, coordinate frame
    double ds;
};

// The parameter sets of the reference script.
const std::map<int, helmert_set> sets = {
    {1,
     {{446.448, -125.157, 542.06}, {0.15 * arc_second, 0.247 * arc_second, 0.842 * arc_second}, -20.489e-6}},
    {2, {{-87.0, -98.0, -121.0}, {0.1 * arc_second, -0.2 * arc_second, 0.3 * arc_second}, 1.5e-6}},
    {3, {{0, 0, 0}, {15.0 * arc_second, 24.7 * arc_second, 84.2 * arc_second}, 0.0}},
};

void expect_near(const point3& ours, const std::vector<double>& row, double tolerance,
                 const std::string& label)
{
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(ours[i], row[6 + i], tolerance) << label << " component " << i;
}

point3 negated(const point3& p)
{
    return {-p[0], -p[1], -p[2]};
}

TEST(Helmert, TheThreeFormsAndBothConventionsAgreeWithProj)
{
    const auto rows = LoadRows("helmert_reference.txt");
    ASSERT_EQ(rows.size(), 48u);
    for (const auto& r : rows)
    {
        const int number = static_cast<int>(r[0]);
        const bool position_vector = r[1] == 1;
        const bool exact = r[2] == 1;
        const helmert_set& set = sets.at(number);
        const std::string label = "set " + std::to_string(number) +
                                  (position_vector ? " position vector" : " frame") +
                                  (exact ? " exact" : " small-angle");
        const point3 p{r[3], r[4], r[5]};
        // The position vector convention is the coordinate frame one with the angles negated.
        const point3 rotation = position_vector ? negated(set.rotation) : set.rotation;
        if (!exact)
        {
            expect_near(make_helmert(set.translation, rotation, set.ds, 1).apply(p), r, 1e-4,
                        label + " variant 1");
            // Variant 2 leaves the scale off the rotation terms: ds r |p| apart.
            const double r_max =
                std::max({std::fabs(rotation[0]), std::fabs(rotation[1]), std::fabs(rotation[2])});
            const double spread = 2 * std::fabs(set.ds) * r_max * std::hypot(p[0], p[1], p[2]);
            expect_near(make_helmert(set.translation, rotation, set.ds, 2).apply(p), r, 1e-4 + spread,
                        label + " variant 2");
        }
        else if (!position_vector || number != 3)
            // Full rotations; for rotations of a few arc-seconds the negated angles stand for the transposed
            // matrix within 0.1 mm.
            expect_near(make_helmert(set.translation, rotation, set.ds, 0).apply(p), r, 1e-4,
                        label + " variant 0");
        else
        {
            // Large rotations: the exact position vector matrix is the transpose, Rz Ry Rx of the negated
            // angles.
            const affine transposed =
                compose(affine(make_scale(1 + set.ds)),
                        affine(make_rotation_zyx(rotation[0], rotation[1], rotation[2])));
            expect_near(compose(affine(make_translation(set.translation)), transposed).apply(p), r, 1e-4,
                        label + " transposed");
        }
    }
}

TEST(Affine, ComposeRunsTheSecondFirst)
{
    const affine moved = compose(affine(make_translation(10, 20, 30)), affine(make_scale(2)));
    EXPECT_EQ(moved.apply({1, 1, 1}), (point3{12, 22, 32}));
    const point3 rotated = affine(make_small_rotation(0, 0, 0.5)).apply({1, 0, 0});
    EXPECT_EQ(rotated, (point3{1, -0.5, 0})) << "x' = x + rz y, y' = -rz x + y";
}

TEST(Affine, CentredFormAndInverse)
{
    const point3 t{100, -50, 20}, r{1e-5, -2e-5, 3e-5};
    const point3 p{4e6, 1e6, 4.5e6};
    for (int32_t variant : {0, 1, 2})
    {
        const point3 plain = make_helmert(t, r, 2e-6, variant).apply(p);
        EXPECT_EQ(make_helmert_centred({0, 0, 0}, t, r, 2e-6, variant).apply(p), plain) << variant;
        const auto back = make_helmert(t, r, 2e-6, variant).inverse()->apply(plain);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], p[i], 1e-6) << variant;
    }
    const point3 centre{4e6, 1e6, 4.5e6};
    EXPECT_EQ(make_helmert_centred(centre, t, r, 2e-6, 1).apply(centre),
              (point3{centre[0] + t[0], centre[1] + t[1], centre[2] + t[2]}));
    try
    {
        affine(make_scale(0)).inverse();
        FAIL() << "a zero scale has no inverse";
    }
    catch (const geo_error& e)
    {
        EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
    }
    const matrix4 enu = make_enu_rotation(0.3, 0.8);
    const point3 up =
        apply_matrix(enu, {std::cos(0.8) * std::cos(0.3), std::cos(0.8) * std::sin(0.3), std::sin(0.8)});
    EXPECT_NEAR(up[0], 0, 1e-15);
    EXPECT_NEAR(up[1], 0, 1e-15);
    EXPECT_NEAR(up[2], 1, 1e-15);
}

TEST(Helmert, InverseParameters)
{
    point3 centre{0, 0, 0}, t{100, 200, 300}, r{1e-5, 2e-5, 3e-5};
    double ds = 0.5;
    invert_helmert_parameters(centre, t, r, ds, 0, 0);
    EXPECT_DOUBLE_EQ(ds, -1.0 / 3.0);

    centre = {0, 0, 0};
    t = {5e-7, 1, 1};
    r = {5e-10, 0, 0};
    ds = 0;
    invert_helmert_parameters(centre, t, r, ds, 1, 1);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(r[0], 0.0);

    // The inverse parameters undo the forward transformation, in both conventions and every form.
    const point3 p{3909833.018, -147097.1376, 5020322.478};
    for (int32_t convention : {0, 1})
        for (int32_t variant : {0, 1, 2})
        {
            point3 c{0, 0, 0}, tt{446.448, -125.157, 542.06}, rr{0.15, 0.247, 0.842};
            double s = -20.489;
            const auto rotation_of = [convention](const point3& v)
            {
                const point3 radians{v[0] * arc_second, v[1] * arc_second, v[2] * arc_second};
                return convention == 0 ? radians : negated(radians);
            };
            const point3 q = make_helmert(tt, rotation_of(rr), s * 1e-6, variant).apply(p);
            invert_helmert_parameters(c, tt, rr, s, convention, variant, 1.0, arc_second, 1e-6);
            const point3 back = make_helmert_centred(c, tt, rotation_of(rr), s * 1e-6, variant).apply(q);
            // The single-matrix form reverses by changing the signs, as the EPSG dataset does: its terms of
            // second order, ds squared |p| foremost, leave 2.7 mm here.
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(back[i], p[i], variant == 2 ? 3e-3 : 1e-4) << convention << " " << variant;
        }
}

TEST(Helmert, GeographicChainWithMeridians)
{
    const ellipsoid wgs84;
    const combine chain = make_geographic_chain_with_meridians(prime_meridian(0.04), wgs84, affine(), wgs84,
                                                               prime_meridian(0.04));
    const point3 out = chain.apply({0.5, 0.6, 10});
    EXPECT_NEAR(out[0], 0.5, 1e-12);
    EXPECT_NEAR(out[1], 0.6, 1e-12);
    EXPECT_NEAR(out[2], 10, 1e-6);
    EXPECT_EQ(make_geographic_chain(wgs84, affine(), wgs84).list().size(), 3u);
}
} // namespace
