// Datagrams the system drops because the driver's socket queue is full are counted and said: a burst sent
// while the driver is stopped overflows its queue; the counts the driver leaves, the controller's closing
// lines and the driver's log give the system's drops, and every datagram sent is either received or among
// them.
#include "platform/net/UdpSocket.h"
#include "testsupport/Environment.h"
#include "testsupport/LoopbackPort.h"
#include "testsupport/TempHive.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/DriverCountsLines.h"
#include "tools/controller/SettingsDescription.h"
#include "tools/tests/LoopbackDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace QueueDrops
{
// A field of the UDP socket bound to port on every address, from the system's socket table: its drop
// count (the last field) or the bytes waiting in its receive queue.
enum class Field
{
    Drops,
    Queued,
};
uint64_t AtPort(int port, Field field)
{
    char local[32];
    std::snprintf(local, sizeof local, "00000000:%04X", port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues, word;
        fields >> slot >> address >> remote >> state >> queues;
        if (address != local)
            continue;
        if (field == Field::Queued)
            return std::stoull(queues.substr(queues.find(':') + 1), nullptr, 16);
        while (fields >> word)
        {
        }
        return std::stoull(word);
    }
    return 0;
}

TEST(QueueDrops, ABurstThatOverflowsTheQueueIsCountedInTheCountsTheClosingLinesAndTheLog)
{
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    const std::string capture = std::string(VEK_TEST_DATA_DIR) + "/gsof_vessel.cap";
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(capture, datagrams));
    const int port = Vek::TestSupport::free_loopback_port();
    const std::string output = "Q" + std::to_string(::getpid() % 100000);
    const std::string description =
        Vek::tools::test::WithOutputAndPort(Vek::tools::test::DescribeCapture("GSOF", capture), output, port);
    Vek::tools::Controller controller(VEK_DRIVER_PROGRAM, {"GSOF"},
                                      static_cast<int>(::getpid() % 100000) * 100 + 40);
    ASSERT_TRUE(controller.started());
    ASSERT_TRUE(controller.write_settings(Vek::tools::ParseSettingsDescription(description)));
    for (const int code : {CMD_INIT, CMD_SETTINGS})
        ASSERT_TRUE(controller.send(code, 30000)) << code;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(controller.driver_counts() && controller.driver_counts()->bound) &&
           std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Stopped, the driver takes nothing: the queue fills whatever its size, and the system counts what
    // it could not hold. Bounded, as a system that dropped nothing would let the burst run on. Two bursts,
    // the first taken whole before the second: the datagrams of the second that the queue held carry the
    // drops of the first, so the driver tells drops while it runs and again at its end.
    const pid_t driver = controller.channel().GetProcessId();
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    uint64_t sent = 0;
    constexpr uint64_t kDropsWanted = 500;
    for (const uint64_t dropsWanted : {kDropsWanted, 2 * kDropsWanted})
    {
        ASSERT_EQ(::kill(driver, SIGSTOP), 0);
        while (sent < 4000000 && (sent % 1024 != 0 || AtPort(port, Field::Drops) < dropsWanted))
        {
            const Vek::tools::Datagram& datagram = datagrams[sent % datagrams.size()];
            ASSERT_TRUE(sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                       static_cast<uint16_t>(port)));
            ++sent;
        }
        ASSERT_EQ(::kill(driver, SIGCONT), 0);
        const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (AtPort(port, Field::Queued) != 0 && std::chrono::steady_clock::now() < drained)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(controller.send(CMD_EXIT, 60000));
    int code = -1;
    ASSERT_TRUE(controller.wait_exit(30000, code));
    EXPECT_EQ(code, 0);

    const auto counts = controller.driver_counts();
    ASSERT_TRUE(counts);
    ASSERT_TRUE(counts->queueDrops);
    EXPECT_GE(*counts->queueDrops, kDropsWanted);
    EXPECT_EQ(counts->datagrams + counts->overLong + *counts->queueDrops, sent)
        << counts->datagrams << " received, " << counts->overLong << " too long, " << *counts->queueDrops
        << " dropped by the system";
    const std::string lines = Vek::tools::DriverCountsLines(*counts, 0, true);
    EXPECT_NE(lines.find("the system dropped " + std::to_string(*counts->queueDrops) +
                         " datagrams before the driver took them: its socket's receive queue was full"),
              std::string::npos)
        << lines;
    std::ifstream log(hive.folder().path() / "VEK" / "Logs" / ("vek_sensor_driver." + output + ".log"));
    const std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(logText.find("UDP port " + std::to_string(port) + ": the system dropped "), std::string::npos)
        << logText;
    EXPECT_NE(logText.find("(" + std::to_string(*counts->queueDrops) + " since the driver started)"),
              std::string::npos)
        << logText;
    // Each line's drops are its total less the total of the line before.
    const std::regex line(
        R"(the system dropped (\d+) datagrams its receive queue had no room for \((\d+) since)");
    uint64_t before = 0;
    int told = 0;
    for (auto it = std::sregex_iterator(logText.begin(), logText.end(), line); it != std::sregex_iterator();
         ++it)
    {
        const uint64_t dropped = std::stoull((*it)[1]);
        const uint64_t total = std::stoull((*it)[2]);
        EXPECT_EQ(dropped, total - before) << it->str();
        before = total;
        ++told;
    }
    EXPECT_GE(told, 2) << logText;
    EXPECT_EQ(before, *counts->queueDrops);
}
} // namespace QueueDrops
