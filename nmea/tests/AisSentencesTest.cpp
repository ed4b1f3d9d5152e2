/*
 * Decodes AIAIS sentences into one class per message and checks how hexadecimal fields turn into
 * signed numbers, tenths, letters and names. In the position report field n has validity bit n -
 * 2, as field 1 is the message id and has no bit. Most tests change one field at a time and look
 * at its bit and its getter. Decoder objects are reused from sentence to sentence, which also
 * shows what an earlier one leaves behind.
 */
#include "nmea/NmeaAIS0x01.h"
#include "nmea/NmeaAIS0x09.h"
#include "nmea/NmeaAIS0x0A.h"
#include "nmea/NmeaAIS0x0B.h"
#include "nmea/NmeaAIS0x0C.h"
#include "nmea/NmeaAIS0x0E.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// A message-1 sentence with one field replaced: fields 1 to 14 as the table of the position report.
std::string PositionReport(int field, const std::string& value)
{
    std::string fields[] = {"1",   "3AB4C2F", "FF", "0", "FFF8AD00", "1E8480", "3FF",
                            "E10", "167",     "3B", "0", "0",        "0",      "A"};
    // Fields are counted from 1 and the array from 0, so the number must be from 1 to 14.
    fields[field - 1] = value;
    std::string body = "$AIAIS";
    for (const std::string& f : fields)
        body += "," + f;
    return body;
}
} // namespace

TEST(NmeaAIS, PositionReportFieldForms)
{
    CNmeaAIS0x01 ais;
    // Writes the value that field 1 has already, which gives the report unchanged. Its 13 fields
    // after the id fill the mask 0x1FFF.
    ASSERT_EQ(DecodeBody(ais, PositionReport(1, "1")), 1);
    EXPECT_EQ(ais.GetValidity(), 0x1FFFu);
    int mmsi = 0;
    double v = 0;
    EXPECT_TRUE(ais.GetMmsi(mmsi) && mmsi == 0x3AB4C2F);
    EXPECT_TRUE(ais.GetLongitude(v));
    // FFF8AD00 as a signed 32-bit number is -480000, and divided by 600000 that is -0.8 degrees.
    EXPECT_NEAR(v, -0.8, 1e-12);
    EXPECT_TRUE(ais.GetLatitude(v));
    EXPECT_NEAR(v, 2000000 / 600000.0, 1e-12);
    // 3FF is 1023 in tenths. The course on the next line is E10, or 3600, and 360.0 is accepted
    // there although a heading of 360 is not.
    EXPECT_TRUE(ais.GetSpeed(v) && v == 102.3);
    EXPECT_TRUE(ais.GetCourse(v) && v == 360.0);

    struct Row
    {
        int field;
        const char* value;
        int bit;
        bool valid;
        double expected;
    };
    // Field 3 is a signed byte, so FF is -1, and 80, or -128, is not valid. A heading stops at
    // 167, or 359, and a time stamp at 3B, or 59. In 10167 and 1003FF the bits above the low 16
    // are dropped before the value is used.
    const Row rows[] = {
        {3, "FF", 1, true, -1.0},      {3, "80", 1, false, 0},     {3, "7F", 1, true, 127.0},
        {9, "168", 7, false, 0},       {9, "167", 7, true, 359.0}, {9, "10167", 7, true, 359.0},
        {7, "1003FF", 5, true, 102.3}, {10, "3C", 8, false, 0},    {10, "3B", 8, true, 59.0},
    };
    for (const Row& row : rows)
    {
        const std::string body = PositionReport(row.field, row.value);
        ASSERT_EQ(DecodeBody(ais, body), 1) << body;
        EXPECT_EQ((ais.GetValidity() >> row.bit) & 1u, row.valid ? 1u : 0u) << body;
        // A value without its bit has nothing to compare, so expected is not used in those rows.
        if (!row.valid)
            continue;
        double got = 0;
        int stamp = 0;
        // The bit number picks the getter. Bit 8 is the one left for the final branch, whose whole
        // number is copied into got.
        if (row.bit == 1)
            ais.GetRateOfTurn(got);
        else if (row.bit == 7)
            ais.GetHeading(got);
        else if (row.bit == 5)
            ais.GetSpeed(got);
        else if (ais.GetTimeStamp(stamp))
            got = stamp;
        EXPECT_DOUBLE_EQ(got, row.expected) << body;
    }
}

TEST(NmeaAIS, TheMessageIdMustAgreeWithTheHolder)
{
    CNmeaAIS0x01 position;
    CNmeaAIS0x0A dateTime;
    // Another formatter leaves the holder without an AIS id, so a hexadecimal field 1 never agrees.
    EXPECT_EQ(DecodeBody(position, "$AIXYZ,1,3AB4C2F"), 0);
    EXPECT_EQ(DecodeBody(dateTime, "$AIXYZ,A,20240131,235959"), 0);
    // Each class checks field 1 against the holder only, not against its own number.
    EXPECT_EQ(DecodeBody(dateTime, "$AIAIS,1,20240131,235959"), 1);
    EXPECT_EQ(dateTime.GetValidity(), 3u);
    // An unreadable field 1 is not compared.
    EXPECT_EQ(DecodeBody(position, "$AIXYZ,,3AB4C2F"), 1);
}

