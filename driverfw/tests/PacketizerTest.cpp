/*
 * Feeds byte chunks to a packetizer and checks which packets its subscribers get, which bytes stay
 * pending and which time a packet carries. Pushed bytes are searched for the sync pattern, the
 * length field then gives the packet's size, and once enough bytes have come the packet goes to
 * the handlers before the search goes on. The fixture's own subscription collects the packets as
 * hex text. The last tests cover the chunk itself, whose split and append decide those times.
 */
#include "driverfw/framing/Packetizer.h"
#include "driverfw/tests/FramingBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using Vek::framing::test::Bytes;
using Vek::framing::test::Hex;
using Vek::IO::CDataChunk;
using Vek::IO::Packetizer;

// The one configuration in use: sync FF 5A, 16-bit little-endian length at offset 4, 9 bytes more.
std::unique_ptr<Packetizer::Packetizer_imp> InUsePacketizer()
{
    // The function gets a pointer to the length field and reads it low byte first: 03 00 is 3, and
    // 3 + 9 gives 12 bytes for the whole packet, sync included.
    return std::make_unique<Packetizer::Packetizer_imp>(
        std::vector<unsigned char>{0xFF, 0x5A}, 4, 1, 9,
        [](const unsigned char* p) { return static_cast<unsigned int>(p[0] | p[1] << 8); }, 2);
}

// By default the time is unset and a duration of 0 means the chunk has no byte duration. The bytes
// come from a local vector, so the chunk has to hold its own copy.
std::shared_ptr<CDataChunk> Chunk(const std::string& bytes, const CVEKTime& time = CVEKTime(),
                                  double duration = 0)
{
    const std::vector<uint8_t> data = Bytes(bytes);
    return std::make_shared<CDataChunk>(data.data(), data.size(), time, duration);
}

struct Received
{
    std::string bytes;
    CVEKTime time;
};

class Packets : public ::testing::Test
{
protected:
    // The subscription belongs to the packetizer it was made on, so a test that builds another one
    // has to subscribe again.
    void SetUp() override
    {
        subscription = packetizer->subscribe(
            [this](std::shared_ptr<CDataChunk> packet) {
                received.push_back({Hex(packet->bytes()), packet->time()});
            });
    }
    // Inside the fixture's tests this hides the free Bytes, which goes the other way and turns hex
    // text into bytes.
    std::vector<std::string> Bytes() const
    {
        std::vector<std::string> bytes;
        for (const Received& r : received)
            bytes.push_back(r.bytes);
        return bytes;
    }

    std::unique_ptr<Packetizer::Packetizer_imp> packetizer = InUsePacketizer();
    std::unique_ptr<Vek::IO::Subscription> subscription;
    std::vector<Received> received;
};

// A packet of 12 bytes: length field 3.
const char kPacket[] = "FF 5A 01 02 03 00 A1 A2 A3 A4 A5 A6";
// The same packet in the lower-case form that Hex produces.
const char kPacketHex[] = "ff 5a 01 02 03 00 a1 a2 a3 a4 a5 a6";

TEST_F(Packets, StreamsGiveTheirPackets)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pushes;
        std::vector<std::string> packets;
        const char* pending;
    };
    const std::string packet = kPacket;
    // Without a sync pattern the last byte is kept, since a two-byte pattern may be cut after its
    // first byte: 01 02 03 04 leaves 04.
    const Case cases[] = {
        // What follows a packet and cannot start one is dropped, but for a possible first sync byte.
        {"leading garbage", {"00 " + packet + " 11 22 33 44 55 FF"}, {kPacketHex}, "ff"},
        {"split in the length field", {"FF 5A 01 02 03", "00 A1 A2 A3 A4 A5 A6"}, {kPacketHex}, ""},
        {"split in the sync", {"00 FF", "5A 01 02 03 00 A1 A2 A3 A4 A5 A6"}, {kPacketHex}, ""},
        {"two in one push", {packet + " " + packet}, {kPacketHex, kPacketHex}, ""},
        {"no sync", {"01 02 03 04"}, {}, "04"},
        {"no sync over several pushes", {"01 02", "03 04", "05"}, {}, "05"},
        {"sync still arriving", {"01 02 FF"}, {}, "ff"},
    };
    for (const Case& c : cases)
    {
        // Bytes left pending by one case, such as the ff of the first, would otherwise stand in
        // front of the next case's bytes.
        packetizer->reset();
        received.clear();
        for (const std::string& push : c.pushes)
            packetizer->push_data(Chunk(push));
        EXPECT_EQ(Bytes(), c.packets) << c.name;
        ASSERT_TRUE(packetizer->pending()) << c.name;
        EXPECT_EQ(Hex(packetizer->pending()->bytes()), c.pending) << c.name;
    }
}

