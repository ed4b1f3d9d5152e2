/*
 * Checks the folder and file helpers on real temporary trees, with most of the weight on symbolic
 * links: listing, copying and deleting treat a link as an entry of its own and do not go through
 * it. Other tests cover probes that must leave no trace, access checks and relative paths. The
 * known-folder tests redirect environment variables into a temporary folder, so the user's own
 * folders are not touched.
 */
#include "core/files/FolderFunctions.h"
#include "core/files/FileFunctions.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/KnownFolders.h"
#include "testsupport/Environment.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
using Vek::TestSupport::TempFolder;

// Copies the array into plain strings so that the matchers can compare and print it.
std::vector<std::string> Texts(const CStringArray& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetSize(); ++i)
        texts.push_back(array[i].str());
    return texts;
}

// src holds files, nested folders, a link back to itself and links out to a folder beside it.
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_temp.Path("src/sub/deep"));
        fs::create_directories(m_temp.Path("outside"));
        m_temp.Write("src/a.txt", "a");
        m_temp.Write("src/sub/b.log", "b");
        m_temp.Write("src/sub/deep/c.txt", "c");
        m_temp.Write("outside/secret.txt", "secret");
        // A walk that followed this link would never end, as src/loop/loop/... always leads back
        // to src.
        fs::create_directory_symlink(m_temp.Path("src"), m_temp.Path("src/loop"));
        // Together with linked.txt this gives two ways out of src, so the tests can tell whether a
        // helper touches what lies outside.
        fs::create_directory_symlink(m_temp.Path("outside"), m_temp.Path("src/sub/out"));
        fs::create_symlink(m_temp.Path("outside/secret.txt"), m_temp.Path("src/linked.txt"));
    }

    std::string Path(const std::string& name) const { return m_temp.Path(name); }

    TempFolder m_temp;
};

TEST_F(FolderTree, ListFoldersDoesNotDescendIntoLinks)
{
    CStringArray folders;
    ASSERT_TRUE(ListFolders(folders, Path("src").c_str(), "*", true, false));
    // The links loop and out are reported as folders, but nothing below them is.
    EXPECT_THAT(Texts(folders), UnorderedElementsAre("loop", "sub", "deep", "out"));

    // The list is replaced and not extended: the four names of the first call are gone. The last
    // flag asks for full paths.
    ASSERT_TRUE(ListFolders(folders, Path("src").c_str(), "s*", false, true));
    EXPECT_THAT(Texts(folders), ElementsAre(Path("src/sub")));
}

TEST_F(FolderTree, ListFilesSearchesOnlyTheRealTree)
{
    CStringArray files;
    ASSERT_TRUE(ListFiles(files, Path("src").c_str(), "*.txt", true, false));
    // A link to a file counts as a file, but secret.txt is missing because it is reachable only
    // through the linked folder out.
    EXPECT_THAT(Texts(files), UnorderedElementsAre("a.txt", "linked.txt", "c.txt"));

    // Finding nothing returns false and also clears what the array held before.
    EXPECT_FALSE(ListFiles(files, Path("src").c_str(), "*.none", true, false));
    EXPECT_TRUE(files.GetSize() == 0);
    // b.log is the only file directly in sub; deep and out match "*" too but are folders.
    EXPECT_EQ(FindFirstFileIn(Path("src/sub").c_str(), "*"), Path("src/sub/b.log").c_str());
}

TEST_F(FolderTree, CopyKeepsLinksAsLinks)
{
    fs::create_directories(Path("copy"));
    CString failed;
    ASSERT_TRUE(CopyFolderTree(Path("src").c_str(), Path("copy").c_str(), true, false, &failed))
        << failed.GetString();
    EXPECT_EQ(m_temp.Read("copy/sub/deep/c.txt"), "c");
    EXPECT_TRUE(fs::is_symlink(Path("copy/loop")));
    EXPECT_TRUE(fs::is_symlink(Path("copy/sub/out")));
    // The link's target text is copied as it stands, so the copy still points at the file beside
    // src.
    EXPECT_EQ(fs::read_symlink(Path("copy/linked.txt")), Path("outside/secret.txt"));
}

TEST_F(FolderTree, CopyReplacesATargetLinkInsteadOfWritingThroughIt)
{
    fs::create_directories(Path("copy"));
    // Opening this name for writing would overwrite secret.txt, so the copy has to remove the link
    // first.
    fs::create_symlink(Path("outside/secret.txt"), Path("copy/a.txt"));
    ASSERT_TRUE(CopyFolder(Path("src").c_str(), Path("copy").c_str(), false));
    EXPECT_FALSE(fs::is_symlink(Path("copy/a.txt")));
    EXPECT_EQ(m_temp.Read("copy/a.txt"), "a");
    EXPECT_EQ(m_temp.Read("outside/secret.txt"), "secret");
}

