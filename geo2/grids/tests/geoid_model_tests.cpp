// Geoid forms picked by create_geoid, the shifts they fill, the geoid model that owns one, and EGM96 from
// Debian's proj-data through a geoid model against PROJ's cct vgridshift.
#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/grids/definitions/shift_tin.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/grids/geoids/vertical_datum_geoids.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/items/settings/geodetic_settings.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace Vek::geo2
{
namespace
{
using id_t = grid_model_parameter_id_t;
const std::filesystem::path proj_data = "/usr/share/proj";

// The geoid folder of the geodetic settings points at a temporary folder for the test's lifetime.
class geoid_folder
{
public:
    geoid_folder()
    {
        // The files are written without content: the tests look for them by name only.
        folder.Write("public/Geoid/MODEL.vgfvom");
        folder.Write("public/Geoid/egm.gtx");
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "public").u16string()}});
        settings::set_directories({{settings::folder_kind::geoid, u"Geoid"}});
    }
    // Runs before the folder member is destroyed, so the settings stop naming the path while it
    // still exists.
    ~geoid_folder() { settings::set_paths({}); }
    // A copy's destructor would clear the paths while the original is still in use.
    geoid_folder(const geoid_folder&) = delete;
    geoid_folder& operator=(const geoid_folder&) = delete;

    // Whether the path is the geoid folder.
    bool is_geoid_folder(const std::string& path) const
    {
        // equivalent can report an error for paths that do not exist, such as /kept, so existence
        // is tested first. It compares the folders themselves, so a differently spelled path still
        // matches.
        return !path.empty() && std::filesystem::exists(path) &&
               std::filesystem::equivalent(path, folder.path() / "public" / "Geoid");
    }

private:
    TestSupport::TempFolder folder;
};

enum class form
{
    none,
    bilinear,
    spline,
    tin
};

// Null and a geoid of none of the three classes both give none. Spline is tried before bilinear,
// so an object that is both counts as spline.
form form_of(const geoid* model)
{
    if (!model)
        return form::none;
    if (dynamic_cast<const geoid_grid_spline*>(model))
        return form::spline;
    if (dynamic_cast<const geoid_grid_bilinear*>(model))
        return form::bilinear;
    return dynamic_cast<const geoid_tin*>(model) ? form::tin : form::none;
}

TEST(create_geoid, the_form_follows_interpolation_then_format_then_file_name)
{
    const geoid_folder folders;
    struct row
    {
        const char* label;
        std::vector<std::pair<id_t, std::string>> parameters;
        form expected;
        const char* file_name;
        bool located;
    };
    // Interpolation outranks the format: tin over gtx gives a tin. Without interpolation, a vgf
    // format or a project file name gives a tin, while gtx alone gives no geoid. A .pro name in
    // either case becomes .vgfvom, even for a spline, and the geoid folder is filled in as the
    // path where it has the file and no path was given. Code -1 gives no geoid even with an
    // interpolation set.
    const row rows[] = {
        {"spline whatever the format",
         {{id_t::interpolation, "spline"}, {id_t::file_format, "vgf"}, {id_t::file_name, "MODEL.pro"}},
         form::spline,
         "MODEL.vgfvom",
         true},
        {"bilinear",
         {{id_t::interpolation, "bilinear"}, {id_t::file_name, "egm.gtx"}},
         form::bilinear,
         "egm.gtx",
         true},
        {"tin interpolation over a grid format",
         {{id_t::interpolation, "tin"}, {id_t::file_format, "gtx"}},
         form::tin,
         "",
         false},
        {"vgf format", {{id_t::file_format, "vgf"}, {id_t::file_name, "m.vgf"}}, form::tin, "m.vgf", false},
        {"project file in capitals", {{id_t::file_name, "MODEL.PRO"}}, form::tin, "MODEL.vgfvom", true},
        {"project file not in the folders",
         {{id_t::file_name, "OTHER.pro"}, {id_t::file_path, "/elsewhere"}},
         form::tin,
         "OTHER.vgfvom",
         false},
        {"given path is kept",
         {{id_t::interpolation, "bilinear"}, {id_t::file_name, "egm.gtx"}, {id_t::file_path, "/kept"}},
         form::bilinear,
         "egm.gtx",
         false},
        {"nothing to go by",
         {{id_t::file_format, "gtx"}, {id_t::file_name, "egm.gtx"}},
         form::none,
         "",
         false},
        {"code -1", {{id_t::code, "-1"}, {id_t::interpolation, "bilinear"}}, form::none, "", false},
    };
    for (const row& r : rows)
    {
        const auto model = create_geoid(grid_model_parameters(r.parameters));
        ASSERT_EQ(form_of(model.get()), r.expected) << r.label;
        if (!model)
            continue;
        EXPECT_EQ(model->file_name(), r.file_name) << r.label;
        EXPECT_EQ(folders.is_geoid_folder(model->file_path()), r.located)
            << r.label << ": " << model->file_path();
        EXPECT_NE(model->current_shift(), nullptr) << r.label;
    }
    EXPECT_EQ(create_geoid(grid_model_parameters({{id_t::file_name, "OTHER.pro"}}))->file_path(), "")
        << "a project file the folders lack leaves no path";
}

