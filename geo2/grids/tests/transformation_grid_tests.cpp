// Grid transformations: the definition's variants, factories and setters, and its operation between two
// datums on Debian's proj-data NTv2 grid for Germany, against PROJ's cct hgridshift, with and without a
// Helmert companion for heights and for points off the grid.
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/grids/transformations/transformation_grid_operation.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/tests/TransformationFixtures.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include "testsupport/Cct.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vek::geo2
{
namespace
{
// Read by the skip check, the data roots and the cct command line alike, so both implementations
// work from the same grid file.
const std::filesystem::path transformation_proj_data = "/usr/share/proj";
constexpr double transformation_degree = fixtures::radians_per_degree;

// Built from three shifts in metres alone. It serves both as a full transformation of its own and
// as the companion of a grid.
transformation_matrix dhdn_translations()
{
    return transformation_matrix({598.1, 73.7, 418.2}, unit_of_measure_meter());
}

// DHDN on Bessel 1841 and ETRS89 on GRS 1980 with the given transformation between them.
struct german_road
{
    // Callers pass a released or freshly allocated pointer and keep none themselves, so a
    // transformation given here must not be handed to a second road.
    explicit german_road(transformation* given)
        : pair("DHDN", datum_ellipsoid_bessel_1841(), "ETRS89", datum_ellipsoid_grs_1980())
    {
        step = pair.build(given);
    }

    // Members are constructed in declaration order, so the roots stand before the pair builds its
    // step and go only after the pair is destroyed. Keep this member first.
    grid_tests::data_roots roots{{transformation_proj_data}};
    fixtures::datum_pair pair;
    // Comes from pair.build and is not deleted here; use it only while the pair lives.
    operation* step;
};

class beta2007 : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so a machine without the grid
        // reports skipped tests instead of failures.
        if (!std::filesystem::exists(transformation_proj_data / "BETA2007.gsb"))
            GTEST_SKIP() << "proj-data is not installed";
    }
};

