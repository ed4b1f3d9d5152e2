// The programs as a user runs them: help and version, refusals with their reasons and exit codes, the
// driver's log, the controller's notice of its driver and of signals, and the replay tool's outputs.
#include "core/system/StandardOptions.h"
#include "decoders/tests/NavigationEncoders.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "driverfw/command/CChildProcess.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "ipc/IpcBufferClient.h"
#include "platform/net/UdpSocket.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedObject.h"
#include "tools/controller/CaptureFile.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ProgramsAsUsed
{
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kToolData = VEK_TEST_DATA_DIR;
const std::string kCapture = kToolData + "/gsof_vessel.cap";

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An output buffer name of this process alone.
std::string OwnOutputName()
{
    static int count = 0;
    return "P" + std::to_string(::getpid() % 100000) + "_" + std::to_string(count++);
}

// The named objects whose names begin with the name.
std::vector<std::string> ObjectsNamed(const std::string& name)
{
    std::vector<std::string> found;
    const std::string file = Vek::Win32::NamedObject::file_name(name).substr(1);
    if (DIR* dir = ::opendir("/dev/shm"))
    {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name).starts_with(file))
                found.push_back(e->d_name);
        ::closedir(dir);
    }
    return found;
}

int FreeUdpPort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

struct Program
{
    const char* name;
    const char* path;
};
const Program kPrograms[] = {
    {"vek_sensor_driver", VEK_DRIVER_PROGRAM},
    {"vek_controller", VEK_CONTROLLER_PROGRAM},
    {"vek_replay", VEK_REPLAY_PROGRAM},
    {"vek_dump_database", VEK_DUMP_DATABASE_PROGRAM},
    {"vek_make_gsof_capture", VEK_MAKE_GSOF_CAPTURE_PROGRAM},
};

// Runs with its registry, logs and crash folder in a fresh folder, and without a command channel.
class ProgramRunTest : public ::testing::Test
{
protected:
    // No program may leave a crash log for input it refused, nor an empty crash folder at a run.
    void ExpectNoCrashLog() const
    {
        const std::filesystem::path folder = hive.folder().path() / "VEK" / "CrashDumps";
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }

    // The log of the driver of this test's output buffer, or of its previous run.
    std::string LogFile(const std::string& previous = "") const
    {
        return (hive.folder().path() / "VEK" / "Logs" / ("vek_sensor_driver." + output + ".log" + previous))
            .string();
    }

