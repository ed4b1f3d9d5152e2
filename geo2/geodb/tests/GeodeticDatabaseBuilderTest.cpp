// The coordinate manager built from a project database file: the ED50 / UTM set-up converting as cs2cs
// does, the survey unit's recognition, datum tables whose numbers repeat, leave gaps or name a datum
// twice, with shifts that must still join the datums their numbers name, and the Helmert forms that the
// evaluation point and epoch records choose, the map projections by type, the local grids and the chart
// datum's vertical reference.
#include "GeodeticDatabaseFixtures.h"
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/geodb/builder/init.h"
#include "geo2/geodb/reader/vdb_parser.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::db;
using namespace Vek::geo2::db::fixtures;

// Neither this text nor the next has a +towgs84, so cs2cs only projects between them and applies
// no datum shift.
const std::string ed50_text = "+proj=longlat +ellps=intl +no_defs";
const std::string ed50_utm_text = "+proj=utm +zone=31 +ellps=intl +no_defs";
// The zero shift marks WGS 84 as the hub. Paired with the ED50 text below, which carries its own
// +towgs84, it makes cs2cs apply the datum shift as well as the projection.
const std::string wgs84_text = "+proj=longlat +ellps=WGS84 +towgs84=0,0,0 +no_defs";
const std::string ed50_utm_towgs84_text =
    std::string("+proj=utm +zone=31 +ellps=intl +towgs84=") + Vek::geo2::fixtures::ed50_towgs84 + " +no_defs";

// Longitude, latitude and height. Zone 31 runs from 0 to 6 degrees east, so the points lie on its
// central meridian at 3 degrees and to both sides of it.
const std::vector<point3> north_sea_points{
    {3.0, 52.0, 0.0}, {0.5, 55.25, 0.0}, {5.75, 61.5, 0.0}, {2.0, 50.1, 0.0}};

// Checks the set-up as read, without building operations: the shift must already be registered
// between the two datums at this stage.
TEST(GeodeticDatabaseBuilder, Ed50UtmSetUpHasItsDatumsUnitsAndProjection)
{
    const coordinate_manager manager = parsed("ed50_utm", false);
    ASSERT_EQ(manager.geodetic_datums().size(), 2u);
    EXPECT_EQ(manager.system_datum()->name, "ED50");
    EXPECT_NEAR(manager.system_datum()->ellipsoid.semi_major_axis, 6378388.0, 1e-6);
    EXPECT_EQ(manager.resolved_length_unit().alias, "m");
    // The factor is pi / 180, so the project's angular unit is the degree.
    EXPECT_DOUBLE_EQ(manager.resolved_angular_unit().factor, 0.017453292519943295);
    EXPECT_EQ(manager.component_name(component::projection, false), "UTM zone 31N");
    EXPECT_NE(manager.find_transformation("ED50", "WGS 84"), nullptr);
}

// A scale or false easting that cannot be used must cost the file its map projection only; the
// datum from the same file still has to be there.
TEST(GeodeticDatabaseBuilder, ProjectionParametersWithoutAValueLeaveNoMapProjection)
{
    for (const char* variant : {"scale_not_a_number", "false_easting_beyond_any_number"})
    {
        const coordinate_manager manager = parsed(variant, true);
        EXPECT_EQ(manager.projection.map(), nullptr) << variant;
        EXPECT_EQ(manager.system_datum()->name, "ED50") << variant;
    }
}