TEST_F(beta2007, ntv2_transformation_agrees_with_hgridshift_both_ways)
{
    // The name goes in without its extension; the factory adds .gsb.
    german_road road(make_ntv2_transformation("BETA2007").release());
    // Longitude, latitude in degrees and height in metres, the order cct takes them in.
    const std::vector<point3> points{{6.1, 50.8, 100.0},   {13.4, 52.5, 100.0}, {11.58, 48.14, 100.0},
                                     {9.99, 53.55, 100.0}, {7.6, 47.6, 100.0},  {14.9, 51.1, 100.0}};
    const std::string grid =
        "+proj=hgridshift +grids=" + (transformation_proj_data / "BETA2007.gsb").string();
    // Both directions start from the same points instead of reversing the forward result, so
    // errors that cancel in a round trip still show against PROJ.
    for (bool inverse : {false, true})
    {
        const auto reference = TestSupport::RunCct(grid, points, {.inverse = inverse});
        // Stops the test before the loop indexes past the end of a short cct answer.
        ASSERT_EQ(reference.size(), points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
        {
            // The operation works in radians while cct works in degrees, so the angles are
            // converted here and divided back before comparing.
            const point3 p{points[k][0] * transformation_degree, points[k][1] * transformation_degree,
                           points[k][2]};
            const point3 got = inverse ? road.pair.reverse(*road.step, p) : road.pair.forward(*road.step, p);
            const std::string label = (inverse ? "reverse " : "forward ") + std::to_string(k);
            // 1e-9 degrees is about 0.1 mm on the ground.
            EXPECT_NEAR(got[0] / transformation_degree, reference[k][0], 1e-9) << label;
            EXPECT_NEAR(got[1] / transformation_degree, reference[k][1], 1e-9) << label;
            // The expected height is the input's own: a grid without a companion shifts only
            // longitude and latitude.
            EXPECT_NEAR(got[2], 100.0, 1e-6) << label;
        }
    }
}

// Runs one point on the grid and one off it through three roads: grid alone, Helmert alone, and
// both. The single-method results are the yardsticks for the combined one.
TEST_F(beta2007, the_companion_gives_heights_on_the_grid_and_stands_in_off_it)
{
    const transformation_matrix helmert = dhdn_translations();
    german_road grid_only(make_ntv2_transformation("BETA2007").release());
    // A separate heap copy goes to this road, because the local matrix is still needed as the
    // companion below.
    german_road helmert_only(new transformation_matrix(helmert));
    auto with_helmert = make_ntv2_transformation("BETA2007");
    // Set before the release, while the pointer is still at hand.
    with_helmert->set_companion(&helmert);
    german_road both(with_helmert.release());

    const point3 on_grid{10.0 * transformation_degree, 51.0 * transformation_degree, 100.0};
    const point3 grid_result = grid_only.pair.forward(*grid_only.step, on_grid);
    const point3 helmert_result = helmert_only.pair.forward(*helmert_only.step, on_grid);
    const point3 combined = both.pair.forward(*both.step, on_grid);
    EXPECT_NEAR(combined[0], grid_result[0], 1e-12) << "the grid moves the point";
    EXPECT_NEAR(combined[1], grid_result[1], 1e-12);
    EXPECT_NEAR(combined[2], helmert_result[2], 1e-4) << "the companion gives the height";
    // Guards the check above: had the Helmert left the height near 100, a missing companion would
    // pass unnoticed.
    EXPECT_GT(std::fabs(helmert_result[2] - 100.0), 0.1) << "a height the grid alone would not give";

    // Longitude 30, latitude 10 is far outside Germany, so the grid has no shift for it.
    const point3 off_grid{30.0 * transformation_degree, 10.0 * transformation_degree, 50.0};
    const point3 stand_in = both.pair.forward(*both.step, off_grid);
    // The step's target holds the latest conversion, so this must be read before the step is used
    // again.
    EXPECT_EQ(both.step->target.validity & validity::invalid_marks, 0);
    EXPECT_LT(fixtures::ground_distance(stand_in, helmert_only.pair.forward(*helmert_only.step, off_grid)),
              1e-4);
    const point3 back = both.pair.reverse(*both.step, stand_in);
    EXPECT_LT(fixtures::ground_distance(back, off_grid), 1e-4) << "the companion's reverse off the grid";

    // The returned point is dropped; what counts is the mark this call leaves in the step's
    // target.
    grid_only.pair.forward(*grid_only.step, off_grid);
    EXPECT_NE(grid_only.step->target.validity & validity::grid_failed, 0)
        << "no companion: the point stays marked";
}

TEST_F(beta2007, a_grid_name_that_climbs_out_of_the_data_folders_is_not_read)
{
    const TestSupport::TempFolder outside;
    std::filesystem::copy_file(transformation_proj_data / "BETA2007.gsb", outside.path() / "BETA2007.gsb");
    // Three steps up lead from /usr/share/proj to the root, and the absolute path of the temporary
    // folder then leads down to the copied file. Joined to the data folder, the name would
    // therefore reach a real grid.
    const std::string climbing =
        "../../.." + std::filesystem::absolute(outside.path()).string() + "/BETA2007";
    // From the root the climbing name also reaches the file as given: only the data folders may answer.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path("/");
    german_road road(make_ntv2_transformation(climbing).release());
    // The companion test converts this same position with the grid, so a failure mark here comes
    // from the grid not being read, not from the position.
    road.pair.forward(*road.step, {10.0 * transformation_degree, 51.0 * transformation_degree, 100.0});
    // The working folder belongs to the whole process, so it is put back before the check and
    // later tests see it unchanged.
    std::filesystem::current_path(working);
    EXPECT_NE(road.step->target.validity & validity::grid_failed, 0);
}

TEST(transformation_grid, variants_report_their_method)
{
    // Several variants share one method code: 3 and 9282 both report 9615. The last row is a
    // variant without a method, which reports -1 but is still of the grid shift kind.
    const struct
    {
        int32_t variant;
        int32_t code;
        const char* name;
    } rows[] = {{1, 9613, "NADCON"},
                {2, 9613, "NADCON"},
                {3, 9615, "NTv2"},
                {9282, 9615, "NTv2"},
                {7952, 9633, "OSTN"},
                {7953, 9633, "OSTN"},
                {0, -1, "unknown transformation"}};
    for (const auto& row : rows)
    {
        const transformation_grid grid(row.variant);
        EXPECT_EQ(grid.method_code(), row.code) << row.variant;
        EXPECT_EQ(grid.own_method_name(), row.name) << row.variant;
        EXPECT_EQ(grid.transformation_kind(), transformation_kind_code::grid_shift);
    }
}

TEST(transformation_grid, factories_name_their_files_and_need_a_name)
{
    EXPECT_EQ(make_ntv2_transformation(""), nullptr);
    EXPECT_EQ(make_nadcon_transformation(""), nullptr);
    EXPECT_EQ(make_ostn15_transformation(nullptr), nullptr);

    const auto ntv2 = make_ntv2_transformation("BETA2007");
    EXPECT_EQ(ntv2->shift()->first_file, "BETA2007.gsb");
    // An extension already present is recognised in any case and the name kept as written, so no
    // second .gsb is added.
    EXPECT_EQ(make_ntv2_transformation("beta2007.GSB")->shift()->first_file, "beta2007.GSB");
    EXPECT_EQ(ntv2->coordinate_type(), 0x212);
    EXPECT_EQ(ntv2->operation_type(), operation_kind::transformation_grid);
    EXPECT_FALSE(ntv2->is_identity());
    EXPECT_EQ(ntv2->create_transform(), nullptr) << "the grid exists only as an operation";

    const auto nadcon = make_nadcon_transformation("wohpgn");
    // The variant follows from the name: wohpgn gives the HPGN variant, conus the plain one.
    // Either way one name stands for a pair of files, .los and .las.
    EXPECT_EQ(nadcon->variant(), grid_variant::nadcon_hpgn);
    EXPECT_EQ(nadcon->shift()->first_file, "wohpgn.los");
    EXPECT_EQ(nadcon->shift()->second_file, "wohpgn.las");
    EXPECT_EQ(make_nadcon_transformation("conus")->variant(), grid_variant::nadcon);

    const transformation_matrix helmert = dhdn_translations();
    const geodetic_datum rd("Amersfoort", datum_ellipsoid_bessel_1841(), datum_meridian_greenwich());
    const geodetic_datum etrs("ETRS89", datum_ellipsoid_grs_1980(), datum_meridian_greenwich());
    // Unlike the NTv2 and NADCON factories, this one accepts an empty name and falls back to its
    // default file.
    const auto dutch = make_rd_transformation("", &helmert, &rd, &etrs);
    EXPECT_EQ(dutch->variant(), grid_variant::rdnaptrans);
    EXPECT_EQ(dutch->shift()->first_file, "rdtrans2018.gsb");
    ASSERT_NE(dutch->companion(), nullptr);
    EXPECT_EQ(dutch->companion()->variant(), fixed_height_coordinate_frame_variant);
}

TEST(transformation_grid, ostn_works_on_the_projection_of_each_ellipsoid)
{
    const transverse_mercator national_grid;
    // Only one projection is passed in; the factory derives two from it, the source on GRS 1980
    // and the target on Airy 1830.
    const auto ostn = make_ostn15_transformation(&national_grid);
    ASSERT_NE(ostn, nullptr);
    EXPECT_EQ(ostn->coordinate_type(), 0x1014);
    EXPECT_EQ(ostn->shift()->first_file, "OSTN15E.BIN");
    EXPECT_EQ(ostn->source_projection()->shape.name, datum_ellipsoid_grs_1980().name);
    EXPECT_EQ(ostn->target_projection()->shape.name, datum_ellipsoid_airy_1830().name);
    const auto built = ostn->create_operation();
    auto* grid_step = dynamic_cast<transformation_grid_operation*>(built.get());
    ASSERT_NE(grid_step, nullptr);
    EXPECT_EQ(grid_step->number_nodes(0), 8) << "two projections, the shift and this operation's two nodes";

    const shift_ostn02 shift_value;
    const transformation_grid no_projections(grid_variant::ostn02, &shift_value, nullptr);
    EXPECT_EQ(no_projections.create_operation(), nullptr) << "a projected shift needs both projections";
}

TEST(transformation_grid, copies_hold_their_own_parts_and_no_identity_companion)
{
    const transformation_matrix helmert = dhdn_translations();
    auto grid = make_ntv2_transformation("BETA2007");
    grid->set_companion(&helmert);
    const transformation_grid copy(*grid);
    ASSERT_NE(copy.shift(), nullptr);
    // Different pointers but the same grid: the copy owns a shift of its own, as it does its
    // companion.
    EXPECT_NE(copy.shift(), grid->shift());
    EXPECT_TRUE(copy.shift()->is_same_grid(*grid->shift()));
    ASSERT_NE(copy.companion(), nullptr);
    EXPECT_NE(copy.companion(), grid->companion());

    // A default matrix is the identity. Setting it also removes the Helmert companion set earlier,
    // leaving null.
    const transformation_matrix identity_helmert;
    grid->set_companion(&identity_helmert);
    EXPECT_EQ(grid->companion(), nullptr);

    // A variant without a shift behaves the opposite way to a loaded one: it is an identity,
    // offers no operation, and does give a transform.
    const transformation_grid empty(grid_variant::ntv2);
    EXPECT_TRUE(empty.is_identity());
    EXPECT_EQ(empty.coordinate_type(), 0);
    EXPECT_EQ(empty.operation_type(), 0);
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_NE(empty.create_transform(), nullptr);
}

// With no shift the conversions throw instead of returning the input unchanged, while the coverage
// questions still answer, placing the position outside.
TEST(transformation_grid_operation, without_a_shift_nothing_converts)
{
    transformation_grid_operation step(nullptr, nullptr);
    const position_item input("", coordinate_type::geocentric_metres, {1, 2, 3});
    EXPECT_THROW(step.forward(input), invalid_transformation);
    EXPECT_THROW(step.reverse(input), invalid_transformation);
    EXPECT_TRUE(step.outside_coverage({0, 0, 0}, 0x112));
    EXPECT_FALSE(step.inside_coverage({0, 0, 0}, 0x112));
}
} // namespace
} // namespace Vek::geo2
