/*
 * Decodes GGA, GLL, GNS, GST, RMC and ZDA sentences from literal text and compares the values with
 * ones worked out by hand. DecodeBody takes the text without a checksum and returns the result of
 * Decode; a getter such as GetTime then returns 1 and writes its arguments, or returns 0. An empty
 * field can cost just its own value, as in GGA, or the whole sentence, as an empty RMS does in
 * GST. The GNS constellation and modes outlive a decode, so the order of calls matters in those
 * tests. RMC is also encoded, and its text is compared and parsed back.
 */
#include "nmea/NmeaGGA.h"
#include "nmea/NmeaGLL.h"
#include "nmea/NmeaGNS.h"
#include "nmea/NmeaGST.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaZDA.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <string>

TEST(NmeaGGA, DecodesEveryField)
{
    CNmeaGGA gga;
    ASSERT_EQ(DecodeBody(gga, "$GPGGA,123519.50,4807.038,s,01131.000,W,4,08,0.9,545.4,M,46.9,M,1.5,0123"), 1);
    int h = 0, m = 0, q = 0, sats = 0, station = 0;
    double s = 0, lat = 0, lon = 0, hdop = 0, alt = 0, sep = 0, eh = 0, age = 0;
    ASSERT_EQ(gga.GetTime(h, m, s), 1);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 35);
    EXPECT_DOUBLE_EQ(s, 19.5);
    ASSERT_EQ(gga.GetLatitude(lat), 1);
    // Positions come as degrees and minutes run together: 4807.038 is 48 degrees and 7.038
    // minutes, and south or west makes the result negative.
    EXPECT_DOUBLE_EQ(lat, -(48 + 7.038 / 60)) << "a lower-case s is south";
    ASSERT_EQ(gga.GetLongitude(lon), 1);
    EXPECT_DOUBLE_EQ(lon, -(11 + 31.0 / 60));
    ASSERT_EQ(gga.GetQuality(q), 1);
    EXPECT_EQ(q, 4);
    ASSERT_EQ(gga.GetSatellites(sats), 1);
    EXPECT_EQ(sats, 8);
    ASSERT_EQ(gga.GetHDOP(hdop), 1);
    EXPECT_DOUBLE_EQ(hdop, 0.9);
    ASSERT_EQ(gga.GetAltitude(alt), 1);
    EXPECT_DOUBLE_EQ(alt, 545.4);
    ASSERT_EQ(gga.GetGeoidSeparation(sep), 1);
    EXPECT_DOUBLE_EQ(sep, 46.9);
    ASSERT_EQ(gga.GetEllipsoidHeight(eh), 1);
    EXPECT_DOUBLE_EQ(eh, 545.4 + 46.9);
    ASSERT_EQ(gga.GetAge(age), 1);
    EXPECT_DOUBLE_EQ(age, 1.5);
    ASSERT_EQ(gga.GetStationId(station), 1);
    // 0123 is read as decimal in spite of its leading zero; as an octal number it would be 83.
    EXPECT_EQ(station, 123);
}

