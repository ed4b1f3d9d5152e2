/*
 * Decodes hand-written GGK, VNYCM, TMQ and LLQ sentences and checks the values and validity bits
 * that come out. Most cases go through DecodeBody, which adds the checksum and decodes with
 * checking on; the cases about the sentence kind or the checksum itself set up a CNmea0183 holder
 * directly. Where one object decodes several sentences in turn, the later expectations also show
 * that bits set by an earlier sentence do not linger. A field that is too short or has the wrong
 * unit costs its own bit and leaves its neighbours readable.
 */
#include "nmea/Nmea0183.h"
#include "nmea/NmeaGGK.h"
#include "nmea/NmeaLLQ.h"
#include "nmea/NmeaTMQ.h"
#include "nmea/NmeaVNYCM.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

TEST(NmeaGGK, DecodesWithTheYearWindow)
{
    CNmeaGGK ggk;
    // The date runs month, day, year: 121580 is 15 December of year 80. Lower-case s and w count
    // as south and west, so 5212.5 becomes -(52 + 12.5 / 60) = -52.2083 degrees.
    ASSERT_EQ(DecodeBody(ggk, "$GPGGK,123456.50,121580,5212.5,s,00412.5,w,3,09,1.8,EHT45.123,M"), 1);
    EXPECT_EQ(ggk.GetValidity(), 0xFFu);
    int h = 0, m = 0, day = 0, month = 0, year = 0, n = 0;
    double s = 0, v = 0;
    ggk.GetTime(h, m, s);
    EXPECT_EQ(h * 100 + m, 1234);
    EXPECT_DOUBLE_EQ(s, 56.5);
    ggk.GetDate(day, month, year);
    EXPECT_EQ(day, 15);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(year, 2080);
    ggk.GetLatitude(v);
    EXPECT_DOUBLE_EQ(v, -52.208333333333336);
    ggk.GetLongitude(v);
    EXPECT_DOUBLE_EQ(v, -4.208333333333333);
    ggk.GetQuality(n);
    EXPECT_EQ(n, 3);
    ggk.GetSatellites(n);
    EXPECT_EQ(n, 9);
    ggk.GetDOP(v);
    EXPECT_DOUBLE_EQ(v, 1.8);
    ggk.GetEllipsoidHeight(v);
    EXPECT_DOUBLE_EQ(v, 45.123);

    // One sentence covers three edges: a time of five digits is refused, a height with unit F is
    // not given out, and year 81 lies across the window from 80, giving 1981 where 80 gave 2080.
    DecodeBody(ggk, "$GPGGK,12345,121581,5212.5,N,00412.5,E,3,09,1.8,EHT45.123,F");
    EXPECT_EQ(ggk.GetTime(h, m, s), 0);
    ggk.GetDate(day, month, year);
    EXPECT_EQ(year, 1981);
    EXPECT_EQ(ggk.GetEllipsoidHeight(v), 0);
}

// Receivers send the sentence as "$PTNL,GGK"; it decodes as its lower-case form does, fields in place.
TEST(NmeaGGK, DecodesTheReceiverFormInEitherCase)
{
    for (const char* body :
         {"$PTNL,GGK,102939.00,051910,5000.97323841,N,00827.62010742,E,5,09,1.9,EHT150.790,M",
          "$ptnl,ggk,102939.00,051910,5000.97323841,N,00827.62010742,E,5,09,1.9,EHT150.790,M"})
    {
        CNmea0183 holder(1);
        // Parse returns the sentence kind, which must be 1017 in both spellings; the holder then
        // carries the fields into Decode.
        ASSERT_EQ(holder.Parse(Framed(body).c_str()), 1017) << body;
        CNmeaGGK ggk;
        ASSERT_EQ(ggk.Decode(holder), 1) << body;
        EXPECT_EQ(ggk.GetValidity(), 0xFFu) << body;
        int h = 0, m = 0, day = 0, month = 0, year = 0, n = 0;
        double s = 0, v = 0;
        ggk.GetTime(h, m, s);
        EXPECT_EQ(h * 10000 + m * 100 + s, 102939) << body;
        ggk.GetDate(day, month, year);
        EXPECT_EQ(year * 10000 + month * 100 + day, 20100519) << body;
        ggk.GetLatitude(v);
        EXPECT_NEAR(v, 50 + 0.97323841 / 60, 1e-12) << body;
        ggk.GetLongitude(v);
        EXPECT_NEAR(v, 8 + 27.62010742 / 60, 1e-12) << body;
        ggk.GetQuality(n);
        EXPECT_EQ(n, 5) << body;
        ggk.GetEllipsoidHeight(v);
        EXPECT_DOUBLE_EQ(v, 150.79) << body;
    }
}

