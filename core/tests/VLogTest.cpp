/*
 * Checks the static logger VLog: which messages pass the level, which of the file, console, signal
 * and debugger outputs they reach, and how the lines look. Configure sets level, outputs, file and
 * time format in one call; a message then has to pass the level filter, is split at | and goes to
 * the outputs its flags allow. This state is global, so the fixture stops the logger and resets
 * clock, file name and title around the tests. Tests that read a log file call Stop first.
 */
#include "core/log/VLog.h"
#include "core/log/VLogHold.h"
#include "core/time/VEKTime.h"
#include "testsupport/Environment.h"
#include "testsupport/Files.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// 21/03/2024 14:05:09.123456 local, one hour ahead of UTC.
CVEKTime FixedClock(bool localTime)
{
    // 13:05 is UTC and 14:05 local, so the hour in a stamp tells which one the logger asked for.
    // The uneven fraction makes the number of decimals visible.
    return CVEKTime(2024, 3, 21, localTime ? 14 : 13, 5, 9.123456);
}

using Vek::TestSupport::lines_of;
using Vek::TestSupport::read_file;
using Vek::TestSupport::ScopedEnvironment;

// Each test starts from a stopped logger with the fixed clock, an empty title and a folder of its own.
class VLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VLog::SetClockSource(FixedClock);
        // Stop also sets level and flags to 0, so each test has to switch on what it needs.
        VLog::Stop();
        // A file name stored by an earlier test would be opened by the message-box switch.
        VLog::OpenLogFile("", false);
        VLog::SetTitle("");
        VLog::SetTimeDigits(3);
    }

    void TearDown() override
    {
        // Stop comes while the fixed clock is still set, so whatever it writes is not stamped with
        // the real time.
        VLog::Stop();
        VLog::SetClockSource(nullptr);
    }

    std::string File(const char* name) const { return (m_dir / name).string(); }

    // Must be declared before m_dir, which is initialised from it, and has to live as long as the
    // paths below it are used.
    const Vek::TestSupport::TempFolder m_temp;
    const fs::path m_dir = m_temp.path();
    // Clears the variable for the test, so a setting in the caller's environment cannot add lines
    // to the captured standard error.
    const ScopedEnvironment m_debugOutput{"VEK_DEBUG_OUTPUT", std::nullopt};
};

TEST_F(VLogTest, LogFileMatchesGoldenFile)
{
    const std::string path = File("golden.log");
    // The file is opened without append below, so this line must be gone from the result.
    std::ofstream(path) << "left over from an earlier run\n";

    VLog::Configure(2, VLog::OutputFile | VLog::OutputConsole, 0, path.c_str(), false, 3, true, true);
    VLog::Log(VLog::Info, "I: %s", "text");
    VLog::Log(VLog::Warning, "W: %d", 7);
    VLog::Log(VLog::Error, "first|second");
    VLog::Log(VLog::Debug, "dropped at level 2");
    VLog::Log(-1, "negative severity is Debug, dropped");
    // The literal ends after \xA6 because c is a hex digit and would be taken into the escape.
    VLog::Log(VLog::Fatal, "a|b\xA6"
                           "c");
    VLog::Log(VLog::Info, "|a||b|");
    VLog::Log(VLog::Info, "%s", "");
    VLog::SetTimeDigits(0);
    VLog::Log(VLog::Info, "zero decimals");
    VLog::SetTimeDigits(6);
    VLog::Log(VLog::Info, "six decimals");
    VLog::ShowTime(false);
    VLog::Log(VLog::Info, "no stamp|second line");
    VLog::ShowTime(true);
    VLog::SetLevel(3);
    VLog::Log(VLog::Debug, "debug at level 3");
    VLog::Log(7, "seven is debug");
    VLog::SetLevel(-1);
    VLog::Log(VLog::Info, "info dropped at level -1");
    VLog::Log(VLog::Error, "error at level -1");
    VLog::SetLevel(2);
    VLog::LogWithFlags(VLog::CallNoFile, VLog::Error, "not for the file");
    // Append keeps what was written above. The 0 decimals have no effect: Configure then keeps the
    // earlier 6. The last two arguments, now false, switch to UTC and turn off the splitting at |.
    VLog::Configure(2, VLog::OutputFile, 0, path.c_str(), true, 0, false, false);
    VLog::Log(VLog::Info, "utc|unsplit");
    VLog::Stop();

    // The golden file covers the banners too, so changing their text means changing that file.
    EXPECT_TRUE(Vek::TestSupport::matches_golden(read_file(path), VEK_TEST_DATA_DIR "/vlog_golden.log"));
}

