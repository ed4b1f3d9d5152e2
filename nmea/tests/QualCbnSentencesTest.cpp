/*
 * Checks which fields of QUAL and CBN sentences become values and which bits they set. For QUAL
 * the talker decides the field order, and QualValues gathers the seven values into one array so
 * that a row compares at once. One QUAL object serves all rows, so bits left from an earlier
 * layout would show up in the next.
 */
#include "nmea/NmeaCBN.h"
#include "nmea/NmeaQUAL.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
// Values 0 to 6, -1 where the bit is clear.
std::array<double, 7> QualValues(const CNmeaQUAL& qual)
{
    std::array<double, 7> values;
    values.fill(-1);
    int n = 0;
    qual.GetValue0(values[0]);
    qual.GetValue1(values[1]);
    qual.GetValue2(values[2]);
    // These two getters fill an int, so the value is copied only on success; otherwise the -1 must
    // stay.
    if (qual.GetValue3(n))
        values[3] = n;
    qual.GetValue4(values[4]);
    if (qual.GetValue5(n))
        values[5] = n;
    qual.GetValue6(values[6]);
    return values;
}
} // namespace

TEST(NmeaQUAL, TheTalkerChoosesTheLayout)
{
    struct Row
    {
        const char* body;
        // Value 0 is the third field after GQQUAL but the second after PQUAL. The GP talker is
        // accepted but gives no values.
        std::array<double, 7> values;
    };
    const Row rows[] = {
        {"$PQUAL,x,1.5,2.5,3.5,4", {1.5, 2.5, 3.5, 4, -1, -1, -1}},
        {"$GQQUAL,4,0.9,1.5,2.5,3.5,12,0.7", {1.5, 2.5, 3.5, 4, 0.9, 12, 0.7}},
        {"$GPQUAL,4,0.9,1.5,2.5,3.5,12,0.7", {-1, -1, -1, -1, -1, -1, -1}},
        // Without a field 5 the checksum digits (09 here) follow field 4; they are no value.
        {"$PQUAL,x,1.5,2.5,3.6", {1.5, 2.5, 3.6, -1, -1, -1, -1}},
        {"$PQUAL,x,1.5,2.5,3.5,", {1.5, 2.5, 3.5, -1, -1, -1, -1}},
    };
    CNmeaQUAL qual;
    for (const Row& row : rows)
    {
        ASSERT_EQ(DecodeBody(qual, row.body), 1) << row.body;
        EXPECT_EQ(QualValues(qual), row.values) << row.body;
    }
    // Makes sure that the checksum of that row consists of decimal digits, which could pass for a
    // number.
    EXPECT_NE(Framed("$PQUAL,x,1.5,2.5,3.6").find("*09"), std::string::npos);

    CNmea0183 corrupted(1);
    corrupted.Parse("$GQQUAL,4,0.9,1.5,2.5,3.5,12,0.7*00\r\n");
    EXPECT_EQ(qual.Decode(corrupted), 0);
    EXPECT_EQ(qual.GetValidity(), 0u);
}

TEST(NmeaCBN, ReadsTimePositionAndValues)
{
    CNmeaCBN cbn;
    ASSERT_EQ(DecodeBody(cbn, "$GPCBN,x,123015.5,y,7,2.5,5130.0,N,00007.5,W,1.0,2.0,3.0,4.0"), 1);
    // Nine values were read, and bit 1 stays clear.
    EXPECT_EQ(cbn.GetValidity(), 0x3FDu);
    int h = 0, m = 0, n = 0;
    double s = 0, v = 0;
    EXPECT_TRUE(cbn.GetTime(h, m, s) && h == 12 && m == 30 && s == 15.5);
    EXPECT_TRUE(cbn.GetField4(n) && n == 7);
    EXPECT_TRUE(cbn.GetField5(v) && v == 2.5);
    EXPECT_TRUE(cbn.GetLatitude(v) && v == 51.5);
    EXPECT_TRUE(cbn.GetLongitude(v) && v == -0.125);
    EXPECT_TRUE(cbn.GetField10(v) && v == 1.0);
    EXPECT_TRUE(cbn.GetField13(v) && v == 4.0);

    ASSERT_EQ(DecodeBody(cbn, "$GPCBN,x,1230,y,7"), 1);
    // The four-character time is not read, which leaves field 4 with bit 2.
    EXPECT_EQ(cbn.GetValidity(), 0x4u);
}
