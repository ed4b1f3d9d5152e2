// The plain grid model definition: its code-less default, parameter texts out and in, and attaching a TIN
// model file found in the data folders.
#include "geo2/items/models/grid_model_item.h"
#include "geo2/items/settings/geodetic_settings.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using id_t = grid_model_parameter_id_t;
using Vek::TestSupport::TempFolder;

TEST(GridModelParameters, TheDefaultHasNoCodeAndListsOnlyTheParametersThatHoldValues)
{
    // The missing code is stored as -1 and still carries a presence mark. has_code() therefore
    // tells whether there is a code, while has_value(id_t::code) is true even without one.
    const grid_model_parameters model;
    EXPECT_FALSE(model.has_code());
    EXPECT_EQ(model.code(), -1);
    EXPECT_TRUE(model.has_value(id_t::code));
    EXPECT_EQ(model.parameter_texts(), grid_model_parameters::parameter_text_list({{id_t::code, "-1"}}));

    grid_model_parameters coded;
    // Given out of id order on purpose, with the file name first. The code 7 also creates the
    // authority VEK 7, which explains two listed parameters that were not passed in.
    coded.apply_parameter_texts({{id_t::file_name, "g.gtx"}, {id_t::code, "7"}, {id_t::name, "geoid"}});
    EXPECT_TRUE(coded.has_code());
    EXPECT_EQ(coded.parameter_texts(),
              grid_model_parameters::parameter_text_list({{id_t::code, "7"},
                                                          {id_t::name, "geoid"},
                                                          {id_t::authority_name, "VEK"},
                                                          {id_t::authority_code, "7"},
                                                          {id_t::file_name, "g.gtx"}}))
        << "ascending id order, the code giving the model its own authority";

    grid_model_parameters copy;
    // The listed texts are enough to rebuild an equal model, including the authority entries that
    // came from the code.
    copy.apply_parameter_texts(coded.parameter_texts());
    EXPECT_TRUE(copy == coded);
    copy.set_file_name("h.gtx", false);
    EXPECT_TRUE(copy != coded);
}

// Points the shared geodetic settings at a temporary data folder for the length of one test.
class GridModelFile : public ::testing::Test
{
protected:
    GridModelFile()
    {
        folder.Write("data/Geoid/lake.pro");
        folder.Write("data/Shift/river.vgfvom");
        // Lies beside the data folder and not inside it, so the refusals below concern a file that
        // does exist.
        folder.Write("outside.pro");
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
        // These names are subfolders of the public data path, so geoid files are looked for in
        // data/Geoid and shift files in data/Shift.
        settings::set_directories(
            {{settings::folder_kind::geoid, u"Geoid"}, {settings::folder_kind::shift, u"Shift"}});
    }
    // The settings outlive the test, so they are emptied for the tests that follow. The destructor
    // body runs before the folder member is destroyed, so the paths are withdrawn while the folder
    // still exists.
    ~GridModelFile() override
    {
        settings::set_paths({});
        settings::set_directories({});
    }

    // As a member it is constructed before the constructor body runs, which writes files into it.
    TempFolder folder;
};

TEST_F(GridModelFile, ATinFileIsTakenByItsBareNameFromTheDataFolders)
{
    grid_model_parameters geoid;
    // The directory part is dropped even though it is written with backslashes, leaving lake.pro,
    // which is then found in data/Geoid. The stored path is that of the file found, not of the one
    // passed in.
    EXPECT_TRUE(geoid.set_geoid_model_file("C:\\old\\place\\lake.pro"));
    EXPECT_EQ(geoid.file_name(), "lake.pro");
    EXPECT_EQ(geoid.model_file(), (folder.path() / "data/Geoid/lake.pro").string());

    grid_model_parameters shift;
    EXPECT_TRUE(shift.set_shift_model_file("river.vgfvom"));
    EXPECT_EQ(shift.model_file(), (folder.path() / "data/Shift/river.vgfvom").string());

    // Each path fails for its own reason. From data/Geoid, "../../outside.pro" would lead to the
    // existing outside.pro, and lake.pro exists but only among the geoid files, so the shift
    // setter refuses it.
    const struct
    {
        const char* label;
        std::string path;
        bool geoid;
    } refused[] = {
        {"not a TIN file", "grid.gsb", true},
        {"not in the shift folders", "lake.pro", false},
        {"a path out of the folders", "../../outside.pro", true},
        {"absolute path outside", folder / "outside.pro", true},
    };
    for (const auto& r : refused)
    {
        grid_model_parameters model;
        // A name set beforehand shows that a refused call leaves the definition as it was, with no
        // path added.
        model.set_file_name("kept.gtx", false);
        EXPECT_FALSE(r.geoid ? model.set_geoid_model_file(r.path) : model.set_shift_model_file(r.path))
            << r.label;
        EXPECT_EQ(model.file_name(), "kept.gtx") << r.label;
        EXPECT_EQ(model.file_path(), "") << r.label;
    }
}
} // namespace
