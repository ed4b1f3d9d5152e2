/*
 * Checks the path and file helpers on temporary trees, and the read-only file mapping on small
 * files. The path helpers take backslashes as separators, and some of them work on the text alone,
 * so their paths need not exist. The searches append to the caller's list, and return whether
 * something was found or throw when a folder cannot be read. The mapping tests cover ownership,
 * inputs that map to nothing, and a file that shrinks while it is mapped.
 */
#include "core/files/FileSystem.h"
#include "core/files/ReadOnlyFileMapping.h"

#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Vek::TestSupport::TempFolder;

namespace fs = std::filesystem;
using Vek::TestSupport::run_unprivileged;

// Directory order is unspecified, so lists of several hits are sorted before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

TEST(FileSystem, QueriesOnATemporaryTree)
{
    TempFolder temp;
    const std::string file = temp.Write("data/file.txt");
    const std::string withBackslashes = temp.path().string() + "\\data\\file.txt";
    struct Row
    {
        const char* label;
        std::string path;
        bool exists;
        bool directory;
    } rows[] = {
        {"regular file", file, true, false},
        {"backslash separators", withBackslashes, true, false},
        {"folder", temp / "data", true, true},
        {"missing", temp / "data/none.txt", false, false},
        {"below a regular file", file + "/x", false, false},
        {"empty text", "", false, false},
    };
    // A path below a regular file makes the system report an error rather than a plain absence;
    // both queries must still answer false instead of throwing.
    for (const auto& row : rows)
    {
        EXPECT_EQ(FsExists(row.path), row.exists) << row.label;
        EXPECT_EQ(FsIsDirectory(row.path), row.directory) << row.label;
    }
}

TEST(FileSystem, PathPieces)
{
    EXPECT_EQ(FsFileName("C:\\data\\x.txt"), "x.txt");
    EXPECT_EQ(FsParentPath("C:\\data\\x.txt"), "C:/data");
    // Only the last extension goes, and the dot in the folder name data.d below is not taken for
    // one.
    EXPECT_EQ(FsRemoveExtension("/data/b.tar.gz"), "/data/b.tar");
    EXPECT_EQ(FsRemoveExtension("/data.d/b"), "/data.d/b");
    EXPECT_EQ(FsFileName(""), "");
    EXPECT_EQ(FsCurrentPath(), fs::current_path().string());
}

TEST(FileSystem, CreateDirectories)
{
    TempFolder temp;
    EXPECT_TRUE(FsCreateDirectories(temp / "a/b/c"));
    EXPECT_TRUE(FsIsDirectory(temp / "a/b/c"));
    // True means that a folder was made, so an existing one gives false just as an error does; a
    // caller that needs to know must ask FsIsDirectory.
    EXPECT_FALSE(FsCreateDirectories(temp / "a/b"));
    const std::string file = temp.Write("file");
    EXPECT_FALSE(FsCreateDirectories(file + "/sub")) << "the error is reported as false";
}

TEST(FileSystem, RelativePath)
{
    TempFolder temp;
    FsCreateDirectories(temp / "base/inner");
    FsCreateDirectories(temp / "beside");
    // The last argument allows climbing with "..". Without it a path outside the base comes back
    // unchanged, while one below the base is shortened either way.
    EXPECT_EQ(FsRelativePath(temp / "beside", temp / "base", false), temp / "beside");
    EXPECT_EQ(FsRelativePath(temp / "beside", temp / "base", true), "../beside");
    EXPECT_EQ(FsRelativePath(temp / "base/inner/f.txt", temp / "base", false), "inner/f.txt");
    EXPECT_EQ(FsRelativePath(temp / "base", temp / "base", true), ".");
    EXPECT_EQ(FsRelativePath("relative/x", "", true), "relative/x") << "no relation gives the path unchanged";
}

