// Datum shifts of a project database file by shift method: the grid, polynomial, Norway offshore and
// geographic offset transformations each method makes, the datums NADCON and HARN shifts lead to, the
// methods a shift model's description chooses, and the authority it gives; an NTv2 grid chosen through
// its model converts as cct's hgridshift does.
#include "GeodeticDatabaseFixtures.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/geodb/builder/shift_methods.h"
#include "geo2/geodb/reader/vdb_parser.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "geo2/operations/transformations/transformation_polynomial.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::db;
using namespace Vek::geo2::db::fixtures;

// The file is given without an extension; the shift method decides it, so "conus" with method 9613
// is read as conus.los and "BETA2007" with method 9615 as BETA2007.gsb.
shift_model_description model(int32_t code, const std::string& file, int32_t method, int32_t transformation)
{
    return {model_id::from_code(code), "", file, method, transformation};
}

// The grid shift models the tests know, by shift code.
const std::map<int32_t, shift_model_description> shift_models{
    {7, model(7, "conus", 9613, 1241)},       {8, model(8, "flhpgn", 9613, 1474)},
    {42, model(42, "BETA2007", 9615, 15948)}, {55, model(55, "", 1066, 1133)},
    {201, model(201, "", -1, 1612)},
};

// The map is searched by code alone, so the whole id is compared afterwards: an id that shares
// only the code counts as unknown. The result points into the constant map and stays valid for the
// whole run, and null means that there is no such model.
const shift_model_description* known_model(const model_id& id)
{
    const auto found = shift_models.find(id.code());
    return found != shift_models.end() && found->second.id == id ? &found->second : nullptr;
}

// Gives the parser the models above in place of the process's catalogue, so these tests need no
// data tree.
coordinate_manager parsed_with_models(const std::string& variant, bool build_operations)
{
    return parsed(variant, build_operations, known_model);
}

// One database variant and the single transformation expected from it. An empty authority with
// code -1 stands for a shift whose definition names no authority.
struct method_row
{
    const char* variant;
    const char* from;
    const char* to;
    int32_t operation;
    const char* authority;
    int32_t code;
};

// The transformation each method makes, the direction it is registered in and its definition's authority.
const method_row method_rows[] = {
    {"norway_offshore", "ED50", "WGS 84", operation_kind::norway_offshore, "EPSG", 1612},
    {"nadcon", "NAD27", "NAD83 (1986)", operation_kind::transformation_grid, "VEK", 7},
    {"harn", "NAD83", "NAD83 (HARN)", operation_kind::transformation_grid, "VEK", 8},
    {"ostn15", "ETRS89", "OSGB 1936", operation_kind::transformation_grid, "", -1},
    {"irish_grid", "TM75", "IRENET95", operation_kind::transformation_poly, "", -1},
    {"rd_grid", "Amersfoort", "ETRS89", operation_kind::transformation_grid, "", -1},
    {"bessel_matrix", "Amersfoort", "ETRS89", operation_kind::transformation_matrix, "", -1},
    {"molodensky", "ED50", "WGS 84", operation_kind::transformation_geo, "", -1},
    {"ntv2_by_model", "DHDN", "ETRS89", operation_kind::transformation_grid, "VEK", 42},
    {"helmert_by_model", "ED50", "WGS 84", operation_kind::transformation_matrix, "EPSG", 1133},
};

TEST(GeodeticDatabaseShift, EachMethodMakesItsTransformationWithItsModelsAuthority)
{
    for (const method_row& row : method_rows)
    {
        const coordinate_manager manager = parsed_with_models(row.variant, false);
        const transformation_definition* definition =
            manager.find_transformation_definition(row.from, row.to);
        ASSERT_NE(definition, nullptr) << row.variant;
        // The source datum is read from the definition itself, so the direction does not rest on
        // the look-up by two names alone.
        EXPECT_EQ(definition->source_datum.name, row.from) << row.variant;
        ASSERT_NE(definition->owned_transformation(), nullptr) << row.variant;
        EXPECT_EQ(definition->owned_transformation()->operation_type(), row.operation) << row.variant;
        // Grid shifts chosen through a model carry the model's own code under VEK, as 42 does
        // although its description also holds 15948. The Norway offshore and Helmert shifts carry
        // the description's transformation code under EPSG instead, 1612 and 1133.
        EXPECT_EQ(definition->authority.name, row.authority) << row.variant;
        EXPECT_EQ(definition->authority.code, row.code) << row.variant;
    }
}

