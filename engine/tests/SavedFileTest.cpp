// Files the engine writes (a project, a DXF export, a DGN export) are left as their owner left them: the
// replaced file's mode, owner and group carry over, a read-only file is refused, a new file takes the umask.
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

struct SavedFileWriter
{
    const char* label;
    const char* extension;
    bool (*write)(CTMProjectFile& project, const std::string& path);
};

const std::vector<SavedFileWriter>& SavedFileWriters()
{
    static const std::vector<SavedFileWriter> writers{
        {"project", ".pro",
         [](CTMProjectFile& project, const std::string& path)
         { return project.SaveProject(path.c_str(), 1, TRUE) == TRUE; }},
        {"DXF export", ".dxf",
         [](CTMProjectFile& project, const std::string& path)
         { return project.ExportDwg(TRUE, path.c_str(), FALSE, TRUE) == TRUE; }},
        {"DGN export", ".dgn",
         [](CTMProjectFile& project, const std::string& path)
         { return project.ExportDgn(path.c_str(), "", "") == TRUE; }},
    };
    return writers;
}

// A project with one point in it, to write out under other names.
class SavedFileSource
{
public:
    explicit SavedFileSource(const std::string& path) : project(path.c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0) << project.m_strMessage.str();
        EXPECT_TRUE(project.NewPoint(500000.0, 6000000.0, -5.0, nullptr, nullptr, nullptr, 0.0, FALSE,
                                     project.FindOrCreateLayer("PLAN")));
    }
    CTMProjectFile project;
};

struct stat StatOf(const std::string& path)
{
    struct stat s
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return s;
}

// A group other than this process's own that it may give a file: any for root, else one it is a member of.
gid_t SavedFileOtherGroup()
{
    if (::geteuid() == 0)
        return 4242;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups)
        if (group != ::getegid())
            return group;
    return static_cast<gid_t>(-1);
}

TEST(SavedFiles, AWriteKeepsTheModeOwnerAndGroupOfTheFileItReplaces)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    SavedFileSource source(folder / "source.pro");
    const gid_t group = SavedFileOtherGroup();
    // Root hands the file to another owner too, which a save by root must not take over.
    const uid_t owner = ::geteuid() == 0 ? 4343 : ::geteuid();
    for (const SavedFileWriter& writer : SavedFileWriters())
        for (const mode_t mode : {0600, 0640, 0604, 0660, 0664, 0620, 02660})
        {
            SCOPED_TRACE(std::string(writer.label) + " over a file of mode " + std::to_string(mode));
            const std::string path = folder.Write(std::string("kept") + writer.extension, "the old file");
            ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            ASSERT_TRUE(writer.write(source.project, path)) << source.project.m_strMessage.str();
            const struct stat after = StatOf(path);
            EXPECT_EQ(after.st_mode & 07777, mode);
            EXPECT_EQ(after.st_uid, owner);
            if (group != static_cast<gid_t>(-1))
            {
                EXPECT_EQ(after.st_gid, group);
            }
            EXPECT_NE(folder.Read(std::string("kept") + writer.extension), "the old file");
            std::filesystem::remove(path);
        }
}

TEST(SavedFiles, ANewFileTakesTheUmask)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    SavedFileSource source(folder / "source.pro");
    for (const mode_t mask : {022, 027, 077, 002})
        for (const SavedFileWriter& writer : SavedFileWriters())
        {
            SCOPED_TRACE(std::string(writer.label) + " under umask " + std::to_string(mask));
            const std::string path = folder / (std::string("new") + std::to_string(mask) + writer.extension);
            const mode_t before = ::umask(mask);
            const bool written = writer.write(source.project, path);
            ::umask(before);
            ASSERT_TRUE(written) << source.project.m_strMessage.str();
            EXPECT_EQ(StatOf(path).st_mode & 07777, 0666 & ~mask);
        }
}

// Permission bits do not stop root, so the refusal reads the mode: it holds for root and for the owner.
void ExpectReadOnlyFilesRefused(const std::filesystem::path& folder)
{
    ScriptedNotifier notifier;
    SavedFileSource source(folder / "source.pro");
    for (const SavedFileWriter& writer : SavedFileWriters())
        for (const mode_t mode : {0444, 0400, 0555, 0500})
        {
            SCOPED_TRACE(std::string(writer.label) + " over a file of mode " + std::to_string(mode) +
                         " as user " + std::to_string(::geteuid()));
            const std::string path = folder / (std::string("frozen") + writer.extension);
            {
                std::filesystem::remove(path);
                std::ofstream(path) << "the old file";
            }
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            EXPECT_FALSE(writer.write(source.project, path));
            EXPECT_THAT(source.project.m_strMessage.str(),
                        ::testing::EndsWith("\nThe file could not be written: Permission denied"));
            EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
            std::ifstream in(path);
            const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(kept, "the old file");
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".~tmp"), std::string::npos) << entry.path();
}

TEST(SavedFiles, AFileItsOwnerMadeReadOnlyIsNotReplaced)
{
    {
        TempFolder folder;
        ExpectReadOnlyFilesRefused(folder.path());
    }
    if (::geteuid() == 0)
    {
        TempFolder folder;
        Vek::TestSupport::run_unprivileged(folder.path(), [&] { ExpectReadOnlyFilesRefused(folder.path()); });
    }
}

