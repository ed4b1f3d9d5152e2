/*
 * Checks the decoders of attitude, position, speed and status sentences from inertial and receiver
 * units. The sentences pass through DecodeBody or a CNmea0183 holder, and each test then looks at
 * the validity bits before or beside the values. An empty or unreadable field usually costs just
 * its own bit, while some fields decide whether the sentence is taken at all. Stored values may
 * outlive the sentence that brought them, so several tests feed one object a series of sentences
 * whose order matters.
 */
#include "nmea/NmeaJavad.h"
#include "nmea/NmeaPhins.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

TEST(NmeaPhinsATT, HeaveOutlivesTheAttitudeSentences)
{
    CNmeaPhinsATT att;
    double v = 0;
    EXPECT_EQ(att.GetHeave(v), 0);
    ASSERT_EQ(DecodeBody(att, "$PIXSE,HEAVE_,0.1,0.2,0.3"), 1);
    // Heave has no bit in the validity word; its own getter tells whether one has been stored.
    EXPECT_EQ(att.GetValidity(), 0u);
    ASSERT_EQ(att.GetHeave(v), 1);
    EXPECT_DOUBLE_EQ(v, 0.3);

    // The two attitude values set bits 1 and 2, which makes 3, and leave the stored heave alone.
    ASSERT_EQ(DecodeBody(att, "$PIXSE,ATITUD,-1.5,2.25"), 1);
    EXPECT_EQ(att.GetValidity(), 3u);
    att.GetValue1(v);
    EXPECT_DOUBLE_EQ(v, -1.5);
    att.GetHeave(v);
    EXPECT_DOUBLE_EQ(v, 0.3);

    // Whatever the subtype word, a sentence that is not a heave one is read as attitude.
    ASSERT_EQ(DecodeBody(att, "$PIXSE,OTHER_,4,5"), 1);
    EXPECT_EQ(att.GetValidity(), 3u);

    // An empty first value refuses the whole sentence, so 0.9 is not stored.
    EXPECT_EQ(DecodeBody(att, "$PIXSE,HEAVE_,,0.2,0.9"), 0);
    att.GetHeave(v);
    EXPECT_DOUBLE_EQ(v, 0.3);
    // An empty third value is accepted, yet the old heave of 0.3 stays and the getter still
    // answers 1. The result alone does not show that a new heave arrived.
    EXPECT_EQ(DecodeBody(att, "$PIXSE,HEAVE_,0.1,0.2,"), 1);
    ASSERT_EQ(att.GetHeave(v), 1);
    EXPECT_DOUBLE_EQ(v, 0.3);

    // The holder has checking on and *00 does not match the text, so Decode refuses it; the direct
    // call to DecodeHeave takes 0.7 from the same holder.
    CNmea0183 damaged(1);
    damaged.Parse("$PIXSE,HEAVE_,0.1,0.2,0.7*00\r\n");
    EXPECT_EQ(att.Decode(damaged), 0);
    EXPECT_EQ(att.DecodeHeave(damaged), 1) << "the heave branch alone tests no checksum";
    att.GetHeave(v);
    EXPECT_DOUBLE_EQ(v, 0.7);
}