TEST_F(FolderTree, CopyWithoutRecursionSkipsFolders)
{
    fs::create_directories(Path("flat"));
    ASSERT_TRUE(CopyFolder(Path("src").c_str(), Path("flat").c_str(), false));
    EXPECT_TRUE(fs::exists(Path("flat/a.txt")));
    EXPECT_FALSE(fs::exists(Path("flat/sub")));
}

TEST_F(FolderTree, CopyReportsTheFirstFailure)
{
    // A file where the copy needs a folder makes that folder's creation fail.
    fs::create_directories(Path("blocked"));
    m_temp.Write("blocked/sub", "file in the way");
    CString failed;
    EXPECT_FALSE(CopyFolderTree(Path("src").c_str(), Path("blocked").c_str(), true, true, &failed));
    // The reported path is the source folder that could not be copied, not the target in its way.
    EXPECT_EQ(failed, Path("src/sub").c_str());
}

TEST_F(FolderTree, CopyOfAMissingSourceSucceedsWithNothing)
{
    // A missing source counts as nothing to do: the result is true, and the target folder is not
    // made either.
    EXPECT_TRUE(CopyFolder(Path("missing").c_str(), Path("nowhere").c_str(), true));
    EXPECT_FALSE(fs::exists(Path("nowhere")));
}

TEST_F(FolderTree, DeleteContentsLeavesLinkTargetsAlone)
{
    DeleteFolderContents(Path("src").c_str());
    EXPECT_TRUE(fs::is_directory(Path("src")));
    // The links themselves are removed, loop and out included, while src stays as an empty folder.
    EXPECT_TRUE(fs::is_empty(Path("src")));
    EXPECT_EQ(m_temp.Read("outside/secret.txt"), "secret");
}

TEST_F(FolderTree, CreateFolderPath)
{
    // Missing parents are made along the way, and a trailing slash is allowed.
    EXPECT_TRUE(CreateFolderPath(Path("new/a/b/").c_str()));
    EXPECT_TRUE(fs::is_directory(Path("new/a/b")));
    // An existing folder is a success here, unlike with FsCreateDirectories.
    EXPECT_TRUE(CreateFolderPath(Path("src").c_str()));
    EXPECT_FALSE(CreateFolderPath(Path("src/a.txt/x").c_str()));
    EXPECT_FALSE(CreateFolderPath("Q:\\x\\y"));
}

TEST_F(FolderTree, CanCreateFileLeavesNothingBehind)
{
    EXPECT_TRUE(CanCreateFile(Path("fresh/one/two/f.dat").c_str()));
    // The probe has to remove the folders it needed for the file too, up to and including fresh.
    EXPECT_FALSE(fs::exists(Path("fresh")));
    EXPECT_TRUE(CanCreateFile(Path("src/a.txt").c_str()));
    EXPECT_FALSE(CanCreateFile("Q:\\x\\y.txt"));
    // On this platform "Q:" is a valid relative name, so a careless probe could leave such a
    // folder in the working directory.
    EXPECT_FALSE(fs::exists("Q:"));
}