// Here the one-byte field at offset 2 is the whole packet length. The values 0 and 2 are less than
// the 3 bytes up to the end of the field, so both syncs are passed over; 4 gives the packet ff 5a
// 04 0a.
TEST_F(Packets, LengthsBelowTheHeaderAreFalseSyncs)
{
    packetizer = std::make_unique<Packetizer::Packetizer_imp>(
        std::vector<unsigned char>{0xFF, 0x5A}, 2, 0, 0, [](const unsigned char* p) { return p[0]; }, 1);
    subscription = packetizer->subscribe(
        [this](std::shared_ptr<CDataChunk> p) {
            received.push_back({Hex(p->bytes()), {}});
        });
    packetizer->push_data(Chunk("FF 5A 00 FF 5A 02 FF 5A 04 0A"));
    EXPECT_EQ(Bytes(), std::vector<std::string>{"ff 5a 04 0a"});
}

// The limit of 11 refuses the first packet, 3 + 9 = 12 bytes, and the search goes on behind its
// sync. The second has 2 + 9 = 11 bytes, so a packet of exactly the limit passes.
TEST_F(Packets, SmallMaximumRefusesLongerPackets)
{
    packetizer = std::make_unique<Packetizer::Packetizer_imp>(
        std::vector<unsigned char>{0xFF, 0x5A}, 4, 1, 9,
        [](const unsigned char* p) { return static_cast<unsigned int>(p[0] | p[1] << 8); }, 2, 11);
    subscription = packetizer->subscribe(
        [this](std::shared_ptr<CDataChunk> p) {
            received.push_back({Hex(p->bytes()), {}});
        });
    packetizer->push_data(Chunk(std::string(kPacket) + " FF 5A 01 02 02 00 B1 B2 B3 B4 B5"));
    EXPECT_EQ(Bytes(), std::vector<std::string>{"ff 5a 01 02 02 00 b1 b2 b3 b4 b5"});
}

TEST_F(Packets, ExactFillLeavesAnEmptyPendingChunk)
{
    packetizer->push_data(Chunk(kPacket));
    ASSERT_EQ(received.size(), 1u);
    // After a packet that uses up all bytes, pending is an empty chunk, while after a reset it is
    // null.
    ASSERT_TRUE(packetizer->pending());
    EXPECT_EQ(packetizer->pending()->size(), 0u);
    EXPECT_EQ(packetizer->state(), 0);
}

TEST_F(Packets, ResetAfterHalfAPacketStartsAFreshSearch)
{
    packetizer->push_data(Chunk("FF 5A 01 02 03 00 A1"));
    // In state 2 the length is known and the rest of the packet is awaited, here 5 of 12 bytes.
    // State 0 is the search for a sync.
    EXPECT_EQ(packetizer->state(), 2);
    EXPECT_EQ(packetizer->packet_length(), 12u);
    packetizer->reset();
    EXPECT_FALSE(packetizer->pending());
    EXPECT_EQ(packetizer->state(), 0);
    // The reset forgot the first half, so A2 to A6 count as garbage before the whole packet.
    packetizer->push_data(Chunk("A2 A3 A4 A5 A6 " + std::string(kPacket)));
    EXPECT_EQ(Bytes(), std::vector<std::string>{kPacketHex});
}

TEST_F(Packets, PacketTakesTheTimeOfTheDatagramThatCompletedIt)
{
    const CVEKTime t1(2024, 5, 1, 12, 0, 0.0);
    const CVEKTime t2 = t1 + 0.5;
    packetizer->push_data(Chunk("FF 5A 01 02 03", t1));
    // Completes the packet begun at t1 and brings a second one; both carry t2.
    packetizer->push_data(Chunk("00 A1 A2 A3 A4 A5 A6 " + std::string(kPacket), t2));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].time, t2);
    EXPECT_EQ(received[1].time, t2);
}

