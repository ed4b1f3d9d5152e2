/*
 * Runs ADQ1 and PADN sentences through their decoders and compares the result code, the validity
 * bits and the values read back. Bodies written without a checksum go through DecodeBody or
 * Framed, while a sentence that must fail its checksum is written out whole with *00 and parsed
 * into a CNmea0183 by hand. Result and validity are separate answers: a decode can return 1 with
 * no bit set, or 0 with one set. Some tests reuse one decoder object, so the order of their calls
 * matters.
 */
#include "nmea/NmeaADN.h"
#include "nmea/NmeaADNavHeartBeat.h"
#include "nmea/NmeaTables.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

TEST(NmeaADQ1HeartBeat, TakesABeatUpTo100FollowedByAField)
{
    struct Row
    {
        const char* body;
        int result;
        // The validity bits expected, which need not agree with the result: a beat of 55 with no
        // field after it returns 0 but still sets bit 0.
        uint32_t bits;
        int value;
    };
    const Row rows[] = {
        {"$ADQ1,55,1,2", 1, 1u, 55},
        {"$ADQ1,100,1,2", 1, 1u, 100},
        {"$ADQ1,101,1,2", 0, 0u, 101},
        // The beat is read even when no field follows it.
        {"$ADQ1,55", 0, 1u, 55},
    };
    for (const Row& row : rows)
    {
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(Framed(row.body).c_str()), Vek::nmea::kSentenceADQ1) << row.body;
        CNmeaADNavigationADQ1HeartBeat beat;
        EXPECT_EQ(beat.Decode(holder), row.result) << row.body;
        EXPECT_EQ(beat.GetValidity(), row.bits) << row.body;
        // The getter's own result is not tested. Starting from 0 shows instead that a beat without
        // its bit, such as 101, is not handed out.
        int value = 0;
        beat.GetValue(value);
        EXPECT_EQ(value, row.bits ? row.value : 0) << row.body;
    }
}

// A beat above 100 left from an earlier sentence does not refuse one whose beat field does not scan.
TEST(NmeaADQ1HeartBeat, AStaleBeatAbove100RefusesNothing)
{
    CNmeaADNavigationADQ1HeartBeat adq1;
    // This refused 150 has to come first, because the next call shows that the range test looks at
    // a beat just read and not at the one still held.
    EXPECT_EQ(DecodeBody(adq1, "$ADQ1,150,1,2"), 0);
    EXPECT_EQ(DecodeBody(adq1, "$ADQ1,x,1,2"), 1);
    EXPECT_EQ(adq1.GetValidity(), 0u);

    CNmeaADNavigationHeartBeat adq2;
    EXPECT_EQ(DecodeBody(adq2, "$PADN,ADQ2,HB,7,150,1"), 0);
    EXPECT_EQ(DecodeBody(adq2, "$PADN,ADQ2,HB,7,x,1"), 1);
    EXPECT_EQ(adq2.GetValidity(), 0u);
    // The same object takes a good beat again: 80 sets bit 1, and neither the 7 before it nor the
    // 1 after it has a bit here.
    ASSERT_EQ(DecodeBody(adq2, "$PADN,ADQ2,HB,7,80,1"), 1);
    int value = 0;
    ASSERT_EQ(adq2.GetValue(value), 1);
    EXPECT_EQ(value, 80);
    EXPECT_EQ(adq2.GetValidity(), 2u);
}

TEST(NmeaADNavigationHeartBeat, NeedsTheADQ2HeartBeatWithItsFields)
{
    // Each body breaks one thing in $PADN,ADQ2,HB,7,80,1: the device, the case of the type word,
    // the field before the beat, the field after it, or the beat. An empty beat is refused,
    // although one that does not scan is let through.
    for (const char* body : {"$PADN,DUO,HB,7,80,1", "$PADN,ADQ2,hb,7,80,1", "$PADN,ADQ2,HB,,80,1",
                             "$PADN,ADQ2,HB,7,80", "$PADN,ADQ2,HB,7,,1"})
    {
        CNmeaADNavigationHeartBeat beat;
        EXPECT_EQ(DecodeBody(beat, body), 0) << body;
    }
    CNmeaADNavigationHeartBeat beat;
    CNmea0183 holder(1);
    // The characters between $ and * combine by exclusive or to hexadecimal 55, so *00 does not
    // match.
    holder.Parse("$PADN,ADQ2,HB,7,80,1*00\r\n");
    EXPECT_EQ(beat.Decode(holder), 0);
}

// Both classifiers test the checksum, as every other sentence class does.
TEST(NmeaADN, ClassifiesTheTypeWordOfAChecksummedSentence)
{
    struct Row
    {
        const char* body;
        int result;
        int type;
    };
    const Row rows[] = {
        {"$PADN,ADQ2,BATT,1", 1, kAdnBattery}, {"$PADN,DUO,HB,1", 1, kAdnHeartBeat},
        {"$PADN,DUO,hb,1", 0, kAdnNone},       {"$PADN,,HB,1", 0, kAdnNone},
        {"$PADN,DUO,,1", 0, kAdnNone},
    };
    for (const Row& row : rows)
    {
        CNmea0183 holder(1);
        // Parse gives 1011 for the refused rows too. It is Decode that looks at the device and the
        // type word.
        ASSERT_EQ(holder.Parse(Framed(row.body).c_str()), 1011) << row.body;
        CNmeaADN adn;
        EXPECT_EQ(adn.Decode(holder), row.result) << row.body;
        EXPECT_EQ(adn.GetMessageType(), row.type) << row.body;
    }
    CNmea0183 damaged(1);
    damaged.Parse("$PADN,DUO,HB,1*00\r\n");
    CNmeaADN adn;
    EXPECT_EQ(adn.Decode(damaged), 0);
    EXPECT_EQ(adn.GetMessageType(), kAdnNone);
}

