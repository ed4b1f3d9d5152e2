/*
 * Checks the decoders of the HPR text telegrams: the "$PSIMSSB", "$PSIMSNS" and "$PSIMSSR"
 * sentences of the HPR 400 and the plain line of the HPR 300. Sentences are built by Ssb, Ssr or
 * directly with EncodeSentence, decoded by DecodeMessage with a receive time, and then read back
 * through the getters. A decode that succeeds says nothing about the checksum, which is asked for
 * separately, nor that each channel was updated.
 */
#include "decoders/Hpr300Ascii.h"
#include "decoders/Hpr400Nmea.h"

#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using namespace Vek::decoders::test;

// SYSTEMTIME holds the weekday before the day: Saturday 2 March 2024, 12:35:00, about three
// seconds after the 12:34:56.78 that Ssb writes by default.
const SYSTEMTIME kHprReceived{2024, 3, 6, 2, 12, 35, 0, 0};

// A "$PSIMSSB" sentence of transponder B01 with the coordinate system, orientation, coordinates and the
// kind of the additional values.
std::string Ssb(const std::string& system, const std::string& orientation, const std::string& first,
                const std::string& second, const std::string& kind = "N",
                const std::string& time = "123456.78")
{
    // The empty field after the status "A" is part of the layout and has to stay, or each later
    // value moves one place forward.
    return EncodeSentence("PSIMSSB," + time + ",B01,A,," + system + "," + orientation + ",M," + first + "," +
                          second + ",85.5,0.75," + kind + ",2.5,-1.25,0.0");
}

TEST(HprSsbl, TheCoordinateSystemAndOrientationGiveTheOffsets)
{
    struct Row
    {
        const char* label;
        std::string sentence;
        int usblCount;
        double x, y;
    };
    // With "N" the first coordinate is the northing and goes to y, so 12.5, -30.25 becomes x =
    // -30.25, y = 12.5. Polar values are range and bearing: x = 100 * sin 90 = 100, y = 100 * cos
    // 90 = 0. The last two pairs of system and orientation give no offset, yet the sentence still
    // decodes, with a target count of 0.
    const Row rows[] = {
        {"cartesian, heading up", Ssb("C", "H", "12.5", "-30.25"), 1, 12.5, -30.25},
        {"cartesian, east", Ssb("C", "E", "12.5", "-30.25"), 1, 12.5, -30.25},
        {"cartesian, north", Ssb("C", "N", "12.5", "-30.25"), 1, -30.25, 12.5},
        {"UTM, east", Ssb("U", "E", "12.5", "-30.25"), 1, 12.5, -30.25},
        {"UTM, north", Ssb("U", "N", "12.5", "-30.25"), 1, -30.25, 12.5},
        {"polar, heading up", Ssb("P", "H", "100", "90"), 1, 100.0, 0.0},
        {"polar, north", Ssb("P", "N", "100", "90"), 0, 0.0, 0.0},
        {"UTM, heading up", Ssb("U", "H", "12.5", "-30.25"), 0, 0.0, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSimradUsblHpr400NmeaSsbl decoder;
        ASSERT_TRUE(DecodeMessage(decoder, row.sentence, kHprReceived));
        EXPECT_TRUE(decoder.ValidateChecksum(false));
        EXPECT_EQ(decoder.GetUsblTargetCount(), row.usblCount);
        EXPECT_EQ(decoder.GetTargetObsCount(), row.usblCount);
        // A tolerance is needed for the polar row, since the cosine of 90 degrees in floating
        // point is not exactly 0.
        EXPECT_NEAR(decoder.GetTargetX(0), row.x, 1e-12);
        EXPECT_NEAR(decoder.GetTargetY(0), row.y, 1e-12);
        // The depth does not depend on the coordinate system, so it is there even when no target
        // is counted.
        EXPECT_EQ(decoder.GetTargetZ(0), 85.5);
        EXPECT_EQ(decoder.GetPosObsCount(), 0);
    }
}

TEST(HprSsbl, RadiansNorthIsAGeographicPositionAndNoOffset)
{
    CSimradUsblHpr400NmeaSsbl decoder;
    ASSERT_TRUE(DecodeMessage(decoder, Ssb("R", "N", "0.9", "-0.1"), kHprReceived));
    EXPECT_EQ(decoder.GetUsblTargetCount(), 0);
    EXPECT_EQ(decoder.GetTargetObsCount(), 0);
    ASSERT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_EQ(decoder.GetPosObsName(0), CString("1"));
    // The factor is 180 / pi: 0.9 rad is about 51.57 degrees.
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 0.9 * 57.29577951308232);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -0.1 * 57.29577951308232);
    // The sentence's depth is positive downwards and the height positive upwards, hence the
    // changed sign.
    EXPECT_EQ(decoder.GetHeight(0), -85.5);
    EXPECT_EQ(decoder.GetFixQuality(0), 1);
    EXPECT_EQ(decoder.GetPositionStdDev(0), 0.75);
}

