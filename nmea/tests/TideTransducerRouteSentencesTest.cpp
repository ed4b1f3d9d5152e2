/*
 * Checks the TID, XDR, RRT, BLM, SVI, TXT and RDID sentences field by field, mostly from tables of
 * a body and the validity bits it should give. XDR and RRT can also write themselves, so their
 * tests go from object to text and back and compare the second text with the first. XDR is run
 * over recorded logs as well. The classes differ in what a decode reports: RDID returns its field
 * bits in place of 1, and RRT leaves its validity at 0 and keeps old values where a field is
 * empty.
 */
#include "nmea/NmeaBLM.h"
#include "nmea/NmeaRDID.h"
#include "nmea/NmeaRRT.h"
#include "nmea/NmeaSVI.h"
#include "nmea/NmeaTID.h"
#include "nmea/NmeaTXT.h"
#include "nmea/NmeaXDR.h"
#include "nmea/tests/SentenceDecoders.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(NmeaTID, FieldsAreReadAtTheirWidthsAndUnits)
{
    CNmeaTID tid;
    // The date is day, month and a four-digit year: 31122023 is 31 December 2023.
    ASSERT_EQ(DecodeBody(tid, "$GPTID,001,31122023,123000,1.25,M,42,12.5,V,1013.2,hPA"), 1);
    EXPECT_EQ(tid.GetValidity(), 0x7Fu);
    int id = 0, y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
    double v = 0;
    EXPECT_TRUE(tid.GetId(id) && id == 1);
    EXPECT_TRUE(tid.GetDate(y, mo, d) && y == 2023 && mo == 12 && d == 31);
    EXPECT_TRUE(tid.GetTime(h, mi, s) && h == 12 && mi == 30 && s == 0);
    EXPECT_TRUE(tid.GetWaterLevel(v) && v == 1.25);
    EXPECT_TRUE(tid.GetValue(n) && n == 42);
    EXPECT_TRUE(tid.GetVoltage(v) && v == 12.5);
    EXPECT_TRUE(tid.GetPressure(v) && v == 1013.2);

    struct Row
    {
        const char* label;
        const char* body;
        uint32_t bits;
    };
    // Each row spoils one thing in the good sentence above, so the cleared bit names the field: a
    // level in F takes 0x08 from 0x7F and leaves 0x77. The pressure unit must be spelled hPA; hPa
    // is refused. The cut sentence keeps the four fields it still has, 0x0F.
    const Row rows[] = {
        {"two-digit id", "$GPTID,01,31122023,123000,1.25,M,42,12.5,V,1013.2,hPA", 0x7E},
        {"seven-character date", "$GPTID,001,3112202,123000,1.25,M,42,12.5,V,1013.2,hPA", 0x7D},
        {"four-character time", "$GPTID,001,31122023,1230,1.25,M,42,12.5,V,1013.2,hPA", 0x7B},
        {"level in feet", "$GPTID,001,31122023,123000,1.25,F,42,12.5,V,1013.2,hPA", 0x77},
        {"voltage in millivolts", "$GPTID,001,31122023,123000,1.25,M,42,12.5,m,1013.2,hPA", 0x5F},
        {"pressure in hPa", "$GPTID,001,31122023,123000,1.25,M,42,12.5,V,1013.2,hPa", 0x3F},
        {"pressure without unit", "$GPTID,001,31122023,123000,1.25,M,42,12.5,V,1013.2,", 0x3F},
        {"cut after the level", "$GPTID,001,31122023,123000,1.25,M", 0x0F},
    };
    for (const Row& row : rows)
    {
        ASSERT_EQ(DecodeBody(tid, row.body), 1) << row.label;
        EXPECT_EQ(tid.GetValidity(), row.bits) << row.label;
    }
}

