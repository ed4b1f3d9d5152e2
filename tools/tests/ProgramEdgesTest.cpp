// Every program at the edges a user hits: no argument, --help, --version, an unknown option, a missing
// file, a folder, an empty file, random bytes, a file it may not read, Ctrl-C mid-run and a reader that
// closed the pipe. Each ends with the exit code of the README's table, names the reason in its first line
// on standard error, and leaves no core file or crash log.
#include "platform/win32/NamedObject.h"
#include "testsupport/LoopbackPort.h"

#include "testsupport/Environment.h"
#include "testsupport/TempHive.h"
#include "testsupport/Unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ProgramEdges
{
namespace fs = std::filesystem;

const std::string kGsofCapture = std::string(VEK_TEST_DATA_DIR) + "/gsof_vessel.cap";
const std::string kProjectFile = std::string(VEK_DATABASE_FIXTURES) + "/current.vdb";
const std::string kWgs84 = std::string(VEK_TEST_DATA_DIR) + "/../wkt/wgs84.wkt";

struct Ended
{
    int status = -1; // the exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct RunOptions
{
    std::string input;
    // Standard input stays open after the input, as a terminal's does, until the program ends.
    bool inputStaysOpen = false;
    // Standard output is a pipe whose reader has gone.
    bool outputClosed = false;
    // Sent once the text has appeared on either stream (at once for an empty text), after a pause that
    // lets a program started under the sanitizers reach its main.
    std::optional<int> signal;
    std::string signalAfter;
};

// Runs the program in the folder with core files allowed, as a user's shell would, the signals the test
// runner may ignore put back to their defaults.
Ended Launch(const fs::path& folder, const std::vector<std::string>& arguments,
             const RunOptions& options = {})
{
    std::vector<std::string> shell = {"/bin/sh", "-c",
                                      "ulimit -c unlimited 2>/dev/null || ulimit -c \"$(ulimit -H -c)\"; "
                                      "cd \"$0\" && exec \"$@\"",
                                      folder.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : shell)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGPIPE, SIGINT, SIGTERM})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (options.outputClosed)
        ::close(out[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments.front());
    // The input is small: the pipe takes it whole.
    if (!options.input.empty() && ::write(in[1], options.input.data(), options.input.size()) < 0)
        ADD_FAILURE() << "the input was not written";
    int inputEnd = in[1];
    if (!options.inputStaysOpen)
    {
        ::close(inputEnd);
        inputEnd = -1;
    }

    Ended ended;
    bool signalled = !options.signal;
    const auto start = std::chrono::steady_clock::now();
    std::vector<pollfd> streams = {{err[0], POLLIN, 0}};
    if (!options.outputClosed)
        streams.push_back({out[0], POLLIN, 0});
    while (!streams.empty())
    {
        ::poll(streams.data(), streams.size(), 100);
        for (auto it = streams.begin(); it != streams.end();)
        {
            char chunk[4096];
            const ssize_t n = it->revents != 0 ? ::read(it->fd, chunk, sizeof chunk) : -1;
            if (n > 0)
                (it->fd == err[0] ? ended.err : ended.out).append(chunk, static_cast<size_t>(n));
            if (n == 0)
            {
                ::close(it->fd);
                it = streams.erase(it);
                continue;
            }
            ++it;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!signalled && waited > std::chrono::milliseconds(300) &&
            (ended.out + ended.err).find(options.signalAfter) != std::string::npos)
        {
            ::kill(pid, *options.signal);
            signalled = true;
        }
        if (waited > std::chrono::seconds(120))
        {
            ADD_FAILURE() << arguments.front() << " did not end";
            ::kill(pid, SIGKILL);
        }
    }
    if (inputEnd >= 0)
        ::close(inputEnd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

std::string RandomBytes(size_t count)
{
    std::mt19937 generator(20240501);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Runs with its registry, logs and crash folder in a fresh folder, without a command channel, from a
// working folder in which a core file would show.
class ProgramEdgesTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directory(work); }

    void TearDown() override
    {
        for (const auto& entry : fs::directory_iterator(work))
            EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
        EXPECT_FALSE(fs::exists(hive.folder().path() / "VEK" / "CrashDumps"));
    }

    // A refusal: the code, nothing on standard output, and a first line on standard error that starts with
    // the program's name and holds each text.
    void ExpectRefused(const std::string& label, const std::vector<std::string>& arguments, int status,
                       const std::vector<std::string>& texts, const RunOptions& options = {})
    {
        SCOPED_TRACE(label);
        const Ended ended = Launch(work, arguments, options);
        EXPECT_EQ(ended.status, status) << ended.err;
        EXPECT_EQ(ended.out, "");
        const std::string line = FirstLine(ended.err);
        const std::string name = fs::path(arguments.front()).stem().string();
        EXPECT_TRUE(line.starts_with(name + ": ")) << ended.err;
        for (const std::string& text : texts)
            EXPECT_NE(line.find(text), std::string::npos) << "\"" << text << "\" not in: " << ended.err;
    }

    std::string Description(int port) const
    {
        return hive.folder().Write("edges.txt", "output " + output +
                                                    "\nsystem.id 1\nsystem.name GNSS\n"
                                                    "system.port " +
                                                    std::to_string(port) +
                                                    "\nobservation 101 30 VESSEL\nobservation 108 110\n");
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    const fs::path work = hive.folder().path() / "work";
    const std::string output = "E" + std::to_string(::getpid() % 100000);
};

struct Program
{
    const char* path;
    // What no argument at all is refused as.
    const char* withoutArguments;
};

const Program kPrograms[] = {
    // Without arguments the driver still needs its controller first.
    {VEK_DRIVER_PROGRAM, "no command channel"},
    {VEK_CONTROLLER_PROGRAM, "a DESCRIPTION"},
    {VEK_REPLAY_PROGRAM, "a KEYWORD and a CAPTURE"},
    {VEK_RECORD_PROGRAM, "a PORT and a CAPTURE"},
    {VEK_DUMP_DATABASE_PROGRAM, "one FILE"},
    {VEK_WKT_CONVERT_PROGRAM, "a SOURCE and a TARGET"},
    {VEK_MAKE_GSOF_CAPTURE_PROGRAM, "one FILE"},
    {VEK_UDP_BENCH_PROGRAM, "a mode"},
    {VEK_SOURCE_DIR "/epsg/vek_make_epsg_dataset.py", "an OUTPUT file"},
};

TEST_F(ProgramEdgesTest, EveryProgramAnswersItsOptionsAndRefusesABadCommandLine)
{
    for (const Program& program : kPrograms)
    {
        const std::string name = fs::path(program.path).filename().string();
        SCOPED_TRACE(name);
        for (const char* option : {"--help", "--version"})
        {
            const Ended answered = Launch(work, {program.path, option});
            EXPECT_EQ(answered.status, 0) << option << answered.err;
            EXPECT_NE(answered.out, "") << option;
            EXPECT_EQ(answered.err, "") << option;
        }
        ExpectRefused("no argument", {program.path}, 2, {program.withoutArguments});
        ExpectRefused("an unknown option", {program.path, "--bogus", "a", "b"}, 2, {"--bogus"});
        // The reason stays in sight: one line, then where the usage is, as GNU tools have it.
        const Ended refused = Launch(work, {program.path, "--bogus", "a", "b"});
        const std::string shown = fs::path(program.path).stem().string();
        EXPECT_EQ(refused.err.substr(refused.err.find('\n') + 1), "Try '" + shown + " --help'.\n")
            << refused.err;
    }
}

TEST_F(ProgramEdgesTest, FilesThatAreNoneOrCannotBeReadAreRefusedWithTheSystemsReason)
{
    const std::string missing = hive.folder().path().string() + "/missing/file";
    const std::string folder = hive.folder().path().string();
    const std::string empty = hive.folder().Write("empty", "");
    const std::string random = hive.folder().Write("random", RandomBytes(4096));
    const std::string description = Description(Vek::TestSupport::free_loopback_port());
    const std::string port = std::to_string(Vek::TestSupport::free_loopback_port());
    struct Row
    {
        const char* label;
        std::vector<std::string> arguments; // FILE stands for the file of the case
        int status;
        // The cases that apply: missing, folder, empty, random.
        const char* cases;
    };
    const std::vector<Row> rows = {
        {"replay", {VEK_REPLAY_PROGRAM, "GSOF", "FILE"}, 1, "mfer"},
        {"controller description",
         {VEK_CONTROLLER_PROGRAM, "FILE", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         "mfer"},
        {"controller capture",
         {VEK_CONTROLLER_PROGRAM, description, "--replay", "FILE", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         "mfer"},
        {"dump", {VEK_DUMP_DATABASE_PROGRAM, "FILE"}, 1, "mfer"},
        {"wkt_convert", {VEK_WKT_CONVERT_PROGRAM, "@FILE", "@" + kWgs84}, 2, "m"},
        {"record", {VEK_RECORD_PROGRAM, port, "FILE"}, 1, "mf"},
        {"capture maker", {VEK_MAKE_GSOF_CAPTURE_PROGRAM, "FILE"}, 1, "mf"},
        {"bench sender", {VEK_UDP_BENCH_PROGRAM, "send", "FILE", port, "10", "1"}, 1, "mfer"},
    };
    for (const Row& row : rows)
    {
        for (const char which : std::string(row.cases))
        {
            const std::string file = which == 'm'   ? missing
                                     : which == 'f' ? folder
                                     : which == 'e' ? empty
                                                    : random;
            std::vector<std::string> arguments;
            for (const std::string& word : row.arguments)
                arguments.push_back(word == "FILE" ? file : word == "@FILE" ? "@" + file : word);
            std::vector<std::string> reason = {file};
            if (which == 'm' && std::string(row.label) != "wkt_convert")
                reason.push_back("No such file or directory");
            // The controller's description reader and the dump name a folder their own way.
            if (which == 'f' && std::string(row.label) != "controller description" &&
                std::string(row.label) != "dump")
                reason.push_back("Is a directory");
            ExpectRefused(std::string(row.label) + " " + which, arguments, row.status, reason);
        }
    }
}

TEST_F(ProgramEdgesTest, AFileThePermissionsKeepFromTheUserIsRefusedWithTheSystemsReason)
{
    const std::string unreadable = hive.folder().Write("unreadable", std::string(64, 'x'));
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    const std::string closed = (hive.folder().path() / "closed").string();
    fs::create_directory(closed);
    const std::string description = Description(Vek::TestSupport::free_loopback_port());
    const std::string port = std::to_string(Vek::TestSupport::free_loopback_port());
    const fs::path folder = hive.folder().path();
    Vek::TestSupport::run_unprivileged(
        folder,
        [&]
        {
            ASSERT_EQ(::chmod(closed.c_str(), 0500), 0);
            struct Refusal
            {
                std::vector<std::string> arguments;
                int status;
            };
            const std::vector<Refusal> runs = {
                {{VEK_REPLAY_PROGRAM, "GSOF", unreadable}, 1},
                {{VEK_CONTROLLER_PROGRAM, unreadable, "--", VEK_DRIVER_PROGRAM, "GSOF"}, 2},
                {{VEK_CONTROLLER_PROGRAM, description, "--replay", unreadable, "--", VEK_DRIVER_PROGRAM,
                  "GSOF"},
                 2},
                {{VEK_DUMP_DATABASE_PROGRAM, unreadable}, 1},
                {{VEK_WKT_CONVERT_PROGRAM, "@" + unreadable, "@" + kWgs84}, 2},
                {{VEK_UDP_BENCH_PROGRAM, "send", unreadable, port, "10", "1"}, 1},
                {{VEK_RECORD_PROGRAM, port, closed + "/x.cap"}, 1},
                {{VEK_MAKE_GSOF_CAPTURE_PROGRAM, closed + "/x.cap"}, 1},
            };
            for (const Refusal& run : runs)
            {
                // vek_wkt_convert's reading of a definition file is not this test's to settle: the file
                // named.
                const bool converter = run.arguments.front() == VEK_WKT_CONVERT_PROGRAM;
                ExpectRefused(run.arguments.front(), run.arguments, run.status,
                              {converter ? unreadable : "Permission denied"});
            }
        });
}

// A folder a program must make and may not (its parent closed to the user) is named with the step that
// failed and the system's reason, under the program's own name: the driver's log folder and its settings
// store's folder, as a user whose state or configuration folder is read-only meets them.
TEST_F(ProgramEdgesTest, AFolderThatCannotBeMadeIsNamedWithTheStepThatFailed)
{
    const fs::path closed = hive.folder().path() / "closed";
    fs::create_directory(closed);
    const std::string description = Description(Vek::TestSupport::free_loopback_port());
    Vek::TestSupport::run_unprivileged(
        hive.folder().path(),
        [&]
        {
            ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
            const fs::path settings = closed / "vek";
            Vek::TestSupport::ScopedEnvironment state{"LOCALAPPDATA", closed.string()};
            Vek::TestSupport::ScopedEnvironment store{"VEK_REGISTRY_DIR", settings.string()};
            const Ended ended =
                Launch(work, {VEK_CONTROLLER_PROGRAM, description, "--", VEK_DRIVER_PROGRAM, "GSOF"});
            const std::string log =
                (closed / "VEK" / "Logs" / ("vek_sensor_driver." + output + ".log")).string();
            EXPECT_NE(ended.err.find("vek_sensor_driver: the log file " + log + ": cannot make the folder " +
                                     (closed / "VEK").string() + ": Permission denied\n"),
                      std::string::npos)
                << ended.err;
            EXPECT_NE(ended.err.find("vek_sensor_driver: the settings store " + settings.string() +
                                     "/user.db cannot be used (cannot make the folder " + settings.string() +
                                     ": Permission denied)"),
                      std::string::npos)
                << ended.err;
            EXPECT_EQ(ended.err.find("No such file or directory"), std::string::npos) << ended.err;
            EXPECT_EQ(ended.err.find("VEK registry"), std::string::npos) << ended.err;
        });
}

TEST_F(ProgramEdgesTest, CtrlCMidRunEndsEveryProgramAsItsTableSays)
{
    const std::string description = Description(Vek::TestSupport::free_loopback_port());
    struct Row
    {
        const char* label;
        std::vector<std::string> arguments;
        // Standard input stays open: the program waits on it.
        bool waitsOnInput;
        const char* ready;
        int status;
    };
    const std::vector<Row> rows = {
        {"replay of standard input", {VEK_REPLAY_PROGRAM, "GSOF", "-"}, true, "", 128 + SIGINT},
        {"points of standard input",
         {VEK_WKT_CONVERT_PROGRAM, "@" + kWgs84, "@" + kWgs84},
         true,
         "",
         128 + SIGINT},
        {"controller",
         {VEK_CONTROLLER_PROGRAM, description, "--watch", "60", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         false,
         "CMD_SETTINGS acknowledged",
         128 + SIGINT},
        {"recorder",
         {VEK_RECORD_PROGRAM, std::to_string(Vek::TestSupport::free_loopback_port()),
          (work / "live.cap").string()},
         false,
         "Ctrl-C ends it",
         3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        RunOptions options;
        options.inputStaysOpen = row.waitsOnInput;
        options.signal = SIGINT;
        options.signalAfter = row.ready;
        const Ended ended = Launch(work, row.arguments, options);
        EXPECT_EQ(ended.status, row.status) << ended.err;
        EXPECT_EQ(ended.err.find("crash"), std::string::npos) << ended.err;
    }
    const Ended recorded = Launch(work, {VEK_REPLAY_PROGRAM, "GSOF", (work / "live.cap").string()});
    EXPECT_EQ(recorded.status, 1) << "an empty recording is no capture: " << recorded.err;
}

TEST_F(ProgramEdgesTest, AReaderThatClosedThePipeEndsEveryProgramQuietly)
{
    RunOptions closed;
    closed.outputClosed = true;
    closed.input = std::string(2000, '\n') + "3 51\n";
    const std::vector<std::pair<std::vector<std::string>, int>> runs = {
        {{VEK_REPLAY_PROGRAM, "GSOF", kGsofCapture}, 128 + SIGPIPE},
        {{VEK_DUMP_DATABASE_PROGRAM, kProjectFile}, 128 + SIGPIPE},
        {{VEK_WKT_CONVERT_PROGRAM, "@" + kWgs84, "@" + kWgs84}, 128 + SIGPIPE},
        {{VEK_CONTROLLER_PROGRAM, Description(Vek::TestSupport::free_loopback_port()), "--",
          VEK_DRIVER_PROGRAM, "GSOF"},
         128 + SIGPIPE},
        {{VEK_DRIVER_PROGRAM, "--help"}, 128 + SIGPIPE},
    };
    for (const auto& [arguments, status] : runs)
    {
        SCOPED_TRACE(arguments.front());
        const Ended ended = Launch(work, arguments, closed);
        EXPECT_EQ(ended.status, status) << ended.err;
        EXPECT_EQ(ended.err.find("crash"), std::string::npos) << ended.err;
    }
    // The controller told its driver to end: the driver's objects went with it.
    std::vector<std::string> left;
    const std::string prefix = Vek::Win32::NamedObject::file_name(output).substr(1);
    for (const auto& entry : fs::directory_iterator("/dev/shm"))
        if (entry.path().filename().string().starts_with(prefix))
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// The slips a user makes on the command line and in a description: each named as what it is, with what
// to write instead.
TEST_F(ProgramEdgesTest, MistakesAUserMakesAreNamedWithWhatToWriteInstead)
{
    const std::string description = Description(Vek::TestSupport::free_loopback_port());
    const std::string misspeltKey = hive.folder().Write(
        "misspelt.txt", "output " + output + "\nsystem.id 1\nsystem.port 5602\nobservaton 104 30 VESSEL\n");
    struct Row
    {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> said; // on standard error
    };
    const std::vector<Row> rows = {
        // The driver's refusal ends the controller with its failure, not with its own refusal's code.
        {"a misspelt driver switch",
         {VEK_CONTROLLER_PROGRAM, description, "--", VEK_DRIVER_PROGRAM, "GSOF", "NOSC"},
         1,
         {"\"NOSC\": unknown switch", "PPS, NOCS, ACTIVE, GPS_ONLY, NO_INTERPOL, SS3D"}},
        {"a misspelt description key",
         {VEK_CONTROLLER_PROGRAM, misspeltKey, "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         {misspeltKey + ": line 4: unknown key observaton"}},
        {"a driver not on PATH",
         {VEK_CONTROLLER_PROGRAM, description, "--", "vek_sensor_driver", "GSOF"},
         1,
         {"cannot start vek_sensor_driver: No such file or directory", "looked up in PATH"}},
    };
    // The test's own PATH holds no build folder; an empty one makes sure.
    Vek::TestSupport::ScopedEnvironment path{"PATH", "/nonexistent"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const Ended ended = Launch(work, row.arguments);
        EXPECT_EQ(ended.status, row.status) << ended.err;
        for (const std::string& text : row.said)
            EXPECT_NE(ended.err.find(text), std::string::npos) << "\"" << text << "\" not in: " << ended.err;
    }
}

// A capture already recorded is not lost to a second run that names it again, nor to one that receives
// nothing.
TEST_F(ProgramEdgesTest, TheRecorderKeepsAnExistingCapture)
{
    const std::string full = hive.folder().Write("full.cap", std::string("\x03\0\0\0abc", 7));
    const std::string port = std::to_string(Vek::TestSupport::free_loopback_port());
    ExpectRefused("without --force", {VEK_RECORD_PROGRAM, "--seconds", "0.2", port, full}, 1,
                  {full + " exists", "--force"});
    const Ended forced = Launch(work, {VEK_RECORD_PROGRAM, "--force", "--seconds", "0.2", port, full});
    EXPECT_EQ(forced.status, 3) << forced.err;
    EXPECT_NE(forced.err.find("no datagram arrived: " + full + " was not written"), std::string::npos)
        << forced.err;
    EXPECT_EQ(fs::file_size(full), 7u);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(hive.folder().path()))
        if (entry.path().filename().string().starts_with("full.cap."))
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// A driver whose Prefix names no controller's channel would wait for commands that never come.
TEST_F(ProgramEdgesTest, ADriverWithoutItsControllersChannelSaysSoAndEnds)
{
    const std::string key = "0000DEAD_" + std::to_string(::getpid() % 10000);
    Vek::TestSupport::ScopedEnvironment prefix{"Prefix", key};
    const auto start = std::chrono::steady_clock::now();
    ExpectRefused("driver", {VEK_DRIVER_PROGRAM, "GSOF"}, 1, {"\"" + key + "\"", "vek_controller"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    const std::string file = Vek::Win32::NamedObject::file_name(key).substr(1);
    for (const auto& entry : fs::directory_iterator("/dev/shm"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(file)) << entry.path();
}
} // namespace ProgramEdges