    // A description of one GNSS system on the port, its output buffer under this test's name.
    std::string Description(int port) const
    {
        return hive.folder().Write(
            "gnss.txt", "output " + output + "\nsystem.id 1\nsystem.name GNSS\nsystem.port " +
                            std::to_string(port) + "\nobservation 101 30 VESSEL\nobservation 108 110\n");
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    Vek::TestSupport::ScopedEnvironment noDebugCopy{"VEK_DEBUG_OUTPUT", std::nullopt};
    std::string output = OwnOutputName();
};

TEST(ProgramOptions, HelpAndVersionGoToStandardOutputWithExitCodeZero)
{
    for (const Program& program : kPrograms)
    {
        SCOPED_TRACE(program.name);
        const ProgramRun help = run_program_streams({program.path, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with(std::string("Usage: ") + program.name)) << help.out;
        EXPECT_NE(help.out.find("\nExit status:\n"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        const ProgramRun version = run_program_streams({program.path, "--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(program.name) + " " + std::string(Vek::cli::kVersion) + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists("--help")) << "help is no file name";
}

// Where keywords are taken, help lists every keyword this build decodes and none that it does not.
TEST(ProgramOptions, HelpListsTheDecodableKeywords)
{
    for (const char* path : {VEK_DRIVER_PROGRAM, VEK_REPLAY_PROGRAM})
    {
        const std::string help = run_program_streams({path, "--help"}).out;
        for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
        {
            // A line of its own, with the sensors that send the format beside it.
            bool listed = false;
            for (const std::string& line : Lines(help))
                listed = listed || (line.starts_with("    " + std::string(row.keyword) + "  ") &&
                                    line.ends_with("  " + std::string(row.family)));
            EXPECT_EQ(listed, Vek::driver::IsDecodable(row)) << path << ' ' << row.keyword << help;
        }
    }
}

// A word that is no keyword is answered with the keywords the user may have meant: the format's short
// name, the kind of sensor, a typing slip; with none near, with none.
TEST(ProgramOptions, AWordThatIsNoKeywordGetsTheNearestKeywords)
{
    const struct
    {
        const char* word;
        std::vector<std::string> suggested;
    } cases[] = {
        {"PD0", {"TELEDYNE_RDI_PD0 (Teledyne RDI ADCPs and DVLs)"}},
        {"adcp", {"TELEDYNE_RDI_PD0"}},
        {"GSFO", {"GSOF (Trimble GNSS receivers"}},
        {"seapath", {"SEAPATH_FMT11", "SEAPATH_BIN26", "SEAPATH_BIN23"}},
        {"multibeam", {"WASSP ", "MB1 ", "PICOSONAR_MBES"}},
        {"BOGUS", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{VEK_REPLAY_PROGRAM, "--describe", c.word},
              std::vector<std::string>{VEK_DRIVER_PROGRAM, c.word}})
        {
            const ProgramRun run = run_program_streams(arguments);
            const std::string program = std::filesystem::path(arguments[0]).filename().string();
            const std::string first = run.err.substr(0, run.err.find('\n'));
            EXPECT_TRUE(first.starts_with(program + ": \"" + c.word + "\": no sensor keyword")) << run.err;
            EXPECT_EQ(run.err.substr(first.size()), "\nTry '" + program + " --help'.\n") << run.err;
            EXPECT_EQ(first.find("the nearest") != std::string::npos, !c.suggested.empty()) << first;
            for (const std::string& keyword : c.suggested)
                EXPECT_NE(first.find(keyword), std::string::npos) << first;
        }
    }
}

// The first keyword of the table that this build cannot decode, empty when it decodes them all.
std::string UndecodableKeyword()
{
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
        if (!Vek::driver::IsDecodable(row))
            return std::string(row.keyword);
    return {};
}

TEST_F(ProgramRunTest, RefusedInputIsNamedWithItsReasonOnStandardError)
{
    const std::string folder = hive.folder().path().string();
    const std::string notCapture = hive.folder().Write("garbage.cap", std::string(8, '\xFF'));
    const std::string emptyDescription = hive.folder().Write("empty.txt", "");
    const std::string description = Description(0);
    const std::string undecodable = UndecodableKeyword();
    struct Row
    {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> said;
    };
    std::vector<Row> rows = {
        {"driver without a controller", {VEK_DRIVER_PROGRAM, "GSOF"}, 2, {"no command channel"}},
        {"driver, unknown keyword",
         {VEK_DRIVER_PROGRAM, "BOGUS"},
         2,
         {"\"BOGUS\": no sensor keyword", "Try 'vek_sensor_driver --help'."}},
        {"driver, bad log level", {VEK_DRIVER_PROGRAM, "GSOF", "--log-level", "9"}, 2, {"--log-level needs"}},
        {"controller, missing description",
         {VEK_CONTROLLER_PROGRAM, "/nonexistent/gnss.txt", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {"/nonexistent/gnss.txt: No such file or directory"}},
        {"controller, a folder as description",
         {VEK_CONTROLLER_PROGRAM, folder, "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {folder + ": Is a directory"}},
        {"controller, an empty description",
         {VEK_CONTROLLER_PROGRAM, emptyDescription, "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {emptyDescription + ": is empty"}},
        {"controller, no driver", {VEK_CONTROLLER_PROGRAM, description}, 2, {"Try 'vek_controller --help'."}},
        {"controller, a rate that is no number",
         {VEK_CONTROLLER_PROGRAM, description, "--rate", "fast", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {"--rate needs a number, not \"fast\"", "Try 'vek_controller --help'."}},
        {"controller, a watch time with a trailing letter",
         {VEK_CONTROLLER_PROGRAM, description, "--watch", "1O", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {"--watch needs a number, not \"1O\""}},
        {"replay, missing capture",
         {VEK_REPLAY_PROGRAM, "GSOF", "/nonexistent/c.cap"},
         1,
         {"/nonexistent/c.cap: No such file or directory"}},
        {"replay, a folder", {VEK_REPLAY_PROGRAM, "GSOF", folder}, 1, {folder + ": Is a directory"}},
        {"replay, no capture", {VEK_REPLAY_PROGRAM, "GSOF", notCapture}, 1, {notCapture + " is no capture"}},
        {"replay, unknown keyword",
         {VEK_REPLAY_PROGRAM, "BOGUS", kCapture},
         1,
         {"\"BOGUS\": no sensor keyword", "Try 'vek_replay --help'."}},
        {"dump, missing file",
         {VEK_DUMP_DATABASE_PROGRAM, "/nonexistent/p.vdb"},
         1,
         {"/nonexistent/p.vdb: No such file or directory"}},
        {"dump, two files",
         {VEK_DUMP_DATABASE_PROGRAM, "a.vdb", "b.vdb"},
         2,
         {"Try 'vek_dump_database --help'."}},
        {"capture maker, missing folder",
         {VEK_MAKE_GSOF_CAPTURE_PROGRAM, "/nonexistent/x.cap"},
         1,
         {"/nonexistent/x.cap: No such file or directory"}},
        {"capture maker, an option",
         {VEK_MAKE_GSOF_CAPTURE_PROGRAM, "--bogus"},
         2,
         {"Try 'vek_make_gsof_capture --help'."}},
    };
    if (!undecodable.empty())
    {
        rows.push_back({"driver, undecodable keyword",
                        {VEK_DRIVER_PROGRAM, undecodable},
                        2,
                        {"\"" + undecodable + "\": not decoded by this build"}});
        rows.push_back({"replay, undecodable keyword",
                        {VEK_REPLAY_PROGRAM, undecodable, kCapture},
                        1,
                        {"\"" + undecodable + "\": not decoded by this build"}});
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const ProgramRun run = run_program_streams(row.arguments);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_EQ(run.out, "");
        for (const std::string& text : row.said)
            EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    ExpectNoCrashLog();
}

// A file whose block count or sizes disagree with its length is named damaged, whatever the dump could
// still read from it.
TEST(DumpDatabaseProgram, DamagedFilesAreRefusedWithTheDamage)
{
    const std::string whole = FileText(std::string(VEK_DATABASE_FIXTURES) + "/current.vdb");
    ASSERT_EQ(whole.size(), 14355u);
    std::string countTooHigh = whole;
    countTooHigh[0] = static_cast<char>(whole[0] + 1);
    std::string garbageCount = whole;
    garbageCount.replace(0, 4, "\x7F\x7F\x7F\x7F");
    const struct
    {
        const char* label;
        std::string bytes;
        std::string said;
    } rows[] = {
        {"empty", "", "0 bytes are too few for the block count"},
        {"cut inside a block", whole.substr(0, 3000),
         "block 4 (type 43) at offset 1483 claims 1552 bytes, but only 1509 follow"},
        {"count beyond the blocks", countTooHigh,
         "the count names 7 blocks, but the file ends at offset 14355 within block 7's header"},
        {"garbage count", garbageCount, "the block count 2139062143 lies outside 0 to 10000"},
        {"bytes behind the last block", whole + "12345", "5 bytes follow the last of the 6 blocks"},
    };
    Vek::TestSupport::TempFolder folder;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string path = folder.Write("damaged.vdb", row.bytes);
        const ProgramRun run = run_program_streams({VEK_DUMP_DATABASE_PROGRAM, path});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(path + " is damaged: " + row.said), std::string::npos) << run.err;
    }
    const ProgramRun sound =
        run_program_streams({VEK_DUMP_DATABASE_PROGRAM, folder.Write("sound.vdb", whole)});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_NE(sound.out.find("contains 6 blocks"), std::string::npos);
}

// The GSOF capture of the demo through the replay tool: standard input, a cut copy, the updated lines
// only, JSON, and the summary on standard error.
class ReplayProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bytes = FileText(kCapture);
        std::vector<Vek::tools::Datagram> datagrams;
        ASSERT_EQ(Vek::tools::ParseCapture({bytes.begin(), bytes.end()}, datagrams), bytes.size());
        count = datagrams.size();
        full = run_program_streams({VEK_REPLAY_PROGRAM, "GSOF", kCapture});
        ASSERT_EQ(full.status, 0) << full.err;
    }

    std::string bytes;
    size_t count = 0;
    ProgramRun full;
};

TEST_F(ReplayProgramTest, StandardInputAndAnyLetterCaseReplayAlike)
{
    EXPECT_NE(full.err.find(std::to_string(count) + " datagrams, "), std::string::npos) << full.err;
    EXPECT_NE(full.err.find(" messages, 0 resets"), std::string::npos) << full.err;
    const ProgramRun piped = run_program_streams({VEK_REPLAY_PROGRAM, "gsof", "-"}, bytes);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, full.out);
    EXPECT_EQ(piped.err, full.err);
}

// The summary names what the decoder's framing refused: the capture's bad checksums and cut pages, and
// datagrams of garbage, of a length no packet has and cut short read from standard input.
TEST_F(ReplayProgramTest, TheSummaryCountsWhatTheFramingRefused)
{
    EXPECT_NE(full.err.find(
                  " 0 resets, 2 checksum failures, 2 cut, 0 bad lengths, 0 bytes of garbage, 0 not read\n"),
              std::string::npos)
        << full.err;
    std::string refused;
    for (const std::string& datagram :
         {std::string("\x55\x55\x55", 3), std::string("\x02\x00\x40\x02\x00\x00\x00\x00", 8),
          std::string("\x02\x00\x40\x05\x00\x00\x00", 7)})
    {
        const auto size = static_cast<uint32_t>(datagram.size());
        refused += std::string{static_cast<char>(size), 0, 0, 0} + datagram;
    }
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "GSOF", "-"}, refused);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(
        run.err,
        "vek_replay: 3 datagrams, 0 empty, 0 dropped, 0 messages, 0 resets, 0 checksum failures, 1 cut, "
        "1 bad lengths, 3 bytes of garbage, 0 not read\n"
        "vek_replay: nothing was decoded: the decoder refused every message it framed, for the causes "
        "above\n");
}

// Bytes that begin no message are counted by every framer, whichever format's: 1,024 bytes of 0 to 255
// over and over hold no sync pair of SBF, whose summary counts them all, and every stream type's framing
// refuses something of them.
TEST(ReplayProgram, EveryFramerCountsWhatItRefuses)
{
    std::string junk;
    for (int i = 0; i < 1024; ++i)
        junk += static_cast<char>(i & 0xFF);
    const ProgramRun sbf =
        run_program_streams({VEK_REPLAY_PROGRAM, "--stream", "4096", "SEPTENTRIO_SBF_POLARX", "-"}, junk);
    // Nothing decoded: the code of a run that decoded nothing.
    EXPECT_EQ(sbf.status, 3) << sbf.err;
    EXPECT_NE(sbf.err.find(" 0 checksum failures, 0 cut, 0 bad lengths, 1024 bytes of garbage, 0 not read\n"),
              std::string::npos)
        << sbf.err;
    const std::regex counts(
        " (\\d+) checksum failures, (\\d+) cut, (\\d+) bad lengths, (\\d+) bytes of garbage, (\\d+) not "
        "read\n");
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
    {
        const std::string keyword(row.keyword);
        if (!row.HasStreamDecoder())
            continue;
        SCOPED_TRACE(keyword);
        const ProgramRun run = run_program_streams(
            {VEK_REPLAY_PROGRAM, "--stream", "4096", std::string(row.keyword), "-"}, junk);
        // 3 where the junk gave no message, as for any run that decoded nothing.
        EXPECT_EQ(run.status, run.err.find(" 0 messages,") != std::string::npos ? 3 : 0) << run.err;
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.err, found, counts)) << run.err;
        long long refused = 0;
        for (size_t i = 1; i < found.size(); ++i)
            refused += std::stoll(found[i].str());
        EXPECT_GT(refused, 0) << run.err;
    }
}

TEST_F(ReplayProgramTest, ACutCaptureReplaysUpToTheCutAndSaysWhere)
{
    const std::string cutBytes = bytes.substr(0, 3000);
    std::vector<Vek::tools::Datagram> whole;
    const size_t cut = Vek::tools::ParseCapture({cutBytes.begin(), cutBytes.end()}, whole);
    ASSERT_LT(cut, cutBytes.size());
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Write("cut.cap", cutBytes);
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "GSOF", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(path + " is cut at byte " + std::to_string(cut) + " of 3000"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(std::to_string(whole.size()) + " datagrams"), std::string::npos) << run.err;
    ASSERT_FALSE(run.out.empty());
    EXPECT_TRUE(full.out.starts_with(run.out));
}

TEST_F(ReplayProgramTest, UpdatedOnlyLeavesOutWhatAMessageDidNotUpdate)
{
    std::string expected;
    for (const std::string& line : Lines(full.out))
        if (line.find(" updated=0 ") == std::string::npos)
            expected += line + '\n';
    ASSERT_LT(expected.size(), full.out.size()) << "the capture leaves some sources as they were";
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "--updated-only", "GSOF", kCapture});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

// Each line is one JSON object that Python's json module reads, with the values of the text form and the
// units of the position's values.
TEST_F(ReplayProgramTest, JsonIsOneObjectPerLineWithUnits)
{
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "--json", "GSOF", kCapture});
    ASSERT_EQ(run.status, 0) << run.err;
    // A text value may hold a line break, which the text form prints as it is and JSON escapes.
    size_t records = 0;
    for (const std::string& line : Lines(full.out))
        records += !line.empty() && std::isdigit(static_cast<unsigned char>(line.front())) ? 1 : 0;
    EXPECT_EQ(Lines(run.out).size(), records);
    Vek::TestSupport::TempFolder folder;
    const std::string lines = folder.Write("replay.jsonl", run.out);
    const std::string script =
        "import json, sys\n"
        "rows = [json.loads(line) for line in open(sys.argv[1])]\n"
        "p = next(r for r in rows if r.get('interface') == 'position' and r['updated'])\n"
        "print(len(rows), p['units']['latitude'], p['units']['height'], "
        "isinstance(p['latitude'], float) or isinstance(p['latitude'], int), "
        "type(p['name']).__name__)\n";
    const std::string checked = Vek::TestSupport::run_program({"/usr/bin/python3", "-c", script, lines});
    EXPECT_EQ(checked, std::to_string(records) + " deg m True str\n");
}

// The controller notices at once how a driver ended that it did not end.
TEST_F(ProgramRunTest, TheControllerSaysHowItsDriverEnded)
{
    const std::string description = Description(0);
    const struct
    {
        const char* label;
        std::vector<std::string> driver;
        std::string said;
    } rows[] = {
        {"an exit", {"/bin/true"}, "the driver ended on its own with exit code 0"},
        {"a signal",
         {"/bin/sh", "-c", "kill -KILL $$"},
         "the driver ended on its own with signal 9 (SIGKILL)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        std::vector<std::string> arguments = {VEK_CONTROLLER_PROGRAM, description, "--"};
        arguments.insert(arguments.end(), row.driver.begin(), row.driver.end());
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = run_program_streams(arguments);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    }
}

// What a crashed run left is removed by the next program that opens named objects, unless a program of
// the user looked within the last half minute: drivers started together do not each read all the
// others' objects. The file /dev/shm/vek.<uid> tells by its time when a program last looked.
TEST_F(ProgramRunTest, WhatACrashedRunLeftGoesWithTheNextProgramUnlessOneJustLooked)
{
    const std::string left = OwnOutputName() + "_left";
    const std::string file = "/dev/shm" + Vek::Win32::NamedObject::file_name(left);
    const pid_t crashed = ::fork();
    if (crashed == 0)
    {
        // Ends without closing it, as a killed process does.
        new Vek::Win32::FileMapping(left, 64);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(crashed, &status, 0), crashed);
    ASSERT_TRUE(std::filesystem::exists(file));

    const std::string marker = "/dev/shm/vek." + std::to_string(::geteuid());
    const auto mark = [&](time_t age)
    {
        const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 1), 0);
        const timespec when[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ASSERT_EQ(::futimens(fd, when), 0);
        ::close(fd);
    };
    const std::vector<std::string> controller = {VEK_CONTROLLER_PROGRAM, Description(0), "--", "/bin/true"};
    mark(0);
    run_program_streams(controller);
    EXPECT_TRUE(std::filesystem::exists(file)) << "another program looked just now";
    mark(3600);
    run_program_streams(controller);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nobody had looked for an hour";
    struct stat marked
    {
    };
    ASSERT_EQ(::stat(marker.c_str(), &marked), 0);
    EXPECT_GT(marked.st_mtime, ::time(nullptr) - 60) << "the look is recorded";
    ::shm_unlink(Vek::Win32::NamedObject::file_name(left).c_str());
}

TEST_F(ProgramRunTest, AnUnacknowledgedCommandFailsTheRun)
{
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM, Description(0), "--commands",
                                                "INIT,BOGUS", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("CMD_INIT acknowledged\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("driver exit code 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("unknown command BOGUS"), std::string::npos) << run.err;
}

TEST_F(ProgramRunTest, AnOutputBufferInUseIsRefused)
{
    CIpcBufferClient taken(output.c_str(), 1);
    const int type = 26, size = 100, recordSize = 20;
    ASSERT_TRUE(taken.Lock());
    ASSERT_EQ(taken.AddBlocks(1, &type, &size, &recordSize), 1);
    taken.Unlock();
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(0), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("the output buffer " + output + " is in use"), std::string::npos) << run.err;
}

// A named object of the output buffer that others may write (planted by another user) ends the
// controller with the reason, not with a crash log or a core file.
TEST_F(ProgramRunTest, AnOutputBufferOthersMayWriteIsRefusedWithoutACrash)
{
    const std::string planted = Vek::Win32::NamedObject::file_name(output + "_MUX1");
    const int fd = ::shm_open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0666);
    ::close(fd);
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(0), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    ::shm_unlink(planted.c_str());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("vek_controller: ")) << run.err;
    ExpectNoCrashLog();
}

