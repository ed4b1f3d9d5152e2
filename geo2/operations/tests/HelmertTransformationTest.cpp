// The Helmert family: a seven-parameter ED50 to WGS 84 definition run through the builder and the datum
// operations both ways, Molodensky-Badekas and the time-dependent form against PROJ
// (data/transformation_reference.txt, made by data/make_transformation_reference.py); methods, units,
// reversal, the fixed-height form of Bessel 1841 datums; the matrix and projection operations.
#include "TransformationFixtures.h"
#include "geo2/operations/affine/affine.h"
#include "geo2/operations/datums/fixed_shift_operation.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/projection_operation.h"
#include "geo2/operations/transformations/transformation_definition.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"
#include "testsupport/ReferenceRows.h"

#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace
{
using namespace Vek::geo2;
using fixtures::datum_pair;
using fixtures::distance;
using fixtures::ground_distance;
using fixtures::radians_of;
using fixtures::radians_per_degree;
using fixtures::reference_rows;
using Vek::testsupport::LoadRows;

// Returns one of two parameter sets, in metres, arc seconds and parts per million. Set 1 uses the
// position vector convention and rotates about the z axis only; any other number gives set 2, in
// the coordinate frame convention with three rotations. The caller owns the result.
std::unique_ptr<transformation_matrix> seven_parameter_set(int number)
{
    const unit_of_measure m = unit_of_measure_meter();
    const unit_of_measure arc = unit_of_measure_arcsecond();
    const unit_of_measure ppm = unit_of_measure_part_per_million();
    if (number == 1)
        return std::make_unique<transformation_matrix>(point3{-89.5, -93.8, -123.1}, point3{0.0, 0.0, -0.156},
                                                       1.2, m, arc, ppm, rotation_convention::position_vector,
                                                       matrix_form::affine_zyx);
    return std::make_unique<transformation_matrix>(
        point3{-116.641, -56.931, -110.559}, point3{0.893, 0.921, -0.917}, -3.52, m, arc, ppm,
        rotation_convention::coordinate_frame, matrix_form::affine_zyx);
}

TEST(HelmertTransformation, SevenParametersThroughTheBuilderAgreeWithProjBothWays)
{
    const auto rows = reference_rows(1);
    // Each reference table's size is asserted before its loop, since a loop over an empty table
    // would pass without checking a point.
    ASSERT_EQ(rows.size(), 40u);
    for (int number : {1, 2})
    {
        // The pair supplies the datum steps on both sides of the geocentric one, so inputs and
        // results here are geographic.
        datum_pair pair("ED50", datum_ellipsoid_international_1924(), "WGS 84", datum_ellipsoid_wgs_84());
        // release gives up the caller's ownership, so build has to take the definition over. The
        // returned pointer is used only while the pair is in scope.
        operation* helmert = pair.build(seven_parameter_set(number).release());
        EXPECT_EQ(pair.definition.name, "ED50 to WGS 84");
        for (const auto& r : rows)
        {
            // Rows of both sets are mixed in one table with the set number in column 1, so each
            // pass skips the other set's rows.
            if (static_cast<int>(r[1]) != number)
                continue;
            // Column 2 marks inverse rows. They run the same operation backwards, not a reversed
            // definition; input starts at column 3 and the expected position at column 6.
            const bool inverse = r[2] == 1;
            const point3 input = radians_of(r, 3);
            const point3 result = inverse ? pair.reverse(*helmert, input) : pair.forward(*helmert, input);
            EXPECT_LT(ground_distance(result, radians_of(r, 6)), 0.001)
                << "set " << number << (inverse ? " inverse" : " forward") << " at " << r[3] << " " << r[4];
        }
    }
}

TEST(HelmertTransformation, MolodenskyBadekasAgreesWithProj)
{
    const auto rows = reference_rows(2);
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& r : rows)
    {
        // Column 1 is the rotation convention, followed by three geocentric input and three
        // expected coordinates in metres.
        const int32_t convention = static_cast<int32_t>(r[1]);
        // The third triple is the point about which rotation and scale act. Its presence makes the
        // method Molodensky-Badekas; without it the same parameters would describe a rotation
        // about the Earth's centre.
        transformation_matrix helmert({-270.933, 115.599, -360.226}, {-5.266, -1.238, 2.381},
                                      {2464351.59, 126775.59, 5783862.08}, -5.109, unit_of_measure_meter(),
                                      unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
                                      convention, matrix_form::helmert_ra);
        EXPECT_EQ(helmert.method_code(), convention == 1 ? 1061 : 1034);
        const auto op = helmert.create_operation();
        const point3 input{r[2], r[3], r[4]};
        const point3 result =
            op->forward(position_item({}, coordinate_type::geocentric_metres, input)).coordinate;
        EXPECT_LT(distance(result, {r[5], r[6], r[7]}), 0.001)
            << "convention " << convention << " at " << r[2];
        // The stored target of the forward call goes straight back in, so this line has to come
        // before the next forward call.
        EXPECT_LT(distance(op->reverse(op->target).coordinate, input), 0.001) << "and back";
    }
}