TEST(NmeaPhins, ThreeValuesAndTheStatusWord)
{
    CNmeaPhinsPOS pos;
    // The empty middle field leaves its bit clear: 1 for the first value and 4 for the third make
    // 5.
    ASSERT_EQ(DecodeBody(pos, "$PIXSE,POSITI,52.5,,12.25"), 1);
    EXPECT_EQ(pos.GetValidity(), 5u);
    double d = 0;
    pos.GetValue3(d);
    EXPECT_DOUBLE_EQ(d, 12.25);

    CNmeaPhinsSPD spd;
    ASSERT_EQ(DecodeBody(spd, "$PIXSE,SPEED_,1,2,3"), 1);
    EXPECT_EQ(spd.GetValidity(), 7u);

    CNmeaPhinsSTDPOS stdpos;
    ASSERT_EQ(DecodeBody(stdpos, "$PIXSE,STDPOS,0.1,1e300,x"), 1);
    EXPECT_EQ(stdpos.GetValidity(), 1u) << "a sentence writes no exponent: 1e300 is no standard deviation";
    float f = 0;
    stdpos.GetValue1(f);
    EXPECT_EQ(f, 0.1f);

    CNmeaPhinsSTDSPD stdspd;
    // The refused middle value does not stop the reading, so the third still sets its bit: 1 + 4
    // is 5.
    ASSERT_EQ(DecodeBody(stdspd, "$PIXSE,STDSPD,0.5,1e300,0.25"), 1);
    EXPECT_EQ(stdspd.GetValidity(), 5u) << "a float reads only what single precision holds";
    CNmeaPhinsSTDHRP stdhrp;
    ASSERT_EQ(DecodeBody(stdhrp, "$PIXSE,STDHRP,0.5,0.75,0.25"), 1);
    ASSERT_TRUE(stdhrp.GetValue2(f));
    EXPECT_EQ(f, 0.75f);

    CNmeaPhinsSTATUS status;
    // The word is hexadecimal: A001 is 10 * 4096 + 1, or 40961.
    ASSERT_EQ(DecodeBody(status, "$PIXSE,STATUS,0000A001"), 1);
    EXPECT_EQ(status.GetStatus(), 40961u);
    EXPECT_EQ(status.GetValidity(), 0u);
    // zz holds no hexadecimal digit; the decode still answers 1 and the earlier word is kept.
    EXPECT_EQ(DecodeBody(status, "$PIXSE,STATUS,zz"), 1);
    EXPECT_EQ(status.GetStatus(), 40961u);
    CNmea0183 damaged(1);
    damaged.Parse("$PIXSE,POSITI,1,2,3*00\r\n");
    // A failed checksum also clears the validity left by the earlier sentence, here 5.
    EXPECT_EQ(pos.Decode(damaged), 0);
    EXPECT_EQ(pos.GetValidity(), 0u);
}

TEST(NmeaJavadATT, NeedsStatusVOrNone)
{
    CNmeaJavadATT att;
    ASSERT_EQ(DecodeBody(att, "$PJATT,1,V,123456.25,10.5,-2.5,D"), 1);
    EXPECT_EQ(att.GetValidity(), 0xFu);
    int mode = 0, h = 0, m = 0, s = 0, ms = 0;
    att.GetMode(mode);
    EXPECT_EQ(mode, 2);
    att.GetTimeMs(h, m, s, ms);
    // The three parts are folded into one number so that a single check covers them; the remaining
    // .25 s is the 250 ms below.
    EXPECT_EQ(h * 10000 + m * 100 + s, 123456);
    EXPECT_EQ(ms, 250);
    EXPECT_EQ(att.IsSameTime(12, 34, 56.25), 1);
    EXPECT_EQ(att.IsSameTime(12, 34, 56.5), 0);

    // After 12 hours and 34 minutes the seconds are 4444444444.5, beyond the 2147483647 a 32-bit
    // int can hold.
    ASSERT_EQ(DecodeBody(att, "$PJATT,1,V,12344444444444.5"), 1);
    EXPECT_EQ(att.GetTimeMs(h, m, s, ms), 0) << "seconds no int holds";

    // Status A refuses the sentence and clears the validity of the one before; an empty status, as
    // below, is accepted.
    EXPECT_EQ(DecodeBody(att, "$PJATT,1,A,123456.25,10.5,-2.5,D"), 0);
    EXPECT_EQ(att.GetValidity(), 0u);
    ASSERT_EQ(DecodeBody(att, "$PJATT,1,,123456.25,10.5"), 1);
    EXPECT_EQ(att.GetValidity(), 0x3u);
}

TEST(NmeaADNavATT, SemicolonTimeAndTheSelectedValue)
{
    CNmeaADNavATT att;
    ASSERT_EQ(DecodeBody(att, "$PADATT,1,12;34;56.5,1,2,3,4.5,4.5"), 1);
    EXPECT_EQ(att.GetValidity(), 0x3Fu);
    int h = 0, m = 0;
    double s = 0, v = 0;
    att.GetTime(h, m, s);
    EXPECT_EQ(h * 100 + m, 1234);
    EXPECT_DOUBLE_EQ(s, 56.5);

    // Without semicolons the time is not read and its bit, the lowest, stays clear; the other five
    // are set.
    ASSERT_EQ(DecodeBody(att, "$PADATT,1,123456.5,1,2,3,7,5"), 1);
    EXPECT_EQ(att.GetValidity(), 0x3Eu);
    // Selector 0 gives the larger of the last two values: 7 here, and 7 again below where they
    // come as 5 and 7.
    const std::pair<int, double> selections[] = {{0, 7}, {1, 5}, {2, 7}};
    for (const auto& [selector, expected] : selections)
    {
        ASSERT_EQ(att.GetSelectedValue(selector, v), 1) << selector;
        EXPECT_DOUBLE_EQ(v, expected) << selector;
    }
    EXPECT_EQ(att.GetSelectedValue(3, v), 0);
    ASSERT_EQ(DecodeBody(att, "$PADATT,1,,1,2,3,5,7"), 1);
    att.GetSelectedValue(0, v);
    EXPECT_DOUBLE_EQ(v, 7);
    // With the second of the two values missing there is nothing to compare, and selector 0 fails.
    ASSERT_EQ(DecodeBody(att, "$PADATT,1,,1,2,3,5"), 1);
    EXPECT_EQ(att.GetSelectedValue(0, v), 0);
}

