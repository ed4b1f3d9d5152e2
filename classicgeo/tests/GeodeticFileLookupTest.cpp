#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/files/GeodeticSetupTexts.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"

#include <gtest/gtest.h>

namespace
{
std::string S(const CString& text)
{
    return text.GetString();
}

TEST(GeodeticFileLookup, FileNamesAndShiftSubFolders)
{
    const struct
    {
        const char* path;
        bool strip;
        const char* name;
    } names[] = {
        {"C:\\grids\\conus.las", false, "conus.las"},
        {"C:\\grids\\conus.las", true, "conus"},
        {"/data/a.b.gsb", true, "a.b"},
        {".hidden", true, ".hidden"},
        {"plain", true, "plain"},
        {"", true, ""},
    };
    for (const auto& row : names)
        EXPECT_EQ(S(ExtractFileName(row.path, row.strip)), row.name) << row.path;

    EXPECT_EQ(S(GetShiftFolderName("conus.LAS")), "NadCon");
    EXPECT_EQ(S(GetShiftFolderName("conus.los")), "NadCon");
    EXPECT_EQ(S(GetShiftFolderName("ntv2_0.gsb")), "Shift");
    EXPECT_EQ(S(GetShiftFolderName("x.la")), "Shift");
}

using GeodeticFolders = GeodeticFoldersFixture;

TEST_F(GeodeticFolders, TheFirstDataFolderKindThatHoldsTheFileWins)
{
    const std::string in25 = Put(25, "Shift", "ntv2_0.gsb");
    Put(22, "Shift", "ntv2_0.gsb");
    const std::string in22 = Put(22, "NadCon", "conus.las");
    EXPECT_EQ(S(FindFileInDataFolders("D:\\elsewhere\\ntv2_0.gsb", "")), in25);
    EXPECT_EQ(S(FindFileInDataFolders("conus.las", "")), in22) << "NADCON names go to NadCon";
    EXPECT_EQ(S(FindFileInDataFolders("conus.las", "\\NadCon\\")), in22)
        << "backslashes leave the sub-folder";
    EXPECT_EQ(S(FindFileInDataFolders("D:\\x\\missing.gsb", "")), "missing.gsb");
    EXPECT_EQ(S(LocateShiftFile("ntv2_0.gsb")), in25);
    EXPECT_EQ(S(LocateShiftFile("missing.gsb")), "");
    EXPECT_EQ(S(LocateShiftFile("")), "");
}

TEST_F(GeodeticFolders, AFileOutsideTheSubFoldersIsNotFound)
{
    // Lying in a data folder itself, or named with a path that leaves the sub-folder, is not enough.
    Put(25, ".", "ntv2_0.gsb");
    Put(25, "Shift/..", "up.gsb");
    EXPECT_EQ(S(LocateShiftFile("ntv2_0.gsb")), "");
    EXPECT_EQ(S(LocateShiftFile("../up.gsb")), "");
    EXPECT_EQ(S(LocateShiftFile("..")), "") << "a folder is not a grid file";
}

TEST_F(GeodeticFolders, GeoidModelFilesAndModelLibraries)
{
    const std::string model = Put(23, "Geoid", "egm08.Dll");
    const std::string grid = Put(23, "Geoid", "egm96.grd");
    EXPECT_EQ(S(LocateGeodeticFile("C:\\models\\egm08.DLL", "")), "egm08.DLL")
        << "a library is loaded by name";
    EXPECT_EQ(S(LocateGeodeticFile("egm08.Dll", "")), model) << "only dll or DLL mark a library";
    EXPECT_EQ(S(LocateGeodeticFile("egm96.grd", "")), grid);
    EXPECT_EQ(S(LocateGeodeticFile("egm96.grd", "\\Shift\\")), "egm96.grd");
    EXPECT_EQ(S(LocateProjectGeodeticFile("egm96.grd", nullptr)), grid);
    EXPECT_EQ(S(LocateProjectGeodeticFile("other.grd", nullptr)), "") << "without project settings";
}

TEST_F(GeodeticFolders, ProjectFileExtensionsComeFromTheUserSettings)
{
    EXPECT_EQ(S(GetProjectGeoidFileExt()), "vgfvom");
    EXPECT_EQ(S(GetProjectShiftFileExt()), "vgfhom");
    settings["ProjectGeoidFileExt"] = "geo";
    settings["ProjectShiftFileExt"] = std::string(300, 'e');
    EXPECT_EQ(S(GetProjectGeoidFileExt()), "geo");
    EXPECT_EQ(S(GetProjectShiftFileExt()), std::string(260, 'e'));
}

TEST(GeodeticFileLookup, WithoutAnEnvironmentNothingIsFound)
{
    ASSERT_EQ(Vek::classicgeo::GetGeodeticEnvironment(), nullptr);
    EXPECT_EQ(S(FindFileInDataFolders("conus.las", "")), "conus.las");
    EXPECT_EQ(S(LocateShiftFile("conus.las")), "");
    EXPECT_EQ(S(GetProjectGeoidFileExt()), "vgfvom");
}

TEST(GeodeticSetupTexts, MessagesByIdAndNoneOutside)
{
    EXPECT_EQ(S(GetGeodeticSetupText(43004)), "Shift file %s was not found in the Valdo search paths.");
    EXPECT_EQ(S(GetGeodeticSetupText(43024)), "Invalid shift model defined");
    EXPECT_EQ(S(GetGeodeticSetupText(43029)), "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s");
    EXPECT_EQ(S(GetGeodeticSetupText(42999)), "");
    EXPECT_EQ(S(GetGeodeticSetupText(43030)), "");
}
} // namespace