TEST(TimeDependentHelmert, RatesAtTheEpochAgreeWithProj)
{
    const auto rows = reference_rows(3);
    ASSERT_EQ(rows.size(), 16u);
    // Values at the reference epoch 2010.0 and their change per year. At epoch 2015.0, for
    // example, the x translation would be 0.0254 + 5 * 0.0021 = 0.0359 m.
    const helmert_rates reference{{0.0254, -0.0042, 0.0131}, {0.00045, -0.0012, 0.00031}, 1.28};
    const helmert_rates rates{{0.0021, 0.0011, -0.0013}, {0.00012, -0.00005, 0.0002}, 0.11};
    const method_units units{unit_of_measure_meter(), unit_of_measure_arcsecond(),
                             unit_of_measure_part_per_million()};
    for (const auto& r : rows)
    {
        // The evaluation epoch comes from column 1 of the row, so a new definition is built for
        // each row.
        transformation_matrix_epoch helmert(epoch_mode::at_given_epoch, 2010.0, r[1], reference, rates, units,
                                            rotation_convention::position_vector, matrix_form::helmert_ra);
        EXPECT_EQ(helmert.evaluation_epoch, r[1]);
        const point3 result = helmert.create_transform()->apply({r[2], r[3], r[4]});
        // The limit is 0.1 mm, ten times tighter than in the tests above; points are geocentric
        // throughout, with no datum step involved.
        EXPECT_LT(distance(result, {r[5], r[6], r[7]}), 0.0001) << "epoch " << r[1] << " at " << r[2];
    }
}

TEST(HelmertTransformation, MethodsByVariantAndConvention)
{
    struct row
    {
        int32_t variant;
        int32_t convention;
        int32_t code;
        const char* name;
    };
    // For variants 2 and 3 the convention picks the code, for example 1033 or 1032 for variant 2.
    // The row for 9281 passes convention 1 and still expects Coordinate Frame, so that variant
    // ignores the convention. An unknown variant gives code -1 and a name in words, not an
    // exception.
    const row rows[] = {
        {0, 0, 0, "Identity"},
        {1, 0, 1031, "Geocentric Translations"},
        {2, 1, 1033, "Position Vector"},
        {2, 0, 1032, "Coordinate Frame"},
        {3, 1, 1061, "Molodensky-Badekas Position Vector"},
        {3, 0, 1034, "Molodensky-Badekas Coordinate Frame"},
        {9281, 1, 1032, "Coordinate Frame"},
        {5, 0, -1, "unknown transformation"},
    };
    for (const row& r : rows)
    {
        // The parameters stay at their defaults, so the method is shown to follow from variant and
        // convention alone.
        transformation_matrix helmert;
        helmert.set_variant(r.variant, false);
        helmert.convention = r.convention;
        EXPECT_EQ(helmert.method_code(), r.code) << "variant " << r.variant;
        EXPECT_EQ(helmert.method_name(), r.name) << "variant " << r.variant;
        EXPECT_EQ(helmert.method_authority().code, r.code) << "variant " << r.variant;
    }
}

TEST(HelmertTransformation, IdentityAndTranslationOnly)
{
    // A default definition has no effect but does have units, so values assigned to it later
    // already have a meaning.
    const transformation_matrix none;
    EXPECT_TRUE(none.is_identity());
    // The definition builds the identity class itself, not a matrix that happens to change
    // nothing.
    EXPECT_NE(dynamic_cast<identity*>(none.create_transform().get()), nullptr);
    EXPECT_EQ(none.length_unit.name, unit_of_measure_meter().name);
    EXPECT_EQ(none.angle_unit.name, unit_of_measure_arcsecond().name);
    EXPECT_EQ(none.scale_unit.name, unit_of_measure_part_per_million().name);

    // One component other than zero is enough to end the identity; the y coordinate becomes 2 +
    // 0.5 = 2.5.
    const transformation_matrix shift({0, 0.5, 0}, unit_of_measure_meter());
    EXPECT_FALSE(shift.is_identity());
    EXPECT_EQ(shift.variant(), 1);
    EXPECT_EQ(shift.create_transform()->apply({1, 2, 3}), (point3{1, 2.5, 3}));
}