TEST(NmeaJavadPPU, ReadsEveryField)
{
    CNmeaJavadPPU ppu;
    CNmea0183 holder(1);
    ASSERT_EQ(holder.Parse(Framed("$GPPPU,1234,12;34;56.5,52;30;36.0,S,004;15;00.0,W,1.5,2.5,R,07,05,"
                                  "1,2,3,4,5,6,F,19.5,4:4,21,G,23,24,1000,0")
                               .c_str()),
              1006);
    ASSERT_EQ(ppu.Decode(holder), 1);
    EXPECT_EQ(ppu.GetValidity(), 0x7FFFFFu);
    double v = 0;
    int n = 0, a = 0, b = 0;
    ppu.GetLatitude(v);
    // Degrees, minutes and seconds add up as 52 + 30/60 + 36/3600 = 52.51, negative for south.
    EXPECT_NEAR(v, -52.51, 1e-12);
    ppu.GetLongitude(v);
    EXPECT_NEAR(v, -4.25, 1e-12);
    ppu.GetMode(n);
    EXPECT_EQ(n, 4);
    ppu.GetFields10And11Sum(n);
    // Fields 10 and 11 are 07 and 05, read as decimal in spite of the leading zero.
    EXPECT_EQ(n, 12);
    ppu.GetFieldValue(17, v);
    EXPECT_DOUBLE_EQ(v, 6);
    ppu.GetMode2(n);
    EXPECT_EQ(n, 5);
    ppu.GetStatusPair(a, b);
    EXPECT_EQ(a * 10 + b, 44);
    EXPECT_EQ(ppu.GetCombinedStatus(n), 1);
    EXPECT_EQ(n, 4);
    ppu.GetClassCode(n);
    EXPECT_EQ(n, 2);
    ppu.GetField25Angle(v);
    // The field counts thousandths of a radian: 1000 is one radian, about 57.3 degrees.
    EXPECT_NEAR(v, 57.29577951308232, 1e-12);
    EXPECT_EQ(ppu.GetField26Angle(v), 0) << "an angle of 0 is not taken";

    ASSERT_EQ(DecodeBody(ppu, "$GPPPU,1,,,,,,,,,,,,,,,,,A,,DM"), 1);
    EXPECT_EQ(ppu.GetValidity(), 0x8001u);
    ASSERT_EQ(ppu.GetCodeKind(n), 1);
    EXPECT_EQ(n, 2);
    // Differs from the sentence above in the last code alone: DM gives kind 2, NM gives kind 1.
    ASSERT_EQ(DecodeBody(ppu, "$GPPPU,1,,,,,,,,,,,,,,,,,A,,NM"), 1);
    ppu.GetCodeKind(n);
    EXPECT_EQ(n, 1);
}

TEST(NmeaJavadPPU, CombinedStatusOfEachPair)
{
    struct Row
    {
        const char* pair;
        int combined;
        int result;
    };
    // The half that is not 4 wins, be it larger or smaller: 4:9 gives 9 and 4:2 gives 2. The
    // result is 1 for 4:4 alone, but the combined number is stored in the other rows too.
    const Row rows[] = {{"4:9", 9, 0}, {"9:4", 9, 0}, {"4:2", 2, 0}, {"3:4", 3, 0}, {"4:4", 4, 1}};
    for (const Row& row : rows)
    {
        CNmeaJavadPPU ppu;
        ASSERT_EQ(DecodeBody(ppu, std::string("$GPPPU,1,,,,,,,,,,,,,,,,,,,") + row.pair), 1) << row.pair;
        int status = 0;
        EXPECT_EQ(ppu.GetCombinedStatus(status), row.result) << row.pair;
        EXPECT_EQ(status, row.combined) << row.pair;
        // Index 0 gives the same combined number, but answers 1 whenever the pair was read.
        ASSERT_EQ(ppu.GetStatus(0, status), 1) << row.pair;
        EXPECT_EQ(status, row.combined) << row.pair;
    }
}
