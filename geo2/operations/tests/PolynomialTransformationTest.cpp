// The polynomial transformations: coefficient counts and orders, the two polynomial families, the North Sea
// reversible polynomial against the EPSG Guidance Note 7-2 example through the operation both ways, the area
// of use, scalings, the iteration that does not converge, the Helmert companion's heights, and the Irish
// polynomial's set-up.
#include "TransformationFixtures.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/polynomial_transforms.h"
#include "geo2/operations/transformations/transformation_poly_operation.h"
#include "geo2/operations/transformations/transformation_polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
using namespace Vek::geo2;
using fixtures::datum_pair;
using fixtures::radians_per_degree;

// In degrees, and compared below with EXPECT_EQ, so the literal must equal the operation's
// tolerance to the last bit.
constexpr double degree_tolerance = 8.993206178094346e-10;

// Two layouts give two counting rules. A general polynomial of degree n has (n+1)(n+2)/2
// coefficients, so degree 4 takes 15; variant 1041 has a full square of (n+1)², so degree 3 takes
// 16.
TEST(PolynomialTransformation, CoefficientCountsAndDegrees)
{
    struct row
    {
        int32_t variant;
        int32_t count;
        int32_t degree;
    };
    // A count between two degrees gives the lower one: 8 general coefficients fall short of the 10
    // for degree 3 and give 2, and 8 of variant 1041 fall short of 9 and give 1. Variant 2 has two
    // coefficients per degree, and the unknown variant 7 gives 0 whatever the count.
    const row rows[] = {{0, 6, 2},    {0, 10, 3}, {0, 8, 2}, {1041, 16, 3},
                        {1041, 8, 1}, {2, 4, 2},  {3, 5, 1}, {7, 9, 0}};
    for (const row& r : rows)
        EXPECT_EQ(degree_from_count(r.variant, r.count), r.degree) << r.variant << " " << r.count;
    EXPECT_EQ(coefficient_count(1, 4), 15);
    EXPECT_EQ(coefficient_count(1041, 3), 16);
    EXPECT_EQ(coefficient_count(2, 3), 6);
    EXPECT_EQ(coefficient_index(0, 3, 1, 1), 4);
    // The place is row-wise, 2 · 4 + 3 = 11, so the second argument acts as the length of a row.
    // Rows of five, as degree 4 would need, would give 13.
    EXPECT_EQ(coefficient_index(1041, 4, 2, 3), 11);

    transformation_polynomial p(0);
    // With lists of unequal length the degree comes from the ten coefficients, while both lists
    // are cut to the shorter six. The degree and the list sizes then disagree, so create_transform
    // has to compare them and gives null.
    p.set_coefficients(std::vector<double>(10, 1.0), std::vector<double>(6, 1.0));
    EXPECT_EQ(p.degree, 3);
    EXPECT_EQ(p.first_coefficients().size(), 6u);
    EXPECT_EQ(p.second_coefficients().size(), 6u);
    EXPECT_EQ(p.create_transform(), nullptr) << "six coefficients cannot serve a degree 3";
}

// The code and the name depend on the variant and on the degree found from the count, for example
// 28 = 7 · 8 / 2 for degree 6.
TEST(PolynomialTransformation, MethodsByVariantAndDegree)
{
    struct row
    {
        int32_t variant;
        int32_t count;
        int32_t code;
        const char* name;
    };
    // Code -1 comes with two names: "unknown operation" for a known variant whose degree has no
    // method, and "unknown transformation" for an unknown variant. Code 9648 appears twice, so the
    // code alone does not tell the Irish polynomial from the general one of degree 6.
    const row rows[] = {
        {0, 6, 9645, "General Polynomial of Degree 2"},  {0, 21, -1, "unknown operation"},
        {0, 28, 9648, "General Polynomial of Degree 6"}, {1, 15, 9651, "Reversible Polynomial of Degree 4"},
        {2, 6, 9653, "Complex Polynomial of Degree 3"},  {3, 5, 9617, "Madrid to ED50 Polynomial"},
        {1041, 16, 9648, "OSi/OSNI Polynomial"},         {9, 6, -1, "unknown transformation"},
    };
    for (const row& r : rows)
    {
        transformation_polynomial p(r.variant);
        // Both lists get the same length, so that neither is cut and the degree follows from the
        // row's count.
        p.set_coefficients(std::vector<double>(static_cast<size_t>(r.count), 0.5),
                           std::vector<double>(static_cast<size_t>(r.count), 0.5));
        EXPECT_EQ(p.method_code(), r.code) << r.name;
        EXPECT_EQ(p.own_method_name(), r.name);
    }
    transformation_polynomial fifth(0);
    fifth.set_coefficients(std::vector<double>(21, 0.5), std::vector<double>(21, 0.5));
    EXPECT_NE(dynamic_cast<polynomial_5*>(fifth.create_transform().get()), nullptr)
        << "degree 5 computes though it has no code";
    // The Madrid variant has a code and a name but can't be computed: transform and operation are
    // both null, and a caller has to test for that before using them.
    transformation_polynomial madrid(3);
    madrid.set_coefficients(std::vector<double>(5, 0.5), std::vector<double>(5, 0.5));
    EXPECT_EQ(madrid.create_transform(), nullptr);
    EXPECT_EQ(madrid.create_operation(), nullptr);
    EXPECT_TRUE(transformation_polynomial(0).is_identity());
}

