/*
 * Checks the rules the sentence classes share: checksum text, position format, quality and status
 * letters, and validity bits. Text goes into a CNmea0183 holder through Parse, and Decode reads it
 * from there into a sentence object. A getter returns 1 and writes its argument when the bit of
 * its value is set. Where a test has to show that old bits do not survive, it decodes into an
 * object that already holds some.
 */
#include "nmea/NmeaBase.h"
#include "nmea/FixQuality.h"
#include "nmea/NmeaGGA.h"
#include "nmea/tests/SentenceDecoders.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

TEST(NmeaBase, AppendChecksumKeepsTheLeadingZero)
{
    // The checksum is the XOR of the characters after the $, as two hex digits: A alone gives 41,
    // A twice cancels to 00, and the HDT text gives 0C, which would shrink to C without padding.
    CString text = "$GPHDT,90.0,T";
    CNmeaBase::AppendChecksum(text);
    EXPECT_EQ(text, "$GPHDT,90.0,T*0C\r\n");
    CString small = "$A";
    CNmeaBase::AppendChecksum(small);
    EXPECT_EQ(small, "$A*41\r\n");
    CString zero = "$AA";
    CNmeaBase::AppendChecksum(zero);
    EXPECT_EQ(zero, "$AA*00\r\n");
}

TEST(NmeaBase, FormatPositions)
{
    EXPECT_EQ(CNmeaBase::FormatLatitude(-33.5), "3330.000000,S");
    EXPECT_EQ(CNmeaBase::FormatLatitude(0.0), "0000.000000,N");
    EXPECT_EQ(CNmeaBase::FormatLatitude(52.208333333), "5212.500000,N");
    EXPECT_EQ(CNmeaBase::FormatLongitude(4.25), "00415.000000,E");
    EXPECT_EQ(CNmeaBase::FormatLongitude(-4.25), "00415.000000,W");
    // Minutes that round to 60 in single precision carry into the degrees.
    EXPECT_EQ(CNmeaBase::FormatLongitude(179.999999999), "18000.000000,E");
}

TEST(NmeaBase, FixQualities)
{
    const struct
    {
        // 1 means a is better, 2 means b is, 0 means equal, and -1 comes back when a is 0. The
        // order is not numeric (4 beats 5, yet 3 beats 2) nor symmetric: 0 against 6 gives -1, but
        // 1 against 0 gives 1.
        int a, b, result;
    } compared[] = {{4, 5, 1}, {5, 4, 2}, {2, 2, 0}, {0, 0, -1}, {0, 6, -1}, {6, 1, 2}, {3, 2, 1}, {1, 0, 1}};
    for (const auto& c : compared)
        EXPECT_EQ(CompareFixQuality(c.a, c.b), c.result) << c.a << " against " << c.b;

    const char letters[] = "NADPRFEMS";
    for (int q = 0; q <= 8; ++q)
    {
        EXPECT_EQ(ModeToChar(q), letters[q]);
        EXPECT_EQ(CharToMode(letters[q]), q);
    }
    // Numbers outside 0 to 8 fall back to N and unknown letters to 0; a lower-case a counts as
    // unknown.
    EXPECT_EQ(ModeToChar(9), 'N');
    EXPECT_EQ(ModeToChar(-1), 'N');
    EXPECT_EQ(CharToMode('a'), 0);
    EXPECT_EQ(CharToMode('\0'), 0);
    EXPECT_STREQ(GetFixQualityText(4), "RTK, fixed integers");
    EXPECT_STREQ(GetFixQualityText(9), "Unknown quality indicator");
    EXPECT_STREQ(GetModeQualityText('D'), "Differential, GPS SPS Mode, fix valid");
    EXPECT_STREQ(GetModeQualityText('x'), "Fix not available or invalid");
}

TEST(NmeaBase, NavigationStatus)
{
    EXPECT_EQ(CharToNavStatus('S'), 0);
    EXPECT_EQ(CharToNavStatus('C'), 1);
    EXPECT_EQ(CharToNavStatus('U'), 2);
    EXPECT_EQ(CharToNavStatus('s'), 3);
    EXPECT_EQ(NavStatusToChar(2), 'U');
    EXPECT_EQ(NavStatusToChar(7), 'V');
}