TEST_F(FolderTree, ExistenceAndNames)
{
    // Wildcards are accepted, either in a full path or in a name relative to the folder given
    // second.
    EXPECT_TRUE(FileExists(Path("src/*.txt").c_str()));
    EXPECT_TRUE(FileExists("a.*", Path("src").c_str()));
    EXPECT_FALSE(FileExists("*.none", Path("src").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(IsDirectory(Path("src/loop").c_str()));
    EXPECT_FALSE(IsDirectory(Path("src/a.txt").c_str()));
    EXPECT_EQ(GetFileSize64(Path("outside/secret.txt").c_str()), 6);
    EXPECT_EQ(GetFileSize64(Path("none").c_str()), -1);

    m_temp.Write("log.txt", "");
    m_temp.Write("log (1).txt", "");
    // log.txt and log (1).txt are taken, so the first free number is 2. With both flags false the
    // plain name is returned although it is in use.
    EXPECT_EQ(MakeFileName(m_temp.path().c_str(), "log", "txt", true, true), Path("log (2).txt").c_str());
    EXPECT_EQ(MakeFileName(m_temp.path().c_str(), "log", "txt", false, false), "log.txt");
}

TEST_F(FolderTree, AccessAndAttributes)
{
    EXPECT_FALSE(IsFolderReadOnly(Path("src").c_str()));
    // The write test uses a temporary file, which must be gone afterwards.
    EXPECT_FALSE(fs::exists(Path("src/~1BBC170.tmp")));
    EXPECT_TRUE(IsFolderReadOnly(Path("missing").c_str()));
    EXPECT_TRUE(HasFileAccess(Path("src/a.txt").c_str(), GENERIC_READ | GENERIC_WRITE));
    EXPECT_FALSE(HasFileAccess(Path("src/a.txt").c_str(), GENERIC_EXECUTE));
    // Asking for no rights at all still requires that the file exists.
    EXPECT_FALSE(HasFileAccess(Path("missing").c_str(), 0));

    EXPECT_EQ(SetReadOnly(Path("src/a.txt").c_str(), true), TRUE);
    EXPECT_EQ(SetReadOnly(Path("src/a.txt").c_str(), true), TRUE);
    EXPECT_TRUE(ClearFileAttributes(Path("src/a.txt").c_str(), CFile::readOnly));
    // The result tells whether the attribute was set before the call, so a second clearing gives
    // false, while repeating SetReadOnly above gives TRUE both times.
    EXPECT_FALSE(ClearFileAttributes(Path("src/a.txt").c_str(), CFile::readOnly));
    EXPECT_EQ(SetReadOnly(Path("missing").c_str(), true), FALSE);

    EXPECT_TRUE(CanOpenFile(Path("src/a.txt").c_str(), CFile::modeRead));
    // A missing file throws, whereas a denied one just gives false, as the next test shows.
    EXPECT_THROW(CanOpenFile(Path("missing").c_str(), CFile::modeRead), CFileException);
}

TEST_F(FolderTree, PermissionChecksThatRootBypasses)
{
    // Root may write despite these modes, so the checks would see no restriction without dropping
    // its rights.
    Vek::TestSupport::run_unprivileged(
        m_temp.path(),
        [&]
        {
            chmod(Path("src/sub").c_str(), 0555);
            EXPECT_TRUE(IsFolderReadOnly(Path("src/sub").c_str()));
            chmod(Path("src/a.txt").c_str(), 0400);
            EXPECT_FALSE(HasFileAccess(Path("src/a.txt").c_str(), GENERIC_WRITE));
            EXPECT_FALSE(CanOpenFile(Path("src/a.txt").c_str(), CFile::modeWrite));
        });
}

TEST_F(FolderTree, RelativePaths)
{
    CString relative;
    // A base that is a file counts as its folder, giving "./sub/b.log"; the folder src/sub counts
    // as itself, so two steps up are needed.
    ASSERT_TRUE(GetRelativePath(Path("src/a.txt").c_str(), Path("src/sub/b.log").c_str(), relative));
    EXPECT_EQ(relative, "./sub/b.log");
    ASSERT_TRUE(GetRelativePath(Path("src/sub").c_str(), Path("outside/secret.txt").c_str(), relative));
    EXPECT_EQ(relative, "../../outside/secret.txt");
    EXPECT_FALSE(GetRelativePath("", Path("src").c_str(), relative));
    // A failed call clears the result left by the call before it.
    EXPECT_TRUE(relative.IsEmpty());
}

class KnownFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(m_temp.Path("local")); }

    TempFolder m_temp;
    // Must stay below m_temp: members are initialised in order of declaration, and this one uses
    // its path.
    const Vek::TestSupport::ScopedEnvironment m_localAppData{"LOCALAPPDATA", m_temp.Path("local")};
};

TEST_F(KnownFolderTest, LocalAppDataFollowsTheEnvironment)
{
    CString path("unchanged");
    // False because the folder does not exist, yet the path is filled in. An unknown folder id,
    // further down, leaves the text unchanged.
    EXPECT_FALSE(GetKnownFolderPath(CSIDL_LOCAL_APPDATA, "VEK/Logs", path, false));
    EXPECT_EQ(path, (m_temp.Path("local") + "/VEK/Logs").c_str());

    ASSERT_TRUE(GetKnownFolderPath(CSIDL_LOCAL_APPDATA, "VEK/Logs", path, true));
    EXPECT_TRUE(fs::is_directory(m_temp.Path("local/VEK/Logs")));

    EXPECT_EQ(GetLocalAppDataFolder(true), (m_temp.Path("local") + "/VEK").c_str());

    path = "unchanged";
    EXPECT_FALSE(GetKnownFolderPath(0x7777, "x", path, true));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(KnownFolderTest, DocumentsFollowTheEnvironment)
{
    const Vek::TestSupport::ScopedEnvironment documents("XDG_DOCUMENTS_DIR", m_temp.Path("docs"));
    // This call only looks, so the folder has to be made by hand before its path is returned.
    EXPECT_EQ(GetDocumentsFolder(), "") << "a missing folder is not made";
    fs::create_directories(m_temp.Path("docs"));
    EXPECT_EQ(GetDocumentsFolder(), m_temp.Path("docs").c_str());
}
} // namespace
