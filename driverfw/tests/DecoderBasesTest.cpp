/*
 * Exercises the byte-level layers below the message decoders: synchronising to a pattern, sized
 * framing with its rejection counts, the buffer with its arrival times, and the readers for
 * integers and floating point values. Small decoder subclasses open the base classes to the tests,
 * taking input as hex text and giving the held bytes back the same way. Most checks compare what
 * is left in the buffer after a call, since later calls continue from there. Two buffer tests
 * bound the work done by counters instead of by elapsed time, so a slow machine does not fail
 * them.
 */
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/DecoderBuffer.h"
#include "driverfw/tests/FramingBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace
{
using Vek::framing::test::Bytes;
using Vek::framing::test::Hex;

// Makes the abstract base usable by stubbing the device methods, so the tests drive the framing
// calls directly. Decode takes nothing here; subclasses override it when they need messages.
class PatternDecoder : public CPatternDecoder
{
public:
    explicit PatternDecoder(const std::string& pattern)
    {
        const std::vector<uint8_t> bytes = Bytes(pattern);
        SetPattern(bytes.data(), static_cast<int>(bytes.size()));
        Reset();
    }
    void Append(const std::string& bytes)
    {
        const std::vector<uint8_t> data = Bytes(bytes);
        AppendData(data.data(), static_cast<int>(data.size()));
    }
    std::string Held() const { return Hex(m_buffer.Span()); }

    void Dump() override {}
    bool Decode(SYSTEMTIME*, bool) override { return false; }
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 0; }
    int GetBytesToRead() override { return 0; }
};

CByteArray Sequence(const std::string& text)
{
    CByteArray sequence;
    for (const uint8_t b : Bytes(text))
        sequence.Add(b);
    return sequence;
}

// When the pattern is absent, the bytes kept are one fewer than the pattern has, as a longer tail
// would already hold a full match. "AA BB CC" in "01 02 03 04 AA BB" therefore leaves two bytes.
// An empty pattern matches at once and drops nothing.
TEST(PatternDecoder, SyncToPatternDropsOnlyWhatCannotStartThePattern)
{
    struct Case
    {
        const char* pattern;
        const char* buffer;
        bool synchronised;
        const char* left;
    };
    const Case cases[] = {
        {"AA BB", "01 02 AA BB 03 04", true, "aa bb 03 04"},
        {"AA BB", "AA BB", true, "aa bb"},
        // The last byte may be the first of a pattern still arriving.
        {"AA BB", "01 02 03", false, "03"},
        {"AA BB", "01 AA", false, "aa"},
        {"AA BB", "03", false, "03"},
        {"AA BB CC", "01 02 03 04 AA BB", false, "aa bb"},
        {"", "01 02", true, "01 02"},
    };
    for (const Case& c : cases)
    {
        PatternDecoder decoder(c.pattern);
        decoder.Append(c.buffer);
        EXPECT_EQ(decoder.SyncToPattern(), c.synchronised) << c.pattern << " in " << c.buffer;
        EXPECT_EQ(decoder.Held(), c.left) << c.pattern << " in " << c.buffer;
    }
}

// The AA kept by the failed first search is what allows the BB of the next append to complete the
// pattern.
TEST(PatternDecoder, PatternCompletedByTheNextAppendSynchronises)
{
    PatternDecoder decoder("AA BB");
    decoder.Append("01 AA");
    EXPECT_FALSE(decoder.SyncToPattern());
    decoder.Append("BB");
    EXPECT_TRUE(decoder.SyncToPattern());
    EXPECT_EQ(decoder.Held(), "aa bb");
}

// Each round adds 4096 bytes and the search drops all but the last one, so 100 rounds leave a
// single byte rather than some 400 KB.
TEST(PatternDecoder, GarbageWithoutPatternDoesNotAccumulate)
{
    PatternDecoder decoder("AA BB");
    const std::vector<uint8_t> garbage(4096, 0x11);
    for (int i = 0; i < 100; ++i)
    {
        decoder.AppendData(garbage.data(), static_cast<int>(garbage.size()));
        decoder.SyncToPattern();
    }
    EXPECT_EQ(decoder.m_buffer.GetSize(), 1);
}

// Messages "AA <length> <payload> <sum of the bytes before it>" through the sized framing; a length below
// 3 names no message.
class SizedMessageDecoder : public PatternDecoder
{
public:
    SizedMessageDecoder() : PatternDecoder("AA") {}