// A wrong or missing checksum rejects the sentence with every bit clear.
TEST(NmeaBase, BadChecksumRejectsTheWholeSentence)
{
    CNmeaGGA gga;
    ASSERT_EQ(DecodeBody(gga, "$GPGGA,123456.00,5212.5,N,00412.5,E,1,08,0.9,10.0,M,47.0,M,,"), 1);
    EXPECT_NE(gga.GetValidity(), 0u);

    CNmea0183 holder(1);
    holder.Parse("$GPGGA,123456.00,5212.5,N,00412.5,E,1,08,0.9,10.0,M,47.0,M,,*00\r\n");
    // The object still holds the bits of the good decode, so the zero below shows that a refused
    // Decode clears them.
    EXPECT_EQ(gga.Decode(holder), 0);
    EXPECT_EQ(gga.GetValidity(), 0u);

    holder.Parse("$GPGGA,123456.00,5212.5,N,00412.5,E,1,08,0.9,10.0,M,47.0,M,,\r\n");
    EXPECT_EQ(gga.Decode(holder), 0);
}

TEST(NmeaBase, ClearKeepsTheValuesButNotTheirBits)
{
    CNmeaGGA gga;
    DecodeBody(gga, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    double altitude = 0.0;
    ASSERT_EQ(gga.GetAltitude(altitude), 1);
    gga.Clear();
    // A value no decode gave, to show that a getter whose bit is clear leaves its argument alone.
    altitude = -1.0;
    EXPECT_EQ(gga.GetAltitude(altitude), 0);
    EXPECT_EQ(altitude, -1.0);
    EXPECT_EQ(gga.GetText(), "");
}

TEST(NmeaBase, RuntimeClasses)
{
    CNmeaGGA gga;
    EXPECT_STREQ(gga.GetRuntimeClass()->m_lpszClassName, "CNmeaGGA");
    EXPECT_TRUE(gga.IsKindOf(RUNTIME_CLASS(CNmeaBase)));
    EXPECT_STREQ(RUNTIME_CLASS(CNmeaBase)->m_lpszClassName, "CNmeaBase");
}

// A field that a short sentence does not hold is never valid: the walk does not start again at field 1
// and hand out another field's text.
TEST(NmeaBase, FieldsMissingFromAShortSentenceAreNeverValid)
{
    struct Case
    {
        const char* label;
        const char* body;
        int kind;
        // The whole mask is compared, so one bit too many fails as well. 0x7F for the GGA cut
        // after the altitude covers time, latitude, longitude, quality, satellites, HDOP and
        // altitude.
        uint32_t bits;
    };
    const Case cases[] = {
        {"RMC ending at the status", "$GPRMC,123519,A", 15, 0x3},
        {"RMC ending at the latitude", "$GPRMC,123519,A,4807.038,N", 15, 0x7},
        {"VTG with one value", "$GPVTG,054.7,T", 22, 0x1},
        {"GLL with the latitude only", "$GPGLL,4916.45,N", 7, 0x1},
        {"GGA without quality", "$GPGGA,123519,4807.038,N,01131.000,E", 6, 0x7},
        {"GGA ending at the altitude", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M", 6, 0x7F},
        {"GGK ending at the latitude", "$PTNL,GGK,102939.00,051910,5000.97,N", 1017, 0x7},
        {"HDG with the heading only", "$HCHDG,98.3", 10, 0x1},
        {"TMQ with the number only", "$GPTMQ,7", 1001, 0x1},
    };
    const SentenceDecoders decoders;
    for (const auto& c : cases)
    {
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(Framed(c.body).c_str()), c.kind) << c.label;
        CNmeaBase& sentence = *decoders.For(c.kind);
        ASSERT_EQ(sentence.Decode(holder), 1) << c.label;
        EXPECT_EQ(sentence.GetValidity(), c.bits) << c.label;
    }
}
