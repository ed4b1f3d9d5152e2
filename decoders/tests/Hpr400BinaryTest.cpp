/*
 * Checks the HPR 400 binary decoder as a stream: datagrams are appended to its buffer and
 * telegrams are taken out until none is left. The tests cover a telegram split over two datagrams,
 * refused replies, wrong header lengths and bad checksums, and that a refused telegram does not
 * cost the one after it.
 */
#include "decoders/Hpr400Binary.h"

#include "decoders/tests/UsblEncoders.h"
#include "driverfw/framing/StreamDecoding.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

// The telegrams decoded from the datagrams in turn, each with its own receive second.
int DecodeHpr400Datagrams(CSimradUsblHpr400Binary& decoder, const std::vector<Bytes>& datagrams)
{
    int decoded = 0;
    WORD second = 0;
    for (const Bytes& datagram : datagrams)
    {
        const SYSTEMTIME received = Time(2024, 3, 2, 12, 0, second++);
        decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()), received);
        // One datagram may complete several telegrams or none, so the buffer is drained before the
        // next is appended.
        while (Vek::framing::DecodeNextMessage(decoder, received, {.useMessageTime = true}))
            ++decoded;
    }
    return decoded;
}

TEST(Hpr400Binary, DecodesTheFixWithTheTimeOfItsStartByte)
{
    const Bytes telegram = EncodeHpr400({});
    CSimradUsblHpr400Binary decoder;
    // The first 20 bytes arrive at second 0 and the rest at second 1, so the target time of second
    // 0 below can only come from the part holding the start byte.
    ASSERT_EQ(DecodeHpr400Datagrams(decoder, {Bytes(telegram.begin(), telegram.begin() + 20),
                                              Bytes(telegram.begin() + 20, telegram.end())}),
              1);
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("7"));
    EXPECT_EQ(decoder.GetTargetObsId(0), 7);
    EXPECT_EQ(decoder.GetTargetX(0), 12.5);
    EXPECT_EQ(decoder.GetTargetY(0), -30.25);
    EXPECT_EQ(decoder.GetTargetZ(0), 85.0);
    EXPECT_EQ(decoder.GetNavObsValue(0), 123.5);
    EXPECT_EQ(decoder.GetTransceiverRoll(0), 1.25);
    EXPECT_EQ(decoder.GetTransceiverPitch(0), -2.5);
    EXPECT_EQ(decoder.GetUsblTargetTime(0).wSecond, 0);
    EXPECT_TRUE(decoder.ValidateChecksum(false));
}

TEST(Hpr400Binary, ATelegramWithoutAValidReplyIsNotHandedOn)
{
    CSimradUsblHpr400Binary decoder;
    EXPECT_EQ(DecodeHpr400Datagrams(decoder, {EncodeHpr400({.transponder = 4, .replyStatus = 5})}), 0);
    // The rejected telegram's fields stay readable, and the framer is ready for the next.
    EXPECT_EQ(decoder.m_nReplyStatus, 5);
    EXPECT_EQ(decoder.GetTargetObsId(0), 4);
    EXPECT_EQ(DecodeHpr400Datagrams(decoder, {EncodeHpr400({})}), 1);
}

TEST(Hpr400Binary, AHeaderLengthOtherThanTheBodySizeResyncsAtTheNextStartByte)
{
    // 57 and 59 miss 58 by one on either side. A framer that believed 0xFFFF would wait for bytes
    // that never come and hold back the good telegram.
    for (uint16_t length : {0, 57, 59, 0xFFFF})
    {
        SCOPED_TRACE(length);
        CSimradUsblHpr400Binary decoder;
        Hpr400Telegram bad;
        bad.bodyLength = length;
        bad.transponder = 3;
        // The good telegram follows in the same datagram and is found without waiting for more bytes.
        EXPECT_EQ(DecodeHpr400Datagrams(decoder, {Join({EncodeHpr400(bad), EncodeHpr400({})})}), 1);
        // Transponder 7 is the good telegram's; the bad one carries 3.
        EXPECT_EQ(decoder.GetTargetObsId(0), 7);
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    }
}

TEST(Hpr400Binary, ABadChecksumRejectsTheTelegramUnlessChecksumsAreIgnored)
{
    Bytes bad = EncodeHpr400({});
    bad[63] ^= 0x01;
    CSimradUsblHpr400Binary validating;
    EXPECT_EQ(DecodeHpr400Datagrams(validating, {bad}), 0);

    CSimradUsblHpr400Binary ignoring;
    ignoring.m_bValidateChecksum = false;
    EXPECT_EQ(DecodeHpr400Datagrams(ignoring, {bad}), 1);
    // The switch only lets the telegram through; the decoder still reports that its checksum is
    // wrong.
    EXPECT_FALSE(ignoring.ValidateChecksum(false));
    EXPECT_TRUE(ignoring.ValidateChecksum(true));
}
} // namespace