TEST(NmeaXDR, DecodesTheFirstMeasurement)
{
    struct Row
    {
        const char* body;
        uint32_t bits;
        char type;
        double value;
        char unit;
        const char* name;
    };
    // A missing unit is valid and reads as a zero character, so its bit 0x4 is set even where the
    // sentence stops after the value. A missing value or name clears its bit, 0x2 or 0x8. In the
    // first row the measurements after PITCH are ignored.
    const Row rows[] = {
        {"$HCXDR,A,171,D,PITCH,A,-37,D,ROLL,G,367,,MAGX", 0xF, 'A', 171, 'D', "PITCH"},
        {"$IIXDR,C,,C,AIRTEMP,A,-1.0,D,HEEL", 0xD, 'C', 0, 'C', "AIRTEMP"},
        {"$YXXDR,C,21.5,", 0x7, 'C', 21.5, '\0', ""},
        {"$YXXDR,C,21.5", 0x7, 'C', 21.5, '\0', ""},
        {"$YXXDR,G,-8984,,MAGZ", 0xF, 'G', -8984, '\0', "MAGZ"},
    };
    CNmeaXDR xdr;
    for (const Row& row : rows)
    {
        ASSERT_EQ(DecodeBody(xdr, row.body), 1) << row.body;
        EXPECT_EQ(xdr.GetValidity(), row.bits) << row.body;
        char type = 0, unit = 'x';
        double value = 0;
        CString name;
        EXPECT_TRUE(xdr.GetType(type) && type == row.type) << row.body;
        // Bit 0x2 belongs to the value. When it is clear the getter returns 0, and the expected
        // value in the row is the 0 the variable started with.
        EXPECT_EQ(xdr.GetValue(value), (row.bits & 2u) != 0) << row.body;
        EXPECT_EQ(value, row.value) << row.body;
        EXPECT_TRUE(xdr.GetUnit(unit) && unit == row.unit) << row.body;
        xdr.GetName(name);
        EXPECT_EQ(name, row.name) << row.body;
    }
}

// What Encode writes decodes to the values it was written from, a missing unit included.
TEST(NmeaXDR, EncodesAndDecodesBack)
{
    struct Row
    {
        const char* body;
        const char* encoded;
    };
    // Values are written with two decimals, 21.456 becoming 21.46, and missing trailing fields are
    // written as empty ones.
    const Row rows[] = {
        {"$YXXDR,C,21.456,C,TEMP", "$YXXDR,C,21.46,C,TEMP"},
        {"$YXXDR,G,-8984,,MAGZ", "$YXXDR,G,-8984.00,,MAGZ"},
        {"$YXXDR,P,1.013", "$YXXDR,P,1.01,,"},
    };
    for (const Row& row : rows)
    {
        CNmeaXDR xdr;
        ASSERT_EQ(DecodeBody(xdr, row.body), 1) << row.body;
        const CString text = xdr.Encode("YX");
        EXPECT_EQ(std::string(text.GetString()), Framed(row.encoded)) << row.body;
        CNmeaXDR back;
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(text), 1014) << row.body;
        ASSERT_EQ(back.Decode(holder), 1) << row.body;
        // The bits and the second text are compared, not the values: 1.013 comes back as 1.01, and
        // from then on encoding gives the same text again.
        EXPECT_EQ(back.GetValidity(), xdr.GetValidity()) << row.body;
        EXPECT_EQ(back.Encode("YX"), text) << row.body;
    }
    // An object that has decoded nothing still encodes to a complete sentence with a value of
    // 0.00.
    EXPECT_EQ(std::string(CNmeaXDR().Encode("YX").GetString()), Framed("$YXXDR,,0.00,,"));
}

