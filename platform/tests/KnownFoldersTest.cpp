/*
 * Checks how the folder calls of Windows are answered from environment variables, with fallbacks
 * when a variable is not set, and how the current directory is returned. Each row sets or clears
 * all five variables, so nothing carries over from the row before, then asks for one folder and
 * compares the path. All the folders lie under one temporary root, which is removed at the end.
 */
#include "platform/win32/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Asks for the folder with the create flag, so a missing one is made. A failure gives a text that
// no expected path can equal.
std::string Folder(int id)
{
    char path[MAX_PATH] = {};
    return SHGetFolderPathA(nullptr, id | CSIDL_FLAG_CREATE, nullptr, 0, path) == S_OK ? path : "<failed>";
}

TEST(KnownFolders, EnvironmentChoosesEachFolder)
{
    char pattern[] = "/tmp/vek-known-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const auto set = [](const char* name, const std::string& value)
    {
        // An empty value in a row stands for a variable that is absent, not for one set to an
        // empty text.
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    };
    struct Row
    {
        const char* label;
        std::string localAppData, documents, xdgData, common, common32;
        int id;
        std::string want;
    } rows[] = {
        {"LOCALAPPDATA first", root + "/l", "", root + "/x", "", "", CSIDL_LOCAL_APPDATA, root + "/l"},
        {"else the XDG data folder", "", "", root + "/x", "", "", CSIDL_LOCAL_APPDATA, root + "/x"},
        {"public documents", "", root + "/d", root + "/x", "", "", CSIDL_COMMON_DOCUMENTS, root + "/d"},
        {"public documents in XDG data", "", "", root + "/x", "", "", CSIDL_COMMON_DOCUMENTS, root + "/x"},
        {"program files", "", "", "", root + "/c", "", CSIDL_PROGRAM_FILES_COMMON, root + "/c"},
        {"32-bit view falls back", "", "", "", root + "/c", "", CSIDL_PROGRAM_FILES_COMMONX86, root + "/c"},
        {"32-bit view of its own", "", "", "", root + "/c", root + "/c32", CSIDL_PROGRAM_FILES_COMMONX86,
         root + "/c32"},
    };
    for (const auto& r : rows)
    {
        set("LOCALAPPDATA", r.localAppData);
        set("VEK_COMMON_DOCUMENTS", r.documents);
        set("XDG_DATA_HOME", r.xdgData);
        set("VEK_PROGRAM_FILES_COMMON", r.common);
        set("VEK_PROGRAM_FILES_COMMON_X86", r.common32);
        EXPECT_EQ(Folder(r.id), r.want) << r.label;
        EXPECT_TRUE(fs::is_directory(r.want)) << r.label;
    }

    char path[MAX_PATH];
    setenv("VEK_COMMON_DOCUMENTS", (root + "/missing").c_str(), 1);
    // Without the create flag a folder that does not exist is an error and is not made.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, path), E_FAIL) << "not created";
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
    fs::remove_all(root);
}

TEST(KnownFolders, CurrentDirectory)
{
    char buffer[MAX_PATH];
    const std::string current = fs::current_path().string();
    // On success the length leaves out the terminating null; with a buffer too small, the size
    // returned below counts it.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), current.size());
    EXPECT_EQ(buffer, current);
    EXPECT_EQ(GetCurrentDirectoryA(1, buffer), current.size() + 1) << "the size needed";
}
} // namespace
