/*
 * Checks that the heading and rate-of-turn classes decode a sentence, guard their values by the
 * unit letter and write them back in fixed-width form. Decode's result and a getter's result are
 * separate answers: a sentence can be accepted and still leave the getter returning 0. The
 * encoders are tested on the text they write, and the round trips parse that text into a CNmea0183
 * holder and decode it with a second object.
 */
#include "nmea/NmeaHDG.h"
#include "nmea/NmeaHDM.h"
#include "nmea/NmeaHDT.h"
#include "nmea/NmeaROT.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <utility>

TEST(NmeaHDT, LetterMustBeT)
{
    CNmeaHDT hdt;
    double heading = 0;
    ASSERT_EQ(DecodeBody(hdt, "$HEHDT,274.07,T"), 1);
    ASSERT_EQ(hdt.GetHeading(heading), 1);
    EXPECT_DOUBLE_EQ(heading, 274.07);
    // The sentence is accepted, but the wrong letter takes the validity from the heading, so the
    // getter answers 0.
    ASSERT_EQ(DecodeBody(hdt, "$HEHDT,274.07,M"), 1);
    EXPECT_EQ(hdt.GetHeading(heading), 0);
    ASSERT_EQ(DecodeBody(hdt, "$GPHDT,,T"), 1);
    EXPECT_EQ(hdt.GetHeading(heading), 0);
    // The 274.07 of the first sentence outlived two sentences without a valid heading; one decimal
    // makes it 274.1.
    EXPECT_EQ(hdt.Encode("GP").str(), Framed("$GPHDT,274.1,T")) << "the encoder writes the stored value";
}

TEST(NmeaHDT, EncoderWritesHeadingsWithinOneTurn)
{
    // The turn is reduced after rounding as well: 359.96 rounds to 360.0 and must come out as
    // 000.0, while 359.94 stays 359.9. 725.25 loses two turns to 5.25, and that tie goes up to
    // 005.3.
    const std::pair<const char*, const char*> cases[] = {
        {"$HEHDT,359.96,T", "$GPHDT,000.0,T"}, {"$HEHDT,359.94,T", "$GPHDT,359.9,T"},
        {"$HEHDT,360.0,T", "$GPHDT,000.0,T"},  {"$HEHDT,-0.5,T", "$GPHDT,359.5,T"},
        {"$HEHDT,725.25,T", "$GPHDT,005.3,T"},
    };
    for (const auto& [decoded, encoded] : cases)
    {
        CNmeaHDT hdt;
        ASSERT_EQ(DecodeBody(hdt, decoded), 1);
        EXPECT_EQ(hdt.Encode("GP").str(), Framed(encoded)) << decoded;
    }
}

TEST(NmeaHDM, LetterMustBeM)
{
    CNmeaHDM hdm;
    double heading = 0;
    DecodeBody(hdm, "$HCHDM,12.5,M");
    ASSERT_EQ(hdm.GetHeading(heading), 1);
    EXPECT_DOUBLE_EQ(heading, 12.5);
    DecodeBody(hdm, "$HCHDM,12.5,T");
    EXPECT_EQ(hdm.GetHeading(heading), 0);
}