TEST(HelmertTransformation, NegativeAngleUnitMeansPositionVector)
{
    // A negative factor expresses the opposite sense of rotation. The constructor moves that sign
    // into the convention: the factor turns positive, coordinate frame becomes position vector,
    // and the rotation values stay. Keeping the negative factor as well would count the sign
    // twice.
    unit_of_measure negative_arc_second = unit_of_measure_arcsecond();
    negative_arc_second.factor = -4.84813681109536e-06;
    const transformation_matrix helmert({1, 2, 3}, {0.1, 0.2, 0.3}, 1.0, unit_of_measure_meter(),
                                        negative_arc_second, unit_of_measure_part_per_million(),
                                        rotation_convention::coordinate_frame, matrix_form::affine_zyx);
    EXPECT_EQ(helmert.convention, rotation_convention::position_vector);
    EXPECT_EQ(helmert.angle_unit.factor, 4.84813681109536e-06);
    EXPECT_EQ(helmert.rotation, (point3{0.1, 0.2, 0.3}));
    EXPECT_EQ(helmert.method_code(), 1033);
}

TEST(HelmertTransformation, UnitChangesKeepThePhysicalValues)
{
    transformation_matrix helmert({1.5, 0, 0}, unit_of_measure_meter());
    // The fixed heights are lengths too and have to follow the length unit together with the
    // translation: 1.5 m becomes 1500 mm and 43 m becomes 43000 mm.
    helmert.set_fixed_heights(43, 0);
    helmert.set_length_unit(unit_of_measure_millimeter());
    EXPECT_DOUBLE_EQ(helmert.translation[0], 1500);
    EXPECT_DOUBLE_EQ(helmert.source_height, 43000);
    double source_height = 0;
    double target_height = 0;
    // The heights are returned in the unit asked for, not the stored one, so 43000 mm comes back
    // as 43.
    EXPECT_TRUE(helmert.fixed_heights(source_height, target_height, unit_of_measure_meter()));
    EXPECT_DOUBLE_EQ(source_height, 43);

    transformation_matrix same({1.5, 0, 0}, unit_of_measure_meter());
    // A different name with the same factor must not rescale, so the value is compared exactly.
    same.set_length_unit("my metre", 1.0);
    EXPECT_EQ(same.translation[0], 1.5) << "an equivalent unit changes nothing";

    // Chosen for easy checking: 3600 arc seconds are 1 degree, and 7 parts per million are 7e-6 in
    // plain units.
    transformation_matrix angles({0, 0, 0}, {3600, 0, 0}, 7, unit_of_measure_meter(),
                                 unit_of_measure_arcsecond(), unit_of_measure_part_per_million(), 0, 0);
    angles.set_angle_unit(unit_of_measure_degree());
    EXPECT_NEAR(angles.rotation[0], 1.0, 1e-12);
    angles.set_scale_unit(unit_of_measure_unity());
    EXPECT_NEAR(angles.scale_difference, 7e-6, 1e-18);
}

