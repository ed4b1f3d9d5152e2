// Start-up of the geodesy library in a temporary tree: known folders and the registry pointed at it, with
// and without a settings file; the search for a geoid file through what start-up set; shut-down and a
// second start-up.
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/predefined_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "platform/win32/Registry.h"
#include "testsupport/Environment.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::settings;
using Vek::TestSupport::ScopedEnvironment;
using Vek::TestSupport::TempHive;
namespace fs = std::filesystem;

// Writes one text value under the key from which the project folders are read. A failed assertion
// returns from this helper alone, and the calling test goes on.
void set_registry_text(const char* name, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VEK", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size of REG_SZ data counts the terminating zero, hence the + 1.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// The known folders and the registry of one test, all inside one temporary folder.
class LibraryInitialisation : public ::testing::Test
{
protected:
    // Both common program folders point to the same place, so a settings file written under
    // "common" is found whichever variable is consulted.
    LibraryInitialisation()
        : root(hive.folder().path()), common("VEK_PROGRAM_FILES_COMMON", (root / "common").string()),
          common_x86("VEK_PROGRAM_FILES_COMMON_X86", (root / "common").string()),
          documents("VEK_COMMON_DOCUMENTS", (root / "documents").string()),
          app_data("LOCALAPPDATA", (root / "local").string())
    {
        for (const char* folder : {"common", "documents", "local"})
            fs::create_directories(root / folder);
        // Library state and settings belong to the process, so an earlier test may have left some
        // behind. Shut-down does not clear the settings, so the paths and directories are emptied
        // separately.
        geo2_shutdown();
        set_paths({});
        set_directories({});
    }
    // The destructor body runs before the members are destroyed, so the library shuts down while
    // the temporary folders, the registry and the variables are still in place.
    ~LibraryInitialisation() override { geo2_shutdown(); }

    // Writes below the temporary folder. The default content serves files that need only exist, as
    // for find_file.
    void write(const fs::path& relative, const std::string& content = "x") const
    {
        hive.folder().Write(relative.string(), content);
    }

    // The hive must stay the first member: root is taken from its folder and the variables from
    // root, and members are built in order of declaration. They are destroyed in reverse, so the
    // folder goes last.
    TempHive hive;
    fs::path root;
    ScopedEnvironment common;
    ScopedEnvironment common_x86;
    ScopedEnvironment documents;
    ScopedEnvironment app_data;
};

// Role paths are stored with a slash at the end, so the expected folder gets one unless it already
// has it: "a/b" becomes "a/b/".
std::u16string slash_folder(const fs::path& folder)
{
    std::u16string text = folder.u16string();
    if (text.empty() || text.back() != u'/')
        text += u'/';
    return text;
}

TEST_F(LibraryInitialisation, WithoutASettingsFileTheDefaultFoldersApply)
{
    // Placed in the default geoid folder, so that the search at the end has a file to find.
    write("documents/VEK/Shared/Geo/Geoid/x.gtx");
    geo2_initialize();
    EXPECT_TRUE(geo2_is_initialised());
    // Without a settings file the program role is the working directory, and the folder kinds get
    // built-in names.
    EXPECT_EQ(role_path(path_role::program), slash_folder(fs::current_path()));
    EXPECT_EQ(role_path(path_role::public_data), slash_folder(root / "documents/VEK/Shared/Geo"));
    EXPECT_EQ(role_path(path_role::app_data), slash_folder(root / "local/VEK"));
    EXPECT_EQ(directory(folder_kind::setup), u"Setup/");
    EXPECT_EQ(directory(folder_kind::geoid), u"Geoid/");
    EXPECT_EQ(directory(folder_kind::shift), u"Shift/");
    EXPECT_EQ(directory(folder_kind::nadcon), u"NadCon/");
    // The result is the public data folder, the geoid directory and the file name joined together.
    EXPECT_EQ(find_file("x.gtx", folder_kind::geoid), root / "documents/VEK/Shared/Geo/Geoid/x.gtx");
}

TEST_F(LibraryInitialisation, ASettingsFileWithMacrosNamesTheFolders)
{
    // Names two roles and one directory and leaves out the rest, so the checks below can tell
    // values from the file from the defaults of the test above.
    write("common/VEK/Geo/settings.xml", R"(<?xml version="1.0"?>
<geo_settings version="1.0" date="2026-12-14">
  <grid_mask_value>-32767</grid_mask_value>
  <paths><public>$PUBLIC_PATH$</public><app_data>$APPDATA_PATH$Models</app_data></paths>
  <directories><geoid>Geoid</geoid></directories>
</geo_settings>
)");
    write("documents/VEK/Shared/Geo/Geoid/x.gtx");
    geo2_initialize();
    // The fallback -999 differs from the value in the file, so a setting that was not read would
    // show.
    EXPECT_EQ(get_double("grid_mask_value", -999.0), -32767.0);
    EXPECT_EQ(current_grid_settings().grid_mask_value, -32767.0) << "the grid layer took its values";
    EXPECT_EQ(current_grid_settings().data_roots.size(), 1u);
    EXPECT_EQ(role_path(path_role::public_data), slash_folder(root / "documents/VEK/Shared/Geo"))
        << "the macro was defined before the file was read";
    // The file asks for "Models" below the application data folder, yet the role ends as
    // "local/VEK/": the folder set afterwards replaces the value read.
    EXPECT_EQ(role_path(path_role::app_data), slash_folder(root / "local/VEK")) << "then set from the folder";
    EXPECT_EQ(role_path(path_role::program), u"") << "the file names the roles alone";
    // A directory the file does not name is empty and does not fall back to the default "Shift/".
    EXPECT_EQ(directory(folder_kind::shift), u"");
    EXPECT_EQ(find_file("x.gtx", folder_kind::geoid), root / "documents/VEK/Shared/Geo/Geoid/x.gtx");
}

TEST_F(LibraryInitialisation, ProjectFoldersComeFromTheRegistry)
{
    // The first value names a file and is cut to its parent folder; the second names a folder and
    // is taken whole.
    set_registry_text("ProjectSettingsFile 9", (root / "projects/survey/project.xml").string());
    set_registry_text("ProjectSupportFolder 9", (root / "support").string());
    const auto [project, support] = read_project_folders();
    EXPECT_EQ(project, root / "projects/survey");
    EXPECT_EQ(support, root / "support");
    geo2_initialize();
    EXPECT_EQ(role_path(path_role::project), slash_folder(root / "projects/survey"));
    EXPECT_EQ(role_path(path_role::support), slash_folder(root / "support"));

    // A bare file name has no parent, so the refresh empties the role instead of keeping the
    // folder from start-up. No new start-up is needed for the change to be seen.
    set_registry_text("ProjectSettingsFile 9", "project.xml");
    refresh_project_folders();
    EXPECT_EQ(role_path(path_role::project), u"") << "a file name without a folder";
}

TEST_F(LibraryInitialisation, ARegistryValueThatIsNotTextIsIgnored)
{
    // The key is opened by hand because set_registry_text can write only terminated text.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VEK", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(key, "ProjectSupportFolder 9", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    // Stored without its terminating zero, as the size below has no + 1. It is still read in full,
    // and its parent "/no" becomes the project folder, while the number stored for the support
    // folder gives an empty path.
    const std::string unterminated = "/no/terminator";
    RegSetValueExA(key, "ProjectSettingsFile 9", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(unterminated.data()),
                   static_cast<DWORD>(unterminated.size()));
    RegCloseKey(key);
    const auto [project, support] = read_project_folders();
    EXPECT_EQ(support, fs::path());
    EXPECT_EQ(project, fs::path("/no"));
}

TEST_F(LibraryInitialisation, ShutDownAndStartAgain)
{
    write("common/VEK/Geo/settings.xml",
          R"(<geo_settings version="1" date="2"><grid_mask_value>7</grid_mask_value></geo_settings>)");
    // Start-up calls are not counted: after two of them a single shut-down is enough.
    geo2_initialize();
    geo2_initialize();
    EXPECT_TRUE(geo2_is_initialised());
    geo2_shutdown();
    EXPECT_FALSE(geo2_is_initialised());
    EXPECT_EQ(get_int("grid_mask_value", 0), 7) << "shut-down leaves the settings";
    // The value changes from 7 to 8 while the library is down. As shut-down keeps the old 7,
    // reading 8 afterwards proves that the file was opened again.
    write("common/VEK/Geo/settings.xml",
          R"(<geo_settings version="1" date="2"><grid_mask_value>8</grid_mask_value></geo_settings>)");
    geo2_initialize();
    EXPECT_TRUE(geo2_is_initialised());
    EXPECT_EQ(get_int("grid_mask_value", 0), 8) << "start-up reads the file again";
    // A repeated shut-down is allowed and leaves the library down.
    geo2_shutdown();
    geo2_shutdown();
    EXPECT_FALSE(geo2_is_initialised());
}

TEST_F(LibraryInitialisation, ShutDownReleasesTheGeoidForms)
{
    // Shut-down drops a form added at run time but not the "spline" form, which must still be
    // found without a new start-up.
    geoid_registry().add("extra", geoid_tin());
    geo2_shutdown();
    EXPECT_EQ(geoid_registry().find("extra"), nullptr);
    EXPECT_NE(geoid_registry().find("spline"), nullptr);
}
} // namespace