    bool Decode(SYSTEMTIME*, bool) override
    {
        // The three callbacks give the size of the message at the front, check its sum, and take
        // it. The sum starts from a uint8_t, so it wraps at 256 as the checksum byte does.
        return DecodeSizedMessages(
            "sized",
            [](std::span<const uint8_t> held) -> int64_t {
                // 0 asks for more bytes and -1 refuses the length. With "AA 04 07" held, the
                // length is 4 but only 3 bytes are there, so the answer is 0 and nothing is
                // rejected.
                return held.size() < 2 ? 0 : held[1] < 3 ? -1 : held.size() < held[1] ? 0 : held[1];
            },
            [](std::span<const uint8_t> message)
            { return std::accumulate(message.begin(), message.end() - 1, uint8_t{0}) == message.back(); },
            [this](std::span<const uint8_t> message)
            {
                // Index 2 exists because the size callback refuses lengths below 3. At exactly 3
                // it would be the checksum byte, as there is no payload.
                taken.push_back(message[2]);
                return true;
            });
    }

    std::vector<uint8_t> taken;
};

// A failed checksum and a bad length count once each and pass over one byte; the rest of their bytes
// before the next pattern count as garbage.
TEST(PatternDecoder, SizedFramingCountsWhatItRefuses)
{
    struct Case
    {
        const char* name;
        const char* stream;
        std::vector<uint8_t> taken;
        Vek::framing::RejectionCounts rejected;
    };
    // In the second case AA + 04 + 07 gives B5, not 00: the AA is refused, and 04 07 00 are the 3
    // garbage bytes before the next AA. In the third, the AA before length 01 is refused and the
    // 01 is the garbage byte.
    const Case cases[] = {
        {"garbage before a message", "01 02 03 AA 04 07 B5", {7}, {.garbageBytes = 3}},
        {"a failed checksum",
         "AA 04 07 00 AA 04 08 B6",
         {8},
         {.checksum = 1, .garbageBytes = 3, .refusedBytes = 1}},
        {"a bad length", "AA 01 AA 04 09 B7", {9}, {.badLength = 1, .garbageBytes = 1, .refusedBytes = 1}},
        {"a message still arriving", "AA 04 07", {}, {}},
    };
    for (const Case& c : cases)
    {
        SizedMessageDecoder decoder;
        decoder.Append(c.stream);
        while (decoder.Decode(nullptr, false))
        {
        }
        EXPECT_EQ(decoder.taken, c.taken) << c.name;
        EXPECT_EQ(decoder.GetRejections(), c.rejected) << c.name;
    }
}

TEST(BaseDecoder, Searches)
{
    PatternDecoder decoder("");
    decoder.Append("AA BB 01 AA BB");
    // The flag picks the end to search from: false finds the first match at 0, true the last one
    // at 3.
    EXPECT_EQ(decoder.SearchBuffer(Sequence("AA BB"), false), 0);
    EXPECT_EQ(decoder.SearchBuffer(Sequence("AA BB"), true), 3);
    EXPECT_EQ(decoder.SearchBuffer(Sequence("01 AA BB 02"), false), -1);
    // The two searches differ on an empty sequence: SearchBuffer reports no match, while
    // FindSyncPattern reports a match at 0.
    EXPECT_EQ(decoder.SearchBuffer(Sequence(""), false), -1);
    EXPECT_EQ(decoder.FindSyncPattern(Sequence("")), 0);
    EXPECT_EQ(decoder.FindSyncPattern(Sequence("BB 01")), 1);
    EXPECT_EQ(decoder.FindSyncPattern(Sequence("CC")), -1);
    // The sequence is one byte longer than the buffer and agrees with it up to the end, so a
    // search that read past the held bytes would show here.
    EXPECT_EQ(decoder.FindSyncPattern(Sequence("AA BB 01 AA BB 02")), -1);
}

TEST(BaseDecoder, RemoveLeadingBytes)
{
    struct Case
    {
        int count;
        bool result;
        const char* left;
    };
    // A count is accepted from 0 up to the number of bytes held. Anything else removes nothing,
    // instead of being cut down to what is there.
    const Case cases[] = {
        {0, true, "01 02 03"},  {2, true, "03"},         {3, true, ""},
        {4, false, "01 02 03"}, {-1, false, "01 02 03"},
    };
    for (const Case& c : cases)
    {
        PatternDecoder decoder("");
        decoder.Append("01 02 03");
        EXPECT_EQ(decoder.RemoveLeadingBytes(c.count), c.result) << c.count;
        EXPECT_EQ(decoder.Held(), c.left) << c.count;
    }
}