TEST_F(VLogTest, LevelFilter)
{
    // Columns: severities -1, 0 (Info), 1 (Warning), 2 (Error), 3 (Fatal), 4 (Debug), 5.
    const int severities[] = {-1, 0, 1, 2, 3, 4, 5};
    struct Row
    {
        const char* label;
        int level;
        bool pass[7];
    } rows[] = {
        {"level 0 logs nothing", 0, {false, false, false, false, false, false, false}},
        {"level 1 errors only", 1, {false, false, false, true, true, false, false}},
        {"level 2 adds info and warnings", 2, {false, true, true, true, true, false, false}},
        {"level 3 adds debug", 3, {true, true, true, true, true, true, true}},
        {"level 9 as 3", 9, {true, true, true, true, true, true, true}},
        {"negative level errors only", -1, {false, false, false, true, true, false, false}},
    };
    for (const auto& r : rows)
    {
        VLog::SetLevel(r.level);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(VLog::WouldLog(severities[i]), r.pass[i]) << r.label << ", severity " << severities[i];
    }
}

TEST_F(VLogTest, SignalCarriesTimeSeverityAndBareLines)
{
    Vek::TestSupport::LogCapture capture;
    VLog::Configure(3, VLog::OutputSignal, 0, nullptr, false, 3, true, true);
    // One call gives two signals with the same time and without the severity prefix.
    VLog::Log(VLog::Warning, "one|two");
    VLog::LogWithFlags(VLog::CallNoSignal, VLog::Error, "suppressed");
    VLog::ShowTime(false);
    // Severity 9 is filtered as Debug, which level 3 lets through, but the signal carries the
    // number 9 unchanged. With the time hidden it carries an invalid time, whose total is 0 s.
    VLog::Log(9, "untimed");
    VLog::SetFlags(0);
    VLog::Log(VLog::Error, "signal switched off");
    capture.Stop();

    std::vector<std::tuple<bool, double, VLog::eSeverity, std::string>> got;
    for (const Vek::TestSupport::LoggedLine& line : capture.Lines())
        got.emplace_back(line.time.IsValid(), line.time.GetTotalSeconds(), line.severity, line.text);
    const double stamp = FixedClock(true).GetTotalSeconds();
    using Got = std::tuple<bool, double, VLog::eSeverity, std::string>;
    EXPECT_THAT(got, ::testing::ElementsAre(Got{true, stamp, VLog::Warning, "one"},
                                            Got{true, stamp, VLog::Warning, "two"},
                                            Got{false, 0.0, static_cast<VLog::eSeverity>(9), "untimed"}));
}

TEST_F(VLogTest, ConsoleNeedsGlobalAndPerCallFlags)
{
    // A console line needs both OutputConsole in the global flags and CallConsole for the call.
    // The third argument of Configure sets the per-call flags that plain Log uses. Console lines
    // carry no stamp even though the time is switched on.
    struct Row
    {
        const char* label;
        int flags;
        int outputFlags;
        const char* want;
    } rows[] = {
        {"both on", VLog::OutputConsole, VLog::CallConsole, "INFO   : x\nINFO   : y\n"},
        {"global off", VLog::OutputFile, VLog::CallConsole, ""},
        {"per call off", VLog::OutputConsole, VLog::CallNoFile, ""},
    };
    for (const auto& r : rows)
    {
        VLog::Configure(2, r.flags, r.outputFlags, nullptr, false, 3, true, true);
        ::testing::internal::CaptureStdout();
        VLog::Log(VLog::Info, "x|y");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), r.want) << r.label;
    }
}

TEST_F(VLogTest, DebuggerOutputGoesToStandardErrorOnlyWhenAsked)
{
    // The global flags are all off, which does not matter here: the debugger output depends on the
    // environment variable and on CallNoDebugger.
    VLog::Configure(2, 0, 0, nullptr, false, 3, true, true);
    ::testing::internal::CaptureStderr();
    VLog::Log(VLog::Error, "quiet");
    // Takes effect without another Configure, so the variable must not be read just once and
    // remembered.
    const ScopedEnvironment debugOutput("VEK_DEBUG_OUTPUT", "1");
    VLog::Log(VLog::Error, "heard|twice");
    VLog::LogWithFlags(VLog::CallNoDebugger, VLog::Error, "not for the debugger");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR  : heard\nERROR  : twice\n");
}