// Every XDR of the recorded logs decodes with its type, unit and name.
TEST(NmeaXDR, RecordedMeasurementsDecode)
{
    SentenceDecoders decoders;
    // This refers to the object that For(1014) decodes into below, so it shows the latest line
    // without being fetched again.
    const auto& xdr = decoders.Get<CNmeaXDR>(1014);
    CNmea0183 holder(1);
    int decoded = 0;
    for (const char* name : {"gpsd_bundg_zeus_9.log", "gpsd_tnt-revolution.log"})
    {
        std::ifstream log(std::string(VEK_TEST_DATA_DIR "/logs/") + name, std::ios::binary);
        ASSERT_TRUE(log) << name;
        for (std::string line; std::getline(log, line);)
        {
            // XDR must stand right behind the $ and a two-letter talker, which also passes over
            // lines with text in front of the sentence.
            if (line.rfind("$", 0) != 0 || line.find("XDR,") != 3)
                continue;
            // The log is opened in binary, so getline leaves the CR in place; it is taken off here
            // so that exactly one CR LF goes back on.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            ASSERT_EQ(holder.Parse((line + "\r\n").c_str()), 1014) << line;
            ASSERT_EQ(decoders.For(1014)->Decode(holder), 1) << line;
            char letter = 0;
            CString text;
            EXPECT_TRUE(xdr.GetType(letter) && xdr.GetUnit(letter) && xdr.GetName(text)) << line;
            // In these two logs the talker starting with H sends PITCH first and the other sends
            // AIRTEMP.
            EXPECT_EQ(text, line[1] == 'H' ? "PITCH" : "AIRTEMP") << line;
            ++decoded;
        }
    }
    // The count keeps the test from passing when the filter above lets nothing through.
    EXPECT_EQ(decoded, 158);
}