TEST(FileSystem, CleanDotPath)
{
    // Only leading "./" runs, with the slashes after them, and trailing "/." pieces are removed. A
    // "/./" in the middle stays, as in "a/./b", and so does "..". The slash before a trailing dot
    // is kept, so "a/b/." becomes "a/b/".
    const std::pair<const char*, const char*> rows[] = {
        {"./a/b", "a/b"}, {".\\.\\a", "a"}, {"a/b/.", "a/b/"},        {"a/./.", "a/"},
        {".", ""},        {"../a", "../a"}, {"file.txt", "file.txt"}, {"././/a/./b", "a/./b"},
    };
    for (const auto& [input, expected] : rows)
        EXPECT_EQ(FsCleanDotPath(input), expected) << input;
}

TEST(FileSystem, IsInside)
{
    struct Row
    {
        const char* path;
        const char* folder;
        bool inside;
    } rows[] = {
        {"C:/data/sub/file.txt", "C:/data/", true},
        {"C:/data", "C:/data", false},
        {"C:/data/", "C:/data", false},
        {"./data/x", "data", true},
        {"C:/data2/x", "C:/data", false},
        {"C:\\data\\x", "C:/data", true},
        {"/data/Sub", "/data/sub", false},
        {"/data/sub/../x", "/data/sub", false},
        {"data/x/..", "data", false},
        {"a/..", "a", false},
        {"a/b/./c", "a/b/", true},
        {"../data/x", "data", false},
    };
    // Dots are resolved first, so "/data/sub/../x" counts as /data/x and lies outside. The match
    // must end at a separator, which keeps data2 out of data, and a folder is not inside itself.
    // Letter case counts.
    for (const auto& row : rows)
        EXPECT_EQ(FsIsInside(row.path, row.folder), row.inside) << row.path << " in " << row.folder;
}

// Builds a new tree for each test with names in mixed case and entries a search must cope with: a
// folder whose name matches the pattern, a link back to the root, a second route to sub/deeper, a
// link without a target and two links that point at each other.
class FindFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        temp.Write("a.wkt");
        temp.Write("B.WKT");
        temp.Write("c.txt");
        temp.Write("sub/d.wkt");
        temp.Write("sub/deeper/e.Wkt");
        FsCreateDirectories(temp / "folder.wkt");
        fs::create_directory_symlink(temp.path(), temp.path() / "sub" / "loop");
        fs::create_directory_symlink(temp.path() / "sub" / "deeper", temp.path() / "alias");
        fs::create_symlink(temp.path() / "missing.wkt", temp.path() / "dangling.wkt");
        // Resolving either of this pair ends in a system error about too many links, which the
        // search has to pass over and not throw.
        fs::create_symlink(temp.path() / "self1.wkt", temp.path() / "self2.wkt");
        fs::create_symlink(temp.path() / "self2.wkt", temp.path() / "self1.wkt");
    }

    std::string Full(const std::string& relative) const { return temp / relative; }

    TempFolder temp;
};

TEST_F(FindFiles, MatchesWholePathsCaseInsensitively)
{
    std::vector<std::string> results;
    // The folder and the broken links match the pattern too but are left out, since only entries
    // that resolve to files count.
    EXPECT_TRUE(FsFindFiles(results, temp.path().string(), "*.WKT", false, false));
    EXPECT_EQ(Sorted(results), (std::vector<std::string>{"B.WKT", "a.wkt"}));

    results.clear();
    // With the last flag set, the pattern is matched against the full path and the results are
    // full paths; otherwise both use the bare name.
    EXPECT_FALSE(FsFindFiles(results, temp.path().string(), "a.wkt", false, true))
        << "the pattern must spell the path";
    EXPECT_TRUE(FsFindFiles(results, temp.path().string(), "*/a.wkt", false, true));
    EXPECT_EQ(results, std::vector<std::string>{Full("a.wkt")});
}