TEST(NmeaGGA, MissingAndMalformedFieldsClearOnlyTheirBits)
{
    CNmeaGGA gga;
    double v = 0;
    int h = 0, m = 0, q = 0;
    double s = 0;

    // Empty geoid separation: the ellipsoid height is the altitude.
    DecodeBody(gga, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
    ASSERT_EQ(gga.GetEllipsoidHeight(v), 1);
    EXPECT_DOUBLE_EQ(v, 545.4);
    // The height above came from the altitude alone; the empty separation still counts as not read
    // for its own getter.
    EXPECT_EQ(gga.GetGeoidSeparation(v), 0);

    // Altitude unit not M: no altitude and no ellipsoid height.
    DecodeBody(gga, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,F,46.9,M,,");
    EXPECT_EQ(gga.GetAltitude(v), 0);
    EXPECT_EQ(gga.GetEllipsoidHeight(v), 0);
    EXPECT_EQ(gga.GetGeoidSeparation(v), 1);

    // A time field of 5 characters is not read, the fields behind it are.
    DecodeBody(gga, "$GPGGA,12351,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(gga.GetTime(h, m, s), 0);
    EXPECT_EQ(gga.GetLatitude(v), 1);
    EXPECT_EQ(gga.GetQuality(q), 1);

    // An empty fix as receivers send it before the first fix.
    ASSERT_EQ(DecodeBody(gga, "$GPGGA,,,,,,0,,,,M,,M,,"), 1);
    // Only the quality bit is set: a quality of 0 is a value that was read, not a missing one, and
    // the empty fields do not make Decode fail.
    EXPECT_EQ(gga.GetValidity(), 1u << 3);
}

// The height a GGA or GNS gives: a value with its unit read, or none. A separation sent in feet or
// unreadable must not leave the altitude standing in for the ellipsoid height.
TEST(NmeaGGA, EllipsoidHeightIsTheSumOrNone)
{
    struct Case
    {
        const char* label;
        const char* heights;
        // False also covers a separation that is present but unusable. Only an empty separation
        // counts as none and leaves the altitude as the height.
        bool hasHeight;
        double height;
    };
    // The rows in feet give the same heights as the first row, 545.4 m being 1789.4 ft and 46.9 m
    // being 153.9 ft, so ignoring the unit would yield a plausible but wrong sum.
    const Case cases[] = {
        {"metres", "545.4,M,46.9,M", true, 592.3},
        {"no separation", "545.4,M,,M", true, 545.4},
        {"separation field missing", "545.4,M,,", true, 545.4},
        {"separation in feet", "545.4,M,153.9,F", false, 0},
        {"separation without unit", "545.4,M,46.9,", false, 0},
        {"separation not a number", "545.4,M,nan,M", false, 0},
        {"separation infinite", "545.4,M,inf,M", false, 0},
        {"altitude in feet", "1789.4,F,46.9,M", false, 0},
        {"altitude empty", ",M,46.9,M", false, 0},
        {"altitude not a number", "nan,M,46.9,M", false, 0},
        {"altitude beyond a double", "1e999,M,46.9,M", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CNmeaGGA gga;
        const std::string body =
            std::string("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,") + c.heights + ",,";
        ASSERT_EQ(DecodeBody(gga, body.c_str()), 1);
        // Stays -1 where no height is expected, which shows that the getter does not write its
        // argument when it returns 0.
        double height = -1;
        EXPECT_EQ(gga.GetEllipsoidHeight(height), c.hasHeight ? 1 : 0);
        EXPECT_DOUBLE_EQ(height, c.hasHeight ? c.height : -1);
    }

    // GNS has no unit fields, so the separation directly follows the altitude. The second decode
    // reuses the object to show that the unreadable separation leaves nothing behind.
    CNmeaGNS gns;
    double height = -1;
    ASSERT_EQ(DecodeBody(gns, "$GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,12.5,nan,,,S"), 1);
    EXPECT_EQ(gns.GetEllipsoidHeight(height), 0);
    ASSERT_EQ(DecodeBody(gns, "$GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,03,10.5,12.5,,,,S"), 1);
    ASSERT_EQ(gns.GetEllipsoidHeight(height), 1);
    EXPECT_DOUBLE_EQ(height, 12.5);
}

TEST(NmeaGLL, Decodes)
{
    CNmeaGLL gll;
    ASSERT_EQ(DecodeBody(gll, "$ECGLL,5212.5,N,00412.5,w,225444,A,D"), 1);
    double lat = 0, lon = 0, s = 0;
    int h = 0, m = 0;
    char status = 0, mode = 0;
    ASSERT_EQ(gll.GetLatitude(lat), 1);
    EXPECT_DOUBLE_EQ(lat, 52.208333333333336);
    ASSERT_EQ(gll.GetLongitude(lon), 1);
    EXPECT_DOUBLE_EQ(lon, -4.208333333333333);
    ASSERT_EQ(gll.GetTime(h, m, s), 1);
    // Packs the time into one number for a single comparison: 22 * 10000 + 54 * 100 + 44 is
    // 225444.
    EXPECT_EQ(h * 10000 + m * 100 + s, 225444);
    ASSERT_EQ(gll.GetStatus(status), 1);
    EXPECT_EQ(status, 'A');
    ASSERT_EQ(gll.GetMode(mode), 1);
    EXPECT_EQ(mode, 'D');
}

TEST(NmeaGNS, ConstellationModesAndStatus)
{
    CNmeaGNS gns;
    EXPECT_EQ(gns.GetConstellation(), -1);
    int mode = 0;

    // GN keeps the constellation of the last decode: -1 after construction.
    ASSERT_EQ(DecodeBody(gns, "$GNGNS,112257.00,3844.24011,N,00908.43828,W,ADR,03,10.5,12.0,45.1,1.5,0007,S"),
              1);
    EXPECT_EQ(gns.GetConstellation(), -1);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(gns.GetMode(i, mode), 1);
        // Each letter of ADR sets one mode: A is 1, D is 2 and R is 4.
        EXPECT_EQ(mode, i == 0 ? 1 : i == 1 ? 2 : 4);
    }
    // Three modes are kept, at indexes 0 to 2; the next index is refused.
    EXPECT_EQ(gns.GetMode(3, mode), 0);
    ASSERT_EQ(gns.GetBestMode(mode), 1);
    EXPECT_EQ(mode, 4);
    double v = 0;
    int n = 0;
    ASSERT_EQ(gns.GetEllipsoidHeight(v), 1);
    EXPECT_DOUBLE_EQ(v, 57.1);
    ASSERT_EQ(gns.GetStationId(n), 1);
    EXPECT_EQ(n, 7);
    ASSERT_EQ(gns.GetNavStatus(n), 1);
    EXPECT_EQ(n, 0);

    // From here the order of the decodes matters. GL sets 28, ga sets 29 although it is in lower
    // case, and the GN sentence after them must leave the 29 in place.
    DecodeBody(gns, "$GLGNS,112257.00,3844.24011,N,00908.43828,W,N,03,10.5,,,,,");
    EXPECT_EQ(gns.GetConstellation(), 28);
    DecodeBody(gns, "$gaGNS,112257.00,3844.24011,N,00908.43828,W,N,03,10.5,,,,,");
    EXPECT_EQ(gns.GetConstellation(), 29);
    DecodeBody(gns, "$GNGNS,112257.00,3844.24011,N,00908.43828,W,N,03,10.5,,,,,X");
    EXPECT_EQ(gns.GetConstellation(), 29);
    ASSERT_EQ(gns.GetNavStatus(n), 1);
    // An unknown status letter such as X is still a valid status and reads as 3, unlike an empty
    // field.
    EXPECT_EQ(n, 3);
}

TEST(NmeaGNS, ShortModeFieldKeepsTheOlderModes)
{
    CNmeaGNS gns;
    // No mode expected here is 7, so the 0 checked below must have been written by the getter.
    int mode = 7;
    // Third mode 0 from construction: AD gives modes 1 and 2 and the best is 2.
    DecodeBody(gns, "$GPGNS,112257.00,3844.24011,N,00908.43828,W,AD,03,10.5,,,,");
    gns.GetMode(2, mode);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(gns.GetBestMode(mode), 1);
    EXPECT_EQ(mode, 2);
    // NN with a third mode of 0: no valid mode.
    DecodeBody(gns, "$GPGNS,112257.00,3844.24011,N,00908.43828,W,NN,03,10.5,,,,");
    EXPECT_EQ(gns.GetBestMode(mode), 0);
    // Unlike the height getter, GetBestMode writes its argument when it fails: -1 replaces the 2
    // of the check before.
    EXPECT_EQ(mode, -1);
    // An older third mode that is valid stays and wins.
    DecodeBody(gns, "$GPGNS,112257.00,3844.24011,N,00908.43828,W,AAR,03,10.5,,,,");
    DecodeBody(gns, "$GPGNS,112257.00,3844.24011,N,00908.43828,W,NN,03,10.5,,,,");
    // NN overwrites only the first two modes. The R of the sentence before is still the third, so
    // the best mode is 4 although this sentence has no valid one.
    ASSERT_EQ(gns.GetBestMode(mode), 1);
    EXPECT_EQ(mode, 4);
    // No mode field: no mode at all.
    DecodeBody(gns, "$GPGNS,112257.00,3844.24011,N,00908.43828,W,,03,10.5,,,,");
    EXPECT_EQ(gns.GetBestMode(mode), 0);
}

TEST(NmeaGST, AllAtOnceOrOneByOne)
{
    CNmeaGST gst;
    double v = 0;
    ASSERT_EQ(DecodeBody(gst, "$GPGST,112258.00,0.223,320.494,3.861,1.782,320.339,10.685,182.631"), 1);
    EXPECT_EQ(gst.GetValidity(), 0xFFu);
    ASSERT_EQ(gst.GetAltitudeStdDev(v), 1);
    EXPECT_DOUBLE_EQ(v, 182.631);

    ASSERT_EQ(DecodeBody(gst, "$GPGST,112258.00,0.223,320.494,,1.782,320.339,10.685,182.631"), 1);
    EXPECT_EQ(gst.GetSemiMinor(v), 0);
    // Bit 3 belongs to the semi-minor axis. The empty field clears that bit alone and does not
    // shift the fields behind it, so the orientation is still 1.782.
    EXPECT_EQ(gst.GetValidity(), 0xFFu & ~(1u << 3));
    ASSERT_EQ(gst.GetOrientation(v), 1);
    EXPECT_DOUBLE_EQ(v, 1.782);

    // Refused: empty RMS, or a time of fewer than 5 characters; a time of 5 characters is read.
    EXPECT_EQ(DecodeBody(gst, "$GPGST,112258.00,,320.494,3.861,1.782,320.339,10.685,182.631"), 0);
    // The time was read before the refusal and keeps its bit, so a result of 0 does not imply an
    // empty mask as it does after a wrong checksum.
    EXPECT_EQ(gst.GetValidity(), 1u);
    EXPECT_EQ(DecodeBody(gst, "$GPGST,1122,0.223,320.494,3.861,1.782,320.339,10.685,182.631"), 0);
    // GST is less strict than GGA here: 11225 is accepted, while a GGA time of five characters is
    // left unread.
    EXPECT_EQ(DecodeBody(gst, "$GPGST,11225,0.223,320.494,3.861,1.782,320.339,10.685,182.631"), 1);
    EXPECT_EQ(gst.GetValidity(), 0xFFu);
}

TEST(NmeaRMC, DecodesWithTheYearWindow)
{
    CNmeaRMC rmc;
    ASSERT_EQ(DecodeBody(rmc, "$GPRMC,112257.00,A,3844.24011,N,00908.43828,W,0.1,339.1,230180,5.6,W,D"), 1);
    int day = 0, month = 0, year = 0;
    ASSERT_EQ(rmc.GetDate(day, month, year), 1);
    // Two-digit years up to 80 belong to 2000 and those from 81 on to 1900: 230180 is 23 January
    // 2080, and 230181 below falls in 1981.
    EXPECT_EQ(day * 1000000 + month * 10000 + year, 23012080);
    double v = 0;
    ASSERT_EQ(rmc.GetVariation(v), 1);
    EXPECT_DOUBLE_EQ(v, -5.6);
    char c = 0;
    ASSERT_EQ(rmc.GetMode(c), 1);
    EXPECT_EQ(c, 'D');
    ASSERT_EQ(rmc.GetStatus(c), 1);
    EXPECT_EQ(c, 'A');
    ASSERT_EQ(rmc.GetSpeed(v), 1);
    EXPECT_DOUBLE_EQ(v, 0.1);
    ASSERT_EQ(rmc.GetCourse(v), 1);
    EXPECT_DOUBLE_EQ(v, 339.1);

    DecodeBody(rmc, "$GPRMC,112257.00,A,3844.24011,N,00908.43828,W,0.1,339.1,230181,,,A");
    rmc.GetDate(day, month, year);
    EXPECT_EQ(year, 1981);
    EXPECT_EQ(rmc.GetVariation(v), 0);
    ASSERT_EQ(rmc.GetMode(c), 1) << "the walk steps over the empty variation letter";
    EXPECT_EQ(c, 'A');
}

TEST(NmeaRMC, EncodeDecodeRoundTrip)
{
    CNmeaRMC rmc;
    ASSERT_EQ(DecodeBody(rmc, "$GPRMC,081836.25,A,3751.65,S,14507.36,E,12.5,360.0,230123,11.3,E,A"), 1);
    // Encode writes neither variation nor mode: the text ends with two empty fields after the
    // date, so both values are lost on the round trip.
    const CString text = rmc.Encode("GP");
    // The minutes pass through single precision on the way out; a course of a full turn is written as 0.
    EXPECT_EQ(text.str(), Framed("$GPRMC,081836.25,A,3751.650002,S,14507.360000,E,12.50,0.00,230123,,"));

    CNmea0183 holder(1);
    ASSERT_EQ(holder.Parse(text), 15);
    CNmeaRMC back;
    ASSERT_EQ(back.Decode(holder), 1);
    int h = 0, m = 0, day = 0, month = 0, year = 0;
    double s = 0, lat = 0, lon = 0, v = 0;
    ASSERT_EQ(back.GetTime(h, m, s), 1);
    EXPECT_EQ(h * 100 + m, 818);
    EXPECT_DOUBLE_EQ(s, 36.25);
    ASSERT_EQ(back.GetLatitude(lat), 1);
    // 51.65 minutes come back as 51.650002, an error of 0.000002 / 60 or about 3.3e-8 degrees,
    // which the tolerance covers.
    EXPECT_NEAR(lat, -(37 + 51.65 / 60), 1e-7);
    ASSERT_EQ(back.GetLongitude(lon), 1);
    EXPECT_NEAR(lon, 145 + 7.36 / 60, 1e-7);
    ASSERT_EQ(back.GetDate(day, month, year), 1);
    EXPECT_EQ(day * 1000000 + month * 10000 + year, 23012023);
    ASSERT_EQ(back.GetSpeed(v), 1);
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_EQ(back.GetVariation(v), 0);
    char c = 0;
    EXPECT_EQ(back.GetMode(c), 0);
}

// A value that rounds up when printed carries into the field before it, never to an impossible text.
TEST(NmeaRMC, EncoderCarriesTheRounding)
{
    struct Case
    {
        const char* label;
        // Seconds are printed with two decimals, so 59.996 would become 60.00 and has to turn into
        // the next minute: 101559.996 gives 101600.00, while 235959.994 stays 235959.99 on its own
        // day.
        const char* decoded;
        // Hemisphere and course follow the printed number, not the decoded one. Tiny minutes south
        // and west print as zero and get N and E, and a course of 359.996 would print as 360.00,
        // so it becomes 0.00.
        const char* encoded;
    };
    // Rounding past midnight moves the date as well: 28 February 2024 becomes the 29th, and 311299
    // becomes 010100. A leap second stays while it prints below 61: 60.50 remains on 31 December
    // 2016, but 60.996 becomes midnight of 1 January 2017.
    const Case cases[] = {
        {"seconds into the minutes", "$GPRMC,101559.996,A,5000.0,N,00800.0,E,1.0,90.0,150623",
         "$GPRMC,101600.00,A,5000.000000,N,00800.000000,E,1.00,90.00,150623,,"},
        {"midnight into the next day", "$GPRMC,235959.996,A,5000.0,N,00800.0,E,1.0,90.0,150623",
         "$GPRMC,000000.00,A,5000.000000,N,00800.000000,E,1.00,90.00,160623,,"},
        {"leap day", "$GPRMC,235959.999,A,5000.0,N,00800.0,E,1.0,90.0,280224",
         "$GPRMC,000000.00,A,5000.000000,N,00800.000000,E,1.00,90.00,290224,,"},
        {"new year", "$GPRMC,235959.995,A,5000.0,N,00800.0,E,1.0,90.0,311299",
         "$GPRMC,000000.00,A,5000.000000,N,00800.000000,E,1.00,90.00,010100,,"},
        {"below the rounding", "$GPRMC,235959.994,A,5000.0,N,00800.0,E,1.0,90.0,311299",
         "$GPRMC,235959.99,A,5000.000000,N,00800.000000,E,1.00,90.00,311299,,"},
        {"leap second on its own day", "$GPRMC,235960.5,A,5000.0,N,00800.0,E,1.0,90.0,311216",
         "$GPRMC,235960.50,A,5000.000000,N,00800.000000,E,1.00,90.00,311216,,"},
        {"leap second rounding into the new year", "$GPRMC,235960.996,A,5000.0,N,00800.0,E,1.0,90.0,311216",
         "$GPRMC,000000.00,A,5000.000000,N,00800.000000,E,1.00,90.00,010117,,"},
        {"longitude that prints as zero",
         "$GPRMC,120000,A,0000.0000000001,S,00000.0000000001,W,1.0,90.0,150623",
         "$GPRMC,120000.00,A,0000.000000,N,00000.000000,E,1.00,90.00,150623,,"},
        {"course just below a full turn", "$GPRMC,120000,A,5000.0,N,00800.0,E,1.0,359.996,150623",
         "$GPRMC,120000.00,A,5000.000000,N,00800.000000,E,1.00,0.00,150623,,"},
    };
    for (const auto& c : cases)
    {
        CNmeaRMC rmc;
        ASSERT_EQ(DecodeBody(rmc, c.decoded), 1) << c.label;
        EXPECT_EQ(rmc.Encode("GP").str(), Framed(c.encoded)) << c.label;
    }
}

TEST(NmeaZDA, BitsFollowTheMembers)
{
    CNmeaZDA zda;
    ASSERT_EQ(DecodeBody(zda, "$GPZDA,201530.00,04,07,2002,-05,30"), 1);
    EXPECT_EQ(zda.GetValidity(), 0x3Fu);
    int v = 0;
    zda.GetDay(v);
    EXPECT_EQ(v, 4);
    zda.GetMonth(v);
    EXPECT_EQ(v, 7);
    zda.GetYear(v);
    EXPECT_EQ(v, 2002);
    zda.GetZoneHours(v);
    EXPECT_EQ(v, -5);

    DecodeBody(zda, "$GPZDA,201530.00,04,07,,,");
    // Clears the -5 left by the zone hours, so that the check after GetYear shows an untouched
    // argument.
    v = 0;
    EXPECT_EQ(zda.GetYear(v), 0);
    EXPECT_EQ(v, 0);
    // Time, day and month were read, yet the bits are 0, 2 and 3. Numbering by field order would
    // have given 0b0111, so a mask must not be built from field positions.
    EXPECT_EQ(zda.GetValidity(), 0b1101u);
}