TEST_F(VLogTest, LogAlwaysOpensTheDefaultFileAndRestoresTheSettings)
{
    const ScopedEnvironment localAppData("LOCALAPPDATA", m_dir.string());
    const std::string defaultPath = VLog::DefaultLogPath();
    ASSERT_EQ(defaultPath, (m_dir / "VEK" / "Logs" / "vek_core_tests.log").string());
    // The old file shows that LogAlways starts the default file afresh; with append the line count
    // below would be 10, not 9.
    fs::create_directories(fs::path(defaultPath).parent_path());
    std::ofstream(defaultPath) << "old content\n";

    const std::string stored = File("stored.log");
    // Level 0 would drop the message, and without OutputFile the name is stored but not opened.
    // LogAlways has to get past both and then put level and flags back.
    VLog::Configure(0, VLog::OutputConsole, VLog::CallConsole, stored.c_str(), false, 3, true, true);
    ::testing::internal::CaptureStdout();
    VLog::LogAlways(VLog::Info, "always %d", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(VLog::GetLevel(), 0);
    EXPECT_EQ(VLog::GetFlags(), VLog::OutputConsole);
    EXPECT_FALSE(fs::exists(stored));
    VLog::Stop();
    const std::vector<std::string> lines = lines_of(read_file(defaultPath));
    // A banner takes four lines, so the message stands at index 4.
    ASSERT_EQ(lines.size(), 9u) << "start banner, the line, stop banner";
    EXPECT_EQ(lines[4], "21/03/2024 14:05:09.123 ->  INFO   : always 1");

    // The stored name was replaced: switching the box off reopens the default file, not the first one.
    VLog::SetMessageBoxMode(false, true);
    // Switching the box off has raised the level from 0 to 1, which is enough for the error below.
    EXPECT_EQ(VLog::GetLevel(), 1);
    VLog::LogWithFlags(0, VLog::Error, "appended");
    VLog::Stop();
    EXPECT_THAT(read_file(defaultPath), ::testing::HasSubstr("ERROR  : appended"));
    EXPECT_FALSE(fs::exists(stored));
    // The title comes from the first file name, stored.log, and opening the default file did not
    // change it.
    EXPECT_EQ(VLog::MessageBoxCaption(VLog::Error), "stored : Error");
}

TEST_F(VLogTest, LogAlwaysWAtLevelZeroOpensNoFile)
{
    const ScopedEnvironment localAppData("LOCALAPPDATA", m_dir.string());
    const ScopedEnvironment debugOutput("VEK_DEBUG_OUTPUT", "1");
    VLog::Configure(0, 0, 0, nullptr, false, 3, true, true);
    ::testing::internal::CaptureStderr();
    // With no file open, the wide version reaches just the debugger output, as UTF-8: the accented
    // letter becomes the bytes C3 A9. LogAlways in the test above creates the default file at this
    // same level.
    VLog::LogAlwaysW(VLog::Error, L"wide %ls", L"\u00e9t\u00e9");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR  : wide \xC3\xA9t\xC3\xA9\n");
    EXPECT_FALSE(fs::exists(VLog::DefaultLogPath()));

    const std::string path = File("open.log");
    VLog::Configure(2, VLog::OutputFile, 0, path.c_str(), false, 3, true, true);
    // Level 0 leaves the file open, and LogAlwaysW still writes to it.
    VLog::SetLevel(0);
    VLog::LogAlwaysW(VLog::Warning, L"into the open file");
    VLog::Stop();
    EXPECT_THAT(read_file(path), ::testing::HasSubstr("WARNING: into the open file"));
}

TEST_F(VLogTest, LoggingNeverThrows)
{
    const ScopedEnvironment debugOutput("VEK_DEBUG_OUTPUT", "1");
    VLog::Configure(3, 0, 0, nullptr, false, 3, true, true);
    // Half of a surrogate pair has no UTF-8 form, so the text cannot be converted. Such a message
    // is dropped whole, without an exception, and the captured text shows that the next one gets
    // through.
    const std::u16string brokenSurrogate(1, u'\xD800');
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(VLog::WriteW(0, VLog::Error, brokenSurrogate));
    EXPECT_NO_THROW(VLog::OpenLogFileW(brokenSurrogate.c_str(), false));
    EXPECT_NO_THROW(VLog::SetTitleW(brokenSurrogate.c_str()));
    EXPECT_NO_THROW(VLog::LogW(VLog::Error, L"%lc", static_cast<wint_t>(0xD800)));
    EXPECT_NO_THROW(VLog::LogAlwaysW(VLog::Error, L"%lc", static_cast<wint_t>(0xD800)));
    VLog::Log(VLog::Error, "still logging");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR  : still logging\n");
}

TEST_F(VLogTest, StopSettingsAndTimeDecimals)
{
    const std::string path = File("stop.log");
    VLog::Configure(3, VLog::OutputFile, 2, path.c_str(), false, 4, true, true);
    VLog::Configure(3, VLog::OutputFile, 2, path.c_str(), true, 0, true, true);
    EXPECT_EQ(VLog::GetTimeDigits(), 4) << "Configure with 0 decimals keeps the earlier value";
    // Both setters return the earlier state: SetTimeDigits the old digits, ShowTime the old digits
    // or -1 if the time was hidden. 0 is different from -1, as it means a time without decimals.
    // Hiding the time does not lose the digits.
    EXPECT_EQ(VLog::SetTimeDigits(0), 4);
    EXPECT_EQ(VLog::GetTimeDigits(), 0);
    EXPECT_EQ(VLog::ShowTime(false), 0);
    EXPECT_FALSE(VLog::IsTimeShown());
    EXPECT_EQ(VLog::ShowTime(true), -1);
    EXPECT_EQ(VLog::GetTimeDigits(), 0);

    VLog::Stop();
    EXPECT_EQ(VLog::GetLevel(), 0);
    EXPECT_EQ(VLog::GetFlags(), 0);
    // After Stop the per-call flags also exclude file and debugger, so even a Fatal message goes
    // nowhere until the next Configure.
    EXPECT_EQ(VLog::GetOutputFlags(), VLog::CallNoFile | VLog::CallNoDebugger);
    const std::string before = read_file(path);
    VLog::Log(VLog::Fatal, "after stop");
    EXPECT_EQ(read_file(path), before);
    // The second Configure closes the file and reopens it with append, so there are four banners
    // of four lines.
    EXPECT_EQ(lines_of(before).size(), 16u) << "two start and two stop banners";
}

TEST_F(VLogTest, MessageBoxSwitchesAndTexts)
{
    VLog::SetMessageBoxMode(true, false);
    EXPECT_TRUE(VLog::IsMessageBoxEnabled());
    VLog::EnableMessageBox(false);
    EXPECT_FALSE(VLog::IsMessageBoxEnabled());
    VLog::SetMessageBoxMode(true, false);
    // Switching the box off puts file output back and would reopen the stored file. SetUp stored
    // an empty name, so there is nothing to open and the level stays 0.
    VLog::SetMessageBoxMode(false, true);
    EXPECT_EQ(VLog::GetFlags(), VLog::OutputFile);
    EXPECT_EQ(VLog::GetLevel(), 0) << "no stored file name, nothing opened";

    // Without a title the caption is the severity alone. Unknown severities such as -3 are named
    // Debug, and 12 gets the same icon as Info.
    EXPECT_EQ(VLog::MessageBoxCaption(VLog::Warning), "Warning");
    VLog::SetTitle("Driver");
    EXPECT_EQ(VLog::MessageBoxCaption(-3), "Driver : Debug");
    EXPECT_EQ(VLog::MessageBoxIcon(VLog::Info), 0x40u);
    EXPECT_EQ(VLog::MessageBoxIcon(VLog::Warning), 0x30u);
    EXPECT_EQ(VLog::MessageBoxIcon(VLog::Fatal), 0x10u);
    EXPECT_EQ(VLog::MessageBoxIcon(12), 0x40u);
    EXPECT_STREQ(VLog::SeverityPrefix(-1), "DEBUG  : ");
    EXPECT_EQ(VLog::Trace("S: %s\n", "CDecoder::Reset"), 0);
}

TEST_F(VLogTest, FolderThatCannotBeCreatedIsSilentlySkipped)
{
    // A plain file stands where the path needs a folder, so sub cannot be created below it. The
    // failure may cost the file output, but not the console line.
    std::ofstream(File("plain")) << "a file, not a folder";
    const std::string path = File("plain") + "/sub/x.log";
    VLog::Configure(2, VLog::OutputFile | VLog::OutputConsole, VLog::CallConsole, path.c_str(), false, 3,
                    true, true);
    ::testing::internal::CaptureStdout();
    VLog::Log(VLog::Info, "console still works");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "INFO   : console still works\n");
    EXPECT_FALSE(fs::exists(path));
}

