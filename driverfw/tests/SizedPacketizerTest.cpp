#include "driverfw/framing/SizedPacketizer.h"
#include "driverfw/tests/FramingBytes.h"

#include <gtest/gtest.h>

namespace
{
using Vek::framing::test::Bytes;
using Vek::framing::test::Hex;

std::vector<std::string> Push(SizedPacketizer<unsigned short>& packetizer,
                              const std::vector<std::string>& pushes)
{
    std::vector<std::string> packets;
    auto subscription = packetizer.subscribe([&packets](std::shared_ptr<Vek::IO::CDataChunk> packet)
                                             { packets.push_back(Hex(packet->bytes())); });
    for (const std::string& push : pushes)
    {
        const std::vector<uint8_t> data = Bytes(push);
        packetizer.push_data(std::make_shared<Vek::IO::CDataChunk>(data.data(), data.size(), CVEKTime()));
    }
    subscription->unsubscribe();
    return packets;
}

TEST(SizedPacketizer, LengthFieldInEitherByteOrder)
{
    struct Case
    {
        const char* name;
        bool littleEndian;
        std::vector<std::string> pushes;
        std::vector<std::string> packets;
    };
    // Length 1 little-endian, so 10 bytes with the addend 9; read big-endian the same field says 256.
    const std::string little = "FF 5A 00 00 01 00 A1 A2 A3 A4";
    const std::string big = "FF 5A 00 00 00 01 A1 A2 A3 A4";
    const Case cases[] = {
        {"two in one datagram", true, {little + " " + little}, {Hex(Bytes(little)), Hex(Bytes(little))}},
        {"half, then the rest", true, {"FF 5A 00 00 01", "00 A1 A2 A3 A4"}, {Hex(Bytes(little))}},
        {"big-endian", false, {big}, {Hex(Bytes(big))}},
        {"little-endian field read big-endian waits for 265 bytes", false, {little}, {}},
    };
    for (const Case& c : cases)
    {
        SizedPacketizer<unsigned short> packetizer({0xFF, 0x5A}, 4, c.littleEndian, 9);
        EXPECT_EQ(Push(packetizer, c.pushes), c.packets) << c.name;
    }
}

TEST(SizedPacketizer, ResetDropsHalfAPacket)
{
    SizedPacketizer<unsigned short> packetizer({0xFF, 0x5A}, 4, true, 9);
    Push(packetizer, {"FF 5A 00 00 01"});
    packetizer.reset();
    EXPECT_TRUE(Push(packetizer, {"00 A1 A2 A3 A4"}).empty());
}
} // namespace