TEST_F(FindFiles, RecursionFollowsLinksButEndsOnLinkCycles)
{
    std::vector<std::string> results = {"kept"};
    // e.Wkt is found under alias and under sub/deeper: a folder reached by two routes is searched
    // twice, and only a link back to a folder already being searched is skipped.
    EXPECT_TRUE(FsFindFiles(results, temp.path().string(), "*.wkt", true, true));
    EXPECT_EQ(Sorted(results), Sorted({"kept", Full("B.WKT"), Full("a.wkt"), Full("alias/e.Wkt"),
                                       Full("sub/d.wkt"), Full("sub/deeper/e.Wkt")}))
        << "sub/loop leads back to the searched folder and is not entered again";
}

TEST_F(FindFiles, MissingOrUnreadableFolders)
{
    std::vector<std::string> results = {"kept"};
    // A missing folder is just no hit, whereas a regular file in its place or a subfolder without
    // permission throws.
    EXPECT_FALSE(FsFindFiles(results, temp / "none", "*", true, true));
    EXPECT_EQ(results, std::vector<std::string>{"kept"});
    EXPECT_THROW(FsFindFiles(results, temp / "c.txt", "*", false, true), fs::filesystem_error);

    // Root ignores permission bits, so the denied folder has an effect only without those rights.
    run_unprivileged(temp.path(),
                     [&]
                     {
                         fs::permissions(temp.path() / "sub", fs::perms::none);
                         EXPECT_THROW(FsFindFiles(results, temp.path().string(), "*", true, true),
                                      fs::filesystem_error);
                     });
}

TEST_F(FindFiles, InFoldersStopsAtTheFirstHitWhenAsked)
{
    const std::vector<std::string> folders = {temp / "none", temp / "sub/deeper", temp / "sub"};
    std::vector<std::string> results;
    // The missing folder is skipped, then the hit in sub/deeper ends the search before sub is
    // read. With the last flag false both folders contribute.
    EXPECT_TRUE(FsFindFilesInFolders(results, folders, "*.wkt", false, false, true));
    EXPECT_EQ(results, std::vector<std::string>{"e.Wkt"});
    // Needed because the search appends; e.Wkt would otherwise be listed twice.
    results.clear();
    EXPECT_TRUE(FsFindFilesInFolders(results, folders, "*.wkt", false, false, false));
    EXPECT_EQ(Sorted(results), (std::vector<std::string>{"d.wkt", "e.Wkt"}));
    EXPECT_FALSE(FsFindFilesInFolders(results, {}, "*", true, true, false));
}

TEST(FileSystem, CopyFromFolders)
{
    TempFolder temp;
    FsCreateDirectories(temp / "first/model.bin");
    temp.Write("second/model.bin", "second");
    temp.Write("third/model.bin", "third");
    temp.Write("secret.bin");
    FsCreateDirectories(temp / "target");
    const std::vector<std::string> folders = {temp / "none", temp / "first", temp / "second", temp / "third"};

    // Folders are tried in order: none does not exist, first holds a directory called model.bin,
    // second has the file, and third is not needed.
    EXPECT_TRUE(FsCopyFromFolders("model.bin", folders, temp / "target"));
    std::ifstream copied(temp / "target/model.bin");
    std::string content;
    copied >> content;
    EXPECT_EQ(content, "second") << "a folder holding a directory of that name is passed over";

    EXPECT_FALSE(FsCopyFromFolders("model.bin", folders, temp / "target")) << "an existing target is kept";
    EXPECT_FALSE(FsCopyFromFolders("other.bin", folders, temp / "target"));
    EXPECT_FALSE(FsCopyFromFolders("model.bin", {}, temp / "target"));
    // temp/first/../secret.bin exists, so only the refusal of names that leave the folder makes
    // this false. The absolute path in the next call is refused although its file lies in the
    // listed folder.
    EXPECT_FALSE(FsCopyFromFolders("../secret.bin", folders, temp / "target"));
    EXPECT_FALSE(FsCopyFromFolders(temp / "secret.bin", {temp.path().string()}, temp / "target"));
    EXPECT_FALSE(FsExists(temp / "target/secret.bin"));

    temp.Write("locked/model2.bin");
    run_unprivileged(temp.path(),
                     [&]
                     {
                         fs::permissions(temp.path() / "locked/model2.bin", fs::perms::none);
                         EXPECT_FALSE(FsCopyFromFolders("model2.bin", {temp / "locked"}, temp / "target"))
                             << "a failed copy is false";
                     });
}

} // namespace