TEST(NmeaVNYCM, FirstThreeAndField13)
{
    CNmeaVNYCM ycm;
    double v = 0;
    ASSERT_EQ(DecodeBody(ycm, "$VNYCM,123.45,-1.5,2.25,4,5,6,7,8,9,10,11,12,13.5"), 1);
    EXPECT_EQ(ycm.GetValidity(), 0xFu);
    ycm.GetPitch(v);
    EXPECT_DOUBLE_EQ(v, -1.5);
    ycm.GetField13Value(v);
    EXPECT_DOUBLE_EQ(v, 13.5);

    // Twelve fields end before field 13, so its bit 0x8 goes out while the three angles keep
    // theirs.
    DecodeBody(ycm, "$VNYCM,123.45,-1.5,2.25,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(ycm.GetValidity(), 0x7u);
    DecodeBody(ycm, "$VNYCM,12.5,-1.5,2.25,4,5,6,7,8,9,10,11,12,13");
    EXPECT_EQ(ycm.GetValidity(), 0xEu) << "a yaw of fewer than six characters is not read";
}

TEST(NmeaTMQ, Decodes)
{
    CNmeaTMQ tmq;
    ASSERT_EQ(DecodeBody(tmq, "$GPTMQ,17,5212.5,N,00412.5,E,123456,1.5,2.5,3.5"), 1);
    EXPECT_EQ(tmq.GetValidity(), 0x7Fu);
    int n = 0, h = 0, m = 0;
    double s = 0, v = 0;
    tmq.GetNumber(n);
    EXPECT_EQ(n, 17);
    tmq.GetTime(h, m, s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 123456);
    tmq.GetField9Value(v);
    EXPECT_DOUBLE_EQ(v, 3.5);

    // The five-digit time clears bit 0x08, taking 0x7F to 0x77; the three values behind it stay
    // valid.
    DecodeBody(tmq, "$GPTMQ,17,5212.5,N,00412.5,E,12345,1.5,2.5,3.5");
    EXPECT_EQ(tmq.GetTime(h, m, s), 0);
    EXPECT_EQ(tmq.GetValidity(), 0x77u);
}

TEST(NmeaLLQ, Decodes)
{
    CNmeaLLQ llq;
    // The fraction of the seconds is cut, not rounded: .3456 gives 345 ms. The year comes back as
    // the two digits sent, 80, without the window that GGK applies.
    ASSERT_EQ(DecodeBody(llq, "$GPLLQ,034137.3456,121580,1234.567,M,123456.78,M,3,12,0.05,10.25,M"), 1);
    EXPECT_EQ(llq.GetValidity(), 0xFFu);
    int h = 0, m = 0, s = 0, ms = 0, year = 0, month = 0, day = 0, n = 0;
    double v = 0;
    float q = 0;
    llq.GetTime(h, m, s, ms);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(m, 41);
    EXPECT_EQ(s, 37);
    EXPECT_EQ(ms, 345);
    llq.GetDate(year, month, day);
    EXPECT_EQ(year, 80);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 15);
    llq.GetEasting(v);
    EXPECT_DOUBLE_EQ(v, 1234.567);
    llq.GetNorthing(v);
    EXPECT_DOUBLE_EQ(v, 123456.78);
    llq.GetGpsQuality(n);
    EXPECT_EQ(n, 3);
    llq.GetPositionQuality(q);
    EXPECT_FLOAT_EQ(q, 0.05f);
    llq.GetHeight(v);
    EXPECT_DOUBLE_EQ(v, 10.25);

    DecodeBody(llq, "$GPLLQ,034137.3456,121580,1234.567,M,12.34,M,3,12,0.05,10.25,M");
    EXPECT_EQ(llq.GetNorthing(v), 0) << "a northing of five characters is not read";
    EXPECT_EQ(llq.GetValidity(), 0xF7u);
}

// LLQ tests its checksum like every other sentence unless the holder's checking is off.
TEST(NmeaLLQ, ChecksumIsTested)
{
    CNmea0183 holder(1);
    CNmeaLLQ llq;
    // The sentence is written out whole because Framed would supply a matching checksum.
    holder.Parse("$GPLLQ,123456.00,121580,1000.0,M,200000.0,M,3,12,0.05,10.0,M*00\r\n");
    EXPECT_EQ(llq.Decode(holder), 0);
    EXPECT_EQ(llq.GetValidity(), 0u);
    holder.Parse("$GPLLQ,123456.00,121580,1000.0,M,200000.0,M,3,12,0.05,10.0,M\r\n");
    EXPECT_EQ(llq.Decode(holder), 0) << "a missing checksum fails";

    // The same llq object that refused the sentence accepts it here, so the outcome hangs on the
    // holder's setting alone.
    CNmea0183 unchecked(0);
    unchecked.Parse("$GPLLQ,123456.00,121580,1000.0,M,200000.0,M,3,12,0.05,10.0,M\r\n");
    EXPECT_EQ(llq.Decode(unchecked), 1);
    EXPECT_NE(llq.GetValidity(), 0u);
}
