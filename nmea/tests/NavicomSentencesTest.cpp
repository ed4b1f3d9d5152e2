/*
 * Checks the decoders for the AUX, PNDR and PSAT sentence families, where a word in the first
 * field decides how the rest is read. The holder's sentence code names the family, and the classes
 * then tell the subtypes apart by that word. The tests separate three outcomes: a sentence
 * refused, one accepted without a value, and one accepted with its validity bits set. They also
 * fix what an object keeps from an earlier sentence, and which marker letters the long debug
 * record must carry.
 */
#include "nmea/NmeaNavicomCP.h"
#include "nmea/NmeaNavicomPNDR.h"
#include "nmea/NmeaNavicomPSAT.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <regex>

TEST(NmeaNavicomCP, TellsTheSubtypeAndKeepsItForAnUnknownWord)
{
    CNmeaNavicomCP cp;
    EXPECT_EQ(cp.GetSubtype(), CNmeaNavicomCP::kNone);
    // One object reads these rows in turn, so their order matters: lower-case "bat" is not a known
    // word and keeps the 3 that HTT set in the row before.
    const std::pair<const char*, int> rows[] = {
        {"$GPAUX,BAT2,12.5", 2}, {"$GPAUX,BAT3,12.5", 2}, {"$GPAUX,HTT,4", 3},
        {"$GPAUX,bat,4", 3},     {"$GPAUX,BAT,12", 1},    {"$IIAUX,MMSI,1", 0},
    };
    for (const auto& [body, subtype] : rows)
    {
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(Framed(body).c_str()), 1009) << body;
        EXPECT_EQ(cp.Decode(holder), 1) << body;
        EXPECT_EQ(cp.GetSubtype(), subtype) << body;
    }
    EXPECT_EQ(DecodeBody(cp, "$GPAUX,,1"), 0);
}

TEST(NmeaNavicomCPMMSI, ReadsTheMmsiInEitherCaseAndEncodesIt)
{
    struct Row
    {
        const char* body;
        uint32_t bits;
    };
    // Rows with another word, an empty word or an empty number are still accepted; the validity
    // bit is what tells them from a real number.
    const Row rows[] = {{"$GPAUX,MMSI,244123456", 1u},
                        {"$GPAUX,mmsi,244123456", 1u},
                        {"$GPAUX,BAT,244123456", 0u},
                        {"$GPAUX,MMSI,", 0u},
                        {"$GPAUX,,244123456", 0u}};
    for (const Row& row : rows)
    {
        // A new object for each row, so no number or bit from the row before can pass for this
        // one's.
        CNmeaNavicomCPMMSI mmsi;
        EXPECT_EQ(DecodeBody(mmsi, row.body), 1) << row.body;
        EXPECT_EQ(mmsi.GetValidity(), row.bits) << row.body;
        int value = 0;
        if (mmsi.GetMmsi(value))
        {
            EXPECT_EQ(value, 244123456) << row.body;
        }
    }
    CNmeaNavicomCPMMSI mmsi;
    mmsi.SetMmsi(244123456);
    const CString encoded = mmsi.Encode("GP");
    // The pattern accepts any two upper-case hexadecimal digits as the checksum; the holder below
    // then reads the text back.
    EXPECT_TRUE(
        std::regex_match(encoded.GetString(), std::regex(R"(\$GPAUX,MMSI,244123456\*[0-9A-F]{2}\r\n)")))
        << encoded.GetString();
    CNmea0183 holder(1);
    ASSERT_EQ(holder.Parse(encoded), 1009);
    CNmeaNavicomCPMMSI back;
    ASSERT_EQ(back.Decode(holder), 1);
    int value = 0;
    ASSERT_EQ(back.GetMmsi(value), 1);
    EXPECT_EQ(value, 244123456);
}