// The first three files come from the models' names plus the extension of their method. The Dutch
// grid has no model in the table and still finds its file.
TEST(GeodeticDatabaseShift, GridMethodsReadTheFilesOfTheirModels)
{
    const std::pair<const char*, const char*> rows[] = {{"nadcon", "conus.los"},
                                                        {"harn", "flhpgn.los"},
                                                        {"ntv2_by_model", "BETA2007.gsb"},
                                                        {"rd_grid", "rdtrans2018.gsb"}};
    for (const auto& [variant, file] : rows)
    {
        const coordinate_manager manager = parsed_with_models(variant, false);
        // Guards the call of front() below, which must not be made on an empty list.
        ASSERT_EQ(manager.transformation_definitions().empty(), false) << variant;
        const auto* grid = dynamic_cast<const transformation_grid*>(
            manager.transformation_definitions().front().owned_transformation());
        ASSERT_NE(grid, nullptr) << variant;
        ASSERT_NE(grid->shift(), nullptr) << variant;
        // A shift may keep its name in either field, depending on whether it reads a pair of files
        // or one. Taking first_file unless it is empty lets one check serve both kinds.
        const std::string& read =
            grid->shift()->first_file.empty() ? grid->shift()->single_file : grid->shift()->first_file;
        EXPECT_EQ(read, file) << variant;
    }
}

// Without a look-up of its own the parser asks the catalogue the library loaded from the shift folder.
TEST(GeodeticDatabaseShift, TheParserAsksTheProcesssShiftModelCatalogueByDefault)
{
    const Vek::TestSupport::TempFolder folder;
    folder.Write(
        "data/Shift/beta.wkt",
        R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",GEOGCS["DHDN",AUTHORITY["EPSG","4314"]],)w"
        R"(GEOGCS["ETRS89",AUTHORITY["EPSG","4258"]],PARAM_MT["NTv2",)"
        R"(PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"],AUTHORITY["EPSG","9615"]],)"
        R"(AUTHORITY["EPSG","15948"],AUTHORITY["VEK","42"]])");
    // The folders must be set before load, which searches them; the reset in between drops models
    // that an earlier test may have left.
    settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
    settings::set_directories({{settings::folder_kind::shift, u"Shift"}});
    auto& catalogue = wkt::shift_model_catalogue::instance();
    catalogue.reset();
    catalogue.load();
    // No look-up is passed here, unlike in the tests that use known_model, and that makes the
    // parser turn to the catalogue.
    const coordinate_manager manager = vdb_parser(database_file(folder, "ntv2_by_model"), false).manager();
    // The process-wide state is cleared before the first assertion, because a failed ASSERT leaves
    // the function at once and this test has no TearDown. The checks below therefore also show
    // that the manager's shift outlives the catalogue's contents.
    catalogue.reset();
    settings::set_paths({});
    settings::set_directories({});

    const transformation_definition* definition = manager.find_transformation_definition("DHDN", "ETRS89");
    ASSERT_NE(definition, nullptr);
    const auto* grid = dynamic_cast<const transformation_grid*>(definition->owned_transformation());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->shift(), nullptr);
    const std::string& read =
        grid->shift()->first_file.empty() ? grid->shift()->single_file : grid->shift()->first_file;
    EXPECT_EQ(read, "BETA2007.gsb");
    // The definition file names both EPSG 15948 and VEK 42; the VEK code is the one that finds the
    // model and ends up as the authority.
    EXPECT_EQ(definition->authority.code, 42);
}

// With no look-up given, the parser asks the process's catalogue, so this test relies on the
// others having emptied it. A grid shift cannot do without its model's file name, while a Helmert
// shift has its parameters in the records and loses only the authority.
TEST(GeodeticDatabaseShift, WithoutItsModelAGridShiftAddsNothingAndAModelsHelmertStaysWithoutAuthority)
{
    const coordinate_manager grid = parsed("nadcon", false);
    EXPECT_TRUE(grid.transformation_definitions().empty());
    const coordinate_manager helmert = parsed("unknown_model", false);
    ASSERT_NE(helmert.find_transformation_definition("ED50", "WGS 84"), nullptr);
    EXPECT_EQ(helmert.find_transformation_definition("ED50", "WGS 84")->authority.code, -1);
}