// Runs checks in a child process of a mount namespace of its own, with a small tmpfs mounted at folder; false
// with the reason when the system gives this process no such namespace.
bool RunOnSmallTmpfs(const std::string& folder, const std::function<void()>& checks, std::string& reason)
{
    int report[2];
    if (::pipe(report) != 0)
        return reason = "no pipe", false;
    std::fflush(stdout);
    std::fflush(stderr);
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(report[0]);
        const auto refuse = [&](const char* step)
        {
            const std::string text = std::string(step) + ": " + std::strerror(errno);
            (void)!::write(report[1], text.data(), text.size());
            ::_exit(77);
        };
        // Without root, a user namespace of its own lets this process mount, as root of that namespace.
        if (::unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
            refuse("unshare");
        if (uid != 0)
        {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            refuse("private mounts");
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0777") != 0)
            refuse("mount tmpfs");
        ::close(report[1]);
        checks();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(report[1]);
    char text[256] = {};
    const ssize_t got = ::read(report[0], text, sizeof text - 1);
    ::close(report[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return reason = std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0), false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks failed (above), status " << status;
    return true;
}

// The refusal names the system's reason: a full disk and a read-only file system, each for a new file and
// for one that is replaced, which stays as it was.
TEST(SavedFiles, ARefusedWriteNamesTheSystemsReason)
{
    TempFolder folder;
    const std::string small = folder / "small";
    std::filesystem::create_directory(small);
    std::string reason;
    const bool ran = RunOnSmallTmpfs(
        small,
        [&]
        {
            ScriptedNotifier notifier;
            for (const SavedFileWriter& writer : SavedFileWriters())
                std::ofstream(small + "/old" + writer.extension) << "the old file";
            const auto expect_refused = [&](const char* why)
            {
                // Its own project each time: a project saved on the small file system holds its note open
                // there.
                SavedFileSource source(folder / "source.pro");
                for (const SavedFileWriter& writer : SavedFileWriters())
                    for (const char* name : {"/old", "/new"})
                    {
                        SCOPED_TRACE(std::string(writer.label) + " to " + name + " on " + why);
                        const std::string path = small + name + writer.extension;
                        EXPECT_FALSE(writer.write(source.project, path));
                        EXPECT_THAT(
                            source.project.m_strMessage.str(),
                            ::testing::EndsWith(std::string("\nThe file could not be written: ") + why));
                        std::ifstream in(path);
                        const std::string kept((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
                        EXPECT_EQ(kept, name == std::string("/old") ? "the old file" : "");
                    }
            };
            {
                std::ofstream filler(small + "/filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                    filler.flush();
            }
            expect_refused("No space left on device");
            std::filesystem::remove(small + "/filler");
            ASSERT_EQ(::mount(nullptr, small.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
            expect_refused("Read-only file system");
        },
        reason);
    if (!ran)
        GTEST_SKIP() << "no mount namespace of its own for a small file system: " << reason;
}

// A save renames a new file over the name, so another name of the old file keeps the old project.
TEST(SavedFiles, ASaveSplitsAHardLinkAndTheOtherNameKeepsTheOldFile)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    SavedFileSource source(folder / "source.pro");
    for (const SavedFileWriter& writer : SavedFileWriters())
    {
        SCOPED_TRACE(writer.label);
        const std::string path = folder.Write(std::string("linked") + writer.extension, "the old file");
        const std::string other = folder / (std::string("other") + writer.extension);
        std::filesystem::create_hard_link(path, other);
        ASSERT_TRUE(writer.write(source.project, path)) << source.project.m_strMessage.str();
        EXPECT_EQ(folder.Read(std::string("other") + writer.extension), "the old file");
        EXPECT_NE(folder.Read(std::string("linked") + writer.extension), "the old file");
        EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
    }
}

// Names beside the target that someone took before the write, as files or as links to a file of theirs: the
// write picks a name no one can know beforehand, and leaves theirs as they are.
TEST(SavedFiles, NamesTakenBesideTheFileDoNotStopAWrite)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    SavedFileSource source(folder / "source.pro");
    const std::string theirs = folder.Write("theirs", "their file");
    for (const SavedFileWriter& writer : SavedFileWriters())
    {
        SCOPED_TRACE(writer.label);
        const std::string name = std::string("taken") + writer.extension;
        std::vector<std::string> taken;
        for (int n = 0; n < 200; ++n)
        {
            const std::string stem = name + ".~tmp" + std::to_string(::getpid());
            taken.push_back(stem + "." + std::to_string(n));
            if (n % 2 == 0)
                folder.Write(taken.back(), "taken");
            else
                std::filesystem::create_symlink(theirs, folder / taken.back());
        }
        taken.push_back(name + ".~tmp" + std::to_string(::getpid()));
        folder.Write(taken.back(), "taken");
        ASSERT_TRUE(writer.write(source.project, folder / name)) << source.project.m_strMessage.str();
        std::size_t beside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            beside += entry.path().filename().string().starts_with(name + ".~tmp") ? 1 : 0;
        EXPECT_EQ(beside, taken.size());
        for (std::size_t n = 0; n < taken.size(); n += 2)
            EXPECT_EQ(folder.Read(taken[n]), "taken") << taken[n];
    }
    EXPECT_EQ(folder.Read("theirs"), "their file");
}
} // namespace