TEST(PolynomialTransforms, TermOrdersAndInverses)
{
    // With the coefficients 1 to 6 in the order 1, U, V, U², UV, V² and the point U = 1, V = 2,
    // the sum is 1 + 2 + 6 + 4 + 10 + 24 = 47. The third ordinate, 7, passes through.
    polynomial_2::coefficients a{};
    std::iota(a.begin(), a.end(), 1.0);
    EXPECT_EQ(polynomial_2(a, a).apply({1, 2, 7}), (point3{47, 47, 7}));
    // Here the powers of V run fastest within each power of U. With coefficients 0 to 8, U = 2 and
    // V = 3 the rows give 21, 2 · 60 and 4 · 99, together 537; an order by total degree would give
    // another sum.
    polynomial<2>::coefficients k{};
    std::iota(k.begin(), k.end(), 0.0);
    EXPECT_EQ(polynomial<2>(k, k).apply({2, 3, 0})[0], 537.0);
    // A try block instead of EXPECT_THROW, because the message is checked too, and it contains the
    // name of the type.
    try
    {
        polynomial_3(polynomial_3::coefficients{}, polynomial_3::coefficients{}).inverse();
        FAIL() << "a polynomial has no inverse";
    }
    catch (const geo_error& e)
    {
        EXPECT_STREQ(e.what(), "geo2::polynomial_3 has NO inverse");
    }
    EXPECT_THROW(polynomial<4>(polynomial<4>::coefficients{}, polynomial<4>::coefficients{}).inverse(),
                 geo_error);
    EXPECT_EQ(polynomial_6(polynomial_6::coefficients{}, polynomial_6::coefficients{}).tag(),
              make_tag("pol6"));
    EXPECT_EQ(offset({1, 2, 3}).inverse()->apply({0, 0, 0}), (point3{-1, -2, -3}));
}

// ED50 and ED87 share the International 1924 ellipsoid: the polynomial alone moves the point.
struct north_sea_road
{
    // The ownership of the polynomial passes to the pair's definition through release(), so
    // nothing here may delete it. The step is built in the body because it needs the finished
    // pair.
    north_sea_road()
        : pair("ED50", datum_ellipsoid_international_1924(), "ED87", datum_ellipsoid_international_1924())
    {
        step = pair.build(make_north_sea_polynomial().release());
    }

    datum_pair pair;
    // Belongs to the definition inside pair and is valid only as long as that is. It also holds
    // the address of the pair's owner, so a road must not be copied or moved.
    operation* step;
};

TEST(NorthSeaPolynomial, ReproducesTheGuidanceNoteExampleBothWays)
{
    north_sea_road road;
    EXPECT_EQ(road.pair.definition.owned_transformation()->method_code(), 9651);
    // Points hold longitude first and latitude second, in radians, whereas the polynomial's first
    // coefficient list shifts the latitude. That is why index 1 is compared with dX and index 0
    // with dY.
    const point3 ed50{2.0 * radians_per_degree, 52.508333333 * radians_per_degree, 0.0};
    const point3 ed87 = road.pair.forward(*road.step, ed50);
    // 52°30'29.9887" N, 2°00'00.0353" E, to the 0.0001" the example gives.
    EXPECT_NEAR(ed87[1] / radians_per_degree, 52.0 + 30.0 / 60 + 29.9887 / 3600, 0.0001 / 3600);
    EXPECT_NEAR(ed87[0] / radians_per_degree, 2.0 + 0.0353 / 3600, 0.0001 / 3600);
    // A closer check than the one on the rounded seconds: 0.0001" is about 2.8e-8°, while this
    // allows 1e-10°. The shift of -3.12958e-06° is -0.0113", which takes 30" to 29.9887".
    EXPECT_NEAR(ed87[1] / radians_per_degree - 52.508333333, -3.12958e-06, 1e-10) << "dX of the example";
    EXPECT_NEAR(ed87[0] / radians_per_degree - 2.0, 9.80126e-06, 1e-10) << "dY of the example";
    EXPECT_NEAR(ed87[2], 0.0, 1e-6) << "heights pass";

    // A new road, so that the marks checked at the end can come only from the reverse conversion.
    north_sea_road back;
    const point3 returned = back.pair.reverse(*back.step, ed87);
    EXPECT_NEAR(returned[1] / radians_per_degree, 52.508333333, 1e-9);
    EXPECT_NEAR(returned[0] / radians_per_degree, 2.0, 1e-9);
    // A reverse conversion leaves its result in source, so its marks are read there and not in
    // target.
    EXPECT_EQ(back.step->source.validity & validity::invalid_marks, 0);
}