// Operations are built here because the points are really converted. The first route tests the
// projection alone, the second adds the shift from WGS 84 to ED50.
TEST(GeodeticDatabaseBuilder, BuiltManagerConvertsAsCs2csDoes)
{
    coordinate_manager manager = parsed("ed50_utm", true);
    struct route
    {
        const char* label;
        const char* source_datum;
        // These references are bound to the constants at the top of the file, which outlive the
        // table.
        const std::string& source_text;
        const std::string& target_text;
    };
    const route routes[] = {
        {"ED50 degrees to ED50 UTM", "ED50", ed50_text, ed50_utm_text},
        {"WGS 84 degrees to ED50 UTM", "WGS 84", wgs84_text, ed50_utm_towgs84_text},
    };
    for (const route& r : routes)
    {
        const auto expected = Vek::geo2::fixtures::cs2cs(r.source_text, r.target_text, north_sea_points);
        // Stops before the loop below could index past a short cs2cs answer.
        ASSERT_EQ(expected.size(), north_sea_points.size()) << r.label;
        const auto answers =
            Vek::geo2::fixtures::grid_answers(manager, north_sea_points, r.source_datum, "ED50");
        for (size_t i = 0; i < north_sea_points.size(); ++i)
        {
            EXPECT_NE(answers[i].status, 0) << r.label << ' ' << i;
            // The tolerance is in metres, so both coordinates must agree to a millimetre.
            EXPECT_NEAR(answers[i].grid[0], expected[i][0], 0.001) << r.label << ' ' << i;
            EXPECT_NEAR(answers[i].grid[1], expected[i][1], 0.001) << r.label << ' ' << i;
        }
    }
}

// The New Zealand grid is a fit for that country alone, so its case cannot use the North Sea
// points. These lie around its origin at 173 east, 41 south.
const std::vector<point3> new_zealand_points{
    {174.78, -41.29, 0.0}, {172.64, -43.53, 0.0}, {176.17, -37.69, 0.0}};
// Southern points on both sides of the 29 degree central meridian, so the south and west
// orientated case sees both signs of its westing.
const std::vector<point3> south_african_points{{28.0, -25.7, 0.0}, {31.0, -29.8, 0.0}, {25.6, -33.9, 0.0}};

// One row of the comparison with cs2cs. The key selects the fixture file and also gives the name
// its projection must have.
struct projection_case
{
    const char* key;
    // Written without an ellipsoid, which the test appends for all rows.
    const char* definition;
    // Rows outside the North Sea override this default; the pointer refers to a constant of this
    // file, so nothing is owned.
    const std::vector<point3>* points = &north_sea_points;
};

// The fixture writer's parameters of each projection file, as PROJ writes them on the International 1924
// ellipsoid; a letter after the type marks a second form of the type.
const projection_case projection_cases[] = {
    {"5", "+proj=lcc +lat_1=49 +lat_0=49 +lon_0=3 +k_0=0.9998 +x_0=600000 +y_0=200000"},
    {"6", "+proj=lcc +lat_1=44 +lat_2=49 +lat_0=46.5 +lon_0=3 +x_0=700000 +y_0=6600000"},
    {"7", "+proj=merc +lon_0=3 +k=0.9 +x_0=0 +y_0=0"},
    {"8", "+proj=cass +lat_0=50 +lon_0=3 +x_0=100000 +y_0=50000"},
    {"9", "+proj=omerc +lat_0=54 +lonc=4 +alpha=30 +gamma=28 +k=0.9999 +x_0=500000 +y_0=200000"},
    {"10", "+proj=sterea +lat_0=52 +lon_0=5 +k=0.9999079 +x_0=155000 +y_0=463000"},
    {"10b", "+proj=stere +lat_0=90 +lat_ts=71 +lon_0=3 +x_0=2000000 +y_0=2000000"},
    {"10a", "+proj=stere +lat_0=90 +k_0=0.994 +lon_0=3 +x_0=2000000 +y_0=2000000"},
    {"11", "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150", &new_zealand_points},
    {"13", "+proj=omerc +no_uoff +lat_0=54 +lonc=4 +alpha=30 +gamma=28 +k=0.9999 +x_0=500000 +y_0=200000"},
    {"15", "+proj=eqc +lat_ts=30 +lat_0=0 +lon_0=3 +x_0=200 +y_0=100 +R=6371000"},
    {"17", "+proj=poly +lat_0=50 +lon_0=3 +x_0=0 +y_0=0"},
    {"18", "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000"},
    {"19", "+proj=aea +lat_1=50 +lat_2=58 +lat_0=52 +lon_0=4 +x_0=0 +y_0=0"},
    // PROJ takes the Michigan ellipsoid factor as the scale factor.
    {"22", "+proj=lcc +lat_1=50 +lat_2=58 +lat_0=52 +lon_0=4 +k_0=1.0000382 +x_0=0 +y_0=0"},
    // PROJ turns the axes after adding the false origin, so the west and south orientated forms have none.
    {"20", "+proj=lcc +lat_1=49 +lat_0=49 +lon_0=3 +k_0=0.9998 +x_0=0 +y_0=0 +axis=wnu"},
    {"23", "+proj=tmerc +lat_0=-22 +lon_0=29 +k=1 +x_0=0 +y_0=0 +axis=wsu", &south_african_points},
};

