// A project held by one process is refused for writing by another until the holder ends, however it ends.
#include "engine/lock/project_lock.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
using EngineTest::Context;
using EngineTest::Holder;
using Vek::TestSupport::TempFolder;

void write_empty_project(const std::string& path)
{
    Context c;
    int lock = 0;
    ASSERT_EQ(TM_NewProject(c, path.c_str(), &lock), TM_OK);
    ASSERT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_OK);
}

struct EndRow
{
    const char* label;
    int signal;
};

class LockEnd : public ::testing::TestWithParam<EndRow>
{
};

TEST_P(LockEnd, AnotherProcessMayReadButNotWriteUntilTheHolderEnds)
{
    TempFolder folder;
    const std::string path = folder / "held.pro";
    write_empty_project(path);
    Holder holder(path);

    Context c;
    int lock = 0;
    ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_OTHER);
    lock = 0;
    EXPECT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_ERR_LOCKED);
    EXPECT_EQ(lock, TM_LOCK_OTHER);

    holder.end(GetParam().signal);
    lock = 0;
    EXPECT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_NONE);
    const auto note = Vek::TestSupport::lines_of(Vek::TestSupport::read_file(folder / "held.plk"));
    ASSERT_EQ(note.size(), 2u);
    EXPECT_NE(note[0].find("process " + std::to_string(::getpid()) + " "), std::string::npos) << note[0];
    EXPECT_EQ(note[1], "Locked for Read");
}

