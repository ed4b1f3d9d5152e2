/*
 * Crashes child processes on purpose and checks the log that the crash handler leaves behind.
 * CrashInChild forks, installs the handler in the child, runs the given action there and hands the
 * wait status and the log text back to the parent, where the expectations run. A fresh temporary
 * folder for each child keeps the logs apart. The remaining tests call the log writer and the name
 * helpers directly, without a crash.
 */
#include "core/crash/CrashHandler.h"
#include "core/crash/CrashLogWriter.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
using Vek::TestSupport::TempFolder;

// The sanitizers would report the null access themselves; the point here is the real fault.
__attribute__((noinline, no_sanitize("address", "undefined"))) void DereferenceNull(volatile int* pointer)
{
    *pointer = 42;
}

// All that the parent learns from the child. A failed expectation inside the child would not reach
// the parent's test result, so the answers travel as an exit status and a file.
struct ChildResult
{
    // Raw value from waitpid, to be taken apart with WIFEXITED, WIFSIGNALED and the like.
    int status;
    std::string log;
};

// Runs crash in a child whose local application data is a fresh folder, and reads the one crash log.
ChildResult CrashInChild(const TempFolder& temp, const std::function<void()>& crash)
{
    // The fork keeps the signal handlers, the changed environment and the global switch out of the
    // test process.
    const pid_t child = fork();
    if (child == 0)
    {
        // Set before the handler is installed and the crash happens, so that the log lands in the
        // folder the parent searches.
        setenv("LOCALAPPDATA", temp.path().c_str(), 1);
        CCrashHandler::Install();
        // The crashes here are wanted: no core file of each.
        g_bWriteFullDump = false;
        // An exception must not reach the test framework of the child: it ends in std::terminate here.
        [&crash]() noexcept { crash(); }();
        // Reached only if the action returned. _exit skips the exit handlers and buffered output
        // that the child inherited from the test program.
        _exit(0);
    }
    ChildResult result{-1, {}};
    // The wait must come before the folder is read, or the log might still be incomplete.
    waitpid(child, &result.status, 0);
    const fs::path folder = fs::path(temp.path()) / "VEK" / "CrashDumps" / "vek_core_tests";
    // Without a folder the log stays empty, and the tests notice that through their text checks.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
        {
            EXPECT_THAT(entry.path().filename().string(),
                        ::testing::MatchesRegex("CrashLog_vek_core_tests_[0-9]{8}-[0-9]{6}\\.txt"));
            result.log = temp.Read(fs::relative(entry.path(), temp.path()).string());
        }
    return result;
}

bool FailedStatus(int status)
{
    // True for death by a signal as well as for a nonzero exit code, so a test need not fix how
    // the process ends after the handler has run.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CrashHandler, NullPointerLeavesACompleteCrashLog)
{
    TempFolder temp;
    const ChildResult result = CrashInChild(temp, [] { DereferenceNull(nullptr); });
    EXPECT_TRUE(FailedStatus(result.status)) << "status " << result.status;
    const std::string& log = result.log;
    ASSERT_FALSE(log.empty());
    // The sections are searched one by one, so their order is not checked.
    for (const char* section :
         {"vek_core_tests caused an Access Violation (signal 11, code 1) \r\nin module vek_core_tests at 0x",
          "Exception handler called in CCrashHandler::Handle.\r\n", "Error occurred at ",
          "Operating system:  Linux", " processor(s), type ", "% memory in use.\r\n",
          " MBytes paging file free.\r\n",
          "Write to location 0x0000000000000000 caused an access violation.\r\n",
          "\r\nContext:\r\nRDI:    0x", "RIP:    0x", "\r\nBytes at RIP:\r\n", "\r\n\r\nStack:\r\n0x",
          "Back-trace:\r\n", "Module 1\r\n", "Image Base: 0x", "Build ID:   ", "File Size:  ", "libc.so",
          "\r\n===== [end of crash log] =====\r\n"})
        EXPECT_THAT(log, HasSubstr(section));
    // The back-trace walks out of the signal handler through the frames that led to the fault.
    const size_t trace = log.find("Back-trace:\r\n");
    // Searching from the back-trace heading keeps an earlier match out of the cut. If the heading
    // were absent, this would also give npos.
    const size_t modules = log.find("Module 1\r\n", trace);
    ASSERT_NE(modules, std::string::npos);
    const std::string frames = log.substr(trace, modules - trace);
    size_t count = 0;
    // Counts the "[0x" marks, one step further each time so that the same mark is not found again.
    for (size_t at = frames.find("[0x"); at != std::string::npos; at = frames.find("[0x", at + 1))
        ++count;
    EXPECT_GE(count, 4u) << frames;
}

TEST(CrashHandler, UnhandledExceptionIsLoggedWithItsText)
{
    TempFolder temp;
    const ChildResult result = CrashInChild(temp, [] { throw std::runtime_error("sensor table missing"); });
    // The noexcept wrapper turns the exception into std::terminate, and the process has to end by
    // SIGABRT.
    EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGABRT)
        << "status " << result.status;
    EXPECT_THAT(result.log, HasSubstr("caused an Unhandled C++ Exception (signal 0, code 0)"));
    EXPECT_THAT(result.log, HasSubstr("Exception: sensor table missing\r\n"));
    EXPECT_THAT(result.log, HasSubstr("===== [end of crash log] ====="));
}