TEST(HprSsbl, TheAdditionalValuesReachTheirChannelsByKind)
{
    struct Row
    {
        const char* kind;
        bool depth, compass, motion;
    };
    for (const Row& row : {Row{"D", true, false, false}, Row{"C", false, true, false},
                           Row{"I", false, false, true}, Row{"N", false, false, false}})
    {
        SCOPED_TRACE(row.kind);
        CSimradUsblHpr400NmeaSsbl decoder;
        ASSERT_TRUE(DecodeMessage(decoder, Ssb("C", "H", "1", "2", row.kind), kHprReceived));
        ASSERT_EQ(decoder.GetNavObsCount(), 3);
        EXPECT_EQ(decoder.GetNavObsName(0), CString("B01USBLZ"));
        EXPECT_EQ(decoder.GetNavObsValue(0), 85.5);
        EXPECT_EQ(decoder.GetNavObsName(1), CString("B01DEPTH"));
        EXPECT_EQ(decoder.GetNavObsName(2), CString("B01COMPASS"));
        // The 2.5 can be read whatever the kind, as can roll and pitch below; only the updated
        // flags tell which channel it belongs to. A reader that skips the flags would take a
        // compass value for a depth.
        EXPECT_EQ(decoder.GetNavObsValue(1), 2.5);
        EXPECT_EQ(decoder.IsNavObsUpdated(1), row.depth);
        EXPECT_EQ(decoder.IsNavObsUpdated(2), row.compass);
        EXPECT_EQ(decoder.IsVruObsUpdated(0), row.motion);
        EXPECT_EQ(decoder.GetRoll(0), 2.5);
        EXPECT_EQ(decoder.GetPitch(0), -1.25);
    }
}