// The grid coordinates of the points through the manager, or through the map projection alone.
std::vector<point3> projected_points(coordinate_manager& manager, const std::vector<point3>& points,
                                     bool through_map)
{
    std::vector<point3> grid;
    for (const point3& p : points)
    {
        // The direct path calls the map projection only, so it takes no part of the manager's
        // route, such as a correction grid. It needs a map projection to be present, which its
        // caller asserts beforehand.
        if (through_map)
        {
            // The tables hold degrees, while the projection's apply takes radians.
            grid.push_back(manager.projection.map()->apply(
                {p[0] * Vek::geo2::fixtures::degree, p[1] * Vek::geo2::fixtures::degree, 0.0}));
            continue;
        }
        // Source and target are both ED50, so no shift between datums enters the result.
        manager.set_position(p, "ED50", coordinate_type::geographic_degrees);
        point3 out{};
        validity_t status = 0;
        manager.get_position(out, "ED50", 0x1004, status);
        // A failed conversion is reported here, but its point is still added so that the list
        // keeps the order and length of the input.
        EXPECT_NE(status, 0);
        grid.push_back(out);
    }
    return grid;
}

// Compares easting and northing only; heights are ignored.
void expect_within_a_millimetre(const std::vector<point3>& got, const std::vector<point3>& expected,
                                const std::string& label)
{
    // A failed assertion leaves this helper, not the test that called it. That is enough to keep
    // the loop from reading past the shorter list.
    ASSERT_EQ(expected.size(), got.size()) << label;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i][0], expected[i][0], 0.001) << label << ' ' << i;
        EXPECT_NEAR(got[i][1], expected[i][1], 0.001) << label << ' ' << i;
    }
}

// Each row is parsed, checked by name and compared with cs2cs. For key 10b the file is
// projection_10b and the expected name "projection 10b", so a failure message identifies the row.
TEST(GeodeticDatabaseBuilder, ProjectionTypesProjectAsCs2csDoes)
{
    for (const projection_case& c : projection_cases)
    {
        const std::string label = std::string("projection ") + c.key;
        coordinate_manager manager = parsed("projection_" + std::string(c.key), true);
        EXPECT_EQ(manager.component_name(component::projection, false), label);
        const auto expected = Vek::geo2::fixtures::cs2cs(
            ed50_text, std::string(c.definition) + " +ellps=intl +no_defs", *c.points);
        expect_within_a_millimetre(projected_points(manager, *c.points, false), expected, label);
    }
}

// The PROJ definition used here has no latitude of origin, so its northings count from the
// equator. The expected values are therefore moved to the record's origin at 10 degrees before
// comparing.
TEST(GeodeticDatabaseBuilder, MercatorWithLatitudeOfOriginAndScaleMeasuresNorthingsFromThatLatitude)
{
    coordinate_manager manager = parsed("projection_7c", true);
    ASSERT_NE(manager.projection.map(), nullptr);
    EXPECT_EQ(manager.projection.map()->method_code(), 1044);
    const std::string merc = "+proj=merc +lon_0=3 +k=0.99 +x_0=2000 +y_0=0 +ellps=intl +no_defs";
    // The northing cs2cs gives at latitude 10 on the central meridian is the distance to take off
    // the others.
    const auto at_origin = Vek::geo2::fixtures::cs2cs(ed50_text, merc, {{3.0, 10.0, 0.0}});
    ASSERT_EQ(at_origin.size(), 1u);
    auto expected = Vek::geo2::fixtures::cs2cs(ed50_text, merc, north_sea_points);
    // Subtracts the origin's northing and adds the false northing of 1000, so a point at latitude
    // 10 on the central meridian would be expected at exactly 1000.
    for (auto& p : expected)
        p[1] += 1000.0 - at_origin[0][1];
    expect_within_a_millimetre(projected_points(manager, north_sea_points, false), expected, "projection 7c");
}