// A replay at a rate takes its time and ends with its count; the driver's log lines stay out of the table
// and in a file that only its owner reads, and the next run keeps this run's log beside its own.
TEST_F(ProgramRunTest, TheRatePacesTheReplayAndTheLogStaysInItsFile)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
    const std::vector<std::string> arguments = {VEK_CONTROLLER_PROGRAM,
                                                Description(FreeUdpPort()),
                                                "--replay",
                                                kCapture,
                                                "--rate",
                                                "100",
                                                "--",
                                                VEK_DRIVER_PROGRAM,
                                                "GSOF",
                                                "--log-level",
                                                "2"};
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun first = run_program_streams(arguments);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_GE(took, std::chrono::milliseconds(10 * (datagrams.size() - 1)));
    EXPECT_EQ(first.out.find("INFO"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\n(UTC, host)             (UTC, receiver) "), std::string::npos)
        << "the units under the names: " << first.out;
    // Each row's receiver time is one of the capture's reports, a second apart from 23:59:42 UTC on.
    const std::regex row(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) .*)");
    std::set<std::string> receiverTimes;
    for (const std::string& line : Lines(first.out))
        if (std::smatch match; std::regex_match(line, match, row))
            receiverTimes.insert(match[1]);
    ASSERT_FALSE(receiverTimes.empty()) << first.out;
    EXPECT_GE(*receiverTimes.begin(), "2024-02-07 23:59:42.000") << first.out;
    EXPECT_LE(*receiverTimes.rbegin(), "2024-02-08 00:00:11.000") << first.out;
    for (const std::string& time : receiverTimes)
        EXPECT_TRUE(time.ends_with(".000")) << time;
    // The controller counts what it sees: updates and the reports among them with a new receiver time.
    const std::regex summary(
        "replayed " + std::to_string(datagrams.size()) +
        R"( datagrams: (\d+) updates of the output buffer, (\d+) with a new receiver time\n)");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(first.out, counts, summary)) << first.out;
    EXPECT_EQ(std::stoul(counts[2]), receiverTimes.size());
    EXPECT_LE(std::stoul(counts[1]), datagrams.size());
    EXPECT_EQ(first.out.find("refused by the driver"), std::string::npos)
        << "the controller cannot tell a refusal from a page: " << first.out;
    EXPECT_LE(receiverTimes.size(), 30u);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(LogFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string firstLog = FileText(LogFile());
    EXPECT_NE(firstLog.find("INFO"), std::string::npos) << "level 2 logs information";
    EXPECT_NE(
        firstLog.find("the decoder refused 2 checksum failures, 2 cut, 0 bad lengths, 0 bytes of garbage"),
        std::string::npos)
        << firstLog;

    const ProgramRun second = run_program_streams(arguments);
    EXPECT_EQ(second.status, 0) << second.err;
    ExpectNoCrashLog();
    EXPECT_EQ(FileText(LogFile(".1")), firstLog);
}