// The log folder may be writable by others: a link put where the log goes must not make the logger
// truncate or write the file it points to.
TEST_F(VLogTest, LinkAtTheLogPathIsNotFollowed)
{
    std::ofstream(File("precious")) << "kept\n";
    fs::create_symlink(File("precious"), File("linked.log"));
    // Both modes are needed: a plain open could truncate the target, while an append could add
    // lines to it.
    for (const bool append : {false, true})
    {
        VLog::Configure(2, VLog::OutputFile, 0, File("linked.log").c_str(), append, 3, true, true);
        VLog::Log(VLog::Info, "into the link");
        VLog::Stop();
        EXPECT_EQ(read_file(File("precious")), "kept\n") << "append " << append;
    }
}

TEST_F(VLogTest, NewLogIsTheOwnersAloneAndAppendKeepsEarlierLines)
{
    const std::string path = File("owned.log");
    VLog::Configure(2, VLog::OutputFile, 0, path.c_str(), false, 3, true, true);
    VLog::Log(VLog::Info, "first");
    VLog::Stop();
    // The mask leaves the permission bits of owner, group and others, so the comparison also fails
    // if anyone but the owner may read the log.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    VLog::Configure(2, VLog::OutputFile, 0, path.c_str(), true, 3, true, true);
    VLog::Log(VLog::Info, "second");
    VLog::Stop();
    const std::string text = read_file(path);
    EXPECT_THAT(text, ::testing::HasSubstr("INFO   : first"));
    EXPECT_THAT(text, ::testing::HasSubstr("INFO   : second"));
}