TEST(create_geoid, the_registry_hands_out_copies_and_starts_afresh_after_release)
{
    auto first = geoid_registry().find("spline");
    ASSERT_NE(first, nullptr);
    // Changes the copy that find returned; a second find still has to show the registry's own
    // empty name.
    first->name = "changed";
    EXPECT_EQ(geoid_registry().find("spline")->name, "");
    EXPECT_EQ(geoid_registry().find("Spline"), nullptr) << "keys are exact";
    // clear leaves an empty registry in place, which the next call does not refill. Releasing it
    // makes the next call start with the forms again, and as the last step it leaves the following
    // tests a filled registry.
    geoid_registry().clear();
    EXPECT_EQ(geoid_registry().find("tin"), nullptr);
    release_geoid_registry();
    EXPECT_NE(geoid_registry().find("tin"), nullptr);
}

TEST(geoid, shifts_take_the_height_components_units_file_and_no_data_value)
{
    struct row
    {
        const char* interpolation;
        const char* file_unit;
        const char* mask;
        uint16_t type_code;
        int32_t shift_interpolation;
        double no_data;
    };
    // Degrees and seconds share one type code, while radians and metres have their own. The
    // no-data value does not follow the mask's text: masks 5 and -999 both give -999, and no mask
    // gives 0.
    for (const row& r :
         {row{"bilinear", "degrees", nullptr, 0x212, 0, 0.0}, row{"spline", "seconds", "5", 0x212, 1, -999.0},
          row{"spline", "radians", "-999", 0x112, 1, -999.0},
          row{"bilinear", "metres", nullptr, 0x1014, 0, 0.0}})
    {
        grid_model_parameters parameters({{id_t::interpolation, r.interpolation},
                                          {id_t::file_format, "gtx"},
                                          {id_t::file_unit, r.file_unit},
                                          {id_t::file_path, "/data"},
                                          {id_t::file_name, "g.gtx"}});
        if (r.mask)
            parameters.set_text(id_t::data_mask, r.mask, false);
        const auto model = create_geoid(parameters);
        ASSERT_NE(model, nullptr);
        const auto* grid = dynamic_cast<const shift_grid*>(model->current_shift());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->components, shift_components::height);
        EXPECT_EQ(grid->type_code, r.type_code) << r.file_unit;
        EXPECT_EQ(grid->interpolation, r.shift_interpolation);
        EXPECT_EQ(grid->no_data, r.no_data) << (r.mask ? r.mask : "no mask");
        EXPECT_EQ(grid->single_file, "/data/g.gtx");
        EXPECT_EQ(grid->file_format, 9);
    }

    const auto tin =
        create_geoid(grid_model_parameters({{id_t::file_format, "vgf"}, {id_t::file_name, "m.vgf"}}));
    const auto* shift = dynamic_cast<const shift_tin*>(tin->current_shift());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->components, shift_components::height);
    EXPECT_EQ(shift->file_name, "m.vgf");
    EXPECT_EQ(shift->type_code, 0x1014) << "the vgf format's file unit";
}

TEST(geoid, a_new_file_refreshes_the_shift_without_rebuilding_it)
{
    auto model =
        create_geoid(grid_model_parameters({{id_t::interpolation, "bilinear"}, {id_t::file_name, "a.gtx"}}));
    ASSERT_NE(model, nullptr);
    // Kept to show that the shift object survives file changes, so a pointer to it stays valid.
    // The casts below rely on a bilinear geoid filling a shift_grid.
    const shift* before = model->current_shift();
    // The flag decides whether the existing shift is refreshed at once: true puts b.gtx into it,
    // while false further down leaves b.gtx there although the geoid was given c.gtx.
    model->set_file_name("b.gtx", true);
    EXPECT_EQ(model->current_shift(), before);
    EXPECT_EQ(static_cast<const shift_grid*>(before)->single_file, "b.gtx");
    model->set_file_name("c.gtx", false);
    EXPECT_EQ(static_cast<const shift_grid*>(before)->single_file, "b.gtx") << "a silent change waits";
    const auto copy = model->clone();
    EXPECT_EQ(copy->current_shift(), nullptr) << "a copy builds its own when needed";
    EXPECT_NE(copy->create_operation(), nullptr);
    EXPECT_TRUE(copy->is_same(*model));
}

