/*
 * Checks the speed, wind and depth sentences: which letters make a value valid, how wind speed
 * converts between units, and how true wind follows from apparent wind and the ship's motion.
 * DecodeBody frames each text and fills the sentence object; getters then return 1 and write their
 * output, or return 0. Outputs are preset to -1 where a test must show that a refused getter left
 * them alone. Objects are reused from case to case, so each decode has to replace the validity
 * bits of the one before.
 */
#include "nmea/NmeaDBT.h"
#include "nmea/NmeaDPT.h"
#include "nmea/NmeaMWD.h"
#include "nmea/NmeaMWV.h"
#include "nmea/NmeaVBW.h"
#include "nmea/NmeaVHW.h"
#include "nmea/NmeaVTG.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

TEST(NmeaVBW, Decodes)
{
    CNmeaVBW vbw;
    // The ground status V does not hold back the ground speeds: they are read and flagged valid
    // all the same, and judging the status is left to the caller.
    ASSERT_EQ(DecodeBody(vbw, "$VWVBW,12.3,-0.07,A,11.9,0.1,V"), 1);
    EXPECT_EQ(vbw.GetValidity(), 0x3Fu);
    double v = 0;
    char c = 0;
    vbw.GetTransverseWaterSpeed(v);
    EXPECT_DOUBLE_EQ(v, -0.07);
    vbw.GetLongitudinalGroundSpeed(v);
    EXPECT_DOUBLE_EQ(v, 11.9);
    vbw.GetGroundStatus(c);
    EXPECT_EQ(c, 'V');
}

// Sentences of value-and-letter pairs: a wrong letter clears that pair's bit only.
TEST(NmeaLetteredSentences, LettersMustMatch)
{
    CNmeaVHW vhw;
    CNmeaVTG vtg;
    CNmeaMWD mwd;
    CNmeaDBT dbt;
    struct Case
    {
        // A reference, so several rows decode into the same object and the order of the rows puts
        // a full sentence ahead of a partial one.
        CNmeaBase& sentence;
        const char* body;
        uint32_t bits;
    };
    // Bits follow the pairs from the lowest up. The X behind 12.0 clears the second, 0xF to 0xD;
    // VTG adds bit 0x10 for its mode. Case matters for DBT: feet take a lower-case f, as F stands
    // for fathoms in the third pair.
    const Case cases[] = {
        {vhw, "$SDVHW,10.0,T,12.0,M,5.5,N,10.2,K", 0xF},
        {vhw, "$SDVHW,10.0,T,12.0,X,5.5,N,10.2,K", 0xD},
        {vtg, "$INVTG,215.11,T,239.79,M,9.1,N,16.9,K,A", 0x1F},
        {vtg, "$INVTG,215.11,T,239.79,M,9.1,N,16.9,K", 0xF},
        {vtg, "$GPVTG,213.66,T,,M,9.4,N,,K,A", 0x15},
        {vtg, "$GPVTG,,T,,M,,N,,K,N", 0x10},
        {mwd, "$WIMWD,270.0,T,275.0,M,12.0,N,6.2,M", 0xF},
        {mwd, "$WIMWD,270.0,T,275.0,M,12.0,N,6.2,K", 0x7},
        {dbt, "$SDDBT,7.8,f,2.4,M,1.3,F", 0x7},
        {dbt, "$SDDBT,7.8,F,2.4,M,1.3,F", 0x6},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(DecodeBody(c.sentence, c.body), 1) << c.body;
        EXPECT_EQ(c.sentence.GetValidity(), c.bits) << c.body;
    }
    double v = 0;
    char mode = 0;
    DecodeBody(vtg, "$INVTG,215.11,T,239.79,M,9.1,N,16.9,K,D");
    vtg.GetMagneticCourse(v);
    EXPECT_DOUBLE_EQ(v, 239.79);
    vtg.GetSpeedKmh(v);
    EXPECT_DOUBLE_EQ(v, 16.9);
    vtg.GetMode(mode);
    EXPECT_EQ(mode, 'D');
    DecodeBody(mwd, "$WIMWD,270.0,T,275.0,M,12.0,N,6.2,M");
    mwd.GetSpeedMps(v);
    EXPECT_DOUBLE_EQ(v, 6.2);
    // The feet pair fails on its capital F, yet the fathoms behind it are still given out.
    DecodeBody(dbt, "$SDDBT,7.8,F,2.4,M,1.3,F");
    dbt.GetDepthFathoms(v);
    EXPECT_DOUBLE_EQ(v, 1.3);
}

TEST(NmeaDPT, MissingFieldsKeepTheirZeroes)
{
    CNmeaDPT dpt;
    ASSERT_EQ(DecodeBody(dpt, "$KIDPT,25.3"), 1);
    double v = -1;
    ASSERT_EQ(dpt.GetDepth(v), 1);
    EXPECT_DOUBLE_EQ(v, 25.3);
    EXPECT_EQ(dpt.GetOffset(v), 0);
    EXPECT_EQ(dpt.GetMaxRange(v), 0);
    ASSERT_EQ(DecodeBody(dpt, "$KIDPT,25.3,-1.2,100"), 1);
    dpt.GetOffset(v);
    EXPECT_DOUBLE_EQ(v, -1.2);
}

