// Vertical datums of a set-up: one per geodetic datum, fixed height offsets through the manager, heights
// in the vertical datum on conversion, geoid models added and found, and the files a correction grid and
// the geoid models make the set-up need.
#include "CoordinateManagerFixtures.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

// WGS 84 is the system datum at index 0 and ED50 stands at 1. The map projection counts in feet,
// so a unit taken from it can be told from a plain metre.
coordinate_manager projected_in_feet()
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    transverse_mercator* map = utm_31_north();
    map->set_length_unit(unit_of_measure_foot());
    manager.projection.set_map_projection(map, false);
    return manager;
}

TEST(CoordinateManagerVertical, OneVerticalDatumPerGeodeticDatumInTheProjectionUnit)
{
    coordinate_manager manager = projected_in_feet();
    // The first request creates the vertical datum and names it. A second request for the same
    // geodetic datum returns the same object and ignores the new name, so "LAT" is dropped without
    // notice.
    vertical_datum* first = manager.vertical_datum_for("MSL", "WGS 84");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.vertical_datum_for("LAT", "WGS 84"), first);
    EXPECT_EQ(first->name, "MSL");
    // The datum of the system takes the foot of the projection, 0.3048 m, while the one for ED50
    // keeps the factor 1.
    EXPECT_DOUBLE_EQ(first->unit.factor, 0.3048);
    const vertical_datum* other = manager.vertical_datum_for("Local", "ED50");
    EXPECT_EQ(other->name, "Local");
    EXPECT_DOUBLE_EQ(other->unit.factor, 1.0);
    EXPECT_EQ(manager.system_vertical_datum()->name, "MSL");
    EXPECT_EQ(manager.vertical_datums.size(), 2u);
    // A vertical datum without models gives a null pointer and not an empty list, so callers have
    // to check before they ask for its size.
    EXPECT_EQ(manager.vertical_models(0), nullptr);
}

// A pointer taken before further vertical datums are added still reaches its datum and its models (the
// sanitizer reports a use of freed memory otherwise).
TEST(CoordinateManagerVertical, VerticalDatumsStayWhereTheyAreWhenOthersAreAdded)
{
    coordinate_manager manager = projected_in_feet();
    vertical_datum* first = manager.vertical_datum_for("MSL", "WGS 84");
    const vertical_model* offset = manager.add_fixed_offset("WGS 84", 2.5);
    ASSERT_NE(offset, nullptr);
    // Each round adds two vertical datums, one through a new geodetic datum and one directly, so
    // the total is 1 + 2 * 40 = 81. That is enough to make a plain contiguous container move its
    // elements.
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "Local " + std::to_string(i);
        manager.add_geodetic_datum(datum_on(name, datum_ellipsoid_international_1924()));
        manager.vertical_datum_for("Vertical " + std::to_string(i), name);
        manager.add_vertical_datum(vertical_datum("Added " + std::to_string(i)));
    }
    EXPECT_EQ(manager.vertical_datums.size(), 81u);
    EXPECT_EQ(first->name, "MSL");
    EXPECT_EQ(manager.vertical_datum_for("", "WGS 84"), first);
    // The model must stay in place as well as the datum that holds it, so the address taken before
    // the loop is compared again.
    EXPECT_EQ(manager.find_fixed_offset("WGS 84", 2.5), offset);
}

TEST(CoordinateManagerVertical, FixedOffsetsAreAddedSetAndSummed)
{
    coordinate_manager manager = projected_in_feet();
    // An offset of zero and an unknown datum are both refused with null, and neither leaves an
    // entry behind: the size checked below counts only the three offsets that follow.
    EXPECT_EQ(manager.add_fixed_offset("WGS 84", 0.0), nullptr);
    EXPECT_EQ(manager.add_fixed_offset("Nowhere", 1.0), nullptr);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 2.0), nullptr);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 3.0), nullptr);
    // Equal offsets are not merged, so 2 + 3 + 3 = 8. Geoid models behave differently: an equal
    // one is refused.
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 3.0), nullptr);
    ASSERT_NE(manager.vertical_models("WGS 84"), nullptr);
    EXPECT_EQ(manager.vertical_models("WGS 84")->size(), 3u);
    // The second argument picks one offset by its position, and -1 sums them all. Position 1 holds
    // 3, and position 7, beyond the end, counts as 0 and not as an error.
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, -1), 8.0);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, 1), 3.0);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, 7), 0.0);
    // The offsets are kept in metres although the projection is in feet: 8 m are asked for in feet
    // and come back as about 26.25.
    EXPECT_NEAR(manager.fixed_offset_height(-1, -1, unit_of_measure_foot()), 8.0 / 0.3048, 1e-12);
    EXPECT_NE(manager.find_fixed_offset("WGS 84", 2.0), nullptr);
    // The new value comes before the old one. The offset of 2 becomes 5, so the sum is 5 + 3 + 3 =
    // 11; swapped arguments would look for an offset of 5 that does not exist.
    EXPECT_TRUE(manager.replace_fixed_offset("WGS 84", 5.0, 2.0));
    EXPECT_EQ(manager.find_fixed_offset("WGS 84", 2.0), nullptr);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, -1), 11.0);
    // Setting zero removes the offsets altogether, after which the models are null again. For
    // ED50, which has no offset to change, setting one fails and does not add it.
    EXPECT_TRUE(manager.set_fixed_offset("WGS 84", 0.0));
    EXPECT_EQ(manager.vertical_models("WGS 84"), nullptr);
    EXPECT_FALSE(manager.set_fixed_offset("ED50", 1.0));
}