TEST(geoid_model, holds_a_private_geoid_and_falls_back_to_its_own_values)
{
    const grid_model_parameters egm({{id_t::code, "7"},
                                     {id_t::name, "EGM96"},
                                     {id_t::interpolation, "bilinear"},
                                     {id_t::file_name, "egm96_15.gtx"}});
    geoid_model model(egm, "WGS 84", 4);
    ASSERT_TRUE(model.is_valid());
    EXPECT_EQ(model.model_type(), vertical_model_kind::geoid_model);
    EXPECT_EQ(model.second_unit.name, "meter");
    EXPECT_EQ(model.code(), 7);
    EXPECT_TRUE(model.has_file());
    EXPECT_EQ(model.model_name(), "EGM96");
    EXPECT_EQ(model.operation_type(), operation_kind::grid_height);
    const geoid* held = model.held_geoid();
    // This call and the next two show when a geoid is replaced. The equal code 7 keeps the object,
    // handing the model its own geoid keeps it too, and force replaces it even then. The source of
    // the forced call is the model's own geoid, so the copy must be made before the old one is
    // released.
    model.set_geoid(egm);
    EXPECT_EQ(model.held_geoid(), held) << "the same code keeps the geoid";
    model.set_geoid(held, false);
    EXPECT_EQ(model.held_geoid(), held);
    model.set_geoid(held, true);
    EXPECT_NE(model.held_geoid(), held) << "forced: a fresh copy";

    // The parameters give no accuracy, so the model's own value answers.
    model.set_default_accuracy(0.3, false);
    EXPECT_EQ(model.default_accuracy(), 0.3) << "the geoid claims none";

    auto op = model.create_operation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->source.index, 4);
    EXPECT_EQ(op->target.name, "WGS 84");

    // A model without a geoid can be asked for everything but is invalid: no operation, operation
    // type 0 and code -1.
    const geoid_model empty;
    EXPECT_FALSE(empty.is_valid());
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_EQ(empty.operation_type(), 0);
    EXPECT_EQ(empty.code(), -1);
    EXPECT_FALSE(empty.has_code());

    const geoid_model without(nullptr, "WGS 84", 4);
    // Geoids are compared only when both sides hold one; here the matching name and index are
    // enough.
    EXPECT_TRUE(model.equals(without)) << "only one holds a geoid";
    EXPECT_EQ(without.model_name(), "WGS 84");
    // Keeps code 7 and changes just the file, which is enough to make the models unequal.
    grid_model_parameters other_file(egm);
    other_file.set_file_name("other.gtx", false);
    EXPECT_FALSE(model.equals(geoid_model(other_file, "WGS 84", 4)));
    EXPECT_FALSE(model.equals(geoid_model(egm, "ED50", 5)));
    EXPECT_FALSE(model.equals(fixed_vertical_offset(1.0, "WGS 84", 4)));

    geoid_model copy;
    // Assignment copies the geoid rather than sharing it, so each model can change or be destroyed
    // alone, and the copy still compares equal.
    copy = model;
    EXPECT_NE(copy.held_geoid(), model.held_geoid());
    EXPECT_TRUE(copy.equals(model));
}