// An error of the driver reaches the controller's standard error once, with the port and the system's
// text, at the default log level.
TEST_F(ProgramRunTest, TheDriversErrorsReachStandardError)
{
    Vek::Net::UdpSocket blocker;
    ASSERT_TRUE(blocker.open());
    const int port = FreeUdpPort();
    ASSERT_TRUE(blocker.bind(static_cast<uint16_t>(port)));
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string said = "vek_sensor_driver: error: UDP port " + std::to_string(port) +
                             " cannot be bound (error 98, Address already in use)";
    const size_t at = run.err.find(said);
    EXPECT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << "said once: " << run.err;
    EXPECT_EQ(run.err.find("bind returned"), std::string::npos)
        << "the socket does not say it again: " << run.err;
}

// The whole ensembles of the recorded PD0 stream, one a datagram, taken in turn: a capture whose every
// datagram decodes.
std::string CleanPd0Capture(const Vek::TestSupport::TempFolder& folder, size_t count)
{
    const std::string bytes = FileText(std::string(VEK_DECODER_FIXTURES) + "/TELEDYNE_RDI_PD0/recording.bin");
    std::vector<Vek::tools::Datagram> ensembles;
    for (size_t at = 0; at + 4 <= bytes.size() && bytes.compare(at, 2, "\x7F\x7F") == 0;)
    {
        // The length field counts the ensemble without its two checksum bytes.
        const size_t size =
            (static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8) + 2u;
        if (at + size > bytes.size())
            break;
        ensembles.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    std::vector<Vek::tools::Datagram> datagrams;
    for (size_t k = 0; k < count && !ensembles.empty(); ++k)
        datagrams.push_back(ensembles[k % ensembles.size()]);
    const std::string path = folder.path().string() + "/clean_pd0.cap";
    Vek::tools::WriteCapture(path, datagrams);
    return path;
}

// The controller's closing lines come from the driver's own counts, and when nothing was decoded one line
// says why: a port another program holds, a wrong keyword, a byte stream cut into the datagrams of a
// keyword that takes one message a datagram, positions held back for want of the receiver's time, messages
// no observation takes. A clean capture is refused nothing, whatever share of its datagrams the
// controller saw as updates; a capture with junk is refused by cause.
TEST_F(ProgramRunTest, TheClosingLinesGiveTheDriversCountsAndWhyNothingWasDecoded)
{
    const std::string fixtures = VEK_DECODER_FIXTURES;
    const std::string clean = CleanPd0Capture(hive.folder(), 186);
    const std::string gnss = "observation 101 30 VESSEL\nobservation 108 110\n";
    const std::string adcp = "observation 101 113 1\n";
    struct Case
    {
        const char* what;
        const char* keyword;
        std::string capture;
        const char* stream; // the --stream CHUNK, or null for a capture of datagrams
        const std::string& observations;
        bool portHeld;
        std::vector<std::string> said;
        const char* notSaid;
    };
    const Case cases[] = {
        {"port held by another program",
         "GSOF",
         kCapture,
         nullptr,
         gnss,
         true,
         {"the driver received 0 datagrams and decoded 0 messages, refused nothing\n",
          "nothing was decoded: nothing reached the driver: it could not bind UDP port "},
         nullptr},
        {"wrong keyword",
         "TELEDYNE_RDI_PD0",
         kCapture,
         nullptr,
         gnss,
         false,
         {"the driver received 46 datagrams and decoded 0 messages, refused 6225 bytes of garbage\n",
          "nothing was decoded: bytes arrived, but none framed as a TELEDYNE_RDI_PD0 message"},
         nullptr},
        {"--stream on a keyword of one message a datagram",
         "GSOF",
         kCapture,
         "64",
         gnss,
         false,
         {"nothing was decoded: --stream cut the bytes into datagrams of 64 bytes, but GSOF takes each "
          "datagram as one whole message"},
         nullptr},
        {"positions held back",
         "SEPTENTRIO_SBF_POLARX",
         fixtures + "/sbf_tests_pygpsdata_x5_pvtgeod.sbf",
         "64",
         gnss,
         false,
         {"the decoder: 1 positions held back: no ReceiverTime block (5914) yet",
          "nothing was decoded: the decoder held back or passed over all it framed"},
         nullptr},
        {"a clean capture",
         "TELEDYNE_RDI_PD0",
         clean,
         nullptr,
         adcp,
         false,
         {"the driver received 186 datagrams and decoded 186 messages, refused nothing\n"},
         "nothing was decoded"},
        {"messages no observation takes",
         "TELEDYNE_RDI_PD0",
         clean,
         nullptr,
         gnss,
         false,
         {"nothing was decoded: the decoder handed on 186 messages, but no observation of the description "
          "takes their values"},
         nullptr},
        {"a capture with junk",
         "GSOF",
         kCapture,
         nullptr,
         gnss,
         false,
         {"the driver received 46 datagrams and decoded 30 messages, refused 2 checksum failures, 2 messages "
          "cut short\n"},
         "nothing was decoded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vek::Net::UdpSocket blocker;
        const int port = FreeUdpPort();
        if (c.portHeld)
        {
            ASSERT_TRUE(blocker.open());
            ASSERT_TRUE(blocker.bind(static_cast<uint16_t>(port)));
        }
        const std::string description = hive.folder().Write(
            "counts.txt", "output " + output + "\nsystem.id 1\nsystem.name S\nsystem.port " +
                              std::to_string(port) + "\n" + c.observations);
        std::vector<std::string> arguments = {
            VEK_CONTROLLER_PROGRAM, description, "--replay", c.capture, "--rate", "1000"};
        if (c.stream)
            arguments.insert(arguments.end(), {"--stream", c.stream});
        arguments.insert(arguments.end(), {"--", VEK_DRIVER_PROGRAM, c.keyword});
        const ProgramRun run = run_program_streams(arguments);
        // A run that decoded nothing has an exit code of its own.
        EXPECT_EQ(run.status, c.notSaid ? 0 : 3) << run.err;
        for (const std::string& said : c.said)
            EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
        if (c.notSaid)
        {
            EXPECT_EQ(run.out.find(c.notSaid), std::string::npos) << run.out;
        }
    }
}

// A tag the decoder never filled is named with its keyword in a warning, once, and the run goes on: a
// misspelt tag, a tag another keyword fills, the empty name of a kind whose slots all have names; a tag
// the keyword fills is not named, nor one that names a slot only a later message brings (an INS1
// transponder's number, behind several messages of another transponder) and the next one names otherwise.
TEST_F(ProgramRunTest, ATagTheDecoderNeverFilledIsNamedWithItsKeyword)
{
    std::vector<Vek::tools::Datagram> transponders;
    for (const uint8_t transponder : {3, 3, 3, 3, 7, 3})
    {
        Vek::decoders::test::Ins1Record record;
        record.transponder = transponder;
        transponders.push_back(Vek::decoders::test::EncodeIns1(record));
    }
    const std::string ins1Capture = hive.folder().path().string() + "/transponders.cap";
    ASSERT_TRUE(Vek::tools::WriteCapture(ins1Capture, transponders));
    struct Tag
    {
        const char* tag;
        const char* warning; // null: the tag is filled and not named
    };
    const struct
    {
        const char* keyword;
        std::string capture;
        const char* observations;
        std::vector<Tag> tags;
        const char* decoded;
    } runs[] = {
        {"GSOF",
         kCapture,
         "observation 101 30 VESSL\nobservation 102 30 VESSEL\nobservation 103 61 DPT\n"
         "observation 104 61 NR_SV\nobservation 105 46 P1R2\nobservation 106 61 \"\"\n"
         "observation 107 11 VESSELHEADING\n",
         {{"VESSL",
           "observation 101 (type 30) has the tag \"VESSL\", but GSOF filled no position of that name"},
          {"DPT",
           "observation 103 (type 61) has the tag \"DPT\", but GSOF filled no navigation value of that name"},
          {"P1R2", "observation 105 (type 46) has the tag \"P1R2\", but GSOF filled no motion of that name"},
          {"",
           "observation 106 (type 61) has the tag \"\", but GSOF filled no navigation value of that name"},
          // The whole slot name in one word: the quantity's name is added to its first ten letters.
          {"VESSELHEADHEADING",
           "observation 107 (type 11) has the tag \"VESSELHEADHEADING\", but GSOF filled no navigation value "
           "of that name: it stayed empty (GSOF adds the quantity's name HEADING to the first tag: write "
           "VESSEL "
           "HEADING; vek_replay --describe GSOF lists the tags it fills)"},
          {"VESSEL", nullptr},
          {"NR_SV", nullptr}},
         "the driver received 46 datagrams and decoded 30 messages"},
        {"IXSEA_USBL_INS1",
         ins1Capture,
         "observation 101 30 7\nobservation 102 30 9\n",
         {{"9", "observation 102 (type 30) has the tag \"9\", but IXSEA_USBL_INS1 filled no position of that "
                "name"},
          {"7", nullptr}},
         "the driver received 6 datagrams and decoded 6 messages"},
    };
    for (const auto& r : runs)
    {
        SCOPED_TRACE(r.keyword);
        const int port = FreeUdpPort();
        const std::string description = hive.folder().Write(
            "tags.txt", "output " + output + "\nsystem.id 1\nsystem.name S\nsystem.port " +
                            std::to_string(port) + "\n" + r.observations);
        const ProgramRun run =
            run_program_streams({VEK_CONTROLLER_PROGRAM, description, "--replay", r.capture, "--rate", "1000",
                                 "--", VEK_DRIVER_PROGRAM, r.keyword});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const Tag& c : r.tags)
        {
            SCOPED_TRACE(c.tag);
            const std::string named = "has the tag \"" + std::string(c.tag) + "\"";
            if (!c.warning)
            {
                EXPECT_EQ(run.err.find(named), std::string::npos) << run.err;
                continue;
            }
            const std::string said = "vek_sensor_driver: warning: " + std::string(c.warning);
            const size_t at = run.err.find(said);
            EXPECT_NE(at, std::string::npos) << run.err;
            EXPECT_EQ(run.err.find(named, at + said.size()), std::string::npos) << "once: " << run.err;
        }
        EXPECT_NE(run.out.find(r.decoded), std::string::npos) << "the run goes on: " << run.out;
    }
}

// A packetized type logs through its own logger, whose stored level of 0 quiets the file; its errors (here
// the checksum of every datagram failing) still reach standard error without --log-level.
TEST_F(ProgramRunTest, APacketizedTypeSaysItsErrorsAtAStoredLevelOfZero)
{
    {
        CVEKRegistry registry("vek_sensor_driver", 2, 3, HKEY_CURRENT_USER, false);
        ASSERT_NE(registry.WriteInt("Log level", 0), 0);
    }
    std::vector<Vek::tools::Datagram> recorded;
    ASSERT_TRUE(
        Vek::tools::ReadCapture(std::string(VEK_DECODER_FIXTURES) + "/SEAPATH_BIN26/capture.cap", recorded));
    ASSERT_FALSE(recorded.empty());
    Vek::tools::Datagram corrupt = recorded.front();
    corrupt.back() ^= 0x5A;
    // Repeated, as the first may come before the driver's socket is bound.
    const std::string capture = hive.folder().path().string() + "/corrupt.cap";
    ASSERT_TRUE(Vek::tools::WriteCapture(capture, std::vector<Vek::tools::Datagram>(10, corrupt)));
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(FreeUdpPort()), "--replay", capture, "--",
                             VEK_DRIVER_PROGRAM, "SEAPATH_BIN26"});
    EXPECT_EQ(run.status, 3) << "every datagram refused: " << run.err;
    EXPECT_NE(run.err.find("vek_sensor_driver: error: Checksum validation failed. Message rejected.\n"),
              std::string::npos)
        << run.err;
}