// A program that can name its log only once it has its settings: what it logged before lands in the file
// after its banner, as if the file had been open all along; LogAlways makes no default file meanwhile; lines
// held when holding is switched off are dropped.
TEST_F(VLogTest, HeldLinesGoIntoTheFileOpenedLater)
{
    const ScopedEnvironment localAppData("LOCALAPPDATA", m_dir.string());
    // The same calls run once with a file open and once without, so the results can be compared.
    // Level 2 filters the Debug line in both runs; holding does not bring it back.
    const auto logSome = []
    {
        VLog::Log(VLog::Info, "first|continued");
        VLog::Log(VLog::Debug, "filtered out");
        VLog::LogAlways(VLog::Warning, "always %d", 2);
    };
    const std::string open = File("open.log");
    VLog::Configure(2, VLog::OutputFile, 0, open.c_str(), false, 3, true, true);
    logSome();
    VLog::Log(VLog::Error, "after");
    VLog::Stop();

    const std::string named = File("named.log");
    // With no file name nothing is open, so holding has to be switched on before the first line is
    // logged.
    VLog::Configure(2, VLog::OutputFile, 0, nullptr, false, 3, true, true);
    VLog::HoldLines(true);
    logSome();
    EXPECT_FALSE(fs::exists(VLog::DefaultLogPath()));
    VLog::OpenLogFile(named.c_str(), false);
    VLog::Log(VLog::Error, "after");
    VLog::Stop();
    // Compares whole files, banners and stamps included. This works because the fixed clock gives
    // both runs the same time.
    EXPECT_EQ(read_file(named), read_file(open));
    EXPECT_THAT(read_file(named), ::testing::HasSubstr("WARNING: always 2"));

    const std::string later = File("later.log");
    VLog::Configure(2, VLog::OutputFile, 0, nullptr, false, 3, true, true);
    VLog::HoldLines(true);
    VLog::Log(VLog::Info, "dropped");
    // Comes before the file is opened, so the opening finds no held lines to write.
    VLog::HoldLines(false);
    VLog::OpenLogFile(later.c_str(), false);
    VLog::Stop();
    EXPECT_THAT(read_file(later), ::testing::Not(::testing::HasSubstr("dropped")));
    EXPECT_FALSE(fs::exists(VLog::DefaultLogPath()));
}