namespace
{
TEST_F(LibraryInitialisation, StartUpLoadsTheModelCataloguesAndReloadReadsThemAgain)
{
    // Builds a shift model definition whose grid file is named after the model.
    const auto definition = [](const std::string& name, const std::string& id)
    {
        return "TRANSFORM[\"" + name +
               "\",PARAM_MT[\"NTv2\",PARAMETER[\"latitude_and_longitude_difference_file\",\"" + name +
               ".gsb\"]],AUTHORITY[\"VEK\",\"" + id + "\"]]";
    };
    // A geoid definition needs both a geographic and a vertical system, as a description lacking
    // either is rejected; a shift definition does without them.
    const auto geoid_definition = [](const std::string& name, const std::string& id)
    {
        return "TRANSFORM[\"" + name +
               "\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
               "298.257223563]],AUTHORITY[\"EPSG\",\"4326\"]],VERT_CS[\"MSL\",VERT_DATUM[\"Mean Sea "
               "Level\",2005],"
               "AUTHORITY[\"EPSG\",\"5714\"]],PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_name\","
               "\"" +
               name + "\"],PARAMETER[\"geoid_model_file\",\"" + name + ".gtx\"]],AUTHORITY[\"VEK\",\"" + id +
               "\"]]";
    };
    write("documents/VEK/Shared/Geo/Shift/first.wkt", definition("first", "11"));
    write("documents/VEK/Shared/Geo/Geoid/first.wkt", geoid_definition("first geoid", "21"));
    // The fifth field is the name by which the entry is looked up after start-up.
    write("documents/VEK/Shared/Geo/Setup/predefined_info.wkt", "1|4326|0|0|first system|x|0|0\n");
    // The catalogues are single instances for the process, so references taken before start-up see
    // what it loads and what shut-down removes.
    auto& catalogue = wkt::shift_model_catalogue::instance();
    auto& geoids = wkt::geoid_model_catalogue::instance();
    auto& predefined = wkt::predefined_catalogue::instance();
    geo2_initialize();
    ASSERT_NE(catalogue.find_by_name("first"), nullptr);
    ASSERT_EQ(geoids.entries().size(), 1u);
    ASSERT_NE(predefined.find_by_name("first system"), nullptr);
    // Added while the library runs. The catalogues do not watch their folders, so the new models
    // stay unknown until the reload.
    write("documents/VEK/Shared/Geo/Shift/second.wkt", definition("second", "12"));
    write("documents/VEK/Shared/Geo/Geoid/second.wkt", geoid_definition("second geoid", "22"));
    EXPECT_EQ(catalogue.find_by_name("second"), nullptr) << "loaded at start-up only";
    EXPECT_EQ(geoids.entries().size(), 1u) << "loaded at start-up only";
    geo2_init().reload();
    EXPECT_NE(catalogue.find_by_name("second"), nullptr);
    // Two and not three: the reload does not enter the first model a second time.
    EXPECT_EQ(geoids.entries().size(), 2u);
    geo2_shutdown();
    EXPECT_TRUE(catalogue.empty());
    EXPECT_TRUE(geoids.empty());
    EXPECT_TRUE(predefined.empty());
    // Looking up a code in the emptied catalogue gives null.
    EXPECT_EQ(predefined.find_by_code(1), nullptr);
}
} // namespace