// The correction grid is checked by its file names and format only. The coordinates are compared
// through the bare map projection, since the cs2cs definition has no correction grid either.
TEST(GeodeticDatabaseBuilder, DutchStereographicComesWithTheRdCorrectionGrid)
{
    coordinate_manager manager = parsed("projection_14", false);
    // Also guards the direct path of projected_points below, which dereferences the map.
    ASSERT_NE(manager.projection.map(), nullptr);
    const shift_grid* grid = manager.projection.grid_shift();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->first_file, "RDNAPTRANSX2C.grd");
    EXPECT_EQ(grid->second_file, "RDNAPTRANSY2C.grd");
    EXPECT_EQ(grid->file_format, 7);
    const auto expected = Vek::geo2::fixtures::cs2cs(
        ed50_text,
        "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
        "+ellps=intl +no_defs",
        north_sea_points);
    expect_within_a_millimetre(projected_points(manager, north_sea_points, true), expected, "projection 14");
}

// Lengths in this record are in feet and must be stored in metres, with the unit kept beside them;
// angles are stored in radians.
TEST(GeodeticDatabaseBuilder, ProjectionTakesItsAuthorityUnitsAndRecordValues)
{
    const coordinate_manager tangent = parsed("projection_12", false);
    const map_projection* plane = tangent.projection.map();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->authority.name, "EPSG");
    // The authority code must follow the method the projection object reports.
    EXPECT_EQ(plane->authority.code, plane->method_code());
    EXPECT_EQ(plane->length_unit.factor, 0.3048);
    // The angle unit is the project's own, unlike the length unit, which is the foot.
    EXPECT_EQ(plane->angle_unit.factor, tangent.resolved_angular_unit().factor);
    // 25 feet become 7.62 metres, and the false easting of 2000 feet further down becomes 609.6
    // metres.
    EXPECT_DOUBLE_EQ(plane->value(projection_parameter_id_t::origin_height), 25.0 * 0.3048);
    EXPECT_NEAR(plane->value(projection_parameter_id_t::rectified_grid_angle),
                30.0 * Vek::geo2::fixtures::degree, 1e-12);
    EXPECT_DOUBLE_EQ(plane->false_origin[0], 2000.0 * 0.3048);

    const coordinate_manager plain = parsed("projection_1000", false);
    // The cast checks the class that was built, since a name or a code alone would not show it.
    ASSERT_NE(dynamic_cast<const plate_carree*>(plain.projection.map()), nullptr);
    EXPECT_EQ(plain.projection.map()->authority.code, 9825);
    EXPECT_EQ(plain.component_name(component::projection, false), "projection 1000");
}

// The radius is held as a separate parameter only when the datum's ellipsoid does not supply it,
// so the same projection type is read once on an ellipsoid and once on a sphere.
TEST(GeodeticDatabaseBuilder, RectangularProjectionTakesTheRecordsRadiusUnlessItsSphereHasIt)
{
    const auto radius = projection_parameter_id_t::radius_of_auxiliary_sphere;
    const coordinate_manager on_ellipsoid = parsed("projection_15", false);
    ASSERT_NE(on_ellipsoid.projection.map(), nullptr);
    EXPECT_TRUE(on_ellipsoid.projection.map()->has_value(radius));
    EXPECT_EQ(on_ellipsoid.projection.map()->value(radius), 6371000.0);

    const coordinate_manager on_sphere = parsed("rectangular_on_sphere", false);
    ASSERT_NE(on_sphere.projection.map(), nullptr);
    // The parameter must be absent here, not merely equal to the sphere's radius.
    EXPECT_FALSE(on_sphere.projection.map()->has_value(radius));
}

// The file names are composed from the model's name: "AB" gives ABE.BIN and ABN.BIN. The lookup is
// supplied by the test, so the outcome does not hang on the process's catalogue.
TEST(GeodeticDatabaseBuilder, ProjectionRecordsModelNamesItsCorrectionGridFiles)
{
    const shift_model_description model{model_id::from_code(5), "AB", "", -1, -1};
    // Returns the address of the local model, which therefore has to live through the parse; an
    // unknown id gives null.
    const auto lookup = [&model](const model_id& id) { return id == model.id ? &model : nullptr; };
    const coordinate_manager manager = parsed("model_correction_grid", false, lookup);
    const shift_grid* grid = manager.projection.grid_shift();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->first_file, "ABE.BIN");
    EXPECT_EQ(grid->second_file, "ABN.BIN");
    EXPECT_EQ(grid->file_format, 10);
    EXPECT_EQ(grid->x_factor, -1.0);
    // The same file read with the default lookup gets no grid, which shows that the grid came from
    // the model supplied above.
    EXPECT_EQ(parsed("model_correction_grid", false).projection.grid_shift(), nullptr);
}