TEST(GeodeticDatabaseShift, HarnShiftRegistersItsBaseDatumAndJoinsItToTheReferenceDatum)
{
    const coordinate_manager with_base = parsed_with_models("harn", false);
    ASSERT_NE(with_base.find_geodetic_datum("WGS 84"), nullptr);
    // The automatic status marks a datum that the builder added by itself; datums that come from
    // the records have status 0, as the HARN networks test shows.
    EXPECT_EQ(with_base.find_geodetic_datum("WGS 84")->status, automatic_status);
    EXPECT_EQ(with_base.geodetic_datums().size(), 3u);
    // The cast gives null both for a missing transformation and for one of another kind, so the
    // assertion below covers both.
    const auto* joined =
        dynamic_cast<const null_transformation*>(with_base.find_transformation("WGS 84", "NAD83"));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->status, automatic_status);

    // Here the base datum is not in the file and must be made by the builder, with the automatic
    // status and the GRS 1980 ellipsoid.
    const coordinate_manager without_base = parsed_with_models("harn_without_base", false);
    const geodetic_datum* base = without_base.find_geodetic_datum("NAD83");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->status, automatic_status);
    EXPECT_NEAR(base->ellipsoid.inverse_flattening(), 298.257222101, 1e-9);
    EXPECT_NE(without_base.find_transformation("WGS 84", "NAD83 (HARN)"), nullptr);
    EXPECT_NE(dynamic_cast<const null_transformation*>(without_base.find_transformation("WGS 84", "NAD83")),
              nullptr);
}

TEST(GeodeticDatabaseShift, IdentitiesJoinOnlyUnjoinedDatumsAndRecordsNamingNoDatumAreSkipped)
{
    const coordinate_manager manager = parsed("shift_edge_cases", false);
    // Exactly two definitions are left: the real shift from ED50 to WGS 84 and the identity to
    // OSGB 1936. Records that name no datum would raise this count if they were not skipped.
    ASSERT_EQ(manager.transformation_definitions().size(), 2u);
    const transformation* shift = manager.find_transformation("ED50", "WGS 84");
    ASSERT_NE(shift, nullptr);
    EXPECT_FALSE(shift->is_identity()) << "the zero shift after it leaves it in place";
    // Nothing else joins these two datums, so here the zero shift is kept as an identity.
    const transformation* identity = manager.find_transformation("ED50", "OSGB 1936");
    ASSERT_NE(identity, nullptr);
    EXPECT_TRUE(identity->is_identity());
}

TEST(GeodeticDatabaseShift, HarnNetworksOfTheDatumRecordsGetTheirBaseDatumsAndGrids)
{
    const coordinate_manager manager = parsed_with_models("harn_networks", false);
    // The base datum takes the network's name without its " (HARN)" ending, so "FL (HARN)" leads
    // to "FL". Networks have status 0, added datums the automatic one.
    const std::pair<const char*, status_type_t> datums[] = {{"NAD83 (HARN)", 0},
                                                            {"FL (HARN)", 0},
                                                            {"NAD83", automatic_status},
                                                            {"WGS 84", automatic_status},
                                                            {"FL", automatic_status}};
    // Together with the look-ups by name below, the count proves that these five datums are there
    // and no others.
    ASSERT_EQ(manager.geodetic_datums().size(), std::size(datums));
    for (const auto& [name, status] : datums)
    {
        ASSERT_NE(manager.find_geodetic_datum(name), nullptr) << name;
        EXPECT_EQ(manager.find_geodetic_datum(name)->status, status) << name;
    }
    const transformation_definition* grid = manager.find_transformation_definition("NAD83", "NAD83 (HARN)");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->authority.code, 8);
    EXPECT_EQ(dynamic_cast<const transformation_grid*>(grid->owned_transformation())->shift()->first_file,
              "flhpgn.los");
    EXPECT_NE(dynamic_cast<const null_transformation*>(manager.find_transformation("WGS 84", "NAD83")),
              nullptr);
    EXPECT_EQ(manager.find_transformation("FL", "FL (HARN)"), nullptr)
        << "a network without a model has no grid";

    // The base datums and their joins to WGS 84 do not depend on the models. What goes missing
    // without them is the "NAD83 (HARN)" datum.
    const coordinate_manager without_models = parsed("harn_networks", false);
    EXPECT_NE(without_models.find_geodetic_datum("NAD83"), nullptr) << "its method stays unresolved";
    EXPECT_EQ(without_models.find_geodetic_datum("NAD83 (HARN)"), nullptr);
    EXPECT_NE(dynamic_cast<const null_transformation*>(without_models.find_transformation("WGS 84", "FL")),
              nullptr);
}

