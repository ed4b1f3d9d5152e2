// The controller beside a live acquisition and on a live sensor: a replay sends nothing to a port another
// program holds, a watch prints the values of a sensor's datagrams as they come, a cut capture is replayed
// up to its cut, and the exit code tells a run that decoded nothing and a failing driver apart from the
// controller's own refusals.
#include "platform/net/UdpSocket.h"
#include "tools/controller/CaptureFile.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"
#include "testsupport/Unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ControllerLive
{
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kCapture = std::string(VEK_TEST_DATA_DIR) + "/gsof_vessel.cap";

std::string TextOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int UnusedUdpPort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

// Runs with its registry and logs in a fresh folder, and an output buffer of its own.
class ControllerLiveTest : public ::testing::Test
{
protected:
    // A GNSS system on the port: a position, a heading, a navigation value and the receiver's time, and
    // the extra lines given.
    std::string Description(int port, const std::string& extra = {}) const
    {
        return hive.folder().Write("live.txt", "output " + output + "\nsystem.id 1\nsystem.name GNSS\n" +
                                                   "system.port " + std::to_string(port) +
                                                   "\nobservation 101 30 VESSEL\nobservation 102 11 VESSEL\n"
                                                   "observation 104 61 NR_SV\nobservation 108 110\n" +
                                                   extra);
    }

    std::string LogFile() const
    {
        return (hive.folder().path() / "VEK" / "Logs" / ("vek_sensor_driver." + output + ".log")).string();
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    Vek::TestSupport::ScopedEnvironment noDebugCopy{"VEK_DEBUG_OUTPUT", std::nullopt};
    std::string output = "L" + std::to_string(::getpid() % 100000);
};

// The program holding the port stands for a live acquisition: the replay sends it nothing, ends at once
// with the reason and the code of a run that decoded nothing, and warns of no tag, since no message came
// to judge one by (a misspelt tag among them). A holder on one local address holds the port as firmly as
// one on every address, and so does one that allows the reuse of its address, as many acquisition programs
// do: a driver bound beside it on every address would lose to it the datagrams sent to its address.
TEST_F(ControllerLiveTest, AReplaySendsNothingToAPortAnotherProgramHolds)
{
    for (const char* address : {"", "127.0.0.1", "127.0.0.2"})
        for (const bool reuse : {false, true})
        {
            SCOPED_TRACE(std::string("holder on ") + (*address ? address : "every address") +
                         (reuse ? ", allowing reuse" : ", allowing no reuse"));
            Vek::Net::UdpSocket holder;
            ASSERT_TRUE(holder.open());
            const int allow = 1;
            if (reuse)
            {
                ASSERT_TRUE(holder.set_option(SOL_SOCKET, SO_REUSEADDR, &allow, sizeof allow));
            }
            const int port = UnusedUdpPort();
            ASSERT_TRUE(holder.bind(static_cast<uint16_t>(port), address));
            const ProgramRun run = run_program_streams(
                {VEK_CONTROLLER_PROGRAM, Description(port, "observation 105 30 VESSL\n"), "--replay",
                 kCapture, "--rate", "1000", "--", VEK_DRIVER_PROGRAM, "GSOF"});
            EXPECT_EQ(run.status, 3) << run.err;
            EXPECT_NE(run.err.find("vek_controller: sent nothing: the driver cannot bind UDP port " +
                                   std::to_string(port) + " (Address already in use)"),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(holder.wait_readable(0)) << "the holder received the replay";
            EXPECT_EQ(run.out.find("replayed "), std::string::npos) << run.out;
            EXPECT_NE(
                run.out.find("nothing was decoded: nothing reached the driver: it could not bind UDP port " +
                             std::to_string(port)),
                std::string::npos)
                << run.out;
            EXPECT_EQ(run.err.find("has the tag"), std::string::npos) << run.err;
        }
}

// While the driver holds its port, no other program binds it, on any local address, allowing reuse or
// not: a socket that did would take the datagrams sent to its address. Every datagram the replay sends,
// while they try, reaches the driver.
TEST_F(ControllerLiveTest, NoOtherSocketBindsThePortWhileTheDriverHoldsIt)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
    const int port = UnusedUdpPort();
    std::vector<std::string> bound;
    std::vector<std::unique_ptr<Vek::Net::UdpSocket>> intruders;
    std::thread intruding(
        [&]
        {
            const std::string told = "UDP port " + std::to_string(port) + " is bound";
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (TextOf(LogFile()).find(told) == std::string::npos &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const char* address : {"", "127.0.0.1", "127.0.0.2"})
                for (const bool reuse : {false, true})
                {
                    auto socket = std::make_unique<Vek::Net::UdpSocket>();
                    const int allow = 1;
                    if (!socket->open() ||
                        (reuse && !socket->set_option(SOL_SOCKET, SO_REUSEADDR, &allow, sizeof allow)))
                        continue;
                    if (socket->bind(static_cast<uint16_t>(port), address))
                        bound.push_back(std::string(*address ? address : "every address") +
                                        (reuse ? " allowing reuse" : " allowing no reuse"));
                    intruders.push_back(std::move(socket));
                }
        });
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--replay",
                                                kCapture, "--rate", "50", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    intruding.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(bound.empty()) << "bound beside the driver on " << ::testing::PrintToString(bound);
    for (const auto& intruder : intruders)
        EXPECT_FALSE(intruder->wait_readable(0)) << "a socket beside the driver received the replay";
    EXPECT_NE(run.out.find("the driver received " + std::to_string(datagrams.size()) + " datagrams"),
              std::string::npos)
        << run.out;
}

// The driver asks for a receive buffer that holds a burst of the sensor's largest datagrams. A process
// that may not pass the system's ceiling (net.core.rmem_max) is granted less; the driver says so on
// standard error, once, where what it was granted holds less than the datagrams of a second, and says
// nothing of it at every start of a slower sensor or of one with the room it asked for.
TEST_F(ControllerLiveTest, AReceiveBufferThatHoldsLessThanASecondOfDatagramsIsSaidOnce)
{
    const int port = UnusedUdpPort();
    const std::string description = Description(port);
    const std::string granted = "the system granted a receive buffer of ";
    long ceiling = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> ceiling;
    // Datagrams of 1400 bytes, a burst of them every 20 ms: with the system's own bookkeeping, a ceiling of
    // 4 MiB holds about 3,800 of them, the 16 MiB a privileged driver is granted about 15,000. A sender
    // on a loaded machine sends fewer than it means to, never more.
    const auto watch = [&](int burst)
    {
        std::atomic<bool> ended{false};
        std::thread sensor(
            [&]
            {
                Vek::Net::UdpSocket sender;
                sender.open();
                const std::vector<uint8_t> datagram(1400, 0x5A);
                while (!ended)
                {
                    for (int k = 0; k < burst; ++k)
                        sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                       static_cast<uint16_t>(port));
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        const ProgramRun run = run_program_streams(
            {VEK_CONTROLLER_PROGRAM, description, "--watch", "2.5", "--", VEK_DRIVER_PROGRAM, "GSOF"});
        ended = true;
        sensor.join();
        return run;
    };
    if (::geteuid() == 0)
    {
        // Up to 7,500 a second.
        const ProgramRun run = watch(150);
        EXPECT_EQ(run.err.find(granted), std::string::npos) << run.err;
    }
    Vek::TestSupport::run_unprivileged(
        hive.folder().path(),
        [&]
        {
            const ProgramRun slow = watch(1);
            EXPECT_EQ(slow.err.find(granted), std::string::npos) << slow.err;
            // The driver asks for 8 MiB at least.
            if (ceiling >= (8 << 20))
                return;
            // Up to 20,000 a second.
            const ProgramRun fast = watch(400);
            const size_t said = fast.err.find(granted + std::to_string(ceiling) + " bytes of the ");
            ASSERT_NE(said, std::string::npos) << fast.err;
            EXPECT_EQ(fast.err.find(granted, said + 1), std::string::npos) << fast.err;
            EXPECT_NE(fast.err.find(" datagrams that come in a second: a longer pause of the driver drops "
                                    "datagrams (raise net.core.rmem_max to grant more)\n",
                                    said),
                      std::string::npos)
                << fast.err;
        });
}

// A live sensor under --watch, its port free or busy at first and then freed, after which it sends its
// reports. The watch prints the replay's table and the values under their tags as they come, never the
// bare block lines of the whole buffer at each update, and the port bound reaches standard error: where a
// bind error went, and on a free port, so that a watch tells that the driver receives.
TEST_F(ControllerLiveTest, AWatchPrintsTheRowsAndNamedValuesOfALiveSensor)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(kCapture, datagrams));
    for (const bool busyFirst : {false, true})
    {
        SCOPED_TRACE(busyFirst ? "port busy at first" : "port free");
        const int port = UnusedUdpPort();
        auto holder = std::make_unique<Vek::Net::UdpSocket>();
        if (busyFirst)
        {
            ASSERT_TRUE(holder->open());
            ASSERT_TRUE(holder->bind(static_cast<uint16_t>(port)));
        }
        std::atomic<bool> watched{false};
        std::thread sensor(
            [&]
            {
                const std::string busy = "UDP port " + std::to_string(port) + " cannot be bound";
                while (busyFirst && !watched && TextOf(LogFile()).find(busy) == std::string::npos)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                holder.reset();
                Vek::Net::UdpSocket sender;
                sender.open();
                for (size_t k = 0; !watched; ++k)
                {
                    const Vek::tools::Datagram& datagram = datagrams[k % datagrams.size()];
                    sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                   static_cast<uint16_t>(port));
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        const ProgramRun run = run_program_streams(
            {VEK_CONTROLLER_PROGRAM, Description(port), "--watch", "6", "--", VEK_DRIVER_PROGRAM, "GSOF"});
        watched = true;
        sensor.join();
        EXPECT_EQ(run.status, 0) << run.err << run.out;
        EXPECT_NE(
            run.err.find("vek_sensor_driver: UDP port " + std::to_string(port) + " is bound: receiving\n"),
            std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("\n(UTC, host)             (UTC, receiver) "), std::string::npos) << run.out;
        // A row with the receiver's time of one of the capture's reports and a position.
        EXPECT_TRUE(std::regex_search(
            run.out,
            std::regex(R"(\n\d{4}-\d\d-\d\d [0-9:.]{12} 202[34]-\d\d-\d\d [0-9:.]{12} +-?\d+\.\d{7} )")))
            << run.out;
        EXPECT_NE(run.out.find(" NR_SV="), std::string::npos) << run.out;
        // The whole buffer's block lines come once, at the end, not at each update.
        const std::regex blockLine("\nblock 0 ");
        EXPECT_EQ(std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), blockLine),
                                std::sregex_iterator()),
                  1)
            << run.out;
    }
}

// A capture ended by a full disk or a kill: the controller replays it up to the cut and names the cut, as
// vek_replay does, and the run does not end as a whole one.
TEST_F(ControllerLiveTest, ACutCaptureIsReplayedUpToItsCut)
{
    const std::string cutBytes = TextOf(kCapture).substr(0, 3000);
    std::vector<Vek::tools::Datagram> whole;
    const size_t cut = Vek::tools::ParseCapture({cutBytes.begin(), cutBytes.end()}, whole);
    ASSERT_LT(cut, cutBytes.size());
    ASSERT_FALSE(whole.empty());
    const std::string path = hive.folder().Write("cut.cap", cutBytes);
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(UnusedUdpPort()), "--replay", path, "--rate",
                             "1000", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("vek_controller: " + path + " is cut at byte " + std::to_string(cut) +
                           " of 3000: the datagram there is incomplete; replayed up to it\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("--stream"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("replayed " + std::to_string(whole.size()) + " datagrams: "), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("nothing was decoded"), std::string::npos) << run.out;
}

// The exit codes a script reads: the controller's own refusal is 2; a driver that refused its command line
// or failed otherwise is the controller's 1, its own code told in words; a run that decoded nothing is 3.
TEST_F(ControllerLiveTest, TheExitCodeTellsTheControllersRefusalsFromTheDriversAndAnEmptyRun)
{
    const std::string garbage =
        hive.folder().Write("garbage.cap", std::string("\x08\x00\x00\x00", 4) + std::string(8, '\xA5') +
                                               std::string("\x08\x00\x00\x00", 4) + std::string(8, '\x5A'));
    const struct
    {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        const char* said; // on standard error, or null
    } rows[] = {
        {"the controller's unknown option",
         {"--bogus", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         2,
         "vek_controller: unknown option --bogus"},
        {"the driver's unknown keyword",
         {"--", VEK_DRIVER_PROGRAM, "BOGUS"},
         1,
         "the driver ended on its own with exit code 2"},
        {"a driver that ends with a failure", {"--", "/bin/sh", "-c", "exit 2"}, 1, "exit code 2"},
        {"a capture of garbage",
         {"--replay", garbage, "--rate", "1000", "--", VEK_DRIVER_PROGRAM, "GSOF"},
         3,
         nullptr},
        {"a silent sensor watched", {"--watch", "0.2", "--", VEK_DRIVER_PROGRAM, "GSOF"}, 3, nullptr},
        {"no replay, no watch", {"--", VEK_DRIVER_PROGRAM, "GSOF"}, 0, nullptr},
    };
    const std::string description = Description(UnusedUdpPort());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        std::vector<std::string> arguments = {VEK_CONTROLLER_PROGRAM, description};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProgramRun run = run_program_streams(arguments);
        EXPECT_EQ(run.status, row.status) << run.err << run.out;
        if (row.said)
        {
            EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
        }
        if (row.status == 3)
        {
            EXPECT_NE(run.out.find("\nnothing was decoded: "), std::string::npos) << run.out;
        }
    }
}
} // namespace ControllerLive