// With one point there is no second point to derive scale from, so the scales must come from the
// record. The grid's name is composed with that of the datum and projection.
TEST(GeodeticDatabaseBuilder, OnePointLocalGridTakesItsScalesAndTheComposedConstructionName)
{
    const coordinate_manager manager = parsed("construction_grid", false);
    EXPECT_EQ(manager.component_name(component::engineering_datum, false),
              "ED50 / UTM zone 31N + Local Construction Grid");
    const engineering_grid* grid = manager.engineering.held_grid();
    ASSERT_NE(grid, nullptr);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(grid->local_point_1, (point3{100.0, 200.0, 5.0}));
    EXPECT_EQ(grid->global_point_1, (point3{500100.0, 5000200.0, 7.0}));
    EXPECT_EQ(grid->local_scales, (point3{1.0, 1.0, 1.0}));
    // The scale of 0.9 applies to the two horizontal axes; the height axis keeps 1.
    EXPECT_EQ(grid->global_scales, (point3{0.9, 0.9, 1.0}));
    EXPECT_EQ(grid->authority.name, "EPSG");
    EXPECT_EQ(grid->authority.code, 9621);
}

// The grid is checked by what it does to a point, so rotation, scale and origin must all work
// together.
TEST(GeodeticDatabaseBuilder, TwoPointLocalGridMapsItsSecondGlobalPointToItsSecondLocalPoint)
{
    const coordinate_manager manager = parsed("two_point_grid", false);
    EXPECT_EQ(manager.component_name(component::engineering_datum, false), "Quay grid");
    const engineering_grid* grid = manager.engineering.held_grid();
    ASSERT_NE(grid, nullptr);
    // A point 70.71067811865 east and north of (500000, 5000000) is 100 away from it at 45
    // degrees, since 100 / sqrt(2) = 70.71067811865. The grid must turn that line onto its own x
    // axis, giving (100, 0).
    const point3 local = grid->apply({500070.71067811865, 5000070.71067811865, 2.0});
    EXPECT_NEAR(local[0], 100.0, 1e-6);
    EXPECT_NEAR(local[1], 0.0, 1e-6);
}

// Neither a grid nor the record's name may be taken over, because a name without a grid would
// announce a local system that does not exist.
TEST(GeodeticDatabaseBuilder, LocalGridOfUnknownTypeInstallsNothing)
{
    const coordinate_manager manager = parsed("unknown_grid_type", false);
    EXPECT_EQ(manager.engineering.held_grid(), nullptr);
    EXPECT_NE(manager.component_name(component::engineering_datum, false), "Other grid");
}

// Positions in the list are checked as well as values: the datums of the records keep their order,
// and the added ones follow at 5 and 6.
TEST(GeodeticDatabaseBuilder, DatumRecordsGiveSpheresMeridianAndHarnNamesAndTheirOwnAxisUnit)
{
    const coordinate_manager manager = parsed("datum_forms", false);
    const auto& datums = manager.geodetic_datums();
    // The five records' datums, then the HARN network's base datum and WGS 84 joined to it.
    ASSERT_EQ(datums.size(), 7u);
    EXPECT_EQ(datums[5].name, "NAD83");
    EXPECT_EQ(datums[6].name, "WGS 84");
    // A sphere is expressed by an inverse flattening of 0, since a true inverse would be infinite.
    EXPECT_EQ(datums[1].ellipsoid.inverse_flattening(), 0.0);
    EXPECT_EQ(datums[2].name, "NTF (Paris)");
    // The meridian is stored in radians, so the expected degrees are converted first.
    EXPECT_NEAR(datums[2].prime_meridian.longitude, 2.33722917 * Vek::geo2::fixtures::degree, 1e-8);
    EXPECT_EQ(datums[3].name, "NAD83 (HARN)");
    EXPECT_EQ(datums[4].ellipsoid.unit.factor, 0.3048);
    // The axis is given in feet and held in metres, here about 6378137.
    EXPECT_NEAR(datums[4].ellipsoid.semi_major_axis, 20925646.325 * 0.3048, 1e-6);
    EXPECT_NEAR(datums[4].ellipsoid.inverse_flattening(), 294.9786982, 1e-9);
    // The first datum stays in metres, so the foot of the fifth belongs to that record alone.
    EXPECT_EQ(datums[0].ellipsoid.unit.factor, 1.0);
}