TEST(GeodeticDatabaseShift, IrishGridRunsFromTm75WithItsHelmertReversed)
{
    const coordinate_manager manager = parsed("irish_grid", false);
    const auto* polynomial =
        dynamic_cast<const transformation_polynomial*>(manager.find_transformation("TM75", "IRENET95"));
    ASSERT_NE(polynomial, nullptr);
    // The polynomial keeps the Helmert shift as its companion, and that has to run in the same
    // direction as the polynomial, from TM75.
    ASSERT_NE(polynomial->companion(), nullptr);
    // The exact inverse: its translations lie within centimetres of the negated ones.
    EXPECT_NEAR(polynomial->companion()->translation[0], -482.53, 0.01);
    // Rotations and scale make the inverse differ slightly from a mere change of sign, hence a
    // tolerance of a centimetre instead of an exact comparison.
    EXPECT_NEAR(polynomial->companion()->translation[2], -564.557, 0.01);
}

TEST(GeodeticDatabaseShift, DutchShiftsTakeTheFixedHeightBesselMatrix)
{
    for (const char* variant : {"rd_grid", "bessel_matrix"})
    {
        const coordinate_manager manager = parsed(variant, false);
        const transformation* made = manager.find_transformation("Amersfoort", "ETRS89");
        ASSERT_NE(made, nullptr) << variant;
        const auto* grid = dynamic_cast<const transformation_grid*>(made);
        // For the grid variant the matrix is the grid's companion; for the other variant it is the
        // transformation itself. The same checks then apply to both.
        const transformation_matrix* matrix =
            grid != nullptr ? grid->companion() : dynamic_cast<const transformation_matrix*>(made);
        ASSERT_NE(matrix, nullptr) << variant;
        EXPECT_EQ(matrix->variant(), fixed_height_coordinate_frame_variant) << variant;
        // The values start at -1 because 0 is one of the expected answers: a call that left them
        // untouched would otherwise pass for the Bessel side.
        double bessel_side = -1.0;
        double other_side = -1.0;
        EXPECT_TRUE(matrix->fixed_heights(bessel_side, other_side)) << variant;
        EXPECT_EQ(bessel_side, 0.0) << variant;
        EXPECT_EQ(other_side, 43.0) << variant;
    }
}

TEST(GeodeticDatabaseShift, OtherMethodsKeepTheirVariants)
{
    const coordinate_manager norway = parsed_with_models("norway_offshore", false);
    const transformation* offshore = norway.find_transformation("ED50", "WGS 84");
    ASSERT_NE(dynamic_cast<const norway_offshore_transformation*>(offshore), nullptr);
    EXPECT_EQ(offshore->variant(), 2);

    const coordinate_manager molodensky = parsed("molodensky", false);
    const transformation* offsets = molodensky.find_transformation("ED50", "WGS 84");
    ASSERT_NE(dynamic_cast<const transformation_geographic*>(offsets), nullptr);
    EXPECT_EQ(offsets->variant(), geographic_variant::averaged_abridged_molodensky);

    const coordinate_manager british = parsed("ostn15", false);
    const auto* ostn =
        dynamic_cast<const transformation_grid*>(british.find_transformation("ETRS89", "OSGB 1936"));
    ASSERT_NE(ostn, nullptr);
    EXPECT_EQ(ostn->variant(), grid_variant::ostn15);
    // The OSTN15 grid is laid out in projected ETRS89 coordinates, so the transformation needs a
    // projection before it can look up a shift.
    EXPECT_NE(ostn->source_projection(), nullptr);
}