INSTANTIATE_TEST_SUITE_P(Engine, LockEnd,
                         ::testing::Values(EndRow{"exits", 0}, EndRow{"killed", SIGKILL},
                                           EndRow{"terminated", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EngineLock, TheNoteNamesTheHolderAndClearingItDoesNotReleaseTheHold)
{
    TempFolder folder;
    const std::string path = folder / "held.pro";
    write_empty_project(path);
    Holder holder(path);
    const auto note = Vek::TestSupport::lines_of(Vek::TestSupport::read_file(folder / "held.plk"));
    ASSERT_EQ(note.size(), 2u);
    EXPECT_NE(note[0].find("process " + std::to_string(holder.pid()) + " "), std::string::npos) << note[0];
    EXPECT_EQ(note[1], "Locked for Read");

    // A program may clear a read note before it writes; the hold stays all the same.
    std::filesystem::remove(folder / "held.plk");
    Context c;
    int lock = 0;
    ASSERT_EQ(TM_NewProject(c, path.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_OTHER);
    EXPECT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_ERR_LOCKED);
    EXPECT_EQ(TM_WriteProject(c, 1, (folder / "held.~pr").c_str(), &lock), TM_ERR_LOCKED)
        << "one lock file, one hold";
    EXPECT_EQ(TM_WriteProject(c, 1, (folder / "other.pro").c_str(), &lock), TM_OK) << "another path is free";
}

TEST(EngineLock, ContextsOfOneProcessShareTheHoldUntilTheLastCloses)
{
    TempFolder folder;
    const std::string path = folder / "shared.pro";
    write_empty_project(path);
    EXPECT_FALSE(std::filesystem::exists(folder / "shared.plk")) << "a closed project leaves no note";
    {
        Context first, second;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(first, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_NONE);
        ASSERT_EQ(TM_ReadProject(second, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_LOCAL);
        ASSERT_EQ(TM_CloseProject(first), TM_OK);
        EXPECT_TRUE(std::filesystem::exists(folder / "shared.plk"));
        EXPECT_EQ(TM_WriteProject(second, 1, path.c_str(), &lock), TM_OK);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "shared.plk"));
}

TEST(EngineLock, WritingUnderANewNameMovesTheHoldAndItsNote)
{
    TempFolder folder;
    Context c, other;
    int lock = 0;
    ASSERT_EQ(TM_NewProject(c, (folder / "a.pro").c_str(), &lock), TM_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "a.plk"));
    ASSERT_EQ(TM_WriteProject(c, 1, (folder / "b.pro").c_str(), &lock), TM_OK);
    EXPECT_FALSE(std::filesystem::exists(folder / "a.plk"));
    EXPECT_TRUE(std::filesystem::exists(folder / "b.plk"));
    ASSERT_EQ(TM_NewProject(other, (folder / "a.pro").c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_NONE);
}

// A project opened or written through a symbolic link, or a chain of them, is the file the links point to:
// one hold, one note beside that file, and a save that leaves the links in place.
TEST(EngineLock, ALinkToAProjectIsHeldAndWrittenAsTheProjectItPointsTo)
{
    TempFolder folder;
    const std::string real = folder / "real.pro";
    write_empty_project(real);
    std::filesystem::create_directory(folder / "links");
    const std::string alias = folder / "links/alias.pro";
    std::filesystem::create_symlink("../real.pro", alias);
    const std::string chain = folder / "chain.pro";
    std::filesystem::create_symlink(alias, chain);
    {
        Holder holder(real);
        for (const std::string& path : {alias, chain})
        {
            SCOPED_TRACE(path);
            Context c;
            int lock = 0;
            ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
            EXPECT_EQ(lock, TM_LOCK_OTHER);
            EXPECT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_ERR_LOCKED);
            EXPECT_TRUE(std::filesystem::is_symlink(path));
        }
    }
    {
        Holder holder(alias);
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(c, real.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_OTHER);
    }

    Context c;
    int lock = 0, point = 0;
    ASSERT_EQ(TM_ReadProject(c, chain.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_NONE);
    EXPECT_TRUE(std::filesystem::exists(folder / "real.plk"));
    EXPECT_FALSE(std::filesystem::exists(folder / "links/alias.plk"));
    EXPECT_FALSE(std::filesystem::exists(folder / "chain.plk"));
    ASSERT_EQ(TM_NewPtRec(c, 1, 2, 3, 0, 0, 0, nullptr, &point), TM_OK);
    ASSERT_EQ(TM_WriteProject(c, 1, chain.c_str(), &lock), TM_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(chain));
    EXPECT_TRUE(std::filesystem::is_symlink(alias));
    Context reader;
    ASSERT_EQ(TM_ReadProject(reader, real.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_LOCAL);
    int count = 0;
    ASSERT_EQ(TM_GetObjectCount(reader, &count), TM_OK);
    EXPECT_EQ(count, 1);
}

// The lock state another process gets when it opens the project, and the result of its write: the test
// program runs again, as a program of its own, not a fork that would share this one's holds.
// A prefix runs it through another program first (unshare -n: in a network namespace of its own).
std::pair<int, int> open_and_write_elsewhere(const std::string& path, std::vector<std::string> prefix = {},
                                             const char* test = "OpensAndWritesTheProjectItIsGiven")
{
    std::vector<std::string> command = std::move(prefix);
    command.insert(command.end(),
                   {"env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u",
                    "GTEST_SHARD_STATUS_FILE", "-u", "GTEST_OUTPUT", "VEK_TEST_OPEN_PROJECT=" + path,
                    std::filesystem::read_symlink("/proc/self/exe").string(),
                    std::string("--gtest_filter=EngineLock.") + test});
    const std::string output = Vek::TestSupport::run_program(command);
    const std::size_t at = output.find("STATE ");
    std::pair<int, int> answer{-1, -1};
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, "STATE %d %d", &answer.first, &answer.second);
    return answer;
}

TEST(EngineLock, OpensAndWritesTheProjectItIsGiven)
{
    const char* path = std::getenv("VEK_TEST_OPEN_PROJECT");
    if (!path)
        GTEST_SKIP() << "run by the test below";
    Context c;
    int lock[2] = {};
    const int read = TM_ReadProject(c, path, &lock[0]);
    const int written = TM_WriteProject(c, 1, path, &lock[1]);
    std::printf("STATE %d %d\n", read == TM_OK ? lock[0] : -1, written);
}

// The same through the project object, which clears a read note it finds before it opens and saves.
TEST(EngineLock, OpensAndSavesTheProjectItIsGivenThroughTheProjectObject)
{
    const char* path = std::getenv("VEK_TEST_OPEN_PROJECT");
    if (!path)
        GTEST_SKIP() << "run by the test below";
    CTMProjectFile project(path, FALSE, FALSE, FALSE);
    const int opened = project.m_nStatus == TM_OK ? project.m_nLockStatus : -1;
    const BOOL saved = project.SaveProject(nullptr, 1, FALSE);
    std::printf("STATE %d %d\n", opened, saved ? TM_OK : project.m_nStatus);
}

// The hold's socket names live in one network namespace; the note's lock reaches a process in another (a
// container, or a machine sharing the folder), which neither writes the project nor clears its note.
TEST(EngineLock, AProcessInAnotherNetworkNamespaceFindsTheProjectHeld)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a network namespace of its own (unshare -n) needs root; the hold across namespaces "
                        "is not tried";
    std::string output;
    if (Vek::TestSupport::run_program_status({"unshare", "-n", "true"}, output) != 0)
        GTEST_SKIP() << "unshare -n does not run here";
    TempFolder folder;
    const std::string path = folder / "shared.pro";
    write_empty_project(path);
    const std::vector<std::string> elsewhere{"unshare", "-n"};
    {
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
        ASSERT_EQ(lock, TM_LOCK_NONE);
        EXPECT_EQ(open_and_write_elsewhere(path, elsewhere), std::make_pair(TM_LOCK_OTHER, TM_ERR_LOCKED));
        EXPECT_EQ(open_and_write_elsewhere(path, elsewhere,
                                           "OpensAndSavesTheProjectItIsGivenThroughTheProjectObject")
                      .first,
                  TM_LOCK_OTHER);
        const auto note = Vek::TestSupport::lines_of(Vek::TestSupport::read_file(folder / "shared.plk"));
        ASSERT_EQ(note.size(), 2u) << "the note stays";
        EXPECT_NE(note[0].find("process " + std::to_string(::getpid()) + " "), std::string::npos) << note[0];
        EXPECT_EQ(note[1], "Locked for Read");

        // Cleared by a program that does not ask, the note is taken again at the next write.
        std::filesystem::remove(folder / "shared.plk");
        ASSERT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_NONE);
        EXPECT_EQ(open_and_write_elsewhere(path, elsewhere), std::make_pair(TM_LOCK_OTHER, TM_ERR_LOCKED));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "shared.plk"));
    {
        Holder holder(path, true);
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_OTHER);
        EXPECT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_ERR_LOCKED);
        EXPECT_TRUE(Vek::engine::project_lock::held_by_another_process(path));
    }
    EXPECT_EQ(open_and_write_elsewhere(path, elsewhere), std::make_pair(TM_LOCK_NONE, TM_OK));
    EXPECT_EQ(
        open_and_write_elsewhere(path, elsewhere, "OpensAndSavesTheProjectItIsGivenThroughTheProjectObject"),
        std::make_pair(TM_LOCK_NONE, TM_OK));
}

