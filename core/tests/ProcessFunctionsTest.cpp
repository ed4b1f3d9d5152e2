#include "core/system/ProcessFunctions.h"
#include "platform/win32/WinError.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

TEST(StartProcess, AMissingProgramGivesMinusOne)
{
    EXPECT_EQ(StartProcess("/nonexistent/program", nullptr, nullptr), -1);
    EXPECT_EQ(StartProcess("no-such-program-anywhere", "x", nullptr), -1);
    EXPECT_EQ(StartProcess(nullptr, nullptr, nullptr), -1);
}

TEST(StartProcess, AChildTiedToItsParentEndsWithIt)
{
    // The middle process starts a tied sleeper, reports its id and ends; the sleeper must die with it.
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    const pid_t middle = fork();
    if (middle == 0)
    {
        const pid_t sleeper = StartProcess("sleep", "30", nullptr, true);
        const bool tied = AddProcessToJob(sleeper);
        const pid_t report[2] = {sleeper, tied ? 1 : 0};
        [[maybe_unused]] const ssize_t written = write(ids[1], report, sizeof report);
        _exit(0);
    }
    close(ids[1]);
    pid_t report[2] = {0, 0};
    ASSERT_EQ(read(ids[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
    close(ids[0]);
    EXPECT_EQ(ExitCodeOf(middle), 0);
    ASSERT_GT(report[0], 0);
    EXPECT_EQ(report[1], 1);
    // The sleeper is re-parented and reaped elsewhere; it is gone once kill(0) fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(report[0], 0) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    EXPECT_NE(kill(report[0], 0), 0);

    const pid_t untied = StartProcess("true", nullptr, nullptr);
    EXPECT_FALSE(AddProcessToJob(untied));
    ExitCodeOf(untied);
}

TEST(StartProcess, ATiedChildOutlivesTheThreadThatStartedItAndDiesWithTheProcess)
{
    // The middle process starts a tied sleeper from a worker thread that ends at once, checks that the
    // sleeper is still running a while later, reports, and ends; the sleeper must die with it.
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    const pid_t middle = fork();
    if (middle == 0)
    {
        pid_t sleeper = -1;
        std::thread([&sleeper] { sleeper = StartProcess("sleep", "30", nullptr, true); }).join();
        usleep(300000);
        const pid_t report[2] = {sleeper, sleeper > 0 && waitpid(sleeper, nullptr, WNOHANG) == 0 ? 1 : 0};
        [[maybe_unused]] const ssize_t written = write(ids[1], report, sizeof report);
        _exit(0);
    }
    close(ids[1]);
    pid_t report[2] = {0, 0};
    ASSERT_EQ(read(ids[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
    close(ids[0]);
    EXPECT_EQ(ExitCodeOf(middle), 0);
    ASSERT_GT(report[0], 0);
    EXPECT_EQ(report[1], 1) << "the sleeper died with the worker thread";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(report[0], 0) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    EXPECT_NE(kill(report[0], 0), 0);
}

TEST(WaitForManyObjects, ReportsTheFirstEndedProcess)
{
    std::vector<pid_t> processes;
    for (int i = 0; i < 130; ++i)
        processes.push_back(StartProcess("sleep", i == 70 ? "0" : "30", nullptr));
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
