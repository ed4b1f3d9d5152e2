// The driver and its controller through a vessel's day: several drivers at once, a closed terminal, a
// killed controller, a sensor that stops, a live sensor beside a replay, a port the user may not bind; and
// what the programs tell the user of a recording that decodes nothing and of the descriptions they write.
#include "driverfw/command/CChildProcess.h"
#include "platform/net/UdpSocket.h"
#include "platform/win32/NamedObject.h"
#include "tools/controller/CaptureFile.h"

#include "testsupport/Environment.h"
#include "testsupport/Files.h"
#include "testsupport/LoopbackPort.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"
#include "testsupport/Unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Lifecycle
{
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;
using Vek::TestSupport::run_program_until;
using namespace std::chrono_literals;

const std::string kCapture = std::string(VEK_TEST_DATA_DIR) + "/gsof_vessel.cap";

using Vek::TestSupport::free_loopback_port;
using Vek::TestSupport::read_file;

// The files in /dev/shm of this user's named objects whose names hold any of the texts.
std::vector<std::string> ObjectsNaming(const std::vector<std::string>& texts)
{
    std::vector<std::string> found;
    const std::string prefix = Vek::Win32::NamedObject::file_name("").substr(1);
    if (DIR* dir = ::opendir("/dev/shm"))
    {
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (!name.starts_with(prefix))
                continue;
            for (const std::string& text : texts)
                if (name.find(text) != std::string::npos)
                    found.push_back(name);
        }
        ::closedir(dir);
    }
    return found;
}