TEST(CoordinateManagerVertical, AVerticalKindConvertsThroughTheFixedOffset)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    // The offset is added before the operations are built, so that the build already knows of it.
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 10.0), nullptr);
    ASSERT_TRUE(manager.build_operations());
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    EXPECT_EQ(manager.adjust_kind(wgs84, 0x1024), 0x1024);
    EXPECT_EQ(manager.available_kinds(1) & coordinate_type::vertical_height,
              coordinate_type::vertical_height);
    manager.set_position({3.0, 52.0, 50.0}, "ED50", coordinate_type::geographic_degrees);
    point3 ellipsoidal{};
    point3 vertical{};
    validity_t status = 0;
    // One position is read in two kinds. The easting must agree, and only the height may move by
    // the offset.
    manager.get_position(ellipsoidal, wgs84, 0x1014, status);
    ASSERT_NE(status, 0);
    manager.get_position(vertical, wgs84, 0x1024, status);
    ASSERT_NE(status, 0);
    // The absolute value leaves the sign open here. The direction is settled by height_difference
    // below, which is the first height minus the second.
    EXPECT_NEAR(std::abs(ellipsoidal[2] - vertical[2]), 10.0, 1e-9);
    EXPECT_NEAR(vertical[0], ellipsoidal[0], 1e-9);
    const double difference = manager.height_difference(ellipsoidal, "WGS 84", 0x1014, false);
    EXPECT_NEAR(difference, ellipsoidal[2] - vertical[2], 1e-9);
    // The start values are the opposite of what is expected, 1 where 0 must come out and 0 where
    // 10 must, so an output that is left untouched fails the test.
    double geoid = 1.0;
    double correction = 1.0;
    double fixed = 0.0;
    ASSERT_TRUE(manager.vertical_model_offsets("WGS 84", geoid, correction, fixed));
    EXPECT_EQ(geoid, 0.0);
    EXPECT_EQ(correction, 0.0);
    EXPECT_NEAR(std::abs(fixed), 10.0, 1e-9);
    ASSERT_NE(manager.system_vertical_models(), nullptr);
    // The datum without vertical models reports failure, so the return value has to be checked
    // before the three offsets are used.
    EXPECT_FALSE(manager.vertical_model_offsets("ED50", geoid, correction, fixed));
}

TEST(CoordinateManagerVertical, ACorrectionGridMakesItsFilesReferenced)
{
    coordinate_manager manager = projected_in_feet();
    shift_grid grid;
    // Only the first file of the grid is named, so after resolving there is a record of kind 1 and
    // none of kind 2.
    grid.first_file = "correction_east.gtx";
    manager.set_correction_grid(&grid);
    // The list of files is filled by this call; setting the grid is not what the test relies on
    // for the records.
    EXPECT_TRUE(manager.resolve_transformation_definitions());
    referenced_file record;
    size_t index = 0;
    ASSERT_TRUE(manager.files.find_kind(1, record, index));
    EXPECT_NE(record.path.find("correction_east.gtx"), std::string::npos);
    EXPECT_FALSE(manager.files.find_kind(2, record, index));
}

using id_t = grid_model_parameter_id_t;