TEST(HelmertTransformation, ReversedParameters)
{
    const unit_of_measure m = unit_of_measure_meter();
    const unit_of_measure arc = unit_of_measure_arcsecond();
    const unit_of_measure ppm = unit_of_measure_part_per_million();

    transformation_matrix shift({100, 0, 0}, m);
    shift.reverse();
    EXPECT_EQ(shift.translation, (point3{-100, 0, 0}));

    // A rotation about (1, 2, 3) followed by a shift of 10 in x leaves that centre at (11, 2, 3).
    // The reverse has to turn about the moved centre, so reversing changes the evaluation point as
    // well as the translation's sign.
    transformation_matrix centred({10, 0, 0}, {0, 0, 0}, {1, 2, 3}, 0, m, arc, ppm, 0,
                                  matrix_form::affine_zyx);
    centred.reverse();
    EXPECT_EQ(centred.evaluation_point, (point3{11, 2, 3}));
    EXPECT_EQ(centred.translation, (point3{-10, 0, 0}));

    // The scale is inverted as a factor, not negated: 1 + 0.5 = 1.5 has the inverse 2/3, which is
    // a difference of -1/3, not -0.5.
    transformation_matrix scaled({0, 0, 0}, {0, 0, 0}, 0.5, m, arc, unit_of_measure_unity(), 0,
                                 matrix_form::affine_zyx);
    scaled.reverse();
    EXPECT_DOUBLE_EQ(scaled.scale_difference, -1.0 / 3.0);

    // This form starts without an evaluation point and gains one. Undoing T + M x gives the
    // inverse matrix applied to x - T, which is a rotation about T followed by a shift of -T.
    transformation_matrix one_matrix({10, 0, 0}, {0.1, 0, 0}, 1.0, m, arc, ppm, 0, matrix_form::variant_rc);
    one_matrix.reverse();
    EXPECT_EQ(one_matrix.evaluation_point, (point3{10, 0, 0})) << "evaluated about the old translation";
    EXPECT_EQ(one_matrix.translation, (point3{-10, 0, 0}));

    transformation_matrix heights;
    // Fixed heights belong to the two sides, so reversing swaps them and leaves their signs alone.
    heights.set_fixed_heights(0, 43);
    heights.reverse();
    EXPECT_EQ(heights.source_height, 43);
    EXPECT_EQ(heights.target_height, 0);

    // A reversed seven-parameter transformation undoes the forward one up to the second-order terms of its
    // rotations (negated angles are not quite the transposed matrix): 0.2 mm here.
    const auto forward = seven_parameter_set(2);
    // The set is built a second time because reverse works in place and the forward definition is
    // still needed.
    auto backward = seven_parameter_set(2);
    backward->reverse();
    const point3 p{3909833.018, -147097.1376, 5020322.478};
    // Rotations of about 0.9 arc seconds are some 4.4e-6 radians. The product of two is about
    // 2e-11, which over 6.4e6 m leaves a tenth of a millimetre or so, well inside the limit of 1
    // mm.
    EXPECT_LT(distance(backward->create_transform()->apply(forward->create_transform()->apply(p)), p), 1e-3);
}

TEST(HelmertTransformation, ResetKeepsTheEvaluationPoint)
{
    // The last two arguments are the convention, 1, and the form, 2; both are looked for again
    // after the reset.
    transformation_matrix helmert({1, 1, 1}, {1, 1, 1}, {1, 2, 3}, 1, unit_of_measure_meter(),
                                  unit_of_measure_arcsecond(), unit_of_measure_part_per_million(), 1, 2);
    helmert.set_fixed_heights(1, 2);
    // Resetting clears the parameters, the variant and the fixed heights, but not the centre,
    // convention or form. Code that refills the definition afterwards still has the old evaluation
    // point in it.
    helmert.reset_parameters();
    EXPECT_EQ(helmert.variant(), 0);
    EXPECT_TRUE(helmert.is_identity());
    EXPECT_FALSE(helmert.has_fixed_heights);
    EXPECT_EQ(helmert.evaluation_point, (point3{1, 2, 3}));
    EXPECT_EQ(helmert.convention, 1);
    EXPECT_EQ(helmert.form, 2);
}

TEST(HelmertTransformation, SingularScaleFailsToBuildItsOperation)
{
    // The scale difference is given in plain units, so the factor is 1 + (-1) = 0 and the matrix
    // collapses. The same -1.0 in parts per million would leave a factor just below 1.
    const transformation_matrix collapsed({0, 0, 0}, {0, 0, 0}, -1.0, unit_of_measure_meter(),
                                          unit_of_measure_arcsecond(), unit_of_measure_unity(), 0, 0);
    try
    {
        // The error is expected when the operation is created, not at its first use. FAIL is
        // reached only if nothing was thrown.
        collapsed.create_operation();
        FAIL() << "a scale factor of 0 has no inverse";
    }
    catch (const geo_error& e)
    {
        // The message is compared in full, so rewording it in the library breaks this test.
        EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
    }
}