// A polynomial evaluated in degrees whose shift is its coefficients' constant terms, in the given area.
transformation_polynomial constant_polynomial_shift(double latitude_shift, double longitude_shift,
                                                    double target_scaling, const area_of_use_numbers& area)
{
    // Six coefficients make a polynomial of degree 2. With only the first of each list set, the
    // shift doesn't depend on the point.
    std::vector<double> a(6, 0.0);
    std::vector<double> b(6, 0.0);
    a[0] = latitude_shift;
    b[0] = longitude_shift;
    return transformation_polynomial(polynomial_variant::general, a, b, {0, 0, 0}, 1.0, target_scaling, area,
                                     nullptr);
}

TEST(PolynomialOperation, ScalingsAndTheAreaOfUse)
{
    // The same ellipsoid on both sides, so that the way through geocentric coordinates adds no
    // shift of its own.
    datum_pair scaled("A", datum_ellipsoid_wgs_84(), "B", datum_ellipsoid_wgs_84());
    operation* step = scaled.build(new transformation_polynomial(
        constant_polynomial_shift(1.8, 0.0, 3600.0, {-180.0, 180.0, -90.0, 90.0})));
    const point3 moved = scaled.forward(*step, {0.1, 0.5, 0});
    EXPECT_NEAR(moved[1] / radians_per_degree - 0.5 / radians_per_degree, 0.0005, 1e-12)
        << "1.8 arc-seconds over the target scaling of 3600 is 0.0005°";

    // A U-dependent shift, evaluated at the area's edge for a point beyond it.
    std::vector<double> a(6, 0.0);
    std::vector<double> b(6, 0.0);
    // The term at index 2 is V, which is the longitude, so the shift changes with the ordinate
    // that the strip limits.
    b[2] = 0.001; // longitude shift 0.001 V
    datum_pair bounded("A", datum_ellipsoid_wgs_84(), "B", datum_ellipsoid_wgs_84());
    operation* inside_one = bounded.build(
        new transformation_polynomial(polynomial_variant::general, a, b, {0, 0, 0}, 1.0, 1.0,
                                      area_of_use_numbers("strip", 0.0, 1.0, -90.0, 90.0), nullptr));
    // The evaluation stops at the strip's edge, longitude 1, and gives 0.001 · 1; the result is
    // 2.001. Evaluated at the point itself the shift would be 0.002 and the result 2.002.
    const point3 outside = bounded.forward(*inside_one, {2.0 * radians_per_degree, 0.3, 0});
    EXPECT_NEAR(outside[0] / radians_per_degree, 2.001, 1e-12) << "the shift of longitude 1 added to 2";
    EXPECT_TRUE(bounded.target_step->target.validity != 0);
    EXPECT_TRUE(inside_one->target.validity & validity::polynomial_outside);
    // The same step is used again with a point inside the strip, to show that the mark belongs to
    // the latest conversion and does not stay from the one before.
    bounded.forward(*inside_one, {0.5 * radians_per_degree, 0.3, 0});
    EXPECT_FALSE(inside_one->target.validity & validity::polynomial_outside);

    // The working type and the tolerance are read through the derived class. ASSERT_NE ends the
    // test on a failed cast, before the pointer is used.
    auto* poly_step = dynamic_cast<transformation_poly_operation*>(inside_one);
    ASSERT_NE(poly_step, nullptr);
    EXPECT_EQ(poly_step->work_type(), coordinate_type::geographic_degrees);
    EXPECT_EQ(poly_step->tolerance(), degree_tolerance);
}

TEST(PolynomialOperation, ZeroPolynomialIsTheIdentityBothWays)
{
    datum_pair pair("A", datum_ellipsoid_wgs_84(), "B", datum_ellipsoid_wgs_84());
    // Both scalings are 0 as well. If dividing by them produced a NaN, the distance would be NaN
    // too and EXPECT_LT would fail, since a comparison with NaN is false.
    operation* step = pair.build(new transformation_polynomial(
        polynomial_variant::general, std::vector<double>(6, 0.0), std::vector<double>(6, 0.0), {0, 0, 0}, 0.0,
        0.0, area_of_use_numbers(-180.0, 180.0, -90.0, 90.0), nullptr));
    const point3 p{-1.2, 0.7, 30};
    EXPECT_LT(fixtures::ground_distance(pair.forward(*step, p), p), 1e-6);
    EXPECT_LT(fixtures::ground_distance(pair.reverse(*step, p), p), 1e-6);
}