TEST(ReadOnlyFileMapping, MapsTheWholeFileAndNothingElse)
{
    Vek::TestSupport::TempFolder folder;
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // text at once.
    const std::string bytes("\x00\x01grid\xff", 7);
    const std::string path = folder.Write("mapped.bin", bytes);
    const std::string empty = folder.Write("empty.bin", "");
    const auto open = [](const std::string& name) { return ::open(name.c_str(), O_RDONLY); };

    const int descriptor = open(path);
    Vek::files::ReadOnlyFileMapping mapping(descriptor);
    ::close(descriptor);
    ASSERT_EQ(mapping.bytes().size(), bytes.size()) << "the mapping outlives its descriptor";
    // The cast matters for 0xff, which is negative in a signed char and would not equal the
    // uint8_t 255.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mapping.bytes().begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));

    // The move hands the mapped bytes over and leaves the source empty, so just one object owns
    // them.
    Vek::files::ReadOnlyFileMapping moved = std::move(mapping);
    EXPECT_TRUE(mapping.empty());
    EXPECT_EQ(moved.bytes().size(), bytes.size());

    const int emptyDescriptor = open(empty);
    // An empty file, an invalid descriptor and a folder all give an empty mapping instead of an
    // exception.
    EXPECT_TRUE(Vek::files::ReadOnlyFileMapping(emptyDescriptor).empty());
    ::close(emptyDescriptor);
    EXPECT_TRUE(Vek::files::ReadOnlyFileMapping(-1).empty());
    const int folderDescriptor = open(folder.path().string());
    EXPECT_TRUE(Vek::files::ReadOnlyFileMapping(folderDescriptor).empty());
    ::close(folderDescriptor);
}

// A file cut short in place under its mapping, in a child so that a SIGBUS ends only the child: the bytes
// still in the file read as they were, the ones past its new end as zeros, and the mapping says so; a
// mapping of another file stays untouched.
TEST(ReadOnlyFileMapping, AFileCutShortUnderTheMappingReadsZerosInsteadOfKillingTheProcess)
{
    Vek::TestSupport::TempFolder folder;
    // Sizes are whole pages because the system raises SIGBUS only for pages that lie wholly past
    // the end of the file; the rest of a partly filled last page reads as zeros anyway.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string path = folder.Write("cut.bin", std::string(3 * page, '\x7f'));
    const std::string other = folder.Write("whole.bin", std::string(page, '\x01'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        const int otherDescriptor = ::open(other.c_str(), O_RDONLY);
        const Vek::files::ReadOnlyFileMapping mapping(descriptor);
        const Vek::files::ReadOnlyFileMapping whole(otherDescriptor);
        if (mapping.bytes().size() != 3 * page || whole.empty() || mapping.truncated())
            _exit(2);
        if (truncate(path.c_str(), static_cast<off_t>(page)) != 0)
            _exit(3);
        // Volatile forces both reads to happen here, after the cut and before truncated() is
        // asked.
        const volatile uint8_t* bytes = mapping.bytes().data();
        const uint8_t kept = bytes[page - 1];
        // Lies in the third page, while the file now ends after the first.
        const uint8_t cut = bytes[2 * page + 5];
        const bool ok =
            kept == 0x7f && cut == 0 && mapping.truncated() && !whole.truncated() && whole.bytes()[0] == 1;
        _exit(ok ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The signal number means something only if the child did not exit normally, which is when
    // this message is printed.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