// The heights at which the Bessel 1841 datums' national transformations were fitted: 0 m on the Bessel side,
// 43 m on the other; kept as the definitions of those datums expect them.
TEST(FixedHeightCoordinateFrame, BesselSideAtZeroOtherSideAt43Metres)
{
    const geodetic_datum amersfoort("Amersfoort", datum_ellipsoid_bessel_1841(), datum_meridian_greenwich());
    const geodetic_datum etrs("ETRS89", datum_ellipsoid_grs_1980(), datum_meridian_greenwich());
    const auto helmert = seven_parameter_set(2);

    // The datums' ellipsoids decide which side gets which height; the parameters are the same in
    // each call of this test.
    const auto from_bessel = make_fixed_height_coordinate_frame(helmert.get(), &amersfoort, &etrs);
    // Asserted because the pointer is dereferenced from here on.
    ASSERT_NE(from_bessel, nullptr);
    EXPECT_EQ(from_bessel->variant(), fixed_height_coordinate_frame_variant);
    EXPECT_EQ(from_bessel->method_code(), 1032);
    EXPECT_EQ(from_bessel->source_ellipsoid(), datum_ellipsoid_bessel_1841());
    // Both start at -1, a value neither side can get here, so an output left unwritten would show.
    double source_height = -1;
    double target_height = -1;
    EXPECT_TRUE(from_bessel->fixed_heights(source_height, target_height));
    EXPECT_EQ(source_height, 0);
    EXPECT_EQ(target_height, 43);

    // The same parameters with the datums swapped: the heights follow the Bessel side, which is
    // now the target.
    const auto to_bessel = make_fixed_height_coordinate_frame(helmert.get(), &etrs, &amersfoort);
    to_bessel->fixed_heights(source_height, target_height);
    EXPECT_EQ(source_height, 43);
    EXPECT_EQ(target_height, 0);

    // With no Bessel datum on either side the variant is still the fixed-height one, but no
    // heights are set. A null datum gives a null result, not an exception.
    const auto neither = make_fixed_height_coordinate_frame(helmert.get(), &etrs, &etrs);
    EXPECT_EQ(neither->variant(), fixed_height_coordinate_frame_variant);
    EXPECT_FALSE(neither->has_fixed_heights);
    EXPECT_EQ(make_fixed_height_coordinate_frame(helmert.get(), nullptr, &etrs), nullptr);
}

TEST(FixedHeightCoordinateFrame, CarriesThePointsOwnHeightAcross)
{
    datum_pair pair("Amersfoort", datum_ellipsoid_bessel_1841(), "ETRS89", datum_ellipsoid_grs_1980());
    const auto helmert = seven_parameter_set(2);
    // build takes the definition over, so it gets a clone; helmert itself is still needed to make
    // the fixed-height form.
    operation* plain = pair.build(helmert->clone().release());
    const auto fixed = make_fixed_height_coordinate_frame(helmert.get(), &pair.source, &pair.target);
    // The fixed-height form gets a pair of its own on the same two datums, so the two operations
    // can be compared without sharing stored positions.
    datum_pair fixed_pair("Amersfoort", datum_ellipsoid_bessel_1841(), "ETRS89", datum_ellipsoid_grs_1980());
    operation* fixed_step = fixed_pair.build(fixed->clone().release());

    // Height 0 is the fixed height on the Bessel side, where both forms have to agree.
    const point3 ground{5.387 * radians_per_degree, 52.156 * radians_per_degree, 0.0};
    const point3 plain_result = pair.forward(*plain, ground);
    EXPECT_LT(ground_distance(fixed_pair.forward(*fixed_step, ground), plain_result), 1e-6)
        << "at the fixed source height the plain transformation";

    // The fixed-height form transforms the point at height 0 and adds the remaining 100 m
    // unchanged, so the expected result is the plain one at ground level raised by exactly 100.
    point3 higher = ground;
    higher[2] += 100;
    point3 expected = plain_result;
    expected[2] += 100;
    EXPECT_LT(ground_distance(fixed_pair.forward(*fixed_step, higher), expected), 1e-6)
        << "100 m higher gives a result 100 m higher";
    // In the plain form the scale acts on the height too: -3.52 parts per million of 100 m is
    // about 0.35 mm, above the limit of 0.1 mm.
    EXPECT_GT(ground_distance(pair.forward(*plain, higher), expected), 1e-4)
        << "which the plain transformation does not";

    // In reverse the reference height is 43 m. A point at 143 m therefore carries 143 - 43 = 100 m
    // across to the other side.
    const point3 target_ground{5.386 * radians_per_degree, 52.155 * radians_per_degree, 43.0};
    const point3 plain_back = pair.reverse(*plain, target_ground);
    point3 target_higher = target_ground;
    target_higher[2] += 100;
    point3 expected_back = plain_back;
    expected_back[2] += 100;
    EXPECT_LT(ground_distance(fixed_pair.reverse(*fixed_step, target_ground), plain_back), 1e-6)
        << "in reverse at the fixed target height the plain reverse";
    EXPECT_LT(ground_distance(fixed_pair.reverse(*fixed_step, target_higher), expected_back), 1e-6);
}

