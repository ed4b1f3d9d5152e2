/*
 * Checks file searching against real entries in a temporary folder: which names a pattern matches,
 * in which order they come, and what the finder reports about the current one. FindFile only
 * starts a search; the first entry becomes current with the first FindNextFile. Both return
 * whether there is a further entry to fetch, which shapes the loops here.
 */
#include "platform/mfc/CFileFind.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// The name is read after FindNextFile even when that returns false, because false means that the
// entry just fetched is the last. Testing the result first would lose that name.
std::vector<std::string> Names(CFileFind& finder, const std::string& pattern)
{
    std::vector<std::string> names;
    for (BOOL more = finder.FindFile(pattern.c_str()); more;)
    {
        more = finder.FindNextFile();
        names.push_back(finder.GetFileName().str());
    }
    return names;
}

TEST(CFileFind, MatchesWildcardsInTheLastElement)
{
    TempFolder folder;
    folder.Write("b.grd", "12");
    folder.Write("a.grd", "1");
    folder.Write("a.GRD", "");
    folder.Write("notes", "");
    folder.Write("[x].grd", "");
    std::filesystem::create_directory(folder.Path("sub.grd"));
    // The names are compared in order, by byte value, so '[' and capitals come before small
    // letters. Matching is case-sensitive, so "*.grd" leaves out "a.GRD". "*.*" also takes names
    // without a dot, such as "notes". An empty last element matches nothing.
    struct Row
    {
        const char* label;
        std::string pattern;
        std::vector<std::string> names;
    } rows[] = {
        {"extension", folder.Path("*.grd"), {"[x].grd", "a.grd", "b.grd", "sub.grd"}},
        {"every name, dots included",
         folder.Path("*.*"),
         {".", "..", "[x].grd", "a.GRD", "a.grd", "b.grd", "notes", "sub.grd"}},
        {"question mark", folder.Path("?.grd"), {"a.grd", "b.grd"}},
        {"brackets are plain characters", folder.Path("[x].*"), {"[x].grd"}},
        {"exact name", folder.Path("notes"), {"notes"}},
        {"exact folder", folder.Path("sub.grd"), {"sub.grd"}},
        {"no match", folder.Path("*.dat"), {}},
        {"missing folder", folder.Path("none/*.*"), {}},
        {"trailing separator", folder.Path("sub.grd/"), {}},
    };
    // One finder serves all rows, so a new FindFile must replace whatever the previous search
    // left.
    CFileFind finder;
    for (const auto& r : rows)
        EXPECT_EQ(Names(finder, r.pattern), r.names) << r.label;
}

TEST(CFileFind, DescribesTheCurrentEntry)
{
    TempFolder folder;
    folder.Write("model.gsb", "12345");
    chmod(folder.Path("model.gsb").c_str(), 0444);
    std::filesystem::create_directory(folder.Path("sub"));
    // The pattern uses backslashes, while the paths reported further down are expected with
    // forward slashes.
    std::string backslashed = folder.Path("*.*");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(backslashed.c_str()));
    EXPECT_EQ(finder.GetFileName(), "") << "nothing is current before FindNextFile";
    std::vector<std::string> files, dots, folders;
    bool more = true;
    while (more)
    {
        more = finder.FindNextFile();
        // The dot entries are folders as well, so they have to be sorted out before IsDirectory is
        // asked.
        if (finder.IsDots())
            dots.push_back(finder.GetFileName().str());
        else if (finder.IsDirectory())
            folders.push_back(finder.GetFilePath().str());
        else
        {
            files.push_back(finder.GetFilePath().str());
            EXPECT_EQ(finder.GetFileTitle(), "model");
            EXPECT_EQ(finder.GetLength(), 5u);
            EXPECT_TRUE(finder.IsReadOnly());
            FILETIME written{};
            ASSERT_TRUE(finder.GetLastWriteTime(&written));
            struct stat info;
            stat(folder.Path("model.gsb").c_str(), &info);
            // FILETIME counts 100-nanosecond steps from 1601. Dividing by 10000000 gives whole
            // seconds, and 11644473600 is the number of seconds from 1601 to 1970, where st_mtime
            // starts.
            const ULONGLONG ticks = (ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime;
            EXPECT_EQ(ticks / 10000000ULL - 11644473600ULL, static_cast<ULONGLONG>(info.st_mtime));
        }
    }
    EXPECT_EQ(dots, (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(folders, (std::vector<std::string>{folder.Path("sub")}));
    EXPECT_EQ(files, (std::vector<std::string>{folder.Path("model.gsb")}));
    EXPECT_EQ(finder.GetRoot(), CString(folder.path().c_str()));
    // Asking again after the last entry stays false and does not start over.
    EXPECT_FALSE(finder.FindNextFile());
    finder.Close();
    EXPECT_EQ(finder.GetFilePath(), "");
}
} // namespace