TEST(geoid_model, egm96_heights_agree_with_vgridshift_both_ways)
{
    if (!std::filesystem::exists(proj_data / "egm96_15.gtx"))
        GTEST_SKIP() << "proj-data is not installed";
    // Lets the bare file name below be found, and stays in place until the comparison is done.
    const grid_tests::data_roots roots({proj_data});
    const geoid_model model(grid_model_parameters({{id_t::interpolation, "bilinear"},
                                                   {id_t::file_format, "gtx"},
                                                   {id_t::file_name, "egm96_15.gtx"}}),
                            "", -1);
    auto op = model.create_operation();
    ASSERT_NE(op, nullptr);
    // The same file serves both sides, so a difference comes from interpolation or sign, not from
    // the data. 0x112 is the type code that radians gave in the shift test above.
    grid_tests::expect_like_cct(*op, 0x112,
                                "+proj=vgridshift +grids=" + (proj_data / "egm96_15.gtx").string(),
                                grid_tests::world_points);
}
TEST(vertical_datum_geoids, equal_geoid_models_are_held_once_and_found_by_code_or_tin_file)
{
    const grid_model_parameters grid(
        {{id_t::code, "7"}, {id_t::interpolation, "bilinear"}, {id_t::file_name, "g.gtx"}});
    const grid_model_parameters tin(
        {{id_t::code, "8"}, {id_t::file_format, "vgf"}, {id_t::file_name, "m.vgfvom"}});
    vertical_datum msl("MSL");
    vertical_model* first = add_geoid_model(msl, grid, "WGS 84", 4, vertical_model_kind::geoid_model);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(add_geoid_model(msl, grid, "WGS 84", 4, vertical_model_kind::geoid_model), nullptr);
    EXPECT_EQ(add_geoid_model(msl, grid_model_parameters(), "WGS 84", 4, 1), nullptr) << "no geoid";
    // Same geoid, name and index as first; the kind alone makes it a separate model.
    vertical_model* height = add_geoid_model(msl, grid, "WGS 84", 4, vertical_model_kind::geoid_height_model);
    ASSERT_NE(height, nullptr) << "another kind is another model";
    EXPECT_EQ(height->model_type(), vertical_model_kind::geoid_height_model);
    const auto tin_geoid = create_geoid(tin);
    vertical_model* by_tin =
        add_geoid_model(msl, tin_geoid.get(), "WGS 84", 4, vertical_model_kind::geoid_model);
    ASSERT_NE(by_tin, nullptr);

    // first and height both match here, and the one added first is expected.
    EXPECT_EQ(find_geoid_model(msl, static_cast<const geoid_model*>(first)->held_geoid(), "WGS 84", 4),
              first);
    EXPECT_EQ(find_geoid_model(msl, tin_geoid.get(), "WGS 84", 4), by_tin);
    EXPECT_EQ(find_geoid_model(msl, tin_geoid.get(), "ED50", 5), nullptr);

    struct row
    {
        const char* label;
        int32_t code;
        const char* file;
        const char* datum;
        int32_t index;
        const vertical_model* found;
    };
    // A grid is matched by code, so other.gtx is ignored; a tin by file name, so code -5 is
    // ignored and code 8 without a file finds nothing. Index and name are then varied one at a
    // time with code 7, and a difference in either finds nothing.
    for (const row& r :
         {row{"grid by code", 7, "other.gtx", "WGS 84", 4, first},
          row{"tin by file, any code", -5, "m.vgfvom", "WGS 84", 4, by_tin},
          row{"tin code alone", 8, "", "WGS 84", 4, nullptr}, row{"other index", 7, "", "WGS 84", 5, nullptr},
          row{"other name", 7, "", "ED50", 4, nullptr}})
        EXPECT_EQ(msl.find_model(r.code, r.file, r.datum, r.index), r.found) << r.label;
}

// A geoid named "model - datum - area" names an unnamed vertical datum; a named one keeps its names and
// only its transformation text lists the geoid.
TEST(vertical_datum_geoids, geoid_names_name_the_datum_and_its_transformation)
{
    const grid_model_parameters grid(
        {{id_t::code, "7"}, {id_t::interpolation, "bilinear"}, {id_t::file_name, "g.gtx"}});
    struct row
    {
        const char* datum_name;
        const char* geoid_name;
        bool offset;
        const char* name;
        const char* transformation;
    };
    // For an unnamed datum only the first part of a dashed name is used: EGM2008 - MSL - global
    // gives EGM2008. The text in brackets lists the geoid and the offset, joined by a plus, and
    // leaves out whichever is missing: with an unnamed geoid just offset remains.
    for (const row& r :
         {row{"", "EGM2008 - MSL - global", true, "EGM2008", "ED50 to EGM2008 height (EGM2008 + offset)"},
          row{"LAT", "DTU21", false, "LAT", "ED50 to LAT height (DTU21)"},
          row{"", "DTU21", false, "DTU21", "ED50 to DTU21 height (DTU21)"},
          row{"MSL", "", true, "MSL", "ED50 to MSL height (offset)"}})
    {
        vertical_datum datum(r.datum_name);
        // The transformation texts start from ED50, the datum name given with the geoid model, not
        // from this one.
        datum.geodetic_datum_name = "WGS 84";
        auto geoid = create_geoid(grid);
        ASSERT_NE(geoid, nullptr);
        geoid->name = r.geoid_name;
        ASSERT_NE(add_geoid_model(datum, geoid.get(), "ED50", 2, vertical_model_kind::geoid_model), nullptr);
        if (r.offset)
            datum.add_fixed_offset(1.0, "WGS 84", -1);
        // Called after the geoid and any offset are in, as the names are built from them.
        datum.update_names();
        EXPECT_EQ(datum.name, r.name) << r.geoid_name;
        EXPECT_EQ(datum.transformation_reference().name, r.transformation) << r.geoid_name;
        if (std::string(r.geoid_name).find(" - ") != std::string::npos)
        {
            // The middle part of the dashed name becomes the name of the datum's identity, while
            // the first part names the datum itself.
            EXPECT_EQ(datum.identity.name, "MSL");
        }
    }
}
} // namespace
} // namespace Vek::geo2
