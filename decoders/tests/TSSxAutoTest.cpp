/*
 * Exercises a decoder that recognises three line forms by itself: attitude, attitude with heading,
 * and an HDT sentence. One test sends all three through the same decoder to show that the form is
 * chosen anew per line and that observations of the previous line do not linger. The others use
 * fresh decoders for status characters, garbled fields and lines of the wrong shape.
 */
#include "decoders/TSSxAuto.h"

#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

// SYSTEMTIME has the day of the week before the day, so 2, 5 means Tuesday the 5th.
const SYSTEMTIME kTssReceived{2024, 3, 2, 5, 12, 0, 0, 0};

TEST(TSSxAuto, ReadsEachOfItsThreeFormsFromOneStream)
{
    const std::string stream = EncodeTss1({}) + EncodeTssHeading({}) + EncodeHdt("123.4");
    // Pins the encoder's text, since the expected values below are read from it: -0012, 0150 and
    // -0200 are hundredths, giving -0.12, 1.5 and -2.0.
    ASSERT_EQ(EncodeTss1({}), ":00A1B2 -0012F 0150 -0200\r\n");
    const std::vector<std::string> lines = CutAfter(stream, '\n');
    ASSERT_EQ(lines.size(), 3u);
    CTSSxAuto decoder;

    // The pieces keep their line feed, so this length includes the CR and LF.
    ASSERT_EQ(lines[0].size(), CTSSxAuto::kTssLength);
    ASSERT_TRUE(DecodeMessage(decoder, lines[0], kTssReceived));
    EXPECT_EQ(decoder.m_nFormat, CTSSxAuto::kTss1);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.12);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 1.5);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -2.0);
    EXPECT_EQ(decoder.GetRollStdDev(0), 1.0);
    EXPECT_EQ(decoder.GetVruObsCount(), 1);
    EXPECT_EQ(decoder.GetNavObsCount(), 0);
    EXPECT_EQ(decoder.GetVruObsTime(0).wHour, 12);

    ASSERT_TRUE(DecodeMessage(decoder, lines[1], kTssReceived));
    EXPECT_EQ(decoder.m_nFormat, CTSSxAuto::kTss1WithHeading);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 123.45);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), 0.25);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), -0.75);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), 3.1);
    EXPECT_EQ(decoder.GetNavObsStdDev(0), 1.0);
    EXPECT_EQ(decoder.GetVruObsCount(), 1);
    EXPECT_EQ(decoder.GetNavObsCount(), 1);

    ASSERT_TRUE(DecodeMessage(decoder, lines[2], kTssReceived));
    EXPECT_EQ(decoder.m_nFormat, CTSSxAuto::kNmeaHeading);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 123.4);
    EXPECT_EQ(decoder.GetNavObsCount(), 1);
    // The attitude of the line before must be gone, as an HDT sentence brings a heading alone.
    EXPECT_EQ(decoder.GetVruObsCount(), 0);
}

TEST(TSSxAuto, StatusCharactersSetTheStandardDeviations)
{
    struct Row
    {
        const char* label;
        std::string line;
        double attitude;
        double heading;
    };
    // H and U give a standard deviation of 0, F and a blank give 1. In the heading form attitude
    // and heading follow their own characters; the TSS1 form has no heading, so that column stays
    // 0.
    const Row rows[] = {
        {"TSS1 heave status H", EncodeTss1({.status = 'H'}), 0.0, 0.0},
        {"TSS1 blank status counts as full aiding", EncodeTss1({.status = ' '}), 1.0, 0.0},
        {"heading form, both unaided", EncodeTssHeading({.status = 'H', .headingStatus = 'U'}), 0.0, 0.0},
        {"heading form, heading aided", EncodeTssHeading({.status = 'U', .headingStatus = 'F'}), 0.0, 1.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CTSSxAuto decoder;
        ASSERT_TRUE(DecodeMessage(decoder, row.line, kTssReceived));
        EXPECT_EQ(decoder.GetRollStdDev(0), row.attitude);
        EXPECT_EQ(decoder.GetHeaveStdDev(0), row.attitude);
        EXPECT_EQ(decoder.GetNavObsStdDev(0), row.heading);
    }
}

TEST(TSSxAuto, AGarbledFieldIsNoValue)
{
    // Heave "9e+99", roll "infin", pitch " nan ": no exponent, infinity or NaN, and no 0 either.
    CTSSxAuto decoder;
    // The line has the 27 characters and the column positions of a valid one, so it can fail for
    // the content of its fields alone.
    EXPECT_FALSE(DecodeMessage(decoder, ":00A1B2 9e+99Finfin  nan \r\n", kTssReceived));
    EXPECT_EQ(decoder.GetVruObsCount(), 0);
}

TEST(TSSxAuto, LinesOfAnotherShapeAreNotDecoded)
{
    const std::string tss1 = EncodeTss1({});
    // Each row departs from a readable line in one respect or another, and the result must be no
    // observation at all. The blank heading is the telling case: the attitude in that line is
    // readable, yet it is not handed on either.
    const struct
    {
        const char* label;
        std::string line;
    } rows[] = {
        {"26 characters", tss1.substr(0, 24) + "\r\n"},
        {"no line feed", tss1.substr(0, tss1.size() - 1)},
        {"another sentence", "$GPGGA,120000.00,5230.0,N,00415.0,E,1,08,1.0,5.0,M,45.0,M,,*47\r\n"},
        {"HDT without a second comma", "$HEHDT,123.4\r\n"},
        {"HDT with an empty heading", EncodeHdt("")},
        {"HDT with a heading of nan", EncodeHdt("nan")},
        {"HDT with an infinite heading", EncodeHdt("inf")},
        {"HDT with letters after the heading", EncodeHdt("12.3abc")},
        {"heading variant with a blank heading", EncodeTssHeading({}).replace(1, 5, "     ")},
        {"neither ':' nor '$'", "#00A1B2 -0012F 0150 -0200\r\n"},
        {"a bare '$'", "$\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A new decoder per row keeps bytes left over from one line out of the next.
        CTSSxAuto decoder;
        EXPECT_FALSE(DecodeMessage(decoder, row.line, kTssReceived));
        EXPECT_EQ(decoder.GetVruObsCount(), 0);
        EXPECT_EQ(decoder.GetNavObsCount(), 0);
    }
}
} // namespace