TEST(NmeaAIS, DateAndTimeNeedTheirPartsSet)
{
    CNmeaAIS0x0A ais;
    // No part of a date or time is -1, so a part that still reads -1 was not written.
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    // The time is good here, but with no date none of the six outputs is written.
    ASSERT_EQ(DecodeBody(ais, "$AIAIS,A,00000000,235959"), 1);
    EXPECT_EQ(ais.GetDateTime(y, mo, d, h, mi, s), 0);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(h, -1);
    // A good date is written out even though the bad time makes the result 0, so the outputs can
    // be half filled and the result has to be tested.
    ASSERT_EQ(DecodeBody(ais, "$AIAIS,A,20240131,99"), 1);
    EXPECT_EQ(ais.GetDateTime(y, mo, d, h, mi, s), 0);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20240131);
    EXPECT_EQ(h, -1);
    ASSERT_EQ(DecodeBody(ais, "$AIAIS,A,20240131,235958"), 1);
    EXPECT_EQ(ais.GetDateTime(y, mo, d, h, mi, s), 1);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 235958);
}

TEST(NmeaAIS, NumbersLettersAndTenths)
{
    CNmeaAIS0x0B b;
    // FF in field 2 is not valid and clears bit 0, giving 0x7E, while FE in field 3 is the number
    // 254. 10014 keeps its low 16 bits, 0x14 or 20, which is 2.0 in tenths.
    ASSERT_EQ(DecodeBody(b, "$AIAIS,B,FF,FE,3FF,10014,0,FFFF,FFFFFFFF"), 1);
    EXPECT_EQ(b.GetValidity(), 0x7Eu);
    int i = 0;
    float f = 0;
    EXPECT_TRUE(b.GetField3(i) && i == 254);
    EXPECT_TRUE(b.GetField4(f) && f == 102.3f);
    EXPECT_TRUE(b.GetField5(f) && f == 2.0f);
    EXPECT_TRUE(b.GetField7(f) && f == 6553.5f);
    EXPECT_TRUE(b.GetField8(i) && i == -1);

    CNmeaAIS0x0C c;
    // The empty field 4 clears bit 2, so the mask is 0xB. 80000000 is the lowest signed 32-bit
    // number and is still valid.
    ASSERT_EQ(DecodeBody(c, "$AIAIS,C,Q,1F,,80000000"), 1);
    EXPECT_EQ(c.GetValidity(), 0xBu);
    char letter = 0;
    EXPECT_TRUE(c.GetField2(letter) && letter == 'Q');
    EXPECT_TRUE(c.GetField3(i) && i == 31);
    EXPECT_TRUE(c.GetField5(i) && i == INT32_MIN);
}

TEST(NmeaAIS, NamesOfFillCharactersAreStoredButNotValid)
{
    const std::string twenty(20, '@');
    const std::string seven(7, '@');
    struct Row
    {
        std::string name;
        std::string callSign;
        uint32_t bits;
    };
    // Only a name of exactly 20 fill characters or a call sign of exactly 7 loses its bit, 1 or 2.
    // Nineteen in the name or eight in the call sign are taken as text like any other.
    const Row rows[] = {
        {twenty, seven, 0x71u},
        {std::string(19, '@'), "CALL@@@", 0x77u},
        {"MV EXAMPLE", std::string(8, '@'), 0x77u},
    };
    CNmeaAIS0x0E ais;
    for (const Row& row : rows)
    {
        const std::string body = "$AIAIS,E,1," + row.name + "," + row.callSign + ",A,1F,X";
        ASSERT_EQ(DecodeBody(ais, body), 1) << body;
        EXPECT_EQ(ais.GetValidity(), row.bits) << body;
        CString name;
        EXPECT_EQ(ais.GetName(name), (row.bits & 2u) ? 1 : 0) << body;
    }
    int i = 0;
    EXPECT_TRUE(ais.GetField5(i) && i == 10);
    EXPECT_TRUE(ais.GetField6(i) && i == 31);
}

TEST(NmeaAIS, PayloadIsCopiedByteForByte)
{
    CNmeaAIS0x09 ais;
    ASSERT_EQ(DecodeBody(ais, "$AIAIS,9,1A,B,ABC,C,12"), 1);
    EXPECT_EQ(ais.GetValidity(), 0x1Fu);
    CByteArray payload;
    ASSERT_EQ(ais.GetPayload(payload), 1);
    // Must stop the test on another size, since the lines below index up to 2.
    ASSERT_EQ(payload.GetSize(), 3);
    EXPECT_EQ(payload[0], 'A');
    EXPECT_EQ(payload[2], 'C');
    int decimal = 0;
    // Field 6 is read as decimal: 12 is twelve, not the 18 it would be in hexadecimal.
    EXPECT_TRUE(ais.GetField6(decimal) && decimal == 12);

    ASSERT_EQ(DecodeBody(ais, "$AIAIS,9,1A,B,,C,12"), 1);
    // The empty payload clears bit 2 alone, so 0x1F becomes 0x1B and GetPayload returns 0.
    EXPECT_EQ(ais.GetValidity(), 0x1Bu);
    EXPECT_EQ(ais.GetPayload(payload), 0);
    // The payload of the sentence before stays; a later one with a payload shows it again.
    ASSERT_EQ(DecodeBody(ais, "$AIAIS,9,1A,B,XY,C,12"), 1);
    ASSERT_EQ(ais.GetPayload(payload), 1);
    EXPECT_EQ(payload.GetSize(), 2);
}