// A refused input ends a program with its exit code, never with a signal that dumps a core: run where
// core files are allowed and written into the working folder, none appears there.
TEST_F(ProgramRunTest, RefusedInputLeavesNoCoreFile)
{
    const std::string planted = Vek::Win32::NamedObject::file_name(output + "_MUX1");
    const int fd = ::shm_open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0666);
    ::close(fd);
    const std::string garbage = hive.folder().Write("garbage.cap", std::string(8, '\xFF'));
    const std::string empty = hive.folder().Write("empty.vdb", "");
    const std::vector<std::vector<std::string>> runs = {
        {VEK_DRIVER_PROGRAM, "BOGUS"},
        {VEK_DRIVER_PROGRAM, "GSOF"},
        {VEK_CONTROLLER_PROGRAM, Description(0), "--", VEK_DRIVER_PROGRAM, "GSOF"},
        {VEK_REPLAY_PROGRAM, "GSOF", garbage},
        {VEK_DUMP_DATABASE_PROGRAM, empty},
    };
    const std::filesystem::path work = hive.folder().path() / "work";
    std::filesystem::create_directory(work);
    for (const std::vector<std::string>& arguments : runs)
    {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        std::vector<std::string> shell = {"/bin/sh", "-c",
                                          "ulimit -c unlimited 2>/dev/null || ulimit -c \"$(ulimit -H -c)\"; "
                                          "cd \"$0\" && exec \"$@\"",
                                          work.string()};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const ProgramRun run = run_program_streams(shell);
        EXPECT_GT(run.status, 0) << run.err;
        EXPECT_LT(run.status, 128) << "ended by a signal: " << run.err;
    }
    ::shm_unlink(planted.c_str());
    for (const auto& entry : std::filesystem::directory_iterator(work))
        EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
    ExpectNoCrashLog();
}

