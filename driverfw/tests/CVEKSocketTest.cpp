/*
 * Exercises the UDP socket class with real datagrams on the loopback addresses. The usual path is
 * to post a receive with RecvFrom or Receive, call WaitForReceive if the result is pending, and
 * only then read the buffer, byte count and sender. BoundSocket supplies an open socket on a free
 * port, and ErrorLines captures the log so that tests can count the errors written. Sends come
 * before or after the post on purpose, since that decides whether the receive completes at once or
 * through the wait.
 */
#include "driverfw/socket/CVEKSocket.h"

#include "driverfw/tests/DriverTestSupport.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using VekDriverTest::SendTo;

// A socket bound to a port of the system's choice on every local address.
struct BoundSocket
{
    CVEKSocket socket{1};
    int port = 0;
    BoundSocket()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. A failed setup therefore marks the test as failed but lets it run on.
        EXPECT_EQ(socket.Socket(SOCK_DGRAM, 0, IPPROTO_UDP, AF_INET), 1);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        EXPECT_EQ(socket.Bind(0, nullptr), 1);
        port = socket.GetLocalPort();
    }
};

// Collects the error lines the log writes while it lives.
struct ErrorLines
{
    // Members are initialised in the order they are declared: level and output are switched before
    // the capture starts. The setters return the previous settings, which are kept for the
    // destructor.
    int level = VLog::SetLevel(2);
    int flags = VLog::SetFlags(VLog::OutputSignal);
    Vek::TestSupport::LogCapture capture;
    ~ErrorLines()
    {
        // The destructor body runs before the members are destroyed, so the old settings return
        // while the capture still exists.
        VLog::SetFlags(flags);
        VLog::SetLevel(level);
    }
    std::vector<std::string> Lines() const { return capture.Texts(VLog::Error); }
};

TEST(IsMulticastAddress, AcceptsOnlyTheFirstNumbers224To239)
{
    // 223 and 240 are the neighbours just outside the range. The other refused texts have no first
    // number at all: one starts with a dot, one is empty and one is a name.
    const struct
    {
        const char* text;
        bool multicast;
    } rows[] = {{"224.0.0.1", true},  {"239.255.255.250", true}, {"223.1.1.1", false},
                {"240.0.0.1", false}, {".1.2.3", false},         {"", false},
                {"sensorhost", false}};
    for (const auto& row : rows)
        EXPECT_EQ(IsMulticastAddress(row.text), row.multicast) << row.text;
}

TEST(CVEKSocket, BindRefusesTheAddressThatReadsAsNone)
{
    CVEKSocket socket(1);
    ASSERT_EQ(socket.Socket(SOCK_DGRAM, 0, IPPROTO_UDP, AF_INET), 1);
    // As a 32-bit number this address is all ones, the same value that the classic inet_addr call
    // returns for text it cannot read.
    EXPECT_EQ(socket.Bind(0, "255.255.255.255"), 0);
    EXPECT_EQ(socket.GetLocalPort(), 0) << "nothing was bound";
    // A refused bind must leave the socket open and unbound, so a second try with a good address
    // works.
    EXPECT_EQ(socket.Bind(0, "127.0.0.1"), 1);
    EXPECT_NE(socket.GetLocalPort(), 0);
}

// A port beyond 16 bits is refused, not bound as its low 16 bits (70000 as 4464).
TEST(CVEKSocket, BindRefusesAPortBeyondSixteenBits)
{
    // 65536 is the first port too large; its low 16 bits are 0, which would silently ask the
    // system for any free port. -1 covers the lower end.
    for (const int port : {65536, 70000, -1})
    {
        // A fresh socket for each port keeps one result from hiding another, and 0 keeps the
        // expected failures out of the log.
        CVEKSocket socket(0);
        ASSERT_EQ(socket.Socket(SOCK_DGRAM, 0, IPPROTO_UDP, AF_INET), 1);
        EXPECT_EQ(socket.Bind(port, "127.0.0.1"), 0) << port;
        EXPECT_EQ(socket.GetLastError(), EINVAL) << port;
        EXPECT_EQ(socket.GetLocalPort(), 0) << port;
    }
}