TEST(HprSentences, MalformedSentencesAreRejected)
{
    const std::string good = Ssb("C", "H", "1", "2");
    // Each row spoils a sentence in one respect. Hour 24, minute 60 and second 60 are the first
    // values past their ranges, so a leap second is refused too. The "no CR LF" row still ends in
    // LF, which shows that the CR is required as well.
    const struct
    {
        const char* label;
        std::string sentence;
    } rows[] = {
        {"status V", EncodeSentence("PSIMSSB,123456.78,B01,V,,C,H,M,1,2,85.5,0.75,N")},
        {"another head", "$PSIMSSX" + good.substr(8)},
        {"no CR LF", good.substr(0, good.size() - 2) + "\n"},
        {"twelve fields", EncodeSentence("PSIMSSB,123456.78,B01,A,,C,H,M,1,2,85.5")},
        {"time of five characters", Ssb("C", "H", "1", "2", "N", "12345")},
        {"hour 24", Ssb("C", "H", "1", "2", "N", "243456")},
        {"minute 60", Ssb("C", "H", "1", "2", "N", "126056")},
        {"second 60", Ssb("C", "H", "1", "2", "N", "123460.0")},
        {"empty", "\r\n"},
        // A place that is no number would be published as a 0 or a NaN.
        {"first coordinate nan", Ssb("C", "H", "nan", "2")},
        {"second coordinate empty", Ssb("C", "H", "1", "")},
        {"depth empty", EncodeSentence("PSIMSSB,123456.78,B01,A,,C,H,M,1,2,,0.75,N,2.5,-1.25,0.0")},
        {"accuracy infinite", EncodeSentence("PSIMSSB,123456.78,B01,A,,C,H,M,1,2,85.5,inf,N,2.5,-1.25,0.0")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSimradUsblHpr400NmeaSsbl decoder;
        EXPECT_FALSE(DecodeMessage(decoder, row.sentence, kHprReceived));
    }
    CSimradUsblHpr400NmeaSensor sensor;
    // The empty ninth field is the one read as the heading, 271.25 in the checksum test below.
    EXPECT_FALSE(DecodeMessage(sensor, EncodeSentence("PSIMSNS,123456.78,T01,1,2,0.5,1.5,2.5,,4,5,6.5"),
                               kHprReceived));
}

// An additional value that is no number reaches no channel, whatever its kind says.
TEST(HprSsbl, AdditionalValuesThatAreNoNumberAreNone)
{
    for (const char* kind : {"D", "C", "I"})
    {
        SCOPED_TRACE(kind);
        CSimradUsblHpr400NmeaSsbl decoder;
        const std::string sentence = EncodeSentence(
            std::string("PSIMSSB,123456.78,B01,A,,C,H,M,1,2,85.5,0.75,") + kind + ",nan,-1.25,0.0");
        // The sentence itself still decodes, unlike one with a bad coordinate, depth or accuracy.
        // For kind "I" the valid -1.25 beside the nan does not save the motion channel: it is not
        // updated.
        ASSERT_TRUE(DecodeMessage(decoder, sentence, kHprReceived));
        EXPECT_FALSE(decoder.IsNavObsUpdated(1));
        EXPECT_FALSE(decoder.IsNavObsUpdated(2));
        EXPECT_FALSE(decoder.IsVruObsUpdated(0));
    }
}

TEST(HprSentences, SensorTimeTakesTheDateNearestToTheReceiveTime)
{
    CSimradUsblHpr400NmeaSsbl decoder;
    // Received at 00:00:02 on 2 March with a tag of 23:59:59.75. On the receive date the fix would
    // lie almost a day ahead; on 1 March it is 2.25 seconds old, so the day steps back.
    ASSERT_TRUE(
        DecodeMessage(decoder, Ssb("C", "H", "1", "2", "N", "235959.75"), {2024, 3, 6, 2, 0, 0, 2, 0}, true));
    const SYSTEMTIME time = decoder.GetUsblTargetTime(0);
    EXPECT_EQ(time.wDay, 1);
    EXPECT_EQ(time.wHour, 23);
    EXPECT_EQ(time.wSecond, 59);
    EXPECT_EQ(time.wMilliseconds, 750);
}

TEST(HprSentences, ChecksumsWithAndWithoutTheIgnoreSwitch)
{
    // Neither body carries a checksum. The two decoders differ here: the SSB sentence then fails
    // validation unless checksums are ignored, while the SNS sentence passes and fails only on a
    // wrong one.
    const std::string ssbBody = "$PSIMSSB,123456.78,B01,A,,C,H,M,1,2,85.5,0.75,N\r\n";
    const std::string snsBody = "$PSIMSNS,123456.78,X,1,2,3.5,4.5,5.5,271.25\r\n";
    std::string snsBad = EncodeSentence("PSIMSNS,123456.78,X,1,2,3.5,4.5,5.5,271.25");
    // The third character from the end is the last checksum digit, before CR and LF. Choosing '1'
    // for a '0' and '0' for the rest makes sure that it changes.
    snsBad[snsBad.size() - 3] = snsBad[snsBad.size() - 3] == '0' ? '1' : '0';

    CSimradUsblHpr400NmeaSsbl ssb;
    ASSERT_TRUE(DecodeMessage(ssb, ssbBody, kHprReceived));
    EXPECT_FALSE(ssb.ValidateChecksum(false));
    EXPECT_TRUE(ssb.ValidateChecksum(true));

    CSimradUsblHpr400NmeaSensor sns;
    ASSERT_TRUE(DecodeMessage(sns, snsBody, kHprReceived));
    EXPECT_TRUE(sns.ValidateChecksum(false));
    EXPECT_EQ(sns.GetNavObsValue(0), 271.25);
    ASSERT_TRUE(
        DecodeMessage(sns, EncodeSentence("PSIMSNS,123456.78,X,1,2,3.5,4.5,5.5,271.25"), kHprReceived));
    EXPECT_TRUE(sns.ValidateChecksum(false));
    // The same decoder has just passed a good sentence, so this also shows that the verdict
    // belongs to the latest one.
    ASSERT_TRUE(DecodeMessage(sns, snsBad, kHprReceived));
    EXPECT_FALSE(sns.ValidateChecksum(false));
    EXPECT_TRUE(sns.ValidateChecksum(true));
}

// A "$PSIMSSR" sentence of transponder B07 with the kind of its trailing values and those values.
std::string Ssr(const std::string& kind, const std::string& trailing)
{
    // The trailing values bring their own leading comma, so an empty string ends the sentence
    // right after the kind.
    return EncodeSentence("PSIMSSR,010203.5,B07,A,Tp,1,2,3.5,4.5,5.5,6.5,7.5,8.5,9,10,a,b,c,d," + kind +
                          trailing);
}

TEST(HprSsblRaw, TrailingValuesAreNamedByTheirKind)
{
    CSimradUsblHpr400NmeaSsblRaw decoder;
    ASSERT_TRUE(DecodeMessage(decoder, Ssr("Pr", ""), kHprReceived));
    EXPECT_EQ(decoder.GetNavObsCount(), 0);
    // With no trailing values there is no channel 0, and asking for it throws instead of returning
    // a 0.
    EXPECT_THROW(decoder.GetNavObsValue(0), std::invalid_argument);

    struct Row
    {
        const char* kind;
        const char* names[4];
    };
    // "Pr" and "Cp" give one name to all four values, so these names are not unique. "PT" and "Ic"
    // name the first two by quantity and number the rest from 03, counting from the first value; a
    // kind that is not known numbers all of them.
    const Row rows[] = {
        {"Pr", {"B07_PRES", "B07_PRES", "B07_PRES", "B07_PRES"}},
        {"PT", {"B07_PRES", "B07_TEMP", "B07_03", "B07_04"}},
        {"Ic", {"B07_XINC", "B07_YINC", "B07_03", "B07_04"}},
        {"Cp", {"B07_COMP", "B07_COMP", "B07_COMP", "B07_COMP"}},
        {"Xx", {"B07_01", "B07_02", "B07_03", "B07_04"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // One decoder serves all rows, so names left over from the kind before would show up here.
        ASSERT_TRUE(DecodeMessage(decoder, Ssr(row.kind, ",11,12.5,13,14"), kHprReceived));
        ASSERT_EQ(decoder.GetNavObsCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(decoder.GetNavObsName(i), CString(row.names[i]));
        EXPECT_EQ(decoder.GetNavObsValue(1), 12.5);
    }
}

TEST(HprSsblRaw, BothSolutionsAreUsblTargets)
{
    CSimradUsblHpr400NmeaSsblRaw decoder;
    ASSERT_TRUE(DecodeMessage(decoder, Ssr("Pr", ",11"), kHprReceived));
    EXPECT_TRUE(decoder.ValidateChecksum(false));
    // Target 0 holds the first three coordinates, 3.5, 4.5, 5.5, and target 2 the second three,
    // 6.5, 7.5, 8.5. In both the first value is y and the second x.
    ASSERT_EQ(decoder.GetUsblTargetCount(), 3);
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("B07V"));
    EXPECT_EQ(decoder.GetTargetX(0), 4.5);
    EXPECT_EQ(decoder.GetTargetY(0), 3.5);
    EXPECT_EQ(decoder.GetTargetZ(0), 5.5);
    EXPECT_EQ(decoder.GetUsblTargetName(1), CString("B07T"));
    EXPECT_EQ(decoder.GetUsblTargetName(2), CString("B07"));
    EXPECT_EQ(decoder.GetTargetX(2), 7.5);
    EXPECT_EQ(decoder.GetTargetY(2), 6.5);
    EXPECT_EQ(decoder.GetTargetZ(2), 8.5);
    // The number comes from the digits of B07.
    EXPECT_EQ(decoder.GetTargetObsId(0), 7);
    EXPECT_EQ(decoder.GetTargetObsX(0), 4.5);
}

TEST(Hpr300Ascii, DecodesRangeAndBearingIntoOffsets)
{
    CSimradUsblHpr300Ascii decoder;
    ASSERT_TRUE(DecodeMessage(decoder, EncodeHpr300Ascii({}), kHprReceived));
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("7"));
    // Range 250 at a bearing of 30 degrees: x = 250 * sin 30 = 125 and y = 250 * cos 30, about
    // 216.5.
    EXPECT_NEAR(decoder.GetTargetX(0), 125.0, 1e-9);
    EXPECT_NEAR(decoder.GetTargetY(0), 250.0 * std::sqrt(3.0) / 2.0, 1e-9);
    EXPECT_EQ(decoder.GetTargetZ(0), 85.5);
    EXPECT_EQ(decoder.GetTargetAccuracy(0), 0.5);
    EXPECT_EQ(decoder.GetNavObsValue(0), 123.4);
    EXPECT_EQ(decoder.GetTargetObsType(0), 2);
    // The target observation keeps the bearing as sent, beside the offsets worked out from it.
    EXPECT_EQ(decoder.GetTargetObsY(0), 30.0);
}

TEST(Hpr300Ascii, OnlyAnOkReplyOfAWholeLineDecodes)
{
    const std::string good = EncodeHpr300Ascii({});
    struct Row
    {
        const char* label;
        std::string line;
        int reply;
    };
    // The expected reply shows how far decoding got. It stays 0 when the line is refused as a
    // whole, even with an "OK" in it as in the row of eight fields. With a bad number the reply
    // has already been read, so kOk alone does not mean a usable fix. 1e999 is beyond the largest
    // double, about 1.8e308.
    const Row rows[] = {
        {"lower-case nry", EncodeHpr300Ascii({.reply = "nry"}), CSimradUsblHpr300Ascii::kNoReply},
        {"REJ", EncodeHpr300Ascii({.reply = "REJ"}), CSimradUsblHpr300Ascii::kRejected},
        {"no CR LF", good.substr(0, good.size() - 2) + "  \n", 0},
        {"47 bytes", good.substr(good.size() - 47), 0},
        {"eight fields", "   1   2   W   OK          123.40       250.00     30.00   85.50\r\n", 0},
        {"depth nan", EncodeHpr300Ascii({.depth = "nan"}), CSimradUsblHpr300Ascii::kOk},
        {"range of letters", EncodeHpr300Ascii({.range = "xx.xx"}), CSimradUsblHpr300Ascii::kOk},
        {"heading beyond a double", EncodeHpr300Ascii({.heading = "1e999"}), CSimradUsblHpr300Ascii::kOk},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSimradUsblHpr300Ascii decoder;
        EXPECT_FALSE(DecodeMessage(decoder, row.line, kHprReceived));
        EXPECT_EQ(decoder.m_nReply, row.reply);
    }
}
} // namespace