// A program started with its standard output into a pipe that the test reads as the lines come, for the
// tests that act while it runs; it is ended by a signal and waited for.
class PrintingProgram
{
public:
    explicit PrintingProgram(std::vector<std::string> arguments)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_out = ends[0];
    }
    // A test that stopped half way still ends the program, which ends its driver.
    ~PrintingProgram()
    {
        if (m_pid > 0)
            End(SIGTERM);
        if (m_out >= 0)
            ::close(m_out);
    }
    PrintingProgram(const PrintingProgram&) = delete;
    PrintingProgram& operator=(const PrintingProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    const std::string& Printed() const { return m_printed; }

    // Reads until what the program printed holds wanted; false when its output ended first.
    bool ReadUntil(const std::regex& wanted)
    {
        while (!std::regex_search(m_printed, wanted))
            if (!ReadSome())
                return false;
        return true;
    }

    // Sends the signal, reads the rest of the output and waits for the program: its wait status, none
    // when it was not started or not waited for.
    std::optional<int> End(int signal)
    {
        if (m_pid <= 0)
            return std::nullopt;
        ::kill(m_pid, signal);
        while (ReadSome())
        {
        }
        int status = 0;
        const pid_t waited = ::waitpid(m_pid, &status, 0);
        const bool ended = waited == m_pid;
        m_pid = 0;
        return ended ? std::optional<int>(status) : std::nullopt;
    }

private:
    bool ReadSome()
    {
        char chunk[4096];
        const ssize_t n = m_out >= 0 ? ::read(m_out, chunk, sizeof chunk) : -1;
        if (n <= 0)
            return false;
        m_printed.append(chunk, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_printed;
};

// SIGTERM during a watch: the controller has printed its lines as they came, tells the driver to end,
// waits for it and leaves no named object behind.
TEST_F(ProgramRunTest, SigtermEndsTheDriverThroughItsExitCommand)
{
    PrintingProgram controller(
        {VEK_CONTROLLER_PROGRAM, Description(0), "--watch", "60", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    ASSERT_GT(controller.Pid(), 0);
    const pid_t pid = controller.Pid();
    const auto start = std::chrono::steady_clock::now();
    controller.ReadUntil(std::regex("CMD_SETTINGS acknowledged\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
        << "the lines come as they are printed, not at the end";
    const std::optional<int> status = controller.End(SIGTERM);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
    EXPECT_NE(controller.Printed().find(
                  "CMD_EXIT acknowledged\nthe driver received 0 datagrams and decoded 0 messages, "
                  "refused nothing\ndriver exit code 0\n"),
              std::string::npos)
        << controller.Printed();
    EXPECT_EQ(ObjectsNamed(output), std::vector<std::string>{});
    // Nor the command channel's, the counts buffer the controller kept among them.
    EXPECT_EQ(ObjectsNamed(CChildProcess::MakeKey(static_cast<DWORD>(pid), 1).GetString()),
              std::vector<std::string>{});
}

// The buffer reader refuses in one line what it cannot read: a buffer nobody holds, a name that is none, a
// bad command line; a segment that is not a buffer's is named, not a Python trace.
TEST_F(ProgramRunTest, TheBufferReaderSaysWhyItReadsNothing)
{
    const std::string reader = VEK_SOURCE_DIR "/tools/vek_read_blocks.py";
    const std::string planted = "/dev/shm" + Vek::Win32::NamedObject::file_name(output + "_MNGT");
    std::ofstream(planted) << std::string(64, 'x');
    struct Row
    {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {{"N" + output},
         1,
         "vek_read_blocks: no output buffer N" + output +
             " is held: its driver (or vek_controller) has ended, or the name is another's\n"},
        {{output},
         1,
         "vek_read_blocks: the output buffer " + output + " cannot be read: " + planted +
             " is not a buffer segment (magic 0x78787878, kind 2021161080)\n"},
        {{"--sonar"},
         2,
         "vek_read_blocks: one BUFFER is needed, the output buffer's name\nTry 'vek_read_blocks --help'.\n"},
        {{"a/b"},
         2,
         "vek_read_blocks: a/b: not a buffer's name: it holds a '/'\nTry 'vek_read_blocks --help'.\n"},
        {{"--all", output}, 2, "vek_read_blocks: unknown option --all\nTry 'vek_read_blocks --help'.\n"},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> arguments = {reader};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProgramRun run = run_program_streams(arguments);
        EXPECT_EQ(run.status, row.status) << row.arguments.back();
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
    std::filesystem::remove(planted);
}

// The controller and vek_read_blocks number the output buffer's blocks alike and call them by
// the same names: read from one live buffer, each block the controller printed is the script's block of that
// number and name, and no block is called by its bare type.
TEST_F(ProgramRunTest, TheControllerAndThePythonReaderNameEachBlockAlike)
{
    const int port = FreeUdpPort();
    const std::string description = hive.folder().Write(
        "blocks.txt",
        "output " + output + "\nsystem.id 1\nsystem.name GNSS\nsystem.port " + std::to_string(port) +
            "\nobservation 101 30 VESSEL\nobservation 102 31 VESSEL\nobservation 104 61 NR_SV\n");
    PrintingProgram controller(
        {VEK_CONTROLLER_PROGRAM, description, "--watch", "120", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    ASSERT_GT(controller.Pid(), 0);
    std::string blocks;
    if (controller.ReadUntil(std::regex("CMD_SETTINGS acknowledged\n")))
    {
        std::vector<Vek::tools::Datagram> datagrams;
        EXPECT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
        Vek::Net::UdpSocket sender;
        sender.open();
        for (const Vek::tools::Datagram& datagram : datagrams)
            sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                           static_cast<uint16_t>(port));
        // The navigation value has arrived once the controller names its block.
        if (controller.ReadUntil(std::regex("navigation \\((type|block)")))
            blocks = Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", {output});
    }
    ASSERT_TRUE(controller.End(SIGTERM).has_value());
    const std::string& printed = controller.Printed();
    // Each block the controller printed, of a kind the script reads, is the script's block of that number,
    // name and type.
    const std::set<std::string> read = {"35", "11", "86", "40", "49", "39"};
    const std::regex line("\\n *([a-z -]+) \\(block ([0-9]+), type ([0-9]+)\\)|\\nblock ([0-9]+) ([a-z -]+) "
                          "\\(type ([0-9]+)\\)");
    int matched = 0;
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), line); it != std::sregex_iterator();
         ++it)
    {
        const bool row = (*it)[1].matched;
        const std::string name = row ? (*it)[1] : (*it)[5];
        const std::string number = row ? (*it)[2] : (*it)[4];
        const std::string type = row ? (*it)[3] : (*it)[6];
        if (!read.contains(type))
            continue;
        EXPECT_NE(blocks.find("block " + number + " " + name + " type=" + type + " capacity"),
                  std::string::npos)
            << it->str() << "\n"
            << blocks;
        ++matched;
    }
    EXPECT_GE(matched, 1) << printed << blocks;
    EXPECT_FALSE(std::regex_search(printed, std::regex("block [0-9]+ type"))) << printed;
}
} // namespace ProgramsAsUsed

namespace ProgramsAsUsed
{
// "$...*hh" with the sentence's checksum.
std::string WithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (const char c : body.substr(1))
        sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "*%02X", sum);
    return body + hex;
}

// An NMEA log as loggers write them: sentences with and without checksums, one behind a logger's time
// stamp, a comment, one of a kind not printed and one whose checksum fails.
TEST(ReplayProgramNmea, SentencesAreDecodedByTheNmeaLibrary)
{
    std::string failing = WithChecksum("$GPHDT,100.0,T");
    failing.back() = failing.back() == '0' ? '1' : '0';
    const std::string log =
        WithChecksum("$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\r\n" +
        "2014-08-01T00:00:00.123Z " + WithChecksum("$HEHDT,235.43,T") + "\r\n" +
        WithChecksum("$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394,,") + "\r\n" +
        WithChecksum("$GPGSV,1,1,01,07,79,048,42") + "\r\n" + failing + "\r\n" +
        "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K\n" + "# a comment\n";
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "nmea", "-"}, log);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line : {
             "1 GPGGA time=12:35:19.000 latitude=48.1173 longitude=11.516666666666667 quality=1 satellites=8 "
             "hdop=0.9 "
             "altitude=545.4 geoidSeparation=46.9\n",
             "2 HEHDT heading=235.43\n",
             "3 GPRMC date=1994-03-23 time=12:35:19.000 status=A latitude=-48.1173 "
             "longitude=-11.516666666666667 "
             "speed=22.4 course=84.4",
             "5 GPHDT checksum=failed\n",
             "6 GPVTG course=54.7 magneticCourse=34.4 speed=5.5 speedKmh=10.2",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    EXPECT_EQ(run.out.find("4 GPGSV"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("6 sentences, 4 decoded, 1 other, 1 checksum failures\n"
                           "vek_replay: other: GPGSV 1 of kinds not printed\n"),
              std::string::npos)
        << run.err;

    const ProgramRun json = run_program_streams({VEK_REPLAY_PROGRAM, "--json", "NMEA", "-"}, log);
    ASSERT_EQ(json.status, 0) << json.err;
    Vek::TestSupport::TempFolder folder;
    const std::string script = "import json, sys\n"
                               "rows = [json.loads(line) for line in open(sys.argv[1])]\n"
                               "print(len(rows), rows[0]['latitude'], rows[0]['units']['altitude'], "
                               "rows[3]['checksum'])\n";
    EXPECT_EQ(Vek::TestSupport::run_program(
                  {"/usr/bin/python3", "-c", script, folder.Write("nmea.jsonl", json.out)}),
              "5 48.1173 m failed\n");
}
// A clock or date that names no time is printed as an empty field would be: not at all, and not as the
// other time its fields carry over into. The leap second 23:59:60 is a time of its day.
TEST(ReplayProgramNmea, ATimeOrDateThatNamesNoneIsNotPrinted)
{
    const struct
    {
        const char* sentence;
        const char* printed;
    } rows[] = {
        {"$GPGGA,256100.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", "GPGGA latitude=48.1173 "},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,290223,,", "GPRMC time=12:35:19.000 status=A "},
        {"$GPRMC,235960.50,A,4807.038,N,01131.000,E,022.4,084.4,311216,,",
         "GPRMC date=2016-12-31 time=23:59:60.500 status=A "},
        {"$GPZDA,120060.00,30,02,2024,00,00", "GPZDA zoneHours=0 zoneMinutes=0\n"},
        {"$GPGST,246000.00,0.2,3.8,1.7,32.3,1.6,1.8,2.6", "GPGST rms=0.2 "},
    };
    std::string log;
    for (const auto& row : rows)
        log += WithChecksum(row.sentence) + "\r\n";
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "nmea", "-"}, log);
    EXPECT_EQ(run.status, 0) << run.err;
    int line = 0;
    for (const auto& row : rows)
        EXPECT_NE(run.out.find(std::to_string(++line) + ' ' + row.printed), std::string::npos)
            << row.printed << "\nin\n"
            << run.out;
}
// The depth sentences of two public logs: a ship's multibeam centre depths ($KIDPT with the range scale,
// lower-case checksums, behind a logger's time stamps) and an echo sounder's $SDDBT between its $ECGLL.
TEST(ReplayProgramNmea, DepthSentencesOfRecordedLogsAreDecoded)
{
    const std::string logs = std::string(VEK_SOURCE_DIR) + "/nmea/tests/data/logs/";
    const struct
    {
        const char* log;
        const char* summary;
        const char* firstDepth;
    } rows[] = {
        {"openrvdas_NBP1406_mbdp-2014-08-01.log",
         "vek_replay: 5000 sentences, 5000 decoded, 0 other, 0 checksum failures\n",
         "1 KIDPT depth=4674.7 offset=8.62 maxRange=12000\n"},
        {"gpsd_sounder.log", "vek_replay: 244 sentences, 244 decoded, 0 other, 0 checksum failures\n",
         "5 SDDBT depthFeet=7.7 depth=2.3 depthFathoms=1.3\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.log);
        const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "NMEA", logs + row.log});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, row.summary);
        EXPECT_EQ(run.out.find(row.firstDepth), 0u) << run.out.substr(0, 200);
    }
}
} // namespace ProgramsAsUsed