TEST(CVEKSocket, AWaitingDatagramCompletesThePostAtOnceAndLaterOnesThroughTheWait)
{
    BoundSocket s;
    char buffer[64] = {};
    CString sender;
    UINT senderPort = 0;
    // Nothing has been sent yet, so the receive stays posted and the buffer must remain valid
    // until a wait completes it.
    EXPECT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, sender, senderPort, 0), CVEKSocket::RecvPending);
    EXPECT_EQ(s.socket.WaitForReceive(10), CVEKSocket::RecvPending) << "a time-out of 0.0 s never fails";

    SendTo(static_cast<uint16_t>(s.port), "first");
    EXPECT_EQ(s.socket.WaitForReceive(1000), CVEKSocket::RecvCompleted);
    // The buffer gets no closing zero from the datagram, so the text is cut to the byte count.
    EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), "first");
    // The wait has no parameter for the sender, so the address is asked of the socket.
    EXPECT_STREQ(s.socket.GetSenderAddress(), "127.0.0.1");

    // Both are sent before the next receive, so one system call may take them together; they must
    // still come out one at a time and in order.
    SendTo(static_cast<uint16_t>(s.port), "second");
    SendTo(static_cast<uint16_t>(s.port), "third");
    for (const char* expected : {"second", "third"})
    {
        int result = s.socket.RecvFrom(buffer, sizeof buffer, sender, senderPort, 0);
        // Either result of the post is accepted, since the test is about content and order and not
        // about which path delivered it.
        if (result == CVEKSocket::RecvPending)
            result = s.socket.WaitForReceive(1000);
        ASSERT_EQ(result, CVEKSocket::RecvCompleted) << expected;
        EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), expected);
        EXPECT_STREQ(sender, "127.0.0.1");
        EXPECT_EQ(senderPort, s.socket.GetSenderPort());
    }
}

// An empty datagram is a datagram: it completes the wait like another, and the socket stays. What waits
// in a socket when it is to be closed is counted: the datagrams one call took and not yet handed out, and
// those still queued.
TEST(CVEKSocket, AnEmptyDatagramCompletesTheWaitAndWhatWaitsIsCountedBeforeAClose)
{
    BoundSocket s;
    char buffer[64] = {};
    EXPECT_EQ(s.socket.Receive(buffer, sizeof buffer, 0), CVEKSocket::RecvPending);
    SendTo(static_cast<uint16_t>(s.port), "");
    EXPECT_EQ(s.socket.WaitForReceive(1000), CVEKSocket::RecvCompleted);
    // A count of 0 with RecvCompleted is a valid datagram; only the result tells it from a receive
    // that is still pending.
    EXPECT_EQ(s.socket.GetBytesReceived(), 0u);
    for (const char* text : {"a", "b", "c", "d"})
        SendTo(static_cast<uint16_t>(s.port), text);
    ASSERT_EQ(s.socket.Receive(buffer, sizeof buffer, 0), CVEKSocket::RecvCompleted);
    EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), "a");
    // Four were sent and "a" was handed out, so three are left, whether already taken from the
    // system or still queued there.
    EXPECT_EQ(s.socket.DiscardWaiting(), 3u);
    // A pending result proves that nothing was left behind in either place.
    EXPECT_EQ(s.socket.Receive(buffer, sizeof buffer, 0), CVEKSocket::RecvPending);
}

// The sender's text is made only when read, so it must follow every change of sender, through
// GetSenderAddress and RecvFrom alike.
TEST(CVEKSocket, TheSenderAddressFollowsTheSenderOfTheLastDatagram)
{
    BoundSocket s;
    EXPECT_STREQ(s.socket.GetSenderAddress(), "") << "no datagram yet";
    char buffer[16] = {};
    // The repeated address checks that a kept text stays right for the same sender; the later ones
    // check that it is replaced when the sender changes.
    for (const char* from : {"127.0.0.2", "127.0.0.2", "127.0.0.1", "127.0.0.3"})
    {
        Vek::Net::UdpSocket sender;
        ASSERT_TRUE(sender.open() && sender.bind(0, from)) << from;
        ASSERT_TRUE(sender.send_to("x", 1, "127.0.0.1", static_cast<uint16_t>(s.port))) << from;
        int result = s.socket.Receive(buffer, sizeof buffer, 0);
        if (result == CVEKSocket::RecvPending)
            result = s.socket.WaitForReceive(1000);
        ASSERT_EQ(result, CVEKSocket::RecvCompleted) << from;
        EXPECT_STREQ(s.socket.GetSenderAddress(), from);
        EXPECT_EQ(s.socket.GetSenderPort(), sender.local_port()) << from;
    }
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open() && sender.bind(0, "127.0.0.4"));
    ASSERT_TRUE(sender.send_to("y", 1, "127.0.0.1", static_cast<uint16_t>(s.port)));
    CString address;
    UINT port = 0;
    // Loopback queues the datagram before send_to returns.
    ASSERT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, address, port, 0), CVEKSocket::RecvCompleted);
    EXPECT_STREQ(address, "127.0.0.4");
    EXPECT_EQ(port, sender.local_port());
}