TEST(NmeaRRT, StoresLettersAsNumbersAndKeepsTextsToTheirSizes)
{
    CNmeaRRT rrt;
    EXPECT_EQ(std::string(rrt.Encode("GP").GetString()), Framed("$GPRRT,M,,,,,"));
    // Texts are cut to their sizes: the 25 letters of the second to 20, the 12 characters of the
    // third to 10. The letters Q, E and P are stored as status 2, state 2 and type 3.
    ASSERT_EQ(DecodeBody(rrt, "$GPRRT,Q,ROUTE ONE,ABCDEFGHIJKLMNOPQRSTUVWXY,0123456789AB,E,P"), 1);
    EXPECT_EQ(rrt.GetStatus(), 2);
    EXPECT_EQ(rrt.GetText1(), "ROUTE ONE");
    EXPECT_EQ(rrt.GetText2(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(rrt.GetText3(), "0123456789");
    EXPECT_EQ(rrt.GetState(), 2);
    EXPECT_EQ(rrt.GetType(), 3);
    // The validity stays 0 after a good decode, so for RRT the result of Decode is what tells
    // success.
    EXPECT_EQ(rrt.GetValidity(), 0u);

    // Missing and empty fields keep what was there; M and X are no status and are both sent as M.
    ASSERT_EQ(DecodeBody(rrt, "$GPRRT,M,,NEXT"), 1);
    EXPECT_EQ(rrt.GetStatus(), 0);
    EXPECT_EQ(rrt.GetText1(), "ROUTE ONE");
    EXPECT_EQ(rrt.GetText2(), "NEXT");
    EXPECT_EQ(rrt.GetText3(), "0123456789");
    EXPECT_EQ(rrt.GetType(), 3);
    EXPECT_EQ(rrt.GetStatusText(), "M");
    ASSERT_EQ(DecodeBody(rrt, "$GPRRT,X"), 1);
    EXPECT_EQ(rrt.GetStatusText(), "M");

    CNmea0183 corrupted(1);
    // A failed checksum must be noticed before a field is stored, or OTHER would replace ROUTE
    // ONE.
    corrupted.Parse("$GPRRT,A,OTHER,,,A,A*00\r\n");
    EXPECT_EQ(rrt.Decode(corrupted), 0);
    EXPECT_EQ(rrt.GetText1(), "ROUTE ONE");

    struct Letters
    {
        char letter;
        int status, state, type;
    };
    // The same letter means different things by field: A is 1 in all three, while E counts only as
    // a state. Lower case and the zero character give 0.
    const Letters letters[] = {{'A', 1, 1, 1}, {'Q', 2, 0, 0}, {'E', 0, 2, 0}, {'V', 0, 0, 2},
                               {'P', 0, 0, 3}, {'N', 0, 0, 4}, {'a', 0, 0, 0}, {'\0', 0, 0, 0}};
    for (const Letters& l : letters)
    {
        EXPECT_EQ(CNmeaRRT::StatusFromLetter(l.letter), l.status) << l.letter;
        EXPECT_EQ(CNmeaRRT::StateFromLetter(l.letter), l.state) << l.letter;
        EXPECT_EQ(CNmeaRRT::TypeFromLetter(l.letter), l.type) << l.letter;
    }
}

TEST(NmeaRRT, EncodesAndDecodesBack)
{
    struct Row
    {
        int status, state, type;
        const char* encoded;
    };
    const Row rows[] = {
        {1, 1, 1, "$GPRRT,A,FIRST LEG,WP 12,X-7,A,A"},
        {2, 2, 4, "$GPRRT,Q,FIRST LEG,WP 12,X-7,E,N"},
        {0, 0, 0, "$GPRRT,M,FIRST LEG,WP 12,X-7,,"},
    };
    for (const Row& row : rows)
    {
        CNmeaRRT rrt;
        rrt.Set(row.status, "FIRST LEG", "WP 12", "X-7", row.state, row.type);
        const CString text = rrt.Encode("GP");
        EXPECT_EQ(std::string(text.GetString()), Framed(row.encoded));
        CNmeaRRT back;
        // Stale values show that decoding really writes the fields. In the last row state and type
        // are sent empty and so keep their 9, which means that 9 must encode as an empty field for
        // the texts to match.
        back.Set(9, "stale", "stale", "stale", 9, 9);
        CNmea0183 holder(1);
        ASSERT_EQ(holder.Parse(text), 1019) << row.encoded;
        ASSERT_EQ(back.Decode(holder), 1) << row.encoded;
        EXPECT_EQ(back.GetText1(), "FIRST LEG");
        EXPECT_EQ(back.GetText3(), "X-7");
        EXPECT_EQ(back.GetStatus(), row.status) << row.encoded;
        EXPECT_EQ(back.Encode("GP"), text) << row.encoded;
    }
}

TEST(NmeaBLM, TimeInMillisecondsRealsAndIntegers)
{
    CNmeaBLM blm;
    // The fraction .25 of the seconds comes out as 250 ms.
    ASSERT_EQ(DecodeBody(blm, "$XXBLM,123015.25,1.5,-2.5,3,-4"), 1);
    EXPECT_EQ(blm.GetValidity(), 0x1Fu);
    int h = 0, m = 0, s = 0, ms = 0, n = 0;
    double a = 0, b = 0;
    EXPECT_TRUE(blm.GetTimeMs(h, m, s, ms) && h == 12 && m == 30 && s == 15 && ms == 250);
    EXPECT_TRUE(blm.GetReals(a, b) && a == 1.5 && b == -2.5);
    EXPECT_TRUE(blm.GetInteger2(n) && n == -4);
    // The fields present are the second and the fourth, bits 0x2 and 0x8. GetReals gives its two
    // numbers together or not at all, so one missing real is enough for 0.
    ASSERT_EQ(DecodeBody(blm, "$XXBLM,,1.5,,3"), 1);
    EXPECT_EQ(blm.GetValidity(), 0xAu);
    EXPECT_EQ(blm.GetReals(a, b), 0);
    // A time field of sixteen digits is refused, not read in part.
    ASSERT_EQ(DecodeBody(blm, "$XXBLM,1230" + std::string(12, '9') + ",1.5"), 1);
    EXPECT_EQ(blm.GetTimeMs(h, m, s, ms), 0);
}

TEST(NmeaSVI, TextsAndValues)
{
    CNmeaSVI svi;
    // Bit n - 1 belongs to field n, so twelve fields give 0xFFF; the getters count fields the same
    // way, field 3 being the first number.
    ASSERT_EQ(DecodeBody(svi, "$XXSVI,ONE,TWO,1,2,3,4,5,6,7,8,9.5,10"), 1);
    EXPECT_EQ(svi.GetValidity(), 0xFFFu);
    CString text;
    double v = 0;
    int n = 0;
    EXPECT_TRUE(svi.GetText2(text) && text == "TWO");
    EXPECT_TRUE(svi.GetField3Value(v) && v == 1.0);
    EXPECT_TRUE(svi.GetField11Value(v) && v == 9.5);
    EXPECT_TRUE(svi.GetField12Value(n) && n == 10);
    ASSERT_EQ(DecodeBody(svi, "$XXSVI,,NEW,1"), 1);
    EXPECT_EQ(svi.GetValidity(), 0x6u);
    EXPECT_EQ(svi.GetText1(text), 0);
    svi.GetText2(text);
    EXPECT_EQ(text, "NEW");
    // The second text is empty now, so the bit that NEW had set must be gone and 0x4 for field 3
    // is left.
    ASSERT_EQ(DecodeBody(svi, "$XXSVI,,,1"), 1);
    EXPECT_EQ(svi.GetValidity(), 0x4u);
}

TEST(NmeaTXT, NumbersAndText)
{
    CNmeaTXT txt;
    ASSERT_EQ(DecodeBody(txt, "$GPTXT,01,02,ANTENNA OK"), 1);
    EXPECT_EQ(txt.GetValidity(), 0x7u);
    CString text;
    int n = 0;
    EXPECT_TRUE(txt.GetText(text) && text == "ANTENNA OK");
    EXPECT_TRUE(txt.GetNumber2(n) && n == 2);
    // An empty text clears its bit 0x4, and the two numbers remain valid.
    ASSERT_EQ(DecodeBody(txt, "$GPTXT,01,02,"), 1);
    EXPECT_EQ(txt.GetValidity(), 0x3u);
}

// RDID tests its checksum like every sentence, and a field that is no number is not a valid zero.
TEST(NmeaRDID, ReturnsTheBitsOfItsNumericFields)
{
    struct Row
    {
        const char* label;
        std::string sentence;
        int result;
        double reals[3];
    };
    // The expected result is a bit per real: 1.5, abc and an empty field give 1. Result 0 has two
    // causes, no numeric field or a bad checksum.
    const Row rows[] = {
        {"three reals", Framed("$PRDID,-1.25,2.5,359.0"), 7, {-1.25, 2.5, 359.0}},
        {"text and an empty field", Framed("$PRDID,1.5,abc,"), 1, {1.5, 0, 0}},
        {"empty fields", Framed("$PRDID,,,"), 0, {0, 0, 0}},
        {"bad checksum", "$PRDID,-1.25,2.5,359.0*00\r\n", 0, {0, 0, 0}},
    };
    CNmeaRDID rdid;
    for (const Row& row : rows)
    {
        CNmea0183 holder(1);
        // Parse recognises the kind even in the row with the bad checksum; the refusal comes from
        // Decode.
        ASSERT_EQ(holder.Parse(row.sentence.c_str()), 1007) << row.label;
        EXPECT_EQ(rdid.Decode(holder), row.result) << row.label;
        EXPECT_EQ(static_cast<int>(rdid.GetValidity()), row.result) << row.label;
        // A getter whose bit is clear must leave the -9, which also shows that the reals of an
        // earlier row are not handed out again.
        double values[3] = {-9, -9, -9};
        rdid.GetReal1(values[0]);
        rdid.GetReal2(values[1]);
        rdid.GetReal3(values[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(values[i], (row.result >> i) & 1 ? row.reals[i] : -9) << row.label << " real " << i + 1;
    }
}