// Covers both outcomes: a file with an offset gives a vertical datum tied by name to the system
// datum, and one without leaves the pointer null and the name empty.
TEST(GeodeticDatabaseBuilder, ChartDatumOffsetGivesTheSystemDatumAVerticalDatum)
{
    coordinate_manager manager = parsed("vertical_offset", false);
    ASSERT_NE(manager.system_vertical_datum(), nullptr);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(0, -1), 2.5);
    EXPECT_EQ(manager.system_vertical_datum()->geodetic_datum_name, "ED50");

    coordinate_manager without = parsed("models_out_of_range", false);
    EXPECT_EQ(without.system_vertical_datum(), nullptr);
    EXPECT_EQ(without.component_name(component::vertical_datum, false), "");
}

// The two feet differ by only about 6e-7 metres, so the match must be close enough to tell them
// apart. A factor of 0.5 belongs to no unit and must leave the abbreviation empty.
TEST(GeodeticDatabaseBuilder, RecognisesLengthUnitsByTheirFactor)
{
    const std::pair<double, const char*> rows[] = {
        {0.3048, "ft"}, {0.30480060960121924, "ftUS"}, {1.0, "m"}, {1852.0, "NM"}, {0.5, ""}};
    for (const auto& [factor, abbreviation] : rows)
    {
        length_unit_info info;
        recognise_length_unit(factor, info);
        EXPECT_EQ(info.abbreviation, abbreviation) << factor;
        // The expected flag is derived from the row: an empty abbreviation means not recognised.
        EXPECT_EQ(info.recognised, *abbreviation != '\0') << factor;
    }
}

// With no NUL in the field, only the width ends the text. A longer result would mean that bytes of
// the next field had been read into the name.
TEST(GeodeticDatabaseBuilder, TextsWithoutTerminatorStopAtTheirFieldWidth)
{
    const coordinate_manager manager = parsed("text_without_terminator", false);
    ASSERT_EQ(manager.geodetic_datums().size(), 1u);
    EXPECT_EQ(manager.system_datum()->name, std::string(19, 'N'));
    EXPECT_EQ(manager.system_datum()->ellipsoid.name, std::string(21, 'E'));
    EXPECT_EQ(manager.length_unit.alias, "ft");
}

// Two datums must remain, so a repeated number replaces the earlier record and does not add a
// third.
TEST(GeodeticDatabaseBuilder, TheLaterRecordOfARepeatedDatumNumberWins)
{
    const coordinate_manager manager = parsed("duplicate_datum_numbers", false);
    ASSERT_EQ(manager.geodetic_datums().size(), 2u);
    EXPECT_EQ(manager.system_datum()->name, "OSGB 1936");
}

// Once a name is refused, the manager's list is shorter than the record list, and a datum number
// no longer equals a position. The shift is found only if numbers are resolved apart from
// positions.
TEST(GeodeticDatabaseBuilder, ARefusedDuplicateNameDoesNotMoveShiftsToOtherDatums)
{
    const coordinate_manager manager = parsed("duplicate_datum_names", false);
    ASSERT_EQ(manager.geodetic_datums().size(), 2u);
    EXPECT_NE(manager.find_transformation("ED50", "WGS 84"), nullptr);
}