// The path is set only when one is given, so parameters without a path can be told from those with
// one.
grid_model_parameters geoid_parameters(int32_t code, const std::string& file_name,
                                       const std::string& file_path = {})
{
    grid_model_parameters parameters({{id_t::interpolation, "bilinear"}, {id_t::file_name, file_name}});
    parameters.set_code(code, false);
    if (!file_path.empty())
        parameters.set_text(id_t::file_path, file_path, false);
    return parameters;
}

TEST(CoordinateManagerVertical, GeoidModelsAreAddedOnceAndFoundByNameOrCode)
{
    coordinate_manager manager = projected_in_feet();
    const int32_t ed50 = manager.geodetic_datum_index("ED50");
    vertical_model* added = manager.add_geoid_model("WGS 84", geoid_parameters(900, "egm.gtx"), "WGS 84", 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->model_type(), vertical_model_kind::geoid_model);
    // The same description for the same datum is refused, and null is the only sign of it. An
    // unknown datum, a code of -1 and a null geoid give null too, so the result does not tell the
    // reasons apart.
    EXPECT_EQ(manager.add_geoid_model("WGS 84", geoid_parameters(900, "egm.gtx"), "WGS 84", 1), nullptr)
        << "an equal model is held already";
    EXPECT_EQ(manager.add_geoid_model("WGS 84", geoid_parameters(900, "egm.gtx"), "Nowhere", 1), nullptr);
    EXPECT_EQ(manager.add_geoid_model("WGS 84", geoid_parameters(-1, "egm.gtx"), "WGS 84", 1), nullptr)
        << "no geoid";
    EXPECT_EQ(manager.add_geoid_model("WGS 84", nullptr, "WGS 84", 1), nullptr);
    // The cast to a reference throws if the model is of another type, so the test cannot go on
    // with a wrong object.
    const geoid* held = dynamic_cast<const geoid_model&>(*added).held_geoid();
    // The geoid is the one already held, but it is tied to another datum, which makes it a model
    // of its own and not a duplicate.
    vertical_model* on_ed50 = manager.add_geoid_model("WGS 84", held, ed50, 1);
    ASSERT_NE(on_ed50, nullptr);
    vertical_model* height =
        manager.add_geoid_model("WGS 84", geoid_parameters(901, "other.gtx"), "WGS 84", 11);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->model_type(), vertical_model_kind::geoid_height_model);
    const geoid* height_geoid = dynamic_cast<const geoid_model&>(*height).held_geoid();
    // Three models are held: two sharing one geoid for different datums, and the height model. The
    // ED50 one is also kept under WGS 84, since the first argument names the owner and the third
    // only the datum the geoid refers to.
    EXPECT_EQ(manager.vertical_models("WGS 84")->size(), 3u);
    EXPECT_EQ(manager.vertical_datum_by_code(ed50), nullptr)
        << "the models belong to the WGS 84 vertical datum";

    struct row
    {
        const char* label;
        vertical_model* found;
        vertical_model* expected;
    };
    // The look-ups run while the table is built, so the models must all have been added by then.
    // Datum names are compared with their letter case here, unlike in the registry's own look-ups.
    // The code of the system datum leads to the WGS 84 model, and a search by geoid passes over
    // height models even when it is given their geoid.
    const row rows[] = {
        {"code, datum by name", manager.find_vertical_model("WGS 84", 900, "", "WGS 84"), added},
        {"datum name in other letter case", manager.find_vertical_model("WGS 84", 900, "", "wgs 84"),
         nullptr},
        {"code, datum by code", manager.find_vertical_model("WGS 84", 900, "", ed50), on_ed50},
        {"system datum code", manager.find_vertical_model("WGS 84", 900, "", datum_code::system), added},
        {"height model by its code", manager.find_vertical_model("WGS 84", 901, "", "WGS 84"), height},
        {"code held by none", manager.find_vertical_model("WGS 84", 902, "", "WGS 84"), nullptr},
        {"unknown datum", manager.find_vertical_model("WGS 84", 900, "", "Nowhere"), nullptr},
        {"no vertical datum", manager.find_vertical_model("ED50", 900, "", "WGS 84"), nullptr},
        {"geoid, datum by name", manager.find_geoid_model("WGS 84", held, "WGS 84"), added},
        {"geoid, datum by code", manager.find_geoid_model("WGS 84", held, ed50), on_ed50},
        {"null geoid", manager.find_geoid_model("WGS 84", nullptr, "WGS 84"), nullptr},
        {"only geoid models, not height models", manager.find_geoid_model("WGS 84", height_geoid, "WGS 84"),
         nullptr},
        {"geoid, unknown datum", manager.find_geoid_model("WGS 84", held, "Nowhere"), nullptr},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.found, r.expected) << r.label;
}

