/*
 * Checks how the HPR 300 binary decoder reads a 32-byte telegram, which ones it refuses and how it
 * reports a bad checksum. Each test takes an encoded telegram, changes single bytes where it needs
 * a fault, and passes it through DecodeHpr300, which supplies a fixed receive time.
 */
#include "decoders/Hpr300Binary.h"

#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

const SYSTEMTIME kHpr300Received{2024, 3, 2, 6, 9, 0, 0, 0};

bool DecodeHpr300(CSimradUsblHpr300Binary& decoder, const Bytes& telegram)
{
    return DecodeMessage(decoder, std::string(telegram.begin(), telegram.end()), kHpr300Received);
}

TEST(Hpr300Binary, SixBitGroupsGiveSignedAnglesAndDistances)
{
    // 360 degrees / 4096. The groups join as 63 * 64 + 63 = 4095, and bit 0x40 of the first weighs
    // -4096, so 0x40 0x01 is -4095.
    constexpr double kStep = 0.087890625;
    EXPECT_DOUBLE_EQ(CSimradUsblHpr300Binary::Angle(0x3F, 0x3F), 4095 * kStep);
    EXPECT_DOUBLE_EQ(CSimradUsblHpr300Binary::Angle(0x40, 0x01), -4095 * kStep);
    EXPECT_DOUBLE_EQ(CSimradUsblHpr300Binary::Distance(0x10, 0, 0), -8192.0);
    EXPECT_DOUBLE_EQ(CSimradUsblHpr300Binary::Distance(0x0F, 0x3F, 0x3F), 65535 * 0.125);

    // Bytes 1 and 2 of 0x3F 0x3F: a roll just below zero.
    Bytes telegram = EncodeHpr300({});
    telegram[1] = telegram[2] = 0x3F;
    CSimradUsblHpr300Binary decoder;
    ASSERT_TRUE(DecodeHpr300(decoder, telegram));
    // Angle gives +4095 steps for these two bytes, but as a roll they are 4095 - 4096 = -1 step.
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), -kStep);
}

TEST(Hpr300Binary, DecodesTheFixOfAnEncodedTelegram)
{
    CSimradUsblHpr300Binary decoder;
    ASSERT_TRUE(DecodeHpr300(decoder, EncodeHpr300({})));
    EXPECT_TRUE(decoder.ValidateChecksum(false));
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("9"));
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), -16 * 0.087890625);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), 40 * 0.087890625);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 90.0);
    EXPECT_EQ(decoder.GetTargetX(0), 100.5);
    EXPECT_EQ(decoder.GetTargetY(0), -150.25);
    EXPECT_EQ(decoder.GetTargetZ(0), 80.0);
    EXPECT_EQ(decoder.GetVruObsTime(0).wHour, 9);
}

TEST(Hpr300Binary, RejectsNoReplyShortAndUnterminatedTelegrams)
{
    const Bytes good = EncodeHpr300({});
    Bytes unterminated = good;
    // Index 31 is the last byte, where the '@' stands.
    unterminated[31] = '#';
    const struct
    {
        const char* label;
        Bytes telegram;
    } rows[] = {
        {"no reply", EncodeHpr300({.noReply = true})},
        {"31 bytes", Bytes(good.begin() + 1, good.end())},
        {"two telegrams", Join({good, good})},
        {"no '@'", unterminated},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSimradUsblHpr300Binary decoder;
        EXPECT_FALSE(DecodeHpr300(decoder, row.telegram));
    }
}

TEST(Hpr300Binary, ABadChecksumFailsUnlessIgnored)
{
    Bytes bad = EncodeHpr300({});
    bad[30] ^= 0x04;
    CSimradUsblHpr300Binary decoder;
    // Decoding succeeds despite the flipped bit: the checksum is judged only by ValidateChecksum,
    // so a caller has to ask for it.
    ASSERT_TRUE(DecodeHpr300(decoder, bad));
    EXPECT_FALSE(decoder.ValidateChecksum(false));
    EXPECT_TRUE(decoder.ValidateChecksum(true));
}
} // namespace