TEST(FixedHeightCoordinateFrame, WithoutItsDatumsTheMatrixOperationTransformsPlainly)
{
    const auto helmert = seven_parameter_set(2);
    auto fixed = std::make_unique<transformation_matrix>(*helmert);
    fixed->set_fixed_heights(0, 43);
    // The operation is created directly from the definition and not by a datum pair. Heights above
    // an ellipsoid need the datums' ellipsoids, so here the fixed heights have no effect and the
    // bare matrix result is expected.
    const auto lonely = fixed->create_operation();
    lonely->set_indices(0, 1, false);
    const point3 p{3909833.018, -147097.1376, 5020322.478};
    const point3 result =
        lonely->forward(position_item({}, 0, coordinate_type::geocentric_metres, p)).coordinate;
    EXPECT_LT(distance(result, helmert->create_transform()->apply(p)), 1e-6);
}

TEST(TransformationMatrixOperation, ProtocolAndTransformChanges)
{
    const auto helmert = seven_parameter_set(1);
    transformation_matrix_operation op(*helmert);
    const position_item input({}, coordinate_type::geocentric_metres,
                              {3909833.018, -147097.1376, 5020322.478});
    // The result is copied out, so it can still be compared after the transform has been replaced.
    const point3 first = op.forward(input).coordinate;
    op.forward(input);
    EXPECT_EQ(op.reused_results, 1u);
    EXPECT_LT(distance(op.reverse(op.target).coordinate, input.coordinate), 1e-6);

    // The operation takes over the new transform and has to drop the stored result; otherwise the
    // repeated input would be answered with the old one.
    op.set_transform(std::make_unique<affine>(make_translation(1, 0, 0)));
    EXPECT_NE(op.forward(input).coordinate, first) << "a new transform computes anew";

    // A null transform is accepted here, and the exception comes only when a point is sent
    // through.
    op.set_transform(nullptr);
    EXPECT_THROW(op.forward(input), invalid_transformation);
    EXPECT_THROW(op.reverse(input), invalid_transformation);

    const position_item geographic({}, coordinate_type::geographic_radians, {0.1, 0.8, 0});
    // A new operation is needed, because op has lost its transform and would throw before showing
    // how it treats the input type.
    transformation_matrix_operation again(*helmert);
    EXPECT_TRUE(again.forward(geographic).validity & validity::rejected) << "geographic input is not its own";
}

TEST(TransformationMatrixOperation, ConvertCarriesTheGivenGeographicPosition)
{
    datum_pair pair("ED50", datum_ellipsoid_international_1924(), "WGS 84", datum_ellipsoid_wgs_84());
    operation* helmert = pair.build(seven_parameter_set(1).release());
    // Two clearly different points, so a result taken from the wrong one cannot pass the 1e-6
    // limit.
    const point3 a{0.1, 0.9, 0};
    const point3 b{0.2, 0.7, 50};
    // This leaves point a stored in the source datum's operation. The conversion of b has to pass
    // through that same operation and must not pick up what it holds.
    pair.source_step->forward(position_item("ED50", 0, coordinate_type::geographic_radians, a));
    const position_item converted =
        helmert->convert(position_item("ED50", 0, coordinate_type::geographic_radians, b));
    // Computed after the conversion on purpose: pair.forward sends b through the same datum step,
    // and doing so earlier would replace the stored a that the test depends on.
    const point3 expected = pair.forward(*helmert, b);
    // The converted position is geocentric on the target datum, so the target step turns it back
    // to geographic for the comparison.
    EXPECT_LT(ground_distance(pair.target_step->reverse(converted).coordinate, expected), 1e-6)
        << "the position given, not the one the datum operation held";
}

// A stand-in map projection: longitude and latitude scaled to metres on the sphere.
affine sphere_projection(double radius)
{
    // The height factor is 1, so heights pass unchanged; x is radius times longitude and y is
    // radius times latitude.
    return affine(make_axis_scale(radius, radius, 1.0));
}