TEST_F(VLogTest, BackslashPathsAndTitleFromTheFileName)
{
    // Backslashes separate folders just as slashes do, so logs becomes a folder and not part of a
    // file name. The title drops the last extension alone, which keeps the dot in Driver.Main, and
    // it survives Stop.
    const std::string path = m_dir.string() + "\\logs\\Driver.Main.log";
    VLog::Configure(2, VLog::OutputFile, 0, path.c_str(), false, 3, true, true);
    VLog::Log(VLog::Info, "here");
    VLog::Stop();
    EXPECT_THAT(read_file(m_dir / "logs" / "Driver.Main.log"), ::testing::HasSubstr("INFO   : here"));
    EXPECT_EQ(VLog::MessageBoxCaption(VLog::Info), "Driver.Main : Info");
}

TEST_F(VLogTest, DefaultLogPathFollowsTheEnvironment)
{
    // The first variable that is set wins, and nullptr means unset. HOME gets .local/state added
    // before the common VEK/Logs part; the relative path has no VEK folder. Each row fixes all
    // three variables, so the caller's environment has no influence.
    struct Row
    {
        const char* label;
        const char* localAppData;
        const char* stateHome;
        const char* home;
        const char* want;
    } rows[] = {
        {"LOCALAPPDATA first", "/l", "/s", "/h", "/l/VEK/Logs/vek_core_tests.log"},
        {"then XDG_STATE_HOME", nullptr, "/s", "/h", "/s/VEK/Logs/vek_core_tests.log"},
        {"then the home state folder", nullptr, nullptr, "/h", "/h/.local/state/VEK/Logs/vek_core_tests.log"},
        {"else relative", nullptr, nullptr, nullptr, "Logs/vek_core_tests.log"},
    };
    const auto value = [](const char* text)
    { return text ? std::optional<std::string>(text) : std::nullopt; };
    for (const auto& r : rows)
    {
        const ScopedEnvironment localAppData("LOCALAPPDATA", value(r.localAppData));
        const ScopedEnvironment stateHome("XDG_STATE_HOME", value(r.stateHome));
        const ScopedEnvironment home("HOME", value(r.home));
        EXPECT_EQ(VLog::DefaultLogPath(), r.want) << r.label;
    }
}

TEST_F(VLogTest, ThreadsLogWholeMessagesWhileTheSettingsChange)
{
    const std::string path = File("threads.log");
    VLog::Configure(2, VLog::OutputFile | VLog::OutputSignal, 0, path.c_str(), false, 3, true, true);
    // Attached after Configure and stopped before VLog::Stop, so it covers the messages alone and
    // their count can be checked exactly.
    Vek::TestSupport::LogCapture capture;

    constexpr int kThreads = 4;
    constexpr int kMessages = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int m = 0; m < kMessages; ++m)
                    VLog::Log(VLog::Info, "t%d m%d first|t%d m%d second", t, m, t, m);
            });
    threads.emplace_back(
        []
        {
            for (int i = 0; i < kMessages; ++i)
            {
                // Switching between 6 and 0 decimals changes the width of the stamp while messages
                // are written. Both lines of a message must use one width, so the setting may not
                // change between them.
                VLog::SetTimeDigits(i % 2 ? 0 : 6);
                VLog::SetTitle(i % 2 ? "a" : "b");
            }
        });
    for (auto& thread : threads)
        thread.join();
    capture.Stop();
    VLog::Stop();

    const std::vector<std::string> lines = lines_of(read_file(path));
    int messages = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const size_t at = lines[i].find("INFO   : t");
        if (at == std::string::npos || lines[i].find(" first") == std::string::npos)
            continue;
        ++messages;
        ASSERT_LT(i + 1, lines.size());
        // The prefix takes 9 characters with its last space, so the text starts at at + 9 and the
        // tag is, for example, "t2 m17".
        const std::string tag = lines[i].substr(at + 9, lines[i].find(" first") - at - 9);
        // The next line in the file must be the other half of this message: blanks in place of the
        // stamp, the prefix again, then the same tag. A line from another thread in between would
        // break this.
        EXPECT_EQ(lines[i + 1].find_first_not_of(' '), at) << "continuation lines up with its first line";
        EXPECT_EQ(lines[i + 1].substr(at + 9), tag + " second");
    }
    // 4 threads with 300 messages make 1200, and with two lines each the signal fires 2400 times.
    EXPECT_EQ(messages, kThreads * kMessages);
    EXPECT_EQ(capture.Lines().size(), size_t{2 * kThreads * kMessages});
}
} // namespace
