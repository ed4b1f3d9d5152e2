/*
 * Checks how numbered folder kinds and file groups turn into paths, and how files are looked up in
 * them. The tests run on the temporary tree that the base fixture provides in m_folder, with Work
 * and Public naming two roots below it. Expected paths are built from these roots, and files are
 * created only where a lookup needs something to find. Several tests preset the output with a
 * marker text, which shows whether a refused call has left its argument alone.
 */
#include "driverfw/settings/DataFolders.h"
#include "driverfw/tests/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace
{
namespace fs = std::filesystem;

class DataFolders : public TempSettingsFolder
{
protected:
    std::string Work() const { return m_folder + "/Work"; }
    std::string Public() const { return m_folder + "/Public"; }

    // Creates the parent folders first, because an output stream does not make them. The stream is
    // a temporary, so the file is closed by the time the function returns.
    static void Touch(const std::string& file)
    {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "x";
    }
};

TEST_F(DataFolders, KindsLieBelowTheirRoots)
{
    struct Row
    {
        int kind;
        bool trailing;
        std::string want;
    } rows[] = {
        {25, false, Public() + "/VEK/Shared/Geo"},
        {0, false, Public() + "/VEK/VALDo/Drivers/Settings"},
        {19, false, Public() + "/VEK/VALDo"},
        {22, false, Work()},
        {22, true, Work() + "/"},
        {5, false, Work() + "/Ini Files"},
        {23, false, m_folder + "/Common/VEK/Geo"},
        {21, false, m_folder + "/Common32/VEK/CadIcons"},
        {31, false, Public() + "/VEK/Shared/ColorMaps/Default"},
    };
    for (const auto& r : rows)
    {
        std::string path;
        GetFolderPath(r.kind, path, false, r.trailing);
        EXPECT_EQ(path, r.want) << "kind " << r.kind;
    }
    // Kinds just outside the range, 32 above and -1 below, are refused even when creation is asked
    // for, and the path is not cleared.
    for (const int kind : {32, -1})
    {
        std::string path = "unchanged";
        EXPECT_FALSE(GetFolderPath(kind, path, true, true)) << kind;
        EXPECT_EQ(path, "unchanged") << kind;
    }
}

TEST_F(DataFolders, CreationMakesTheWholePath)
{
    std::string path;
    // Without creation the result only tells whether the folder exists; the path is filled in
    // either way. The root is made as a side effect, but nothing below it.
    EXPECT_FALSE(GetFolderPath(25, path, false, false)) << "missing, yet the path is given";
    EXPECT_EQ(path, Public() + "/VEK/Shared/Geo");
    EXPECT_TRUE(fs::is_directory(Public())) << "the known folder itself is made";
    EXPECT_FALSE(fs::exists(Public() + "/VEK"));
    EXPECT_TRUE(GetFolderPath(25, path, true, false));
    EXPECT_TRUE(fs::is_directory(Public() + "/VEK/Shared/Geo"));

    // Success with an empty root is a valid result: kind 7 replaces the marker text with nothing.
    std::string root = "unchanged";
    EXPECT_TRUE(GetFolderRoot(7, root));
    EXPECT_EQ(root, "");
}

TEST_F(DataFolders, RelativeNamesStayInsideTheirFolder)
{
    std::string path;
    BuildFolderPath(2, "a/b", path, false, false);
    EXPECT_EQ(path, Work() + "/Drivers/Settings/a/b");
    BuildFolderPath(2, "a\\b", path, false, true);
    EXPECT_EQ(path, Work() + "/Drivers/Settings/a/b/");

    // Both slash styles count as separators here, so climbing out, absolute paths and a drive
    // prefix are refused in each form. The last name, "a/..", ends at the folder itself and is
    // refused too.
    for (const char* name : {"..", "../x", "a/../../x", "a\\..\\..", "/etc/passwd", "\\etc", "C:/x", "a/.."})
    {
        path = "unchanged";
        EXPECT_FALSE(BuildFolderPath(2, name, path, true, false)) << name;
        EXPECT_EQ(path, "unchanged") << name;
    }
    EXPECT_FALSE(fs::exists(m_folder + "/x"));
}

TEST_F(DataFolders, FileGroupsPreferTheLaterFolder)
{
    Touch(Work() + "/DRIVERS.IO");
    Touch(Public() + "/VEK/VALDo/Drivers/DRIVERS.IO");
    Touch(Public() + "/VEK/VALDo/Drivers/other.txt");

    // The third argument set to true appends to the list and takes only the match from the later
    // folder; false replaces the list and gives the matches of both folders in group order.
    std::vector<std::string> files{"kept"};
    FindFileGroupFiles(0, files, true);
    EXPECT_EQ(files, (std::vector<std::string>{"kept", Public() + "/VEK/VALDo/Drivers/DRIVERS.IO"}));
    FindFileGroupFiles(0, files, false);
    EXPECT_EQ(files,
              (std::vector<std::string>{Work() + "/DRIVERS.IO", Public() + "/VEK/VALDo/Drivers/DRIVERS.IO"}));

    std::vector<std::string> folders;
    GetFileGroupFolders(0, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{Work() + "/", Public() + "/VEK/VALDo/Drivers/"}));

    // An unknown group throws only from GetFileGroup. The two list functions return quietly and
    // keep the two entries from the calls above, even with the flag that otherwise replaces the
    // list.
    EXPECT_THROW(GetFileGroup(5), std::invalid_argument);
    FindFileGroupFiles(5, files, false);
    EXPECT_EQ(files.size(), 2u);
    GetFileGroupFolders(5, folders);
    EXPECT_EQ(folders.size(), 2u);
}

TEST_F(DataFolders, FindingAFileGoesByKindOrder)
{
    // The same name lies in two folders so that the order of the search decides: the copy in
    // Drivers/Settings wins over the one directly in Work.
    Touch(Work() + "/Drivers/Settings/drv.ini");
    Touch(Work() + "/drv.ini");
    Touch(Work() + "/only.ini");
    std::string path = "unchanged";
    EXPECT_TRUE(FindDriverFile(path, "drv.ini"));
    EXPECT_EQ(path, Work() + "/Drivers/Settings/drv.ini");
    EXPECT_TRUE(FindDriverFile(path, "ONLY.INI")) << "names match without case";
    EXPECT_EQ(path, Work() + "/only.ini");
    path = "unchanged";
    EXPECT_FALSE(FindSettingsFile(path, "none.ini"));
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(GetDataFolderKinds(), (std::vector<int>{0, 4, 7, 13, 16, 17, 18, 19, 26, 29, 31}));
}
} // namespace
