#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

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
} // namespace