TEST(CVEKSocket, ADatagramLargerThanTheBufferIsDroppedAndLoggedNeverDelivered)
{
    BoundSocket s;
    // Created after the bound socket, so the capture holds only what the receives write.
    ErrorLines errors;
    char buffer[8] = {};
    CString sender;
    UINT senderPort = 0;
    SendTo(static_cast<uint16_t>(s.port), "0123456789abcdef");
    SendTo(static_cast<uint16_t>(s.port), "fits");
    // One receive is enough for both datagrams: the 16-byte one does not fit into 8 bytes and is
    // skipped, and the same call goes on to the next.
    int result = s.socket.RecvFrom(buffer, sizeof buffer, sender, senderPort, 0);
    if (result == CVEKSocket::RecvPending)
        result = s.socket.WaitForReceive(1000);
    ASSERT_EQ(result, CVEKSocket::RecvCompleted);
    EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), "fits") << "the cut datagram was skipped";
    const std::vector<std::string> lines = errors.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dropped a datagram of 16 bytes"), std::string::npos) << lines[0];
}

// Datagrams that one call took are handed out one receive at a time, each with its sender and the time it
// came; a receive posted shorter than the call's room drops a datagram that it would cut.
TEST(CVEKSocket, DatagramsTakenTogetherAreHandedOutOneByOneAsEachReceiveAsks)
{
    BoundSocket s;
    ErrorLines errors;
    // The length is what the receive is posted with. The second row's 15 bytes meet a receive of 8
    // and are dropped; that same receive then delivers "third", which is why the row has no
    // receive of its own below.
    const struct
    {
        const char* from;
        const char* text;
        int length;
        bool delivered;
    } rows[] = {{"127.0.0.2", "first", 64, true},
                {"127.0.0.3", "second datagram", 8, false},
                {"127.0.0.3", "third", 8, true},
                {"127.0.0.2", "", 8, true},
                {"127.0.0.2", "fifth", 64, true}};
    // The system starts stamping arrivals a moment after the first socket asks; until then it stamps a
    // datagram when it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& row : rows)
    {
        Vek::Net::UdpSocket sender;
        ASSERT_TRUE(sender.open() && sender.bind(0, row.from));
        ASSERT_TRUE(sender.send_to(row.text, static_cast<uint32_t>(std::strlen(row.text)), "127.0.0.1",
                                   static_cast<uint16_t>(s.port)));
        // The gap gives each datagram a distinct arrival time, which the check for at least 4 ms
        // between deliveries relies on.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[64] = {};
    double last = 0.0;
    for (const auto& row : rows)
    {
        if (!row.delivered)
            continue;
        ASSERT_EQ(s.socket.Receive(buffer, row.length, 0), CVEKSocket::RecvCompleted) << row.text;
        EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), row.text);
        EXPECT_STREQ(s.socket.GetSenderAddress(), row.from) << row.text;
        // Present-day seconds in a double have steps of about 0.24 microseconds, fine enough to
        // compare gaps of milliseconds.
        const double arrival = s.socket.GetArrival().tv_sec + s.socket.GetArrival().tv_nsec * 1e-9;
        // The first delivery has no predecessor, so it need only be non-negative. If the datagrams
        // shared one time, the later differences would be 0 and fail.
        EXPECT_GE(arrival - last, last == 0.0 ? 0.0 : 0.004) << row.text << ": its own time, not the batch's";
        last = arrival;
    }
    EXPECT_EQ(s.socket.Receive(buffer, sizeof buffer, 0), CVEKSocket::RecvPending);
    const std::vector<std::string> lines = errors.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dropped a datagram of 15 bytes from 127.0.0.3"), std::string::npos) << lines[0];
}

TEST(CVEKSocket, AFailingCallIsLoggedOnlyWithLogErrorsButAlwaysKept)
{
    for (const int logErrors : {1, 0})
    {
        // Made anew in each round, so the lines of the first round do not count in the second.
        ErrorLines errors;
        CVEKSocket socket(logErrors);
        char buffer[4];
        CString sender;
        UINT port = 0;
        // Socket was never called on this object, so the receive has nothing to read from and
        // fails at once instead of pending.
        EXPECT_EQ(socket.RecvFrom(buffer, sizeof buffer, sender, port, 0), CVEKSocket::RecvFailed)
            << "no socket is open";
        EXPECT_NE(socket.GetLastError(), 0);
        EXPECT_EQ(errors.Lines().size(), logErrors ? 1u : 0u);
    }
}