TEST(BaseDecoder, AppendAndReset)
{
    PatternDecoder decoder("");
    const unsigned char bytes[] = {1, 2, 3};
    // The return value is the number of bytes held afterwards, not the number added, so the calls
    // that add nothing still return 3.
    EXPECT_EQ(decoder.AppendData(bytes, 3), 3);
    EXPECT_EQ(decoder.AppendData(bytes, 0), 3);
    EXPECT_EQ(decoder.AppendData(nullptr, 3), 3);
    EXPECT_EQ(decoder.AppendData(bytes, -1), 3);

    decoder.m_bMessageDecoded = true;
    decoder.m_bValidateChecksum = false;
    decoder.m_dataTime.wYear = 2024;
    // Reset drops the buffered bytes and the decoded flag, but the checksum setting and the data
    // time survive it.
    decoder.Reset();
    EXPECT_FALSE(decoder.m_bMessageDecoded);
    EXPECT_TRUE(decoder.m_buffer.IsEmpty());
    EXPECT_FALSE(decoder.m_bValidateChecksum);
    EXPECT_EQ(decoder.m_dataTime.wYear, 2024);
}

// Each round adds 37 bytes and removes 23, so the buffer grows by 14 and its front keeps moving.
// The byte values run on from round to round, which makes a lost, repeated or swapped block
// visible.
TEST(BaseDecoder, ManyRemovalsFromTheFrontKeepTheOrder)
{
    PatternDecoder decoder("");
    std::vector<uint8_t> expected;
    for (int round = 0; round < 50; ++round)
    {
        std::vector<uint8_t> chunk(37);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<uint8_t>(round * 37 + i);
        decoder.AppendData(chunk.data(), static_cast<int>(chunk.size()));
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        decoder.RemoveLeadingBytes(23);
        expected.erase(expected.begin(), expected.begin() + 23);
        ASSERT_EQ(Hex(decoder.m_buffer.Span()), Hex(expected)) << round;
    }
}