// A program started apart, its standard output and error into files, to be signalled while it runs.
class Started
{
public:
    Started(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
            const std::string& name)
        : m_out(folder / (name + ".out")), m_err(folder / (name + ".err"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Started()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t pid() const { return m_pid; }
    std::string out() const { return read_file(m_out); }
    std::string err() const { return read_file(m_err); }

    // Whether standard output or error holds the text within the time.
    bool Shows(const std::string& text, std::chrono::seconds within = 60s) const
    {
        for (const auto end = std::chrono::steady_clock::now() + within;
             std::chrono::steady_clock::now() < end;)
        {
            if (out().find(text) != std::string::npos || err().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Its exit code or 128 + signal; -1 when it did not end within the time.
    int Wait(std::chrono::seconds within = 60s)
    {
        const int status = WaitFor(m_pid, within);
        if (status >= 0)
            m_pid = -1;
        return status;
    }

    static int WaitFor(pid_t pid, std::chrono::seconds within)
    {
        for (const auto end = std::chrono::steady_clock::now() + within;
             std::chrono::steady_clock::now() < end;)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
};

// The child of the process, -1 when it has none.
pid_t ChildOf(pid_t parent)
{
    const std::string children =
        read_file("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    return children.empty() ? -1 : std::stoi(children);
}

// Runs with its registry and logs in a fresh folder and output buffers of its own.
class LifecycleTest : public ::testing::Test
{
protected:
    // A GNSS system on the port with a position, a heading and the receiver's time.
    std::string Description(const std::string& name, int port, const std::string& output) const
    {
        return hive.folder().Write(name + ".txt",
                                   "output " + output + "\nsystem.id 1\nsystem.name GNSS\nsystem.port " +
                                       std::to_string(port) +
                                       "\nobservation 101 30 VESSEL\nobservation 102 11 VESSEL\n"
                                       "observation 108 110\n");
    }

    std::filesystem::path Logs() const { return hive.folder().path() / "VEK" / "Logs"; }
    // The log of the driver of that output buffer.
    std::filesystem::path LogOf(const std::string& output) const
    {
        return Logs() / ("vek_sensor_driver." + output + ".log");
    }

    std::string OutputName(int number) const { return m_output + std::to_string(number); }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    Vek::TestSupport::ScopedEnvironment noDebugCopy{"VEK_DEBUG_OUTPUT", std::nullopt};

private:
    std::string m_output = "C" + std::to_string(::getpid() % 100000) + "_";
};

// Three drivers of one kind at once, each started while the others run, the last twice: each log is named
// after its driver's output buffer and holds that driver's lines alone, from its start to its end; a start
// moves aside only its own buffer's finished log, never one a running driver writes.
TEST_F(LifecycleTest, DriversRunningAtOnceEachKeepTheirOwnLog)
{
    const int ports[] = {free_loopback_port(), free_loopback_port(), free_loopback_port()};
    std::vector<std::string> descriptions;
    std::filesystem::create_directories(Logs());
    for (int i = 0; i < 3; ++i)
    {
        descriptions.push_back(Description("d" + std::to_string(i), ports[i], OutputName(i)));
        std::ofstream(LogOf(OutputName(i))) << "a finished run of " << OutputName(i) << "\n";
    }
    const auto command = [&](int i, const char* watch)
    {
        return std::vector<std::string>{VEK_CONTROLLER_PROGRAM, descriptions[i], "--watch",     watch, "--",
                                        VEK_DRIVER_PROGRAM,     "GSOF",          "--log-level", "2"};
    };
    ProgramRun inner[2];
    ProgramRun middle;
    const ProgramRun outer =
        run_program_until(command(0, "120"), "CMD_SETTINGS acknowledged",
                          [&]
                          {
                              middle = run_program_until(command(1, "120"), "CMD_SETTINGS acknowledged",
                                                         [&]
                                                         {
                                                             for (ProgramRun& run : inner)
                                                                 run = run_program_streams(command(2, "1"));
                                                         });
                          });
    for (const ProgramRun* run : std::initializer_list<const ProgramRun*>{&outer, &middle})
        EXPECT_EQ(run->status, 128 + SIGTERM) << run->err;
    for (const ProgramRun& run : inner)
        EXPECT_EQ(run.status, 3) << run.err;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Logs()))
        files.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (int i = 0; i < 3; ++i)
        for (const char* previous : {"", ".1"})
            expected.insert(LogOf(OutputName(i)).filename().string() + previous);
    EXPECT_EQ(files, expected);
    // The first run of the last driver is the previous log of its buffer; the others keep the finished runs.
    std::vector<std::pair<std::string, int>> runs;
    for (int i = 0; i < 3; ++i)
        runs.emplace_back(read_file(LogOf(OutputName(i))), ports[i]);
    runs.emplace_back(read_file(LogOf(OutputName(2)).string() + ".1"), ports[2]);
    for (const auto& [log, port] : runs)
    {
        SCOPED_TRACE(port);
        EXPECT_TRUE(log.starts_with("\n====")) << log;
        EXPECT_NE(log.find("CDrvVEKCounted::OnCmdExit"), std::string::npos) << log;
        EXPECT_NE(log.find("===================== Logging Stopped "), std::string::npos) << log;
        for (const int other : ports)
            EXPECT_EQ(log.find("UDP port " + std::to_string(other) + " is bound") != std::string::npos,
                      other == port)
                << log;
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(read_file(LogOf(OutputName(i)).string() + ".1"),
                  "a finished run of " + OutputName(i) + "\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::filesystem::status(LogOf(OutputName(i))).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << i;
}

// A second INIT starts a new log and keeps the first as the previous one, for a stream type and for a
// packetized one, whose decoder's logger is made anew: the logger it replaces does not remove the new log,
// which then holds what the driver says from that INIT on, the end of the socket it had among it.
TEST_F(LifecycleTest, ASecondInitKeepsBothLogsOfTheRun)
{
    int number = 0;
    for (const char* keyword : {"GSOF", "PINGDSP"})
    {
        SCOPED_TRACE(keyword);
        const std::string output = OutputName(number);
        const ProgramRun run = run_program_streams(
            {VEK_CONTROLLER_PROGRAM,
             Description("init" + std::to_string(number++), free_loopback_port(), output), "--commands",
             "INIT,INIT,SETTINGS", "--", VEK_DRIVER_PROGRAM, keyword, "--log-level", "2"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string first = read_file(LogOf(output).string() + ".1");
        EXPECT_NE(first.find("CMDLINE"), std::string::npos);
        EXPECT_EQ(first.find("made anew"), std::string::npos) << first;
        const std::string second = read_file(LogOf(output));
        EXPECT_NE(second.find("CMDLINE"), std::string::npos) << second;
        EXPECT_NE(second.find("the socket is made anew (INIT command)"), std::string::npos) << second;
        EXPECT_NE(second.find("CDrvVEKCounted::OnCmdExit"), std::string::npos) << second;
    }
}

// Every end of a run leaves none of its named objects and says why once: the controller's signals (a
// closed terminal among them) end the driver by EXIT; the driver's own signals end it as EXIT does; a
// controller killed outright (the OOM killer) leaves a driver that says so, cleans up and ends with 1.
TEST_F(LifecycleTest, EveryEndOfARunRemovesItsNamedObjectsAndSaysWhy)
{
    struct Row
    {
        const char* label;
        bool toDriver;
        int signal;
        int controllerStatus;   // -1: killed, not waited for by its code
        int driverStatus;       // -1: reaped by the controller
        const char* driverSays; // after the controller's process id where it was killed
    };
    const Row rows[] = {
        {"closed terminal at the controller", false, SIGHUP, 128 + SIGHUP, -1, nullptr},
        {"SIGTERM at the controller", false, SIGTERM, 128 + SIGTERM, -1, nullptr},
        {"SIGHUP at the driver", true, SIGHUP, 1, -1, "signal 1 (SIGHUP): the driver ends as by EXIT"},
        {"SIGTERM at the driver", true, SIGTERM, 1, -1, "signal 15 (SIGTERM): the driver ends as by EXIT"},
        {"controller killed", false, SIGKILL, 128 + SIGKILL, 1, "ended without sending EXIT"},
    };
    // A driver whose controller died is handed to this process, which can then read its exit code.
    struct Subreaper
    {
        Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
        ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } subreaper;
    int number = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string output = OutputName(number);
        const std::string description =
            Description("run" + std::to_string(number), free_loopback_port(), output);
        Started controller(
            {VEK_CONTROLLER_PROGRAM, description, "--watch", "120", "--", VEK_DRIVER_PROGRAM, "GSOF"},
            hive.folder().path(), "run" + std::to_string(number++));
        ASSERT_GT(controller.pid(), 0);
        ASSERT_TRUE(controller.Shows("is bound: receiving")) << controller.err();
        const pid_t driver = ChildOf(controller.pid());
        ASSERT_GT(driver, 0);
        const std::string key = CChildProcess::MakeKey(static_cast<DWORD>(controller.pid()), 1).str();
        ASSERT_FALSE(ObjectsNaming({key, output}).empty());
        const pid_t controllerPid = controller.pid();
        ::kill(row.toDriver ? driver : controllerPid, row.signal);
        EXPECT_EQ(controller.Wait(), row.controllerStatus) << controller.err();
        if (row.driverStatus >= 0)
        {
            EXPECT_EQ(Started::WaitFor(driver, 60s), row.driverStatus);
        }
        const std::string err = controller.err();
        if (row.driverSays)
        {
            const std::string said =
                std::string("vek_sensor_driver: ") +
                (row.signal == SIGKILL ? "the controlling process (" + std::to_string(controllerPid) + ") "
                                       : "") +
                row.driverSays;
            EXPECT_NE(err.find(said), std::string::npos) << err;
            EXPECT_NE(read_file(LogOf(output)).find(row.driverSays), std::string::npos);
        }
        else
        {
            EXPECT_NE(
                err.find("vek_controller: signal " + std::to_string(row.signal) + ": ending the driver"),
                std::string::npos)
                << err;
            EXPECT_NE(controller.out().find("CMD_EXIT acknowledged"), std::string::npos) << controller.out();
        }
        EXPECT_EQ(ObjectsNaming({key, output}), std::vector<std::string>{});
    }
}

// A sensor that stops sending under --watch: a line when its silence has lasted, one when its data come
// again, and the longest silence at the end.
TEST_F(LifecycleTest, AWatchTellsWhenTheSensorFallsSilentAndWhenItResumes)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
    const int port = free_loopback_port();
    Vek::Net::UdpSocket sensor;
    ASSERT_TRUE(sensor.open());
    const auto send = [&](std::chrono::milliseconds during)
    {
        const auto end = std::chrono::steady_clock::now() + during;
        for (size_t i = 0; std::chrono::steady_clock::now() < end; ++i)
        {
            const Vek::tools::Datagram& datagram = datagrams[i % datagrams.size()];
            sensor.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                           static_cast<uint16_t>(port));
            std::this_thread::sleep_for(50ms);
        }
    };
    const ProgramRun run =
        run_program_until({VEK_CONTROLLER_PROGRAM, Description("silent", port, OutputName(0)), "--watch", "7",
                           "--", VEK_DRIVER_PROGRAM, "GSOF"},
                          "CMD_SETTINGS acknowledged",
                          [&]
                          {
                              std::this_thread::sleep_for(300ms);
                              send(1000ms);
                              std::this_thread::sleep_for(3500ms);
                              send(1000ms);
                              // The watch ends by itself.
                              std::this_thread::sleep_for(4000ms);
                          });
    EXPECT_EQ(run.status, 0) << run.err;
    std::smatch silent;
    ASSERT_TRUE(std::regex_search(run.out, silent,
                                  std::regex(R"(no data for 2\.\d s: nothing came: the sensor is silent\n)")))
        << run.out;
    std::smatch again;
    const std::string after = silent.suffix();
    ASSERT_TRUE(std::regex_search(after, again, std::regex(R"(data again after (\d+\.\d) s of silence\n)")))
        << run.out;
    EXPECT_GE(std::stod(again[1]), 3.0);
    EXPECT_LT(std::stod(again[1]), 6.0);
    std::smatch closing;
    ASSERT_TRUE(
        std::regex_search(run.out, closing, std::regex(R"(watched 7\.0 s: longest silence (\d+\.\d) s\n)")))
        << run.out;
    EXPECT_GE(std::stod(closing[1]), std::stod(again[1]));
}

// A watch in which datagrams keep coming and none gives data is no silent sensor: the line counts what
// came and says why none was decoded: another sensor's format, or a sender the source filter refuses,
// named as it is refused.
TEST_F(LifecycleTest, AWatchTellsDatagramsThatCameUndecodedApartFromNothing)
{
    std::vector<Vek::tools::Datagram> gsof;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, gsof));
    struct Case
    {
        const char* keyword;
        const char* extra;
        bool sends;
        std::vector<std::string> said;
    } const cases[] = {
        {"SPATIAL_ANPP",
         "",
         true,
         {" came, none decoded (the decoder refused ", " bytes of garbage",
          ": is SPATIAL_ANPP the sensor's keyword?)\n"}},
        {"GSOF",
         "system.address 10.1.2.3\nsystem.source_filter 1\n",
         true,
         {" came, none decoded (the source filter refused them all, sent from 127.0.0.1, not system.address "
          "10.1.2.3)\n",
          "the source filter refuses the datagrams of 127.0.0.1: system.address 10.1.2.3 is the one sender "
          "the "
          "driver takes\n"}},
        {"GSOF", "", false, {"no data for 2.", " s: nothing came: the sensor is silent\n"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.keyword) + " " + row.extra);
        const int port = free_loopback_port();
        const std::string description = hive.folder().Write(
            "undecoded.txt", read_file(Description("undecoded", port, OutputName(0))) + row.extra);
        std::atomic<bool> done{false};
        std::atomic<int> sent{0};
        std::thread sensor(
            [&]
            {
                Vek::Net::UdpSocket socket;
                socket.open();
                for (size_t i = 0; !done; ++i)
                {
                    if (row.sends)
                    {
                        const Vek::tools::Datagram& datagram = gsof[i % gsof.size()];
                        if (socket.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()),
                                           "127.0.0.1", static_cast<uint16_t>(port)))
                            ++sent;
                    }
                    std::this_thread::sleep_for(20ms);
                }
            });
        const ProgramRun run = run_program_streams(
            {VEK_CONTROLLER_PROGRAM, description, "--watch", "2.6", "--", VEK_DRIVER_PROGRAM, row.keyword});
        done = true;
        sensor.join();
        EXPECT_EQ(run.status, 3) << run.err << run.out;
        for (const std::string& text : row.said)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        EXPECT_EQ(run.out.find("the sensor is silent") == std::string::npos, row.sends) << run.out;
        if (!row.sends)
            continue;
        std::smatch came;
        ASSERT_TRUE(
            std::regex_search(run.out, came, std::regex(R"(no data for 2\.\d s: (\d+) datagrams came)")))
            << run.out;
        EXPECT_GT(std::stoi(came[1]), 10);
        EXPECT_LE(std::stoi(came[1]), sent.load());
    }
}

// A live sensor still sending into the port during a replay: the driver takes the controller's datagrams
// alone, and its counts say how many of the others its source filter refused.
TEST_F(LifecycleTest, AReplayTakesOnlyTheControllersDatagrams)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
    const int port = free_loopback_port();
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread sensor(
        [&]
        {
            Vek::Net::UdpSocket socket;
            socket.open();
            for (size_t i = 0; !done; ++i)
            {
                const Vek::tools::Datagram& datagram = datagrams[i % datagrams.size()];
                if (socket.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                   static_cast<uint16_t>(port)))
                    ++sent;
                std::this_thread::sleep_for(20ms);
            }
        });
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description("replay", port, OutputName(0)), "--replay",
                             kCapture, "--rate", "50", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    done = true;
    sensor.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("the driver received " + std::to_string(datagrams.size()) + " datagrams"),
              std::string::npos)
        << run.out;
    std::smatch refused;
    ASSERT_TRUE(std::regex_search(
        run.out, refused,
        std::regex(R"(the driver's source filter refused (\d+) datagrams from other senders)")))
        << run.out;
    EXPECT_GT(std::stoi(refused[1]), 0);
    EXPECT_LE(std::stoi(refused[1]), sent.load());
}

