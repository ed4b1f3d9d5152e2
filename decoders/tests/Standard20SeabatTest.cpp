/*
 * Feeds encoded telegrams to the Standard 20 heading decoder and the Seabat heave decoder and
 * checks the values, the refusals and what stays in the buffer. Take appends bytes and asks for
 * one decode, so a test that reuses a decoder also depends on what earlier calls left behind. That
 * is why the buffer size is checked after a dropped telegram.
 */
#include "decoders/AnschutzStandard20.h"
#include "decoders/SeabatSync.h"
#include "decoders/tests/NavigationEncoders.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

// One call decodes once at most, and its result tells whether a message came out. The arrival
// time's 125 ms and hour 8 are what the tests look for in the observation times.
template <class Decoder> bool Take(Decoder& decoder, const Bytes& bytes)
{
    SYSTEMTIME received = Time(2024, 5, 1, 8, 0, 0, 125);
    decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    return decoder.Decode(&received, false);
}

TEST(Standard20, TheTwelveBitHeadingSpansTheCircle)
{
    struct Row
    {
        uint8_t high, low;
        double heading;
    };
    // The two bytes carry six bits each: 0x20 and 0x00 give 32 * 64 + 0 = 2048. Full scale is
    // 4095, not 4096, so 2048 lies slightly past 180 degrees.
    const Row rows[] = {
        {0x3F, 0x3F, 360.0},
        {0x20, 0x00, 2048 * 360.0 / 4095},
        {0x00, 0x01, 360.0 / 4095},
        {0x00, 0x00, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.heading);
        CAnschutzStandard20 decoder;
        ASSERT_TRUE(Take(decoder, EncodeStandard20(row.high, row.low)));
        EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), row.heading);
        EXPECT_EQ(decoder.GetNavObsTime(0).wMilliseconds, 125);
    }
    EXPECT_NEAR(2048 * 360.0 / 4095, 180.04, 0.005);
}

TEST(Standard20, ATelegramWithoutItsEndByteIsDroppedByteByByte)
{
    CAnschutzStandard20 decoder;
    Bytes broken = EncodeStandard20(0x10, 0x01);
    // Replaces the end byte, the last thing that would make the telegram whole.
    broken[17] = 0x04;
    EXPECT_FALSE(Take(decoder, broken));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    // A single decode must get past the broken telegram and still deliver the good one behind it.
    ASSERT_TRUE(Take(decoder, Join({broken, EncodeStandard20(0x20, 0x00)})));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 2048 * 360.0 / 4095);
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
}

TEST(Standard20, TheChecksumIsTheComplementedXorOfTheSixBitFields)
{
    CAnschutzStandard20 decoder;
    Bytes telegram = EncodeStandard20(0x12, 0x34);
    decoder.AppendData(telegram.data(), static_cast<int>(telegram.size()));
    EXPECT_TRUE(decoder.ValidateChecksum(false));
    // ValidateChecksum leaves the telegram in the buffer, so it has to be cleared before the next
    // one is added.
    decoder.m_buffer.RemoveAll();
    // With one bit of the checksum byte flipped, the argument true still accepts the telegram, but
    // not once a further byte follows it.
    telegram[16] ^= 0x01;
    decoder.AppendData(telegram.data(), static_cast<int>(telegram.size()));
    EXPECT_FALSE(decoder.ValidateChecksum(false));
    EXPECT_TRUE(decoder.ValidateChecksum(true));
    decoder.AppendData(telegram.data(), 1);
    EXPECT_FALSE(decoder.ValidateChecksum(true)) << "not one whole telegram";
}

TEST(SeabatSync, TheHeaveIsTheNumberAtItsPlaceTimesTen)
{
    struct Row
    {
        const char* text;
        double heave;
    };
    const Row rows[] = {{"0.1234", 1.234}, {"-0.0502", -0.502}, {" 1.5   ", 15.0}, {"+0.25", 2.5}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        CSeabatSync decoder;
        ASSERT_TRUE(Take(decoder, EncodeSeabatSync(row.text)));
        EXPECT_DOUBLE_EQ(decoder.GetHeave(0), row.heave);
        EXPECT_TRUE(decoder.HasHeave(0));
        EXPECT_FALSE(decoder.HasRoll(0));
        EXPECT_EQ(decoder.GetVruObsTime(0).wHour, 8);
    }
}

TEST(SeabatSync, ATelegramCutShortOrWithoutANumberIsDropped)
{
    CSeabatSync decoder;
    const Bytes good = EncodeSeabatSync("0.1234");
    uint64_t refused = 0;
    // These include texts that a general number parser would take, such as "0x10" and "1.5e-3";
    // the latter shows that an exponent is refused even when the value is small.
    for (const char* text : {"abc", "1.2.3", "", "nan", "inf", "1e300", "-9E+9", "0x10", "1.5e-3"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Take(decoder, EncodeSeabatSync(text)));
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
        // The decoder is shared by the loop, so its count of unread telegrams grows by exactly one
        // per text.
        EXPECT_EQ(decoder.GetRejections().unread, ++refused);
    }
    // The first 12 bytes begin like a telegram but run into the start of the next one, which must
    // survive.
    const Bytes cut(good.begin(), good.begin() + 12);
    ASSERT_TRUE(Take(decoder, Join({cut, good})));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), 1.234);
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
}
} // namespace