// A damaged shift must not stop the parse: the usable datums stay, the shift is left out and the
// reason goes to standard error.
TEST(GeodeticDatabaseBuilder, DamagedDatumSetUpsAreReported)
{
    struct row
    {
        const char* variant;
        // In the first variant only one datum is left; in the second both exist and only the shift
        // fails.
        size_t datums;
        bool transformation;
        const char* message;
    };
    const row rows[] = {
        {"datum_gap", 1, false, "datum number 3 (WGS 84) is not registered"},
        {"unknown_rotation_unit", 2, false, "rotation unit code 7 is unknown"},
    };
    for (const row& r : rows)
    {
        ::testing::internal::CaptureStderr();
        // The parse has to happen between the start of the capture and the line that collects it,
        // or its message is lost to the check.
        const coordinate_manager manager = parsed(r.variant, false);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(manager.geodetic_datums().size(), r.datums) << r.variant;
        EXPECT_EQ(manager.find_transformation("ED50", "WGS 84") != nullptr, r.transformation) << r.variant;
        EXPECT_NE(errors.find(r.message), std::string::npos) << r.variant << ": " << errors;
    }
}

// A row gives a variant and the form expected of its shift; the epoch fields are compared only
// when the dated form is expected and found.
struct shift_form
{
    const char* variant;
    // True when the shift must be the class with epochs, even if its dates turn out unusable.
    bool dated;
    // The table expects 1 where the reference epoch is usable and 0 where it is not.
    int32_t mode;
    double reference;
    // Stays 0 when the given date is out of range, while the reference epoch beside it is kept:
    // the row with a bad given date still has mode 1 and 2000.
    double given;
    // True when the evaluation point comes from a record; otherwise its first coordinate must be
    // 0.
    bool about_point;
};

// Which Helmert form the shift from ED50 to WGS 84 takes from its companion records.
const shift_form shift_forms[] = {
    {"ed50_utm", false, 0, 0.0, 0.0, false},
    {"evaluation_point", false, 0, 0.0, 0.0, true},
    {"dated_shift", true, 1, 2000.0, 2010.0, false},
    {"dated_before_1900", true, 0, 0.0, 0.0, false},
    {"dated_beyond_any_year", true, 0, 0.0, 0.0, false},
    {"dated_not_a_number", true, 0, 0.0, 0.0, false},
    {"given_beyond_any_year", true, 1, 2000.0, 0.0, false},
    {"epochs_without_rates", false, 0, 0.0, 0.0, false},
};

// Rates decide whether the dated class is used and the dates decide how. Epochs without rates give
// the plain form, while rates with an unusable reference date give the dated form with mode 0.
TEST(GeodeticDatabaseBuilder, CompanionRecordsChooseTheHelmertForm)
{
    for (const shift_form& row : shift_forms)
    {
        const coordinate_manager manager = parsed(row.variant, false);
        const auto* matrix =
            dynamic_cast<const transformation_matrix*>(manager.find_transformation("ED50", "WGS 84"));
        ASSERT_NE(matrix, nullptr) << row.variant;
        // A null result is an expected answer here, meaning the plain form, so it is compared with
        // the row and not asserted.
        const auto* dated = dynamic_cast<const transformation_matrix_epoch*>(matrix);
        EXPECT_EQ(dated != nullptr, row.dated) << row.variant;
        if (dated != nullptr)
        {
            EXPECT_EQ(dated->mode, row.mode) << row.variant;
            EXPECT_EQ(dated->reference_epoch, row.reference) << row.variant;
            EXPECT_EQ(dated->given_epoch, row.given) << row.variant;
        }
        // Checked for both forms, as the evaluation point belongs to the base class.
        EXPECT_EQ(matrix->evaluation_point[0], row.about_point ? 3900000.0 : 0.0) << row.variant;
    }
}

// Complements the table above, which looks at the epochs but not at the rates themselves.
TEST(GeodeticDatabaseBuilder, DatedShiftTakesItsRates)
{
    const coordinate_manager manager = parsed("dated_shift", false);
    const auto* dated =
        dynamic_cast<const transformation_matrix_epoch*>(manager.find_transformation("ED50", "WGS 84"));
    // The cast of a null pointer is null too, so this catches a shift that was not found as well
    // as one of the plain form.
    ASSERT_NE(dated, nullptr);
    EXPECT_DOUBLE_EQ(dated->rates.translation[2], 0.03);
    EXPECT_DOUBLE_EQ(dated->rates.scale_difference, 0.0001);
}
} // namespace