// The data folders of the geodetic settings and of the grid loaders point at a temporary geoid folder.
class GeoidDataFolders : public ::testing::Test
{
protected:
    // The current directories and data roots are copied in the initialiser list, before the body
    // changes them, so that the destructor can put them back.
    GeoidDataFolders()
        : saved_directories(settings::directories()), saved_roots(current_grid_settings().data_roots)
    {
        // One file lies inside the geoid folder and one outside it at the top of the temporary
        // tree, so that reaching the second would show up as a file that was found.
        folder.Write("public/Geoid/egm.gtx");
        folder.Write("secret.gtx");
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "public").u16string()}});
        settings::set_directories({{settings::folder_kind::geoid, u"Geoid"}});
        // The grid loaders keep their own list of roots apart from the geodetic settings, so both
        // have to point at the temporary folder.
        current_grid_settings().data_roots = {geoid_folder()};
    }
    ~GeoidDataFolders() override
    {
        // The paths are emptied, while the directories and the roots go back to the values saved
        // at the start.
        settings::set_paths({});
        settings::set_directories(saved_directories);
        current_grid_settings().data_roots = saved_roots;
    }

    std::filesystem::path geoid_folder() const { return folder.path() / "public" / "Geoid"; }

    Vek::TestSupport::TempFolder folder;

private:
    settings::kind_directories saved_directories;
    std::vector<std::filesystem::path> saved_roots;
};

TEST_F(GeoidDataFolders, GeoidFilesAreReferencedOnlyAsBareNamesInsideTheDataFolders)
{
    const std::string inside = (geoid_folder() / "egm.gtx").string();
    const std::string outside = folder.path().string();
    struct row
    {
        const char* label;
        std::string file_name;
        std::string file_path;
        // Empty when the name is refused.
        std::string path;
        int32_t status;
    };
    // Only a bare name is looked up, and only in the data folders. "egm.gtx" with an outside path
    // still leads to the file inside, and "secret.gtx" is not found although it exists in the path
    // given. Either kind of slash, an absolute path or ".." refuses the name, even where the
    // absolute path points at the right file.
    const row rows[] = {
        {"bare name in the geoid folder", "egm.gtx", "", inside, referenced_file_status::found},
        {"project path outside the folders", "egm.gtx", outside, inside, referenced_file_status::found},
        {"bare name the folders lack", "absent.gtx", "", "absent.gtx", referenced_file_status::not_found},
        {"a bare name never reaches a file outside", "secret.gtx", outside, "secret.gtx",
         referenced_file_status::not_found},
        {"climbing out", "../../secret.gtx", "", "", 0},
        {"folder part", "Geoid/egm.gtx", "", "", 0},
        {"absolute", inside, "", "", 0},
        {"back-slash folder part", "..\\secret.gtx", "", "", 0},
        {"parent folder", "..", outside, "", 0},
    };
    for (const row& r : rows)
    {
        // A fresh manager for each row keeps the records of one row from being counted in the
        // next.
        coordinate_manager manager = projected_in_feet();
        // Adding the model succeeds for the refused names as well; the file name is judged only
        // when the definitions are resolved.
        ASSERT_NE(
            manager.add_geoid_model("WGS 84", geoid_parameters(900, r.file_name, r.file_path), "WGS 84", 1),
            nullptr)
            << r.label;
        // Resolving reports success in all rows, so an absent or refused file has to be read from
        // the records and not from this result.
        EXPECT_TRUE(manager.resolve_transformation_definitions()) << r.label;
        // A refused name leaves no record, whereas a file that is merely absent leaves one with
        // the status not_found and the bare name as its path.
        if (r.path.empty())
        {
            EXPECT_TRUE(manager.files.entries().empty()) << r.label;
            continue;
        }
        ASSERT_EQ(manager.files.entries().size(), 1u) << r.label;
        const referenced_file& record = manager.files.entries().front();
        EXPECT_EQ(record.kind, 3) << r.label;
        EXPECT_EQ(record.status, r.status) << r.label;
        // A found file may be spelled differently, so the two paths are compared as files. That
        // comparison needs existing files, which is why the other rows compare the text.
        if (r.status == referenced_file_status::found)
            EXPECT_TRUE(std::filesystem::equivalent(record.path, r.path)) << r.label << ": " << record.path;
        else
            EXPECT_EQ(record.path, r.path) << r.label;
    }
}
} // namespace