namespace
{
// The time of the k-th one-byte datagram, a millisecond after the one before.
SYSTEMTIME ArrivalTime(int k)
{
    // For k = 61234 this gives minute 1, second 1 and 234 milliseconds. The fields not set stay
    // zero, and the comparison below looks only at these three.
    SYSTEMTIME t{};
    t.wMinute = static_cast<WORD>(k / 60000);
    t.wSecond = static_cast<WORD>(k / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(k % 1000);
    return t;
}

bool IsArrivalTime(const SYSTEMTIME* time, int k)
{
    const SYSTEMTIME want = ArrivalTime(k);
    return time != nullptr && time->wMinute == want.wMinute && time->wSecond == want.wSecond &&
           time->wMilliseconds == want.wMilliseconds;
}
} // namespace

TEST(DecoderBuffer, AMessageArrivingAByteADatagramFindsTheTimeOfItsFirstByteInFewComparesEach)
{
    constexpr int kDatagrams = 4000;
    Vek::framing::DecoderBuffer buffer;
    const BYTE byte = 0x01;
    for (int k = 0; k < kDatagrams; ++k)
    {
        // The stamp comes before the append, because it is the time that the bytes appended next
        // will carry.
        buffer.StampArrival(ArrivalTime(k));
        buffer.Append(&byte, 1);
        ASSERT_TRUE(IsArrivalTime(buffer.FrontArrival(), 0)) << k;
    }
    // The front leaves datagrams behind: it takes the time of the one that brought its byte.
    for (const int removed : {1, 999, 2000, 999})
    {
        buffer.RemoveLeading(static_cast<size_t>(removed));
        const int front = kDatagrams - buffer.GetSize();
        EXPECT_TRUE(IsArrivalTime(buffer.FrontArrival(), front)) << front;
    }
    // Two searches a datagram, its stamp's and the check's, of about the logarithm of the arrivals held
    // each: a walk back over them all costs millions.
    EXPECT_LE(buffer.ArrivalsCompared(), 2u * 16u * kDatagrams);
}

// A long message whose front moves a byte a datagram (a false start passed over with each new byte) holds
// as many arrivals as bytes: the one left behind each time must not move all the others.
TEST(DecoderBuffer, AFrontMovingAByteADatagramKeepsItsTimesWithoutMovingEveryArrivalEachTime)
{
    constexpr int kHeld = 2000;
    constexpr int kDatagrams = 20000;
    Vek::framing::DecoderBuffer buffer;
    const BYTE byte = 0x01;
    for (int k = 0; k < kDatagrams; ++k)
    {
        buffer.StampArrival(ArrivalTime(k));
        buffer.Append(&byte, 1);
        if (buffer.GetSize() > kHeld)
            buffer.RemoveLeading(1);
        // Once the buffer is full its front is the datagram k + 1 - 2000: at k = 2000 one byte has
        // been removed and datagram 1 is in front.
        ASSERT_TRUE(IsArrivalTime(buffer.FrontArrival(), k + 1 - buffer.GetSize())) << k;
        // With one byte per datagram, the second byte held begins a new arrival whenever there is
        // a second byte.
        ASSERT_EQ(buffer.ArrivalStartsAt(1), buffer.GetSize() > 1) << k;
    }
    // Each arrival moved a few times at most: moving all held for each datagram makes 36 million.
    EXPECT_LE(buffer.ArrivalsMoved(), 4u * kDatagrams);
}

TEST(EndianReader, ValuesOfBothByteOrders)
{
    const CEndianReader little(0);
    const CEndianReader big(true);
    const auto b = [](const char* text) { return Bytes(text); };
    // Three-byte values need their sign extended by hand, so the largest and smallest ones are
    // read: 7FFFFF stays positive and 800000 becomes -8388608.
    EXPECT_EQ(little.ReadInt24(b("FF FF 7F").data()), 8388607);
    EXPECT_EQ(little.ReadInt24(b("00 00 80").data()), -8388608);
    EXPECT_EQ(big.ReadInt24(b("80 00 00").data()), -8388608);
    EXPECT_EQ(big.ReadInt24(b("FF FF FE").data()), -2);
    EXPECT_EQ(little.ReadInt16(b("FE FF").data()), -2);
    EXPECT_EQ(big.ReadUInt16(b("12 34").data()), 0x1234);
    EXPECT_EQ(little.ReadUInt32(b("78 56 34 12").data()), 0x12345678u);
    EXPECT_EQ(big.ReadInt32(b("FF FF FF FF").data()), -1);
    EXPECT_EQ(big.ReadFloat(b("3F C0 00 00").data()), 1.5f);
    EXPECT_EQ(little.ReadDouble(b("00 00 00 00 00 00 F8 3F").data()), 1.5);
    EXPECT_EQ(ReadBigEndianUInt16(b("01 02").data()), 258);
    EXPECT_EQ(ReadBigEndianUInt32(b("01 02 03 04").data()), 0x01020304u);
}

// Whole words are loaded at once: every width, in both orders and at every alignment, reads as the bytes
// one by one.
TEST(LoadUnsigned, ReadsAsTheBytesOneByOne)
{
    // The step of 37 makes all 24 bytes differ, so a swapped or misplaced byte changes the result.
    // The farthest read, width 8 at offset 7, ends at byte 15.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 24; ++i)
        bytes.push_back(static_cast<uint8_t>(0x81 + 37 * i));
    for (size_t width = 1; width <= 8; ++width)
        for (size_t offset = 0; offset < 8; ++offset)
        {
            uint64_t big = 0;
            uint64_t little = 0;
            for (size_t i = 0; i < width; ++i)
            {
                big = big << 8 | bytes[offset + i];
                // The byte is widened before the shift, which reaches 56 bits at width 8 and would
                // overflow an int.
                little |= uint64_t{bytes[offset + i]} << (8 * i);
            }
            EXPECT_EQ(Vek::framing::LoadUnsigned(bytes.data() + offset, width, true), big)
                << width << "@" << offset;
            EXPECT_EQ(Vek::framing::LoadUnsigned(bytes.data() + offset, width, false), little)
                << width << "@" << offset;
        }
    static constexpr uint8_t kWord[2] = {0x12, 0x34};
    // The assertion also requires the function to work in a constant expression, where loading a
    // word through a cast pointer would not compile.
    static_assert(Vek::framing::LoadUnsigned(kWord, 2, true) == 0x1234);
}

TEST(FieldReader, ReadsInsideTheMessageAndRefusesBeyondIt)
{
    const std::vector<uint8_t> bytes = Bytes("01 80 00 00 FF");
    const Vek::framing::FieldReader big(bytes, true);
    EXPECT_TRUE(big.Has(5));
    EXPECT_FALSE(big.Has(6));
    EXPECT_EQ(big.I24(1), -8388608);
    EXPECT_EQ(big.I8(4), -1);
    EXPECT_EQ(big.U32(1), 0x800000FFu);
    // The two bytes at offset 4 would be bytes 4 and 5, but the message ends after byte 4: a field
    // that is only partly inside is refused as a whole.
    EXPECT_THROW(big.U16(4), std::out_of_range);
    EXPECT_THROW(big.U8(5), std::out_of_range);
    EXPECT_THROW(big.F64(0), std::out_of_range);
    // Adding the width of 1 to this offset wraps to 0, so a bounds check on the plain sum would
    // let it pass.
    EXPECT_THROW(big.U8(SIZE_MAX), std::out_of_range);
}
} // namespace
