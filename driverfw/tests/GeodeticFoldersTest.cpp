#include "driverfw/project/GeodeticFolders.h"
#include "classicgeo/files/GeodeticFileLookup.h"
#include "driverfw/project/CProjectSettings.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "driverfw/tests/ProjectSettingsFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class GeodeticFoldersTest : public ProjectSettingsFiles
{
protected:
    void SetUp() override
    {
        ProjectSettingsFiles::SetUp();
        Vek::project::InstallGeodeticFolders();
    }
    void TearDown() override
    {
        Vek::classicgeo::SetGeodeticEnvironment(nullptr);
        ProjectSettingsFiles::TearDown();
    }

    static std::string Touch(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    }

    Vek::project::GeodeticFolders folders;
};

TEST_F(GeodeticFoldersTest, DataFoldersOfTheGeodeticKinds)
{
    EXPECT_EQ(folders.DataFolder(25), m_folder + "/Public/VEK/Shared/Geo");
    EXPECT_EQ(folders.DataFolder(23), m_folder + "/Common/VEK/Geo");
    EXPECT_EQ(folders.DataFolder(22), m_folder + "/Work");
    EXPECT_EQ(folders.DataFolder(99), "");
    const std::string shared = Touch(m_folder + "/Public/VEK/Shared/Geo/Shift/ntv2_0.gsb");
    Touch(m_folder + "/Work/Shift/ntv2_0.gsb");
    const std::string current = Touch(m_folder + "/Work/Shift/local.gsb");
    EXPECT_EQ(std::string(LocateShiftFile("ntv2_0.gsb").GetString()), shared);
    EXPECT_EQ(std::string(LocateShiftFile("local.gsb").GetString()), current);
    Touch(m_folder + "/Work/bare.gsb");
    EXPECT_EQ(std::string(LocateShiftFile("bare.gsb").GetString()), "") << "no bare-name look-up";
}

TEST_F(GeodeticFoldersTest, UserSettingsOfTheGeodeticProduct)
{
    EXPECT_EQ(folders.ReadUserSetting("ProjectGeoidFileExt"), std::nullopt);
    CVEKRegistry registry(2, 1, HKEY_CURRENT_USER, false);
    ASSERT_EQ(registry.WriteString("ProjectGeoidFileExt", "geo"), 1);
    EXPECT_EQ(folders.ReadUserSetting("ProjectGeoidFileExt"), "geo");
    EXPECT_EQ(std::string(GetProjectGeoidFileExt().GetString()), "geo");
    EXPECT_EQ(std::string(GetProjectShiftFileExt().GetString()), "vgfhom");
}

TEST_F(GeodeticFoldersTest, ProjectGeoidFilesUnlessTheKindIsKeptWithTheSettings)
{
    const std::string root = m_folder + "/Root";
    CProjectSettings open(0, 0);
    ASSERT_EQ(open.Reload(CString(MakeSettings(Harbour(), "Harbour.x", 11, "root=" + root))), 1);
    EXPECT_EQ(folders.ProjectGeoidFolders(open),
              (std::vector<std::string>{root + "/Geoid", Harbour() + "/Geoid"}));
    CProjectSettings kept(0, 0);
    ASSERT_EQ(kept.Reload(CString(MakeSettings(Harbour(), "Kept.x", 11, "root=" + root + " mask=0x80000"))),
              1);
    EXPECT_EQ(folders.ProjectGeoidFolders(kept), (std::vector<std::string>{Harbour() + "/Geoid"}));

    const std::string model = Touch(root + "/Geoid/harbour.vgfvom");
    EXPECT_EQ(std::string(LocateProjectGeodeticFile("harbour.vgfvom", &open).GetString()), model);
    EXPECT_EQ(std::string(LocateProjectGeodeticFile("harbour.vgfvom", &kept).GetString()), "");
    const std::string shared = Touch(m_folder + "/Common/VEK/Geo/Geoid/harbour.vgfvom");
    EXPECT_EQ(std::string(LocateProjectGeodeticFile("harbour.vgfvom", &open).GetString()), shared)
        << "the data folders come first";
}

TEST_F(GeodeticFoldersTest, TheCurrentProjectIsReadForOneLookUp)
{
    EXPECT_TRUE(folders.CurrentProjectGeoidFolders().empty()) << "no project named";
    const std::string root = m_folder + "/Root";
    Register(MakeSettings(Harbour(), "Harbour.x", 11, "root=" + root));
    EXPECT_EQ(folders.CurrentProjectGeoidFolders(),
              (std::vector<std::string>{root + "/Geoid", Harbour() + "/Geoid"}));
    const std::string model = Touch(Harbour() + "/Geoid/harbour.vgfvom");
    EXPECT_EQ(std::string(LocateCurrentProjectGeodeticFile("harbour.vgfvom").GetString()), model);
    EXPECT_EQ(std::string(LocateProjectGeodeticFile("harbour.vgfvom", nullptr).GetString()), "");
    EXPECT_EQ(std::string(LocateCurrentProjectGeodeticFile("absent.vgfvom").GetString()), "");
}

TEST_F(GeodeticFoldersTest, ProjectSettingsForTheGeodesy)
{
    const std::string root = m_folder + "/Root";
    Register(MakeSettings(Harbour(), "Harbour.x", 11, "root=" + root));
    Vek::project::ProjectFolders* current = folders.NewProjectSettings(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(folders.ProjectGeoidFolders(*current),
              (std::vector<std::string>{root + "/Geoid", Harbour() + "/Geoid"}));
    EXPECT_EQ(folders.ProjectTempFolder(*current), Harbour() + "/TEMP");
    Vek::project::ProjectFolders* copy = folders.NewProjectSettings(current);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, current);
    EXPECT_EQ(folders.ProjectTempFolder(*copy), Harbour() + "/TEMP");
    folders.DeleteProjectSettings(copy);
    folders.DeleteProjectSettings(current);
}
} // namespace