TEST(PolynomialOperation, AReverseThatDoesNotConvergeIsMarkedAndKeepsItsHeight)
{
    // A shift of 10 U² degrees: the fixed-point iteration diverges far from the evaluation point.
    std::vector<double> a(6, 0.0);
    std::vector<double> b(6, 0.0);
    // Index 3 is the U² term, with U the latitude. At latitude 20° the shift is 10 · 20² = 4000°,
    // far outside the range of latitudes.
    a[3] = 10.0;
    datum_pair pair("A", datum_ellipsoid_wgs_84(), "B", datum_ellipsoid_wgs_84());
    operation* step =
        pair.build(new transformation_polynomial(polynomial_variant::general, a, b, {0, 0, 0}, 1.0, 1.0,
                                                 area_of_use_numbers(-180.0, 180.0, -90.0, 90.0), nullptr));
    const point3 back = pair.reverse(*step, {0.1, 20.0 * radians_per_degree, 123.0});
    // The failure shows only in the mark: no exception is thrown and the coordinate returned looks
    // like an ordinary one. A caller has to test the mark to tell it from a result.
    EXPECT_TRUE(step->source.validity & validity::not_converged);
    EXPECT_NEAR(back[0], 0.1, 1e-12) << "the point comes back unshifted";
    EXPECT_NEAR(back[1], 20.0 * radians_per_degree, 1e-12);
    EXPECT_NEAR(back[2], 123.0, 1e-6);
}

TEST(PolynomialOperation, HeightsComeFromTheHelmertCompanion)
{
    // Declared before the pair, so it outlives the definition that is built with its address.
    const transformation_matrix lift({0, 0, 10}, unit_of_measure_meter());
    datum_pair pair("A", datum_ellipsoid_wgs_84(), "B", datum_ellipsoid_wgs_84());
    operation* step = pair.build(new transformation_polynomial(
        polynomial_variant::general, std::vector<double>(6, 0.0), std::vector<double>(6, 0.0), {0, 0, 0}, 1.0,
        1.0, area_of_use_numbers(-180.0, 180.0, -90.0, 90.0), &lift));
    // Near the north pole a shift of Z is a change of height alone.
    const point3 pole{0.0, std::numbers::pi / 2 - 1e-9, 5.0};
    EXPECT_NEAR(pair.forward(*step, pole)[2], 15.0, 1e-4);
    EXPECT_EQ(step->number_nodes(0), 4) << "the companion's nodes lie between the two";
}

// Checks the constants the factory fills in. The target scaling of 3600 means that the
// coefficients give arc-seconds, which are divided down to degrees.
TEST(IrishPolynomial, SetUp)
{
    const auto irish = make_irish_polynomial(nullptr);
    EXPECT_EQ(irish->variant(), polynomial_variant::osi_osni);
    EXPECT_EQ(irish->degree, 3);
    EXPECT_EQ(irish->method_code(), 9648);
    // Longitude first, as in the points: 7.7° west, 53.5° north.
    EXPECT_DOUBLE_EQ(irish->evaluation_point[0], -7.7);
    EXPECT_DOUBLE_EQ(irish->evaluation_point[1], 53.5);
    EXPECT_DOUBLE_EQ(irish->limits.west, -10.55);
    EXPECT_DOUBLE_EQ(irish->limits.north, 55.416666666666664);
    EXPECT_EQ(irish->limits.name, "Ireland");
    EXPECT_EQ(irish->target_scaling, 3600.0);
    EXPECT_NE(dynamic_cast<polynomial<3>*>(irish->create_transform().get()), nullptr);
    EXPECT_EQ(irish->companion(), nullptr);

    const transformation_matrix identity_helmert;
    EXPECT_EQ(make_irish_polynomial(&identity_helmert)->companion(), nullptr)
        << "an identity is no companion";
    // The temporary is destroyed at the end of this statement, so the coefficients read below have
    // to be the copy's own. Index 15 is the last of the sixteen, 3 · 4 + 3, the U³V³ term.
    const transformation_polynomial copy(*make_irish_polynomial(nullptr));
    EXPECT_EQ(copy.degree, 3);
    EXPECT_EQ(copy.first_coefficients()[15], -265.898);
}
} // namespace