// The data folders hold Debian's proj-data while the test runs.
class proj_data_folder : public ::testing::Test
{
protected:
    // Skipping here keeps the test body from running on a machine without the grid. TearDown still
    // runs and then merely writes back the unchanged settings.
    void SetUp() override
    {
        if (!std::filesystem::exists(proj_data / "BETA2007.gsb"))
            GTEST_SKIP() << "proj-data is not installed";
        // Replaces the whole list of roots, so during the test grids are searched for in this one
        // folder only.
        current_grid_settings().data_roots = {proj_data};
    }
    void TearDown() override { current_grid_settings() = saved; }

    const std::filesystem::path proj_data = "/usr/share/proj";
    // Copied while the fixture is constructed, which comes before SetUp, so it holds the settings
    // as they were before the test changed them.
    const grid_settings saved = current_grid_settings();
};

TEST_F(proj_data_folder, NtV2ShiftChosenThroughItsModelConvertsAsHgridshiftDoes)
{
    // Operations are built here, unlike in most tests of this file, because positions are
    // converted and not only definitions inspected.
    coordinate_manager manager = parsed_with_models("ntv2_by_model", true);
    // Longitude comes first, then latitude, both in degrees, and then the height, which is the
    // order cct takes as well.
    const std::vector<point3> points{{6.1, 50.8, 100.0}, {13.4, 52.5, 100.0}, {11.58, 48.14, 100.0}};
    const auto expected =
        Vek::TestSupport::RunCct("+proj=hgridshift +grids=" + (proj_data / "BETA2007.gsb").string(), points);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        manager.set_position(points[i], "DHDN", coordinate_type::geographic_degrees);
        point3 shifted{};
        validity_t status = 0;
        manager.get_position(shifted, "ETRS89", coordinate_type::geographic_degrees, status);
        EXPECT_NE(status, 0) << i;
        // A tolerance of 1e-9 degrees is about a tenth of a millimetre on the ground. Heights are
        // not compared.
        EXPECT_NEAR(shifted[0], expected[i][0], 1e-9) << i;
        EXPECT_NEAR(shifted[1], expected[i][1], 1e-9) << i;
    }
}

TEST_F(proj_data_folder, AModelFileNameThatClimbsOutOfTheDataFoldersIsNotRead)
{
    const Vek::TestSupport::TempFolder outside;
    // A name of its own: the same bare name inside the data folders would rightly be read there.
    std::filesystem::copy_file(proj_data / "BETA2007.gsb", outside.path() / "OUTSIDE2007.gsb");
    // Three steps up from /usr/share/proj reach the root, and the absolute path leads down again:
    // for a folder /tmp/x the joined name is /usr/share/proj/../../../tmp/x/OUTSIDE2007, which is
    // /tmp/x/OUTSIDE2007. The extension is left off, as in the other models.
    const shift_model_description climbing{
        model_id::from_code(42), "",
        "../../.." + std::filesystem::absolute(outside.path()).string() + "/OUTSIDE2007", 9615, 15948};
    // The look-up captures the description by reference and returns its address, so the
    // description must outlive the parsing. It answers the same id 42 that the ntv2_by_model file
    // asks for.
    const auto lookup = [&climbing](const model_id& id) { return id == climbing.id ? &climbing : nullptr; };
    coordinate_manager manager = parsed("ntv2_by_model", true, lookup);
    // The shift is still registered although its file must not be read; only the conversion below
    // tells whether the grid was used.
    ASSERT_NE(manager.find_transformation("DHDN", "ETRS89"), nullptr);
    const point3 point{13.4, 52.5, 100.0};
    // The reference comes from the installed grid, of which the file outside is a plain copy.
    // Reading the copy would therefore give exactly these coordinates.
    const auto shifted =
        Vek::TestSupport::RunCct("+proj=hgridshift +grids=" + (proj_data / "BETA2007.gsb").string(), {point});
    ASSERT_EQ(shifted.size(), 1u);
    manager.set_position(point, "DHDN", coordinate_type::geographic_degrees);
    point3 result{};
    validity_t status = 0;
    manager.get_position(result, "ETRS89", coordinate_type::geographic_degrees, status);
    // Only a valid status together with both coordinates equal to the grid's answer counts as a
    // failure. An invalid status passes, and so does a result that differs from the grid shift.
    EXPECT_FALSE(status != 0 && std::abs(result[0] - shifted[0][0]) < 1e-9 &&
                 std::abs(result[1] - shifted[0][1]) < 1e-9)
        << "the grid outside the data folders was read";
}
} // namespace