// A port below 1024 for a user without the privilege: the system's reason, said once, no retry, and no
// other program blamed.
TEST_F(LifecycleTest, APortTheUserMayNotBindIsNamedWithTheSystemsReason)
{
    const std::string description = Description("low", 1, OutputName(0));
    Vek::TestSupport::run_unprivileged(
        hive.folder().path(),
        [&]
        {
            const ProgramRun replay = run_program_streams({VEK_CONTROLLER_PROGRAM, description, "--replay",
                                                           kCapture, "--", VEK_DRIVER_PROGRAM, "GSOF"});
            EXPECT_EQ(replay.status, 3) << replay.err;
            EXPECT_NE(replay.err.find("vek_controller: sent nothing: the driver cannot bind UDP port 1 "
                                      "(Permission denied)\n"),
                      std::string::npos)
                << replay.err;
            const ProgramRun watch = run_program_streams(
                {VEK_CONTROLLER_PROGRAM, description, "--watch", "2", "--", VEK_DRIVER_PROGRAM, "GSOF"});
            EXPECT_EQ(watch.status, 3) << watch.err;
            for (const ProgramRun* run : {&replay, &watch})
            {
                const std::string said = run->err + run->out;
                EXPECT_NE(said.find("UDP port 1 cannot be bound (error 13, Permission denied): nothing is "
                                    "received; a port below 1024 needs privileges"),
                          std::string::npos)
                    << said;
                EXPECT_EQ(said.find("another program"), std::string::npos) << said;
                EXPECT_EQ(said.find("trying again"), std::string::npos) << said;
            }
            // Said once, not at each of the watch's seconds.
            const std::string log = read_file(LogOf(OutputName(0)));
            const size_t first = log.find("cannot be bound");
            ASSERT_NE(first, std::string::npos) << log;
            EXPECT_EQ(log.find("cannot be bound", first + 1), std::string::npos) << log;
        });
}