// A project is one file however it is named: a hard link to it in another folder is held with it, and
// the file a save puts in its place is held at once.
TEST(EngineLock, AHardLinkOrASavedFileIsTheProjectItIs)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "other");
    const std::string real = folder / "real/p.pro";
    write_empty_project(real);
    {
        Holder holder(real);
        const std::string hard = folder / "other/hard.pro";
        std::filesystem::create_hard_link(real, hard);
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(c, hard.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_OTHER);
        EXPECT_EQ(TM_WriteProject(c, 1, hard.c_str(), &lock), TM_ERR_LOCKED);
    }
    Context c;
    int lock = 0;
    ASSERT_EQ(TM_ReadProject(c, real.c_str(), &lock), TM_OK);
    ASSERT_EQ(lock, TM_LOCK_NONE);
    for (int save = 0; save < 2; ++save)
    {
        ASSERT_EQ(TM_WriteProject(c, 1, real.c_str(), &lock), TM_OK);
        const std::string hard = folder / ("other/saved" + std::to_string(save) + ".pro");
        std::filesystem::create_hard_link(real, hard);
        EXPECT_EQ(open_and_write_elsewhere(hard), std::make_pair(TM_LOCK_OTHER, TM_ERR_LOCKED)) << save;
        EXPECT_EQ(open_and_write_elsewhere(real), std::make_pair(TM_LOCK_OTHER, TM_ERR_LOCKED)) << save;
    }
    ASSERT_EQ(TM_CloseProject(c), TM_OK);
    EXPECT_EQ(open_and_write_elsewhere(real), std::make_pair(TM_LOCK_NONE, TM_OK));
}

// A project removed while another process holds it leaves its file's number free; the file system gives it to
// the next file made, which is a file of its own and not held.
TEST(EngineLock, ANewFileOnTheNumberOfARemovedHeldProjectIsNotHeld)
{
    TempFolder folder;
    bool reused = false;
    for (int made = 0; made < 10 && !reused; ++made)
    {
        const std::string removed = folder / ("removed" + std::to_string(made) + ".pro");
        const std::string path = folder / ("new" + std::to_string(made) + ".pro");
        write_empty_project(removed);
        Holder holder(removed);
        struct stat held
        {
        };
        ASSERT_EQ(::stat(removed.c_str(), &held), 0);
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_NewProject(c, path.c_str(), &lock), TM_OK);
        // Removed only now, the number is free for the project's file and not taken by its note.
        std::filesystem::remove(removed);
        ASSERT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_OK) << path;
        EXPECT_EQ(lock, TM_LOCK_NONE);
        ASSERT_EQ(TM_CloseProject(c), TM_OK);
        struct stat written
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &written), 0);
        reused = written.st_dev == held.st_dev && written.st_ino == held.st_ino;
        if (reused)
        {
            EXPECT_EQ(open_and_write_elsewhere(path), std::make_pair(TM_LOCK_NONE, TM_OK));
        }
    }
    if (!reused)
        GTEST_SKIP() << "the file system here gave no new file a removed file's number";
}