TEST(NmeaADN, HeartBeatQualityOfEachCode)
{
    // Indexed by the code. The result does not rise with it: 5 to 7 give 5, 8 to 10 give 4, 11
    // gives 6, and both ends fall back to 0.
    const int expected[] = {0, 1, 2, 2, 2, 5, 5, 5, 4, 4, 4, 6, 0};
    for (int code = 0; code <= 12; ++code)
        EXPECT_EQ(HeartBeatQuality(code), expected[code]) << code;
    EXPECT_EQ(HeartBeatQuality(-1), 0);
}

TEST(NmeaADNBatteryStatus, ReadsSixNumbersAndRefusesOtherTypes)
{
    CNmeaADNBatteryStatus battery;
    ASSERT_EQ(DecodeBody(battery, "$PADN,DUO,BATT,1,2,,4,5,6"), 1);
    EXPECT_FALSE(battery.HasError());
    EXPECT_EQ(battery.GetDeviceName(), "DUO");
    // Number n has bit n - 1, so the empty third number clears bit 2 and 0x3F becomes 0x3B.
    EXPECT_EQ(battery.GetValidity(), 0x3Bu);
    int value = 0;
    ASSERT_EQ(battery.GetValue(6, value), 1);
    EXPECT_EQ(value, 6);

    // The XR body must stay last, because the device name tested after the loop is the one it
    // leaves behind. It has all six numbers, so its type word alone refuses it.
    for (const char* body : {"$PADN,DUO,BATT,1,2,3,4,5", "$PADN", "$PADN,XR,HB,1,2,3,4,5,6"})
    {
        EXPECT_EQ(DecodeBody(battery, body), 0) << body;
        EXPECT_TRUE(battery.HasError()) << body;
        EXPECT_EQ(battery.GetValidity(), 0u) << body;
    }
    EXPECT_EQ(battery.GetDeviceName(), "XR") << "the device name of a wrong type is still taken";
}

TEST(NmeaADNHeartBeat, PlacesTheArgumentsByDevice)
{
    struct Row
    {
        const char* body;
        uint32_t bits;
        int values[8];   // 0 where the value is not valid
        double reals[6]; // 0 where the real is not valid
        int quality1, code1, quality2, code2;
    };
    // The device decides where an argument goes. The first one is value 1 for AQ but value 2 for
    // the others, and 4.5 is real 2 for DUO but real 1 for XR and AQ. The AQ mask 0x3FFFB is 18
    // bits, for eight values, six reals and four quality and code numbers, with bit 2 clear
    // because value 3 is left out.
    const Row rows[] = {
        {"$PADN,ADQ2,HB,7,80,3,99", 0xEu, {0, 7, 80, 3}, {}, 0, 0, 0, 0},
        {"$PADN,DUO,HB,1,2,3,4.5,6,7.5,8.5,R,9,10,11",
         0xEE6Eu,
         {0, 1, 2, 3, 6, 9, 10, 11},
         {0, 4.5, 7.5, 8.5},
         0,
         0,
         4,
         0},
        {"$PADN,XR,HB,1,2,3,4.5,5.5,6,7.5,8.5,D,9,10,11",
         0xEE7Eu,
         {0, 1, 2, 3, 6, 9, 10, 11},
         {4.5, 5.5, 7.5, 8.5},
         0,
         0,
         2,
         0},
        {"$PADN,AQ,HB,1,2,3,4.5,5.5,6,9,7.5,8.5,11,7,8,9,1.5,2.5",
         0x3FFFBu,
         {1, 2, 0, 3, 6, 7, 8, 9},
         {4.5, 5.5, 7.5, 8.5, 1.5, 2.5},
         4,
         9,
         6,
         11},
        // Empty and missing arguments leave their members out.
        {"$PADN,AQ,HB,,2,", 0x2u, {0, 2}, {}, 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        CNmeaADNHeartBeat beat;
        ASSERT_EQ(DecodeBody(beat, row.body), 1) << row.body;
        EXPECT_EQ(beat.GetValidity(), row.bits) << row.body;
        for (int n = 1; n <= 8; ++n)
        {
            // Reset for each getter, so a member without its bit has to read as the 0 in the
            // table.
            int value = 0;
            beat.GetValue(n, value);
            EXPECT_EQ(value, row.values[n - 1]) << row.body << " value " << n;
        }
        for (int n = 1; n <= 6; ++n)
        {
            double value = 0;
            beat.GetReal(n, value);
            EXPECT_DOUBLE_EQ(value, row.reals[n - 1]) << row.body << " real " << n;
        }
        int quality1 = 0, code1 = 0, quality2 = 0, code2 = 0;
        beat.GetQuality1(quality1);
        beat.GetCode1(code1);
        beat.GetQuality2(quality2);
        beat.GetCode2(code2);
        EXPECT_EQ(quality1, row.quality1) << row.body;
        EXPECT_EQ(code1, row.code1) << row.body;
        EXPECT_EQ(quality2, row.quality2) << row.body;
        EXPECT_EQ(code2, row.code2) << row.body;
    }

    CNmeaADNHeartBeat beat;
    // Two arguments are too few, while the last row above passes with three, two of them empty.
    EXPECT_EQ(DecodeBody(beat, "$PADN,AQ,HB,1,2"), 0);
    EXPECT_TRUE(beat.HasError());
}