TEST(NmeaNavicomCP, BatteryAndHttValues)
{
    CNmeaNavicomCPBAT bat;
    ASSERT_EQ(DecodeBody(bat, "$GPAUX,BAT2,12.75"), 1);
    double volts = 0;
    ASSERT_EQ(bat.GetValue(volts), 1);
    EXPECT_DOUBLE_EQ(volts, 12.75);
    EXPECT_EQ(bat.GetValidity(), 2u);
    // An empty battery value refuses the sentence, whereas the HTT class below accepts a missing
    // value and leaves its validity at 0. Both refuse an empty word.
    EXPECT_EQ(DecodeBody(bat, "$GPAUX,BAT,"), 0);
    EXPECT_EQ(DecodeBody(bat, "$GPAUX,,12"), 0);

    CNmeaNavicomCPHTT htt;
    ASSERT_EQ(DecodeBody(htt, "$GPAUX,HTT,42"), 1);
    int value = 0;
    ASSERT_EQ(htt.GetValue(value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(DecodeBody(htt, "$GPAUX,HTT"), 1);
    EXPECT_EQ(htt.GetValidity(), 0u);
    EXPECT_EQ(DecodeBody(htt, "$GPAUX,,42"), 0);
}

TEST(NmeaNavicomPNDR, NameOnYesRefusalOnABareNo)
{
    CNmeaNavicomPNDR pndr;
    CNmea0183 holder(1);
    ASSERT_EQ(holder.Parse(Framed("$PNDR,NAME1,YES").c_str()), 1018);
    ASSERT_EQ(pndr.Decode(holder), 1);
    CString name;
    ASSERT_EQ(pndr.GetName(name), 1);
    EXPECT_EQ(name, "NAME1");
    EXPECT_FALSE(pndr.IsRefused());

    // NO as the one field is a refusal, not a name: NAME1 stays stored and readable.
    ASSERT_EQ(DecodeBody(pndr, "$PNDR,NO"), 1);
    EXPECT_EQ(pndr.GetValidity(), 1u);
    EXPECT_TRUE(pndr.IsRefused());
    pndr.GetName(name);
    EXPECT_EQ(name, "NAME1");

    // With a second field the first NO is no longer a bare refusal; the validity drops to 0 and
    // the earlier refusal stands.
    ASSERT_EQ(DecodeBody(pndr, "$PNDR,NO,NO"), 1);
    EXPECT_EQ(pndr.GetValidity(), 0u);
    EXPECT_TRUE(pndr.IsRefused()) << "the refusal is kept";

    pndr.SetName("NAME2");
    EXPECT_EQ(pndr.Encode(), Framed("$PNDR,NAME2").c_str());
}

TEST(NmeaNavicomPSAT, ClassifiesAndReadsPitchRoll)
{
    // The holder gives code 1013 for these four, so Classify must split them by the word, which it
    // matches in upper case.
    const std::pair<const char*, int> kinds[] = {
        {"$PSAT,HPR,1", CNmeaNavicomPSAT::kHPR},
        {"$PSAT,VDBG,1", CNmeaNavicomPSAT::kVDBG},
        {"$PSAT,hpr,1", CNmeaNavicomPSAT::kNone},
        {"$PSAT,,1", CNmeaNavicomPSAT::kNone},
    };
    for (const auto& [body, kind] : kinds)
    {
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(Framed(body).c_str()), 1013) << body;
        EXPECT_EQ(CNmeaNavicomPSAT::Classify(holder), kind) << body;
    }

    CNmeaNavicomPitchRoll hpr;
    EXPECT_EQ(hpr.GetSubtype(), CNmeaNavicomPSAT::kHPR);
    ASSERT_EQ(DecodeBody(hpr, "$PSAT,HPR,123456.5,271.5,-1.25,0.5,G"), 1);
    EXPECT_EQ(hpr.GetValidity(), 0x1Fu);
    int h = 0, m = 0;
    double s = 0, v = 0;
    char type = 0;
    hpr.GetTime(h, m, s);
    EXPECT_EQ(h * 100 + m, 1234);
    EXPECT_DOUBLE_EQ(s, 56.5);
    hpr.GetPitch(v);
    EXPECT_DOUBLE_EQ(v, -1.25);
    hpr.GetTypeLetter(type);
    EXPECT_EQ(type, 'G');

    // Without the type letter an X takes its place, and its bit is set as if it had been sent.
    ASSERT_EQ(DecodeBody(hpr, "$PSAT,HPR,123456.5,271.5,-1.25,0.5"), 1);
    EXPECT_EQ(hpr.GetValidity(), 0x1Fu);
    hpr.GetTypeLetter(type);
    EXPECT_EQ(type, 'X');
    EXPECT_EQ(DecodeBody(hpr, "$PSAT,VDBG,123456.5"), 0);
}

TEST(NmeaNavicomDebug, ReadsTheRecordBetweenItsMarkers)
{
    const char* whole =
        "$PSAT,VDBG,1234567,1.5,2.5,3.5,K,7,H,1,2,3,4,5,6,7,8,9,10,11,12,W,22,23.5,24,25,26,G,28,29,30";
    CNmeaNavicomDebug debug;
    ASSERT_EQ(DecodeBody(debug, whole), 1);
    EXPECT_EQ(debug.GetValidity(), 0x1FFFu);
    int h = 0, m = 0, a = 0, b = 0, c = 0;
    double s = 0;
    ASSERT_TRUE(debug.GetTime(h, m, s));
    // The first number counts tenths of a second: 123456.7 s less one day of 86400 s is 37056.7 s,
    // or 10 h 17 min 36.7 s. GetTimeSeconds below keeps the whole count.
    EXPECT_EQ(h, 10);
    EXPECT_EQ(m, 17);
    EXPECT_NEAR(s, 36.7, 1e-9);
    ASSERT_TRUE(debug.GetTimeSeconds(s));
    EXPECT_DOUBLE_EQ(s, 123456.7);
    // The table has twelve entries, indexed 0 to 11, so index 12 is refused.
    ASSERT_TRUE(debug.GetTableValue(11, a));
    EXPECT_EQ(a, 12);
    EXPECT_FALSE(debug.GetTableValue(12, a));
    ASSERT_TRUE(debug.GetTriple(a, b, c));
    EXPECT_EQ(a * 10000 + b * 100 + c, 242526);
    ASSERT_TRUE(debug.GetField30Value(a));
    EXPECT_EQ(a, 30);

    struct Row
    {
        const char* body;
        int result;
        uint32_t bits;
    };
    // The letters H, W and G stand at fixed places. X for H ends the reading with 0 but keeps the
    // six values before it, 0x3F. An empty marker passes; the table there lacks its twelfth value,
    // so bit 0x40 stays clear while the 22 sets 0x80. With V for W a complete table earns no bit,
    // and with F for G the triple earns none. A record that simply ends early is accepted.
    const Row rows[] = {
        {"$PSAT,VDBG,1234567,1.5,2.5,3.5,K,7,X,1", 0, 0x3Fu},
        {"$PSAT,VDBG,1234567,1.5,2.5,3.5,K,7,,1,2,3,4,5,6,7,8,9,10,11,,W,22", 1, 0xBFu},
        {"$PSAT,VDBG,1,,,,,,H,1,2,3,4,5,6,7,8,9,10,11,12,V,22", 0, 0x1u},
        {"$PSAT,VDBG,1,,,,,,,,,,,,,,,,,,,,,,24,25,26,F", 0, 0x1u},
        {"$PSAT,VDBG,1", 1, 0x1u},
        {"$PSAT,HPR,1", 0, 0u},
    };
    for (const Row& row : rows)
    {
        CNmeaNavicomDebug d;
        EXPECT_EQ(DecodeBody(d, row.body), row.result) << row.body;
        EXPECT_EQ(d.GetValidity(), row.bits) << row.body;
    }
}