TEST_F(Packets, SyncSearchDropsTheByteDuration)
{
    // The search hands on the bytes from the sync pattern as a chunk without byte duration, so a packet
    // cut from the front of a push carries the push's time.
    const CVEKTime t(2024, 5, 1, 12, 0, 1.0);
    // Six bytes follow the packet. Had the duration of 1 ms per byte been kept, the split would
    // have set the packet's time to 6 ms before t.
    packetizer->push_data(Chunk(std::string(kPacket) + " 01 02 03 04 05 06", t, 0.001));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].time, t);
}

TEST_F(Packets, HandlersRunInOrderAndUnsubscribe)
{
    std::vector<int> calls;
    auto first = packetizer->subscribe([&](std::shared_ptr<CDataChunk>) { calls.push_back(1); });
    auto second = packetizer->subscribe([&](std::shared_ptr<CDataChunk>) { calls.push_back(2); });
    // Destroying the handle does not end the subscription: handler 1 is still called for both
    // packets. Only unsubscribe ends it, and calling that twice does no harm.
    first.reset();
    packetizer->push_data(Chunk(kPacket));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    second->unsubscribe();
    second->unsubscribe();
    packetizer->push_data(Chunk(kPacket));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST_F(Packets, ThrowingHandlerLeavesThePacketizerReset)
{
    auto thrower =
        packetizer->subscribe([](std::shared_ptr<CDataChunk>) { throw std::runtime_error("bad packet"); });
    // The fixture's handler was subscribed first and gets the packet before the exception. The
    // trailing FF 5A is lost with the reset.
    EXPECT_THROW(packetizer->push_data(Chunk(std::string(kPacket) + " FF 5A")), std::runtime_error);
    EXPECT_FALSE(packetizer->pending());
    EXPECT_EQ(packetizer->state(), 0);
    thrower->unsubscribe();
    packetizer->push_data(Chunk(kPacket));
    EXPECT_EQ(received.size(), 2u);
}

TEST(DataChunk, SplitAndAppend)
{
    const CVEKTime t(2024, 5, 1, 12, 0, 1.0);
    CDataChunk chunk(Vek::framing::test::Bytes("01 02 03 04 05").data(), 5, t, 0.01);
    EXPECT_TRUE(chunk.has_byte_duration());
    // The chunk keeps the first 2 bytes and returns the other 3. Its time is that of its last
    // byte, so it moves back by 3 * 0.01 s, while the rest keeps t but loses the duration.
    const auto rest = chunk.split(2);
    EXPECT_EQ(Hex(chunk.bytes()), "01 02");
    EXPECT_NEAR(chunk.time() - t, -0.03, 1e-9);
    EXPECT_EQ(chunk.byte_duration(), 0.01);
    EXPECT_EQ(Hex(rest->bytes()), "03 04 05");
    EXPECT_EQ(rest->time(), t);
    EXPECT_EQ(rest->byte_duration(), 0.0);
    EXPECT_FALSE(rest->has_byte_duration());

    CDataChunk whole(Vek::framing::test::Bytes("01 02 03 04 05").data(), 5, t, 0.01);
    const auto none = whole.split(5);
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(none->time(), t);
    EXPECT_EQ(whole.size(), 5u);
    EXPECT_EQ(whole.time(), t);

    const CVEKTime t2 = t + 1.0;
    const CVEKTime t3 = t + 2.0;
    // The chunk takes the time of the last one appended and keeps its own byte duration.
    whole.append({Chunk("06", t2), Chunk("07 08", t3)});
    EXPECT_EQ(Hex(whole.bytes()), "01 02 03 04 05 06 07 08");
    EXPECT_EQ(whole.time(), t3);
    EXPECT_EQ(whole.byte_duration(), 0.01);
}

TEST(DataChunk, UnsetTimeStaysUnsetAcrossSplits)
{
    CDataChunk chunk(Vek::framing::test::Bytes("01 02 03").data(), 3, CVEKTime(), 0.5);
    // Taking 2 * 0.5 s off an unset time must not yield one that looks valid.
    chunk.split(1);
    EXPECT_FALSE(chunk.time().IsValid());
}
} // namespace