TEST(NmeaHDG, DeviationAndVariationAddUp)
{
    struct Case
    {
        const char* body;
        double deviation, variation, magnetic, trueHeading;
        uint32_t bits;
    };
    // East counts as positive and west as negative: 98.3 - 1.5 is 96.8 magnetic, and 96.8 - 2.0 is
    // 94.8 true. The bits are 1 for the heading, 2 for the deviation and 4 for the variation. The
    // sums are not brought back within one turn, as 360.5 and 362.5 show.
    const Case cases[] = {
        {"$HCHDG,98.3,1.5,W,2.0,W", -1.5, -2.0, 96.8, 94.8, 7},
        {"$HCHDG,98.3,1.5,e,2.0,E", 1.5, 2.0, 99.8, 101.8, 7},
        {"$HCHDG,98.3,,,2.0,W", 0, -2.0, 98.3, 96.3, 5},
        {"$HCHDG,359.0,1.5,E,2.0,E", 1.5, 2.0, 360.5, 362.5, 7},
    };
    for (const auto& c : cases)
    {
        CNmeaHDG hdg;
        ASSERT_EQ(DecodeBody(hdg, c.body), 1);
        EXPECT_EQ(hdg.GetValidity(), c.bits) << c.body;
        double v = 0;
        // The third row has no deviation, so that getter is left out; the sums then take it as 0
        // and still succeed.
        if (c.bits & 2)
        {
            hdg.GetDeviation(v);
            EXPECT_DOUBLE_EQ(v, c.deviation) << c.body;
        }
        hdg.GetVariation(v);
        EXPECT_DOUBLE_EQ(v, c.variation) << c.body;
        ASSERT_EQ(hdg.GetMagneticHeading(v), 1);
        EXPECT_NEAR(v, c.magnetic, 1e-12) << c.body;
        ASSERT_EQ(hdg.GetTrueHeading(v), 1);
        EXPECT_NEAR(v, c.trueHeading, 1e-12) << c.body;
    }

    CNmeaHDG hdg;
    // Without the sensor heading the variation can still be read, but neither sum has anything to
    // start from.
    DecodeBody(hdg, "$HCHDG,,,,2.0,W");
    double v = 0;
    EXPECT_EQ(hdg.GetVariation(v), 1);
    EXPECT_EQ(hdg.GetMagneticHeading(v), 0);
    EXPECT_EQ(hdg.GetTrueHeading(v), 0);
}

TEST(NmeaHDT, EncodeDecodeRoundTrip)
{
    CNmeaHDT hdt;
    DecodeBody(hdt, "$HEHDT,5.0,T");
    const CString text = hdt.Encode("HE");
    EXPECT_EQ(text.str(), Framed("$HEHDT,005.0,T"));
    CNmea0183 holder(1);
    // 9 is the HDT code that Parse gives, so the encoder's text is recognised before it is
    // decoded.
    ASSERT_EQ(holder.Parse(text), 9);
    CNmeaHDT back;
    ASSERT_EQ(back.Decode(holder), 1);
    double heading = 0;
    ASSERT_EQ(back.GetHeading(heading), 1);
    EXPECT_DOUBLE_EQ(heading, 5.0);
}

TEST(NmeaROT, EncodeSignedAndUnsignedRoundTrip)
{
    struct Case
    {
        const char* in;
        bool signedRate;
        const char* field;
        double back;
    };
    // The field is five characters wide, sign included. The flag only decides whether a positive
    // rate shows a plus, "+03.3" or "003.3"; a minus is written either way. One decimal is kept,
    // so -3.27 comes back as -3.3.
    const Case cases[] = {
        {"-3.27", true, "-03.3", -3.3}, {"-3.27", false, "-03.3", -3.3},   {"3.27", true, "+03.3", 3.3},
        {"3.27", false, "003.3", 3.3},  {"123.44", false, "123.4", 123.4},
    };
    for (const auto& c : cases)
    {
        CNmeaROT rot;
        ASSERT_EQ(DecodeBody(rot, std::string("$HEROT,") + c.in + ",A"), 1);
        const CString text = rot.Encode("HE", c.signedRate);
        EXPECT_EQ(text.str(), Framed(std::string("$HEROT,") + c.field + ",A")) << c.in;

        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(text), 16);
        CNmeaROT back;
        ASSERT_EQ(back.Decode(holder), 1);
        double rate = 0;
        char status = 0;
        ASSERT_EQ(back.GetRate(rate), 1);
        EXPECT_DOUBLE_EQ(rate, c.back);
        ASSERT_EQ(back.GetStatus(status), 1);
        EXPECT_EQ(status, 'A');
    }
}