// A watch of no time is refused as the other numbers out of range are.
TEST_F(LifecycleTest, AWatchOfNoTimeIsRefused)
{
    const std::string description = Description("nowatch", free_loopback_port(), OutputName(0));
    for (const char* seconds : {"0", "-1", "-0.5"})
    {
        SCOPED_TRACE(seconds);
        const ProgramRun run = run_program_streams(
            {VEK_CONTROLLER_PROGRAM, description, "--watch", seconds, "--", VEK_DRIVER_PROGRAM, "GSOF"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("vek_controller: --watch needs a number above 0, not \"") + seconds +
                               "\"\nTry 'vek_controller --help'.\n");
        EXPECT_EQ(run.out, "");
    }
}

// A recording of another sensor replayed under the wrong keyword: the reason, and the code of a run that
// decoded nothing.
TEST_F(LifecycleTest, AReplayThatDecodesNothingSaysWhy)
{
    const ProgramRun run = run_program_streams({VEK_REPLAY_PROGRAM, "--stream", "512", "GSOF",
                                                VEK_SOURCE_DIR "/decoders/tests/data/spatial_log.anpp"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(
        run.err.find("vek_replay: nothing was decoded: bytes arrived, but none framed as a GSOF message: "
                     "is GSOF the sensor's keyword? (vek_replay --help lists them)\n"),
        std::string::npos)
        << run.err;
}

// A ready description names the sender filter beside the sender, and starts a packetized driver without an
// error line; a polled sensor's says what it lacks, and so does the controller when it decodes nothing.
TEST_F(LifecycleTest, ReadyDescriptionsSayWhatTheyNeed)
{
    for (const char* keyword : {"SEAPATH_BIN23", "SEAPATH_BIN26", "TILTTRAC"})
    {
        SCOPED_TRACE(keyword);
        const std::string capture = std::string(VEK_DECODER_FIXTURES) + "/" + keyword + "/capture.cap";
        std::string text = run_program_streams({VEK_REPLAY_PROGRAM, "--describe", keyword, capture}).out;
        EXPECT_NE(text.find("system.address 0.0.0.0\nsystem.source_filter 0\n"), std::string::npos) << text;
        const int port = free_loopback_port();
        text =
            std::regex_replace(text, std::regex("system\\.port 5602"), "system.port " + std::to_string(port));
        text = std::regex_replace(text, std::regex("output \\S+"), "output " + OutputName(0));
        const ProgramRun run =
            run_program_streams({VEK_CONTROLLER_PROGRAM, hive.folder().Write("described.txt", text),
                                 "--replay", capture, "--rate", "200", "--", VEK_DRIVER_PROGRAM, keyword});
        EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
        if (std::string(keyword) != "TILTTRAC")
        {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_NE(
            text.find("# TILTTRAC is polled at the addresses its observation lines carry: give each with "
                      "--observation TYPE:TAG"),
            std::string::npos)
            << text;
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.out.find("nothing was decoded: the description has no observation line"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("sensor's keyword"), std::string::npos) << run.out;
    }
    const std::string help = run_program_streams({VEK_CONTROLLER_PROGRAM, "--help"}).out;
    EXPECT_NE(help.find("system.address with system.source_filter 1"), std::string::npos) << help;
    // Every key a description file may hold.
    for (const char* key :
         {"output,", "system.id,", "system.name,", "system.port,", "system.address ", "system.source_filter ",
          "system.group GROUP [INTERFACE]", "system.update_interval,", "system.latency,",
          "observation ID TYPE [TAG1 [TAG2]]"})
        EXPECT_NE(help.find(key), std::string::npos) << key << "\n" << help;
}

// The navigation values in JSON carry the units of their types, as positions and motion do: a heading in
// degrees; a count of satellites has none.
TEST_F(LifecycleTest, JsonNavigationValuesCarryTheirUnits)
{
    const ProgramRun run =
        run_program_streams({VEK_REPLAY_PROGRAM, "--json", "--updated-only", "GSOF", kCapture});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> units;
    const std::regex line(
        R"re([{]"datagram":[0-9]+,"interface":"navigation","index":[0-9]+,"name":"([^"]*)")re"
        R"re(.*?(,"units":[{][^}]*[}])?[}])re"
        "\n");
    for (auto at = std::sregex_iterator(run.out.begin(), run.out.end(), line); at != std::sregex_iterator();
         ++at)
        units[(*at)[1]] = (*at)[2];
    ASSERT_TRUE(units.contains("VESSELHEADING")) << run.out.substr(0, 2000);
    EXPECT_EQ(units["VESSELHEADING"], R"(,"units":{"value":"deg","stdDev":"deg"})");
    ASSERT_TRUE(units.contains("NR_SV"));
    EXPECT_EQ(units["NR_SV"], "");
}
} // namespace Lifecycle