// A link or a hard link planted at the note's name is replaced by the note; the file it leads to stays.
TEST(EngineLock, TheNoteIsNeverWrittenThroughALink)
{
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        TempFolder folder;
        const std::string path = folder / "proj.pro";
        write_empty_project(path);
        std::ofstream(folder / "victim.txt") << "keep me\n";
        if (hard)
            std::filesystem::create_hard_link(folder / "victim.txt", folder / "proj.plk");
        else
            std::filesystem::create_symlink("victim.txt", folder / "proj.plk");
        Context c;
        int lock = 0;
        ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(lock, TM_LOCK_NONE);
        EXPECT_EQ(Vek::TestSupport::read_file(folder / "victim.txt"), "keep me\n");
        EXPECT_FALSE(std::filesystem::is_symlink(folder / "proj.plk"));
        const auto note = Vek::TestSupport::lines_of(Vek::TestSupport::read_file(folder / "proj.plk"));
        ASSERT_EQ(note.size(), 2u);
        EXPECT_EQ(note[1], "Locked for Read");
    }
}

// Run by the test below as a program of its own: holds the project and ends the way it is told, leaving the
// context and the project object to the process's end.
TEST(EngineLock, EndsWhileHoldingTheProjectItIsGiven)
{
    const char* path = std::getenv("VEK_TEST_END_HOLDING");
    const char* way = std::getenv("VEK_TEST_END_WAY");
    if (!path || !way)
        GTEST_SKIP() << "run by the test below";
    const std::string end = way;
    int context = 0, lock = 0, point = 0;
    if (end == "return after a write")
    {
        ASSERT_EQ(TM_ContextCreate(&context), TM_OK);
        ASSERT_EQ(TM_NewProject(context, path, &lock), TM_OK);
        ASSERT_EQ(TM_NewPtRec(context, 1, 2, 3, 0, 0, 0, nullptr, &point), TM_OK);
        ASSERT_EQ(TM_WriteProject(context, 1, path, &lock), TM_OK);
    }
    else if (end == "return after an open")
    {
        ASSERT_EQ(TM_ContextCreate(&context), TM_OK);
        ASSERT_EQ(TM_ReadProject(context, path, &lock), TM_OK);
    }
    else if (end == "static project object")
    {
        static CTMProjectFile project(path, FALSE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, TM_OK);
    }
    else
    {
        CTMProjectFile project(path, FALSE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, TM_OK);
        ASSERT_TRUE(project.SaveProject(nullptr, 1, FALSE));
        std::exit(3);
    }
}

// A program that ends with a project held, by a return from main or by exit with a project object alive,
// ends with its own status and takes its note with it. Each way runs several times: what the process's end
// destroys first is not the same every run.
TEST(EngineLock, AProgramEndingWithAProjectHeldKeepsItsStatusAndLeavesNoNote)
{
    // On tmpfs, where the faults showed most.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string name = (base / "vek-end-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const std::filesystem::path folder = name;
    const std::string path = folder / "held.pro";
    write_empty_project(path);
    const std::pair<const char*, int> ways[] = {{"return after a write", 0},
                                                {"return after an open", 0},
                                                {"static project object", 0},
                                                {"exit with a project object alive", 3}};
    // VEK_TEST_END_RUNS sets more runs for a long check; under the sanitizers one run of a way shows its
    // fault.
    const char* asked = std::getenv("VEK_TEST_END_RUNS");
    const int kRuns = asked ? std::max(1, std::atoi(asked)) : 3;
    for (const auto& [way, status] : ways)
        for (int run = 0; run < kRuns; ++run)
        {
            SCOPED_TRACE(std::string(way) + ", run " + std::to_string(run));
            std::string output;
            EXPECT_EQ(Vek::TestSupport::run_program_status(
                          {"env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u",
                           "GTEST_SHARD_STATUS_FILE", "-u", "GTEST_OUTPUT", "VEK_TEST_END_HOLDING=" + path,
                           std::string("VEK_TEST_END_WAY=") + way,
                           std::filesystem::read_symlink("/proc/self/exe").string(),
                           "--gtest_filter=EngineLock.EndsWhileHoldingTheProjectItIsGiven"},
                          output),
                      status)
                << output;
            EXPECT_FALSE(std::filesystem::exists(folder / "held.plk"));
        }
    std::filesystem::remove_all(folder, error);
}

TEST(EngineLock, TheLockFileTakesThePlaceOfTheLastExtension)
{
    EXPECT_EQ(Vek::engine::project_lock::lock_file("/a/b.c/survey.pro"), "/a/b.c/survey.plk");
    EXPECT_EQ(Vek::engine::project_lock::lock_file("/a/b.c/survey"), "/a/b.c/survey.plk");
    EXPECT_EQ(Vek::engine::project_lock::key_of("/tmp/./x/../survey.pro"), "/tmp/survey.pro");
}
} // namespace