TEST(ProjectionOperation, ProjectsCorrectsAndUndoesTheCorrectionFirst)
{
    const affine projection = sphere_projection(6371000.0);
    const fixed_shift_operation correction({10, -20, 0}, "grid", 0);
    // Forward projects first and corrects afterwards: 0.01 * 6371000 = 63710, then + 10; 0.02 *
    // 6371000 = 127420, then - 20.
    projection_operation op(&projection, &correction);
    op.set_index(0);
    const position_item input({}, 0, coordinate_type::geographic_radians, {0.01, 0.02, 5});
    const position_item& result = op.forward(input);
    EXPECT_NEAR(result.coordinate[0], 63710 + 10, 1e-6);
    EXPECT_NEAR(result.coordinate[1], 127420 - 20, 1e-6);
    const position_item projected({}, 0, coordinate_type::projected_metres, result.coordinate);
    // A second operation is used so that the reverse cannot be answered from the forward result
    // stored in the first.
    projection_operation again(&projection, &correction);
    again.set_index(0);
    // The correction has to come off before the projection is undone: (63720 - 10) / 6371000 =
    // 0.01. In the other order the 10 m would be subtracted from an angle in radians.
    const point3 back = again.reverse(projected).coordinate;
    EXPECT_NEAR(back[0], 0.01, 1e-12);
    EXPECT_NEAR(back[1], 0.02, 1e-12);

    EXPECT_TRUE(op.forward(position_item({}, 0, coordinate_type::geocentric_metres, {1, 2, 3})).validity &
                validity::rejected)
        << "a geocentric input goes through the input policy";
    // The call returns the next free number. Starting at 4, the second node is 7, which leaves 5
    // and 6 for the correction, and numbering goes on at 8.
    EXPECT_EQ(op.number_nodes(4), 8) << "the correction's nodes lie between the two";
    EXPECT_EQ(op.second_node, 7);
}

TEST(ProjectionOperation, HeldAndChangedProjections)
{
    // A radius of 1 returns the input unchanged and the radius of 2 below doubles it, so (1, 2) or
    // (2, 4) shows which projection ran.
    const affine first = sphere_projection(1.0);
    projection_operation op(&first);
    // Without a correction the operation takes just two numbers, 0 and 1.
    EXPECT_EQ(op.number_nodes(0), 2);
    const position_item input({}, coordinate_type::geographic_radians, {1, 2, 0});
    op.forward(input);
    const transform* held = op.projection();
    // Setting the pointer already held must not drop the stored result, which the reuse count
    // confirms after the repeated input.
    op.set_projection(held);
    EXPECT_EQ(op.projection(), held) << "the held projection changes nothing";
    op.forward(input);
    EXPECT_EQ(op.reused_results, 1u);

    const affine second = sphere_projection(2.0);
    op.set_projection(&second);
    EXPECT_EQ(op.forward(input).coordinate, (point3{2, 4, 0})) << "a new projection computes anew";

    // As with the matrix operation, null is accepted here and reported on the next use.
    op.set_projection(nullptr);
    EXPECT_THROW(op.forward(input), invalid_transformation);
}

