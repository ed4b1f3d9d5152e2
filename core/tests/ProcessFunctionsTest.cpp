#include "core/system/ProcessFunctions.h"
#include "platform/win32/WinError.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
using Vek::TestSupport::TempFolder;

int ExitCodeOf(pid_t process)
{
    int status = 0;
    if (waitpid(process, &status, 0) != process || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(StartProcess, AnArgumentWithQuotesStaysOneArgument)
{
    TempFolder temp;
    const std::string out = temp.Path("out.txt");
    // Were the argument pasted into a command line, the quotes would split it and add "-c".
    const char* argument = "x\" -c \"touch injected";
    CStringArray arguments;
    arguments.Add(CString("-c"));
    arguments.Add(CString("printf '%s|' \"$@\" > \"$0\""));
    arguments.Add(CString(out));
    arguments.Add(CString(argument));
    arguments.Add(CString("a b"));
    const pid_t child = StartProcessWithHandles("sh", arguments, nullptr, -1, -1, -1);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_EQ(temp.Read("out.txt"), std::string(argument) + "|a b|");

    const pid_t single = StartProcess("/bin/echo", argument, nullptr);
    ASSERT_GT(single, 0);
    EXPECT_EQ(ExitCodeOf(single), 0);
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(StartProcess, EnvironmentBlockAndHandles)
{
    TempFolder temp;
    const std::string out = temp.Path("env.txt");
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    CStringArray arguments;
    arguments.Add(CString("-c"));
    arguments.Add(CString("echo \"$VEK_A-$VEK_B-$HOME\""));
    const char environment[] = "VEK_A=1\0VEK_B=two words\0";
    const pid_t child = StartProcessWithHandles("/bin/sh", arguments, environment, fd, -1, -1);
    close(fd);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_EQ(temp.Read("env.txt"), "1-two words-\n");
}

TEST(StartProcess, TheChildStartsInTheGivenFolderAndAFolderItCannotEnterFailsTheStart)
{
    TempFolder temp;
    const int fd = open(temp.Path("pwd.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const pid_t child =
        StartProcessWithHandles("/bin/pwd", CStringArray(), nullptr, fd, -1, -1, false, "/usr/share");
    close(fd);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_EQ(temp.Read("pwd.txt"), "/usr/share\n");
    EXPECT_EQ(StartProcessWithHandles("/bin/pwd", CStringArray(), nullptr, -1, -1, -1, false, "/nonexistent"),
              -1);
}

TEST(StartProcess, AMissingProgramGivesMinusOne)
{
    EXPECT_EQ(StartProcess("/nonexistent/program", nullptr, nullptr), -1);
    EXPECT_EQ(StartProcess("no-such-program-anywhere", "x", nullptr), -1);
    EXPECT_EQ(StartProcess(nullptr, nullptr, nullptr), -1);
}

// What a middle process reported about the tied sleeper it started before it ended.
struct MiddleReport
{
    pid_t sleeper = 0;
    pid_t flag = 0;
    bool sleeperEnded = false;
};

// Runs middle in a forked process that reports the sleeper's id and a flag, then ends; then waits until
// the sleeper, re-parented and reaped elsewhere, is gone (kill(0) fails).
MiddleReport RunMiddleProcess(const std::function<std::pair<pid_t, pid_t>()>& middle)
{
    int ids[2];
    if (pipe(ids) != 0)
        return {};
    const pid_t process = fork();
    if (process == 0)
    {
        const auto [sleeper, flag] = middle();
        const pid_t report[2] = {sleeper, flag};
        [[maybe_unused]] const ssize_t written = write(ids[1], report, sizeof report);
        _exit(0);
    }
    close(ids[1]);
    pid_t report[2] = {0, 0};
    const bool read_all = read(ids[0], report, sizeof report) == static_cast<ssize_t>(sizeof report);
    close(ids[0]);
    EXPECT_EQ(ExitCodeOf(process), 0);
    if (!read_all || report[0] <= 0)
        return {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(report[0], 0) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    return {report[0], report[1], kill(report[0], 0) != 0};
}

TEST(StartProcess, AChildTiedToItsParentEndsWithIt)
{
    const MiddleReport report = RunMiddleProcess(
        []
        {
            const pid_t sleeper = StartProcess("sleep", "30", nullptr, true);
            return std::make_pair(sleeper, AddProcessToJob(sleeper) ? 1 : 0);
        });
    ASSERT_GT(report.sleeper, 0);
    EXPECT_EQ(report.flag, 1) << "not tied";
    EXPECT_TRUE(report.sleeperEnded);

    const pid_t untied = StartProcess("true", nullptr, nullptr);
    EXPECT_FALSE(AddProcessToJob(untied));
    ExitCodeOf(untied);
}

TEST(StartProcess, ATiedChildOutlivesTheThreadThatStartedItAndDiesWithTheProcess)
{
    const MiddleReport report = RunMiddleProcess(
        []
        {
            pid_t sleeper = -1;
            std::thread([&sleeper] { sleeper = StartProcess("sleep", "30", nullptr, true); }).join();
            usleep(300000);
            return std::make_pair(sleeper, sleeper > 0 && waitpid(sleeper, nullptr, WNOHANG) == 0 ? 1 : 0);
        });
    ASSERT_GT(report.sleeper, 0);
    EXPECT_EQ(report.flag, 1) << "the sleeper died with the worker thread";
    EXPECT_TRUE(report.sleeperEnded);
}

TEST(WaitForManyObjects, ReportsTheFirstEndedProcess)
{
    // Starting 130 children from a sanitized test process can take half a minute on a loaded machine: the
    // sleepers must outlast that, or the first of them ends before the wait begins.
    std::vector<pid_t> processes;
    for (int i = 0; i < 130; ++i)
        processes.push_back(StartProcess("sleep", i == 70 ? "0" : "600", nullptr));
    ASSERT_EQ(std::count(processes.begin(), processes.end(), -1), 0);

    EXPECT_EQ(WaitForManyObjects(static_cast<DWORD>(processes.size()), processes.data(), 10000), 70u);
    EXPECT_EQ(ExitCodeOf(processes[70]), 0);
    processes.erase(processes.begin() + 70);
    EXPECT_EQ(WaitForManyObjects(static_cast<DWORD>(processes.size()), processes.data(), 50), WAIT_TIMEOUT);

    kill(processes[100], SIGKILL);
    EXPECT_EQ(WaitForManyObjects(static_cast<DWORD>(processes.size()), processes.data(), INFINITE), 100u);
    for (pid_t process : processes)
        kill(process, SIGKILL);
    for (pid_t process : processes)
        waitpid(process, nullptr, 0);
    EXPECT_EQ(WaitForManyObjects(1, processes.data(), 0), WAIT_FAILED);
}
} // namespace