TEST(NmeaMWV, SpeedConversions)
{
    CNmeaMWV mwv;
    double v = 0;
    // 10 m/s is 10 * 3600 / 1852 = 19.438 knots and 10 * 3.6 = 36 km/h.
    ASSERT_EQ(DecodeBody(mwv, "$WIMWV,045.0,R,10.0,M,A"), 1);
    mwv.GetSpeedKnots(v);
    EXPECT_NEAR(v, 19.438444924406046, 1e-12);
    mwv.GetSpeedKmh(v);
    EXPECT_DOUBLE_EQ(v, 36.0);
    mwv.GetSpeedMps(v);
    EXPECT_DOUBLE_EQ(v, 10.0);

    DecodeBody(mwv, "$WIMWV,045.0,R,18.52,K,A");
    mwv.GetSpeedKnots(v);
    EXPECT_NEAR(v, 10.0, 1e-12);
    mwv.GetSpeedMps(v);
    EXPECT_NEAR(v, 5.144444444444445, 1e-12);

    DecodeBody(mwv, "$WIMWV,045.0,R,10.0,N,A");
    mwv.GetSpeedKmh(v);
    EXPECT_DOUBLE_EQ(v, 18.52);

    // A speed whose unit is missing or one the sentence does not define has no value in any unit: taken
    // as sent, 10 m/s would be 10 knots.
    for (const char* body : {"$WIMWV,045.0,R,10.0,,A", "$WIMWV,045.0,R,10.0,S,A", "$WIMWV,045.0,R,10.0,m,A"})
    {
        SCOPED_TRACE(body);
        char unit = 'x';
        ASSERT_EQ(DecodeBody(mwv, body), 1);
        // Index 20 is the first character behind the speed's comma: the unit, or another comma
        // when the field is empty. The three texts must keep the same length up to there.
        EXPECT_EQ(mwv.GetSpeedUnit(unit), body[20] != ',' ? 1 : 0);
        double sent = 0;
        EXPECT_EQ(mwv.GetSpeed(sent), 1);
        EXPECT_DOUBLE_EQ(sent, 10.0);
        for (auto get : {&CNmeaMWV::GetSpeedKnots, &CNmeaMWV::GetSpeedMps, &CNmeaMWV::GetSpeedKmh})
        {
            v = -1;
            EXPECT_EQ((mwv.*get)(v), 0);
            EXPECT_EQ(v, -1);
        }
        double speed = -1, direction = -1;
        EXPECT_EQ(mwv.GetTrueWind(5, 0, 0, speed, direction), 0);
        EXPECT_EQ(speed, -1);
        EXPECT_EQ(direction, -1);
    }
}

TEST(NmeaMWV, TrueWind)
{
    CNmeaMWV mwv;
    double speed = -1, direction = -1;

    // Status V stops the calculation before either output is written.
    DecodeBody(mwv, "$WIMWV,045.0,R,10.0,N,V");
    EXPECT_EQ(mwv.GetTrueWind(5, 0, 0, speed, direction), 0);
    EXPECT_EQ(speed, -1);
    EXPECT_EQ(direction, -1);

    // With reference T the wind is already true: the ship's 5 knots are not applied, and the speed
    // is just turned into knots.
    DecodeBody(mwv, "$WIMWV,045.0,T,10.0,M,A");
    ASSERT_EQ(mwv.GetTrueWind(5, 0, 0, speed, direction), 1);
    EXPECT_NEAR(speed, 19.438444924406046, 1e-12);
    EXPECT_DOUBLE_EQ(direction, 45.0);

    // Wind from dead ahead loses the ship's own speed: 15 - 5 = 10 knots. The direction is
    // compared without wrapping, so a result just under 360 would fail.
    DecodeBody(mwv, "$WIMWV,0.0,R,15.0,N,A");
    ASSERT_EQ(mwv.GetTrueWind(5, 0, 0, speed, direction), 1);
    EXPECT_NEAR(speed, 10.0, 1e-12);
    EXPECT_NEAR(direction, 0.0, 1e-9);

    // Wind 10 kn on the starboard beam of a ship heading 90 at 10 kn over ground.
    DecodeBody(mwv, "$WIMWV,90.0,R,10.0,N,A");
    // The apparent wind comes from 90 + 90 = 180 and blows north at 10 knots. Adding the ship's 10
    // knots east gives a wind towards the north-east, so from 225, at 10 * sqrt(2) knots.
    ASSERT_EQ(mwv.GetTrueWind(10, 90, 90, speed, direction), 1);
    EXPECT_NEAR(speed, 14.142135623730951, 1e-9);
    EXPECT_NEAR(direction, 225.0, 1e-9);

    // No angle: the speed is written, the direction is not.
    direction = -1;
    DecodeBody(mwv, "$WIMWV,,R,10.0,N,A");
    EXPECT_EQ(mwv.GetTrueWind(10, 90, 90, speed, direction), 0);
    EXPECT_DOUBLE_EQ(speed, 10.0);
    EXPECT_EQ(direction, -1);

    // An unknown reference letter returns 0, but the angle is still written as sent, so callers
    // must go by the result and not by a changed output.
    DecodeBody(mwv, "$WIMWV,30.0,X,10.0,N,A");
    EXPECT_EQ(mwv.GetTrueWind(10, 90, 90, speed, direction), 0);
    EXPECT_DOUBLE_EQ(direction, 30.0);
}
