#include "platform/net/UdpSocket.h"

#include "platform/net/DatagramBatch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace
{
std::string NtopText(uint32_t networkOrder)
{
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

TEST(UdpSocketAddressText, WritesWhatInetNtopWrites)
{
    // Every octet value in every place, beside the others at their widest and narrowest.
    for (uint32_t octet = 0; octet < 256; ++octet)
        for (int shift = 0; shift < 32; shift += 8)
            for (const uint32_t others : {0x00000000u, 0xFFFFFFFFu, 0x0A6409C8u})
            {
                const uint32_t host = (others & ~(0xFFu << shift)) | (octet << shift);
                ASSERT_EQ(Vek::Net::ipv4_text(htonl(host)), NtopText(htonl(host))) << host;
            }
}
double Seconds(const timespec& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_nsec * 1e-9;
}

// One call takes what waits, up to the batch's room, in the order sent, each datagram with its sender
// and the time it came; one longer than the room is marked cut with its real length.
TEST(UdpSocketBatch, TakesWhatWaitsInOneCallWithEachDatagramsSenderAndTime)
{
    Vek::Net::UdpSocket receiver;
    ASSERT_TRUE(receiver.open() && receiver.bind(0, "127.0.0.1"));
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open() && sender.bind(0, "127.0.0.2"));
    Vek::Net::DatagramBatch batch;
    batch.reserve(4, 8);
    EXPECT_EQ(receiver.receive(batch), Vek::Net::ReceiveStatus::WouldBlock);
    EXPECT_EQ(batch.size(), 0u);
    // The system starts stamping arrivals a moment after the first socket asks; until then it stamps a
    // datagram when it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    timespec before{};
    ::clock_gettime(CLOCK_REALTIME, &before);
    const std::string texts[] = {"one", "", "0123456789", "four", "five"};
    for (const std::string& text : texts)
        ASSERT_TRUE(sender.send_to(text.data(), static_cast<uint32_t>(text.size()), "127.0.0.1",
                                   receiver.local_port()));
    timespec after{};
    ::clock_gettime(CLOCK_REALTIME, &after);

    ASSERT_EQ(receiver.receive(batch), Vek::Net::ReceiveStatus::Received);
    ASSERT_EQ(batch.size(), 4u) << "the batch's room";
    double last = Seconds(before);
    for (size_t i = 0; i < batch.size(); ++i)
    {
        const Vek::Net::Datagram& datagram = batch.datagram(i);
        EXPECT_EQ(datagram.size, texts[i].size()) << i;
        EXPECT_EQ(datagram.status,
                  i == 2 ? Vek::Net::ReceiveStatus::Truncated : Vek::Net::ReceiveStatus::Received)
            << i;
        if (i != 2)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(batch.bytes(i)), datagram.size), texts[i])
                << i;
        }
        EXPECT_EQ(datagram.sender_address(), "127.0.0.2") << i;
        EXPECT_EQ(datagram.sender_port, sender.local_port()) << i;
        EXPECT_GE(Seconds(batch.arrival(i)), last) << i;
        EXPECT_LE(Seconds(batch.arrival(i)), Seconds(after)) << i;
        last = Seconds(batch.arrival(i));
    }
    ASSERT_EQ(receiver.receive(batch), Vek::Net::ReceiveStatus::Received);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(batch.bytes(0)), batch.datagram(0).size), "five");
    EXPECT_EQ(receiver.receive(batch), Vek::Net::ReceiveStatus::WouldBlock);
}
} // namespace
