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
#include <sstream>
#include <string>
#include <unistd.h>

namespace QueueDrops
{
// The system's drop count of the UDP socket bound to port on every address, from its socket table.
uint64_t DropsAtPort(int port)
{
    char local[32];
    std::snprintf(local, sizeof local, "00000000:%04X", port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, address, word;
        fields >> slot >> address;
        if (address != local)
            continue;
        // The drops are the last field.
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
    // it could not hold. Bounded, as a system that dropped nothing would let the burst run on.
    const pid_t driver = controller.channel().GetProcessId();
    ASSERT_EQ(::kill(driver, SIGSTOP), 0);
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    uint64_t sent = 0;
    constexpr uint64_t kDropsWanted = 500;
    while (sent < 2000000 && (sent % 1024 != 0 || DropsAtPort(port) < kDropsWanted))
    {
        const Vek::tools::Datagram& datagram = datagrams[sent % datagrams.size()];
        ASSERT_TRUE(sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                   static_cast<uint16_t>(port)));
        ++sent;
    }
    ASSERT_EQ(::kill(driver, SIGCONT), 0);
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
}
} // namespace QueueDrops