TEST(CrashHandler, OnlyTheFirstCrashIsWritten)
{
    TempFolder temp;
    const ChildResult result = CrashInChild(temp,
                                            []
                                            {
                                                // The first report is made by a direct call that
                                                // returns; the real fault follows. The log must
                                                // still show signal 5, so the second crash has not
                                                // replaced the first.
                                                CCrashHandler::Handle(SIGTRAP, nullptr, nullptr);
                                                raise(SIGSEGV);
                                            });
    EXPECT_TRUE(FailedStatus(result.status));
    EXPECT_THAT(result.log, HasSubstr("caused a Breakpoint (signal 5, code 0)"));
}

TEST(CrashHandler, FullDumpSwitchRaisesTheCoreLimitOnlyWhenOn)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    // With a hard limit of 0, the soft limit would equal it whether or not the switch was on, so
    // the test could not tell the two apart.
    if (limit.rlim_max == 0)
        GTEST_SKIP() << "the hard core-size limit is 0 here";
    for (const bool on : {true, false})
    {
        TempFolder temp;
        const ChildResult result = CrashInChild(temp,
                                                [on, hard = limit.rlim_max]
                                                {
                                                    // Lowering only the soft limit to 0 gives a known
                                                    // start and leaves room to raise it again.
                                                    const rlimit none{0, hard};
                                                    setrlimit(RLIMIT_CORE, &none);
                                                    // Has to be set inside the action, because
                                                    // CrashInChild clears the switch just before running
                                                    // it.
                                                    g_bWriteFullDump = on;
                                                    CCrashHandler::Handle(SIGTRAP, nullptr, nullptr);
                                                    rlimit after{};
                                                    getrlimit(RLIMIT_CORE, &after);
                                                    // The exit code carries the answer: 10 if the soft
                                                    // limit was raised to the hard one, 11 if not. It
                                                    // ends the child before the normal exit with 0.
                                                    _exit(after.rlim_cur == hard ? 10 : 11);
                                                });
        EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == (on ? 10 : 11))
            << "switch " << on << ", status " << result.status;
        EXPECT_THAT(result.log, HasSubstr("caused a Breakpoint")) << "the log comes first";
    }
}

TEST(CrashLogWriter, FormatsNumbersAndTimes)
{
    TempFolder temp;
    const std::string path = temp.Path("log.txt");
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        CCrashLogWriter log(fd);
        // The second argument is a minimum width: Hex(0xBEEF, 8) gives "0000beef" and Decimal(7,
        // 2) gives "07". DecimalLeft fills up with blanks on the right instead.
        log.Hex(0xBEEF, 8).Text("|").Hex(0, 2).Text("|").Decimal(-42).Text("|").Decimal(7, 2).Text("|");
        log.DecimalLeft(123, 6).Text("|");
        // 2021-03-04 05:06:07 UTC, shown one hour east.
        log.DateTime(1614834367, 3600);
        // Flush needs the descriptor, so it has to come before close.
        log.Flush();
        close(fd);
    }
    EXPECT_EQ(temp.Read("log.txt"), "0000beef|00|-42|07|123   |3/4/2021 06:06:07");
}

TEST(CrashLogWriter, LongTextsArriveWhole)
{
    TempFolder temp;
    // Long enough that a fixed buffer of a few thousand bytes would have to be emptied repeatedly;
    // the letters around it reveal lost or reordered parts.
    const std::string text(20000, 'x');
    {
        const int fd = open(temp.Path("log.txt").c_str(), O_WRONLY | O_CREAT, 0600);
        CCrashLogWriter log(fd);
        log.Text("a").Text(text.c_str()).Text("b");
        log.Flush();
        close(fd);
    }
    EXPECT_EQ(temp.Read("log.txt"), "a" + text + "b");
}

TEST(CrashHandler, NameParts)
{
    // The name of the test program is also written out in CrashInChild's folder and file pattern,
    // so renaming the program means changing both places.
    EXPECT_EQ(GetCrashProgramName(true), "vek_core_tests");
    EXPECT_THAT(GetCrashTimeStamp().str(), ::testing::MatchesRegex("[0-9]{8}-[0-9]{6}"));
}
} // namespace