TEST(CVEKSocket, APendingReceiveFailsOnceOlderThanItsTimeOut)
{
    BoundSocket s;
    // Set before the post, so the age of the receive is measured from the moment it is posted.
    s.socket.SetReceiveTimeout(0.02);
    char buffer[4];
    CString sender;
    UINT port = 0;
    ASSERT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, sender, port, 0), CVEKSocket::RecvPending);
    int result = CVEKSocket::RecvPending;
    // Each wait lasts at most 10 ms, so the 20 ms limit should be passed after a few rounds. The
    // bound of 100 ends the test after about a second if the receive never fails.
    for (int i = 0; i < 100 && result == CVEKSocket::RecvPending; ++i)
        result = s.socket.WaitForReceive(10);
    EXPECT_EQ(result, CVEKSocket::RecvFailed);
}

// The loop waits for its socket and its command descriptor in one wait without a time-out: the descriptor
// must end the wait, be left readable for its owner, and a datagram must still complete it.
TEST(CVEKSocket, AReadableWakeDescriptorEndsAnEndlessWaitAndIsLeftReadable)
{
    BoundSocket s;
    // Non-blocking, so that if the wait had used up the signal, the read below would fail instead
    // of hanging the test.
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    char buffer[16] = {};
    CString sender;
    UINT port = 0;
    ASSERT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, sender, port, 0), CVEKSocket::RecvPending);
    const uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), 8);
    // With no time limit and no datagram sent, only the descriptor can end this wait.
    EXPECT_EQ(s.socket.WaitForReceive(INFINITE, wake), CVEKSocket::RecvPending);
    // The receive stays posted into the same buffer, so the next wait continues it without a new
    // RecvFrom.
    EXPECT_TRUE(s.socket.IsReceivePending());
    uint64_t count = 0;
    // This read also resets the counter to 0. Without it the descriptor would still be readable
    // during the next wait, which is meant to end through the datagram.
    EXPECT_EQ(::read(wake, &count, sizeof count), 8) << "still readable";

    SendTo(static_cast<uint16_t>(s.port), "datagram");
    EXPECT_EQ(s.socket.WaitForReceive(INFINITE, wake), CVEKSocket::RecvCompleted);
    EXPECT_EQ(std::string(buffer, s.socket.GetBytesReceived()), "datagram");
    ::close(wake);
}

TEST(CVEKSocket, TheTimeLeftRunsToTheReceiveTimeOutAndIsEndlessWithoutOne)
{
    BoundSocket s;
    EXPECT_EQ(s.socket.GetReceiveTimeLeftMs(), INFINITE);
    s.socket.SetReceiveTimeout(30.0);
    char buffer[4];
    CString sender;
    UINT port = 0;
    ASSERT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, sender, port, 0), CVEKSocket::RecvPending);
    const DWORD left = s.socket.GetReceiveTimeLeftMs();
    // The range is wide below, so a slow machine may lose almost 10 seconds before this line;
    // above it allows one millisecond for rounding up.
    EXPECT_GT(left, 20000u);
    EXPECT_LE(left, 30001u);
    // The receive is now at least 5 ms old, which is more than the 1 ms limit set next, and 0 is
    // expected to be left.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.socket.SetReceiveTimeout(0.001);
    EXPECT_EQ(s.socket.GetReceiveTimeLeftMs(), 0u) << "past: no wait at all";
}

// A receive posted without a time-out reads no clock; a time-out set while it waits runs from then.
TEST(CVEKSocket, ATimeOutSetWhileAReceiveWaitsRunsFromThen)
{
    BoundSocket s;
    char buffer[4];
    CString sender;
    UINT port = 0;
    // Posted while the time-out is still 0.0, so there is no limit running that the later setting
    // could continue.
    ASSERT_EQ(s.socket.RecvFrom(buffer, sizeof buffer, sender, port, 0), CVEKSocket::RecvPending);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s.socket.SetReceiveTimeout(30.0);
    const DWORD left = s.socket.GetReceiveTimeLeftMs();
    // A limit treated as already used up would fail the lower bound; one longer than the 30
    // seconds set would fail the upper.
    EXPECT_GT(left, 20000u);
    EXPECT_LE(left, 30001u);
}

TEST(CVEKSocket, JoinsAndLeavesAMulticastGroupOnLoopback)
{
    BoundSocket s;
    EXPECT_TRUE(s.socket.AddMulticastGroupMembership("239.255.42.1", "127.0.0.1"));
    EXPECT_TRUE(s.socket.DropMulticastGroupMembership("239.255.42.1", "127.0.0.1"));
    // 10 lies outside 224..239, so the join must report false.
    EXPECT_FALSE(s.socket.AddMulticastGroupMembership("10.0.0.1", "127.0.0.1")) << "not a group";
}
} // namespace