TEST(TimeDependentHelmert, EpochsModesAndMethods)
{
    const method_units units{unit_of_measure_meter(), unit_of_measure_arcsecond(),
                             unit_of_measure_part_per_million()};
    // Serves both as reference values and as rates of zero, so in each case below one known number
    // stands out.
    const helmert_rates zero;
    helmert_rates tx_rate;
    tx_rate.translation = {0.001, 0, 0};

    // Ten years at 0.001 m a year give 0.01 m. The epoch passed in, 2020.0, is the one used for
    // the evaluation.
    const transformation_matrix_epoch drifting(epoch_mode::at_present_epoch, 2010.0, 2020.0, zero, tx_rate,
                                               units, rotation_convention::position_vector, 0);
    EXPECT_EQ(drifting.evaluation_epoch, 2020.0);
    EXPECT_NEAR(drifting.translation[0], 0.01, 1e-15);
    EXPECT_EQ(drifting.method_code(), 1053);
    EXPECT_EQ(drifting.own_method_name(), "Position Vector");
    EXPECT_TRUE(drifting.is_time_dependent());

    // In this mode the reference epoch 2005.0 replaces the given 2020.0. No time passes between
    // reference and evaluation, so the rate contributes 0.
    const transformation_matrix_epoch specific(epoch_mode::time_specific, 2005.0, 2020.0, zero, tx_rate,
                                               units, rotation_convention::coordinate_frame, 0);
    EXPECT_EQ(specific.given_epoch, 2005.0);
    EXPECT_EQ(specific.evaluation_epoch, 2005.0);
    EXPECT_EQ(specific.translation[0], 0.0) << "the rates are ignored in effect";
    EXPECT_EQ(specific.method_code(), 1066);

    const transformation_matrix_epoch present(epoch_mode::at_given_epoch, 2010.0, zero, units,
                                              rotation_convention::position_vector, 0);
    // The year is read once in the constructor and once more here. 1e-9 of a year is about 0.03
    // seconds, so the two readings have to lie that close together.
    EXPECT_NEAR(present.evaluation_epoch, CurrentDecimalYear(), 1e-9);
    EXPECT_EQ(present.method_code(), 1033) << "without a given epoch the plain Helmert code";

    // Without an epoch mode the evaluation epoch stays 0 and the method is the plain Helmert one
    // of the convention.
    const transformation_matrix_epoch none(epoch_mode::none, 2010.0, zero, units, 0, 0);
    EXPECT_EQ(none.evaluation_epoch, 0.0);
    EXPECT_EQ(none.method_code(), 1032);

    helmert_rates start;
    start.translation = {5, 0, 0};
    // A reference epoch of 0 means that there is none, so the rates are not applied. Counting
    // years from 0 would add about 2 m to the x translation of 5.
    const transformation_matrix_epoch no_reference(epoch_mode::at_present_epoch, 0.0, 0.0, start, tx_rate,
                                                   units, 0, 0);
    EXPECT_EQ(no_reference.evaluation_epoch, 0.0) << "no present year is fetched";
    EXPECT_EQ(no_reference.translation[0], 5.0);

    // The evaluation point stands between the reference values and the rates in this constructor,
    // and giving one sets variant 3.
    const transformation_matrix_epoch centred(epoch_mode::at_present_epoch, 2010.0, 2011.0, zero, {1, 2, 3},
                                              tx_rate, units, 1, 0);
    EXPECT_EQ(centred.variant(), 3);
    EXPECT_EQ(centred.method_code(), 0) << "a time-dependent Molodensky-Badekas has no code of its own";
}

TEST(TimeDependentHelmert, UnitsReversalAndReset)
{
    const method_units units{unit_of_measure_meter(), unit_of_measure_arcsecond(),
                             unit_of_measure_part_per_million()};
    helmert_rates start;
    start.translation = {0.5, 0, 0};
    helmert_rates rates;
    rates.translation = {0.001, 0, 0};
    rates.rotation = {0.01, 0, 0};

    // Two years after the reference epoch the x translation is 0.5 + 2 * 0.001 = 0.502 m, the
    // starting point for the figures below.
    transformation_matrix_epoch helmert(epoch_mode::at_given_epoch, 2010.0, 2012.0, start, rates, units, 1,
                                        0);
    // Reference values, rates and the evaluated translation are all converted: 500 mm, 1 mm a year
    // and 502 mm. Converting only some of them would mix units at the next evaluation.
    helmert.set_length_unit(unit_of_measure_millimeter());
    EXPECT_DOUBLE_EQ(helmert.reference_values.translation[0], 500);
    EXPECT_DOUBLE_EQ(helmert.rates.translation[0], 1);
    EXPECT_DOUBLE_EQ(helmert.translation[0], 502);

    // A second definition, still in metres, because the first one now holds millimetres.
    transformation_matrix_epoch reversed(epoch_mode::at_given_epoch, 2010.0, 2012.0, start, rates, units, 1,
                                         0);
    // Both the reference values and the rates change sign while the epochs stay, so the evaluated
    // value is -0.5 + 2 * (-0.001) = -0.502.
    reversed.reverse();
    EXPECT_EQ(reversed.rates.translation[0], -0.001);
    EXPECT_EQ(reversed.reference_values.translation[0], -0.5);
    EXPECT_NEAR(reversed.translation[0], -0.502, 1e-12);

    // The reset clears the rates but keeps the mode and the evaluation epoch, so a refilled
    // definition is still evaluated for 2012.0.
    reversed.reset_parameters();
    EXPECT_EQ(reversed.rates.rotation[0], 0.0);
    EXPECT_EQ(reversed.mode, epoch_mode::at_given_epoch);
    EXPECT_EQ(reversed.evaluation_epoch, 2012.0);

    // Cloning has to keep the derived type; a clone of the base type would have no rates or
    // epochs.
    const auto copy = helmert.clone();
    EXPECT_NE(dynamic_cast<transformation_matrix_epoch*>(copy.get()), nullptr);
}
} // namespace
