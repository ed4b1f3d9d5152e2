/*
 * Tests a survey line as a chain of sections whose KPs, coordinates, values and flags must stay
 * consistent while points are added, sections removed, direction reversed, KPs reassigned or ends
 * extended. Most cases build a line from points, change it, and then compare the KP sequence that
 * Kps gathers with worked numbers. The two archive cases share Sample and SerializedLine: one
 * reads the bytes back intact, the other damages them at fixed offsets and checks that the target
 * line keeps its content.
 */
#include "cad/surveyline/CSurveyLine.h"
#include "cad/tests/SurveyLineFixtures.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Vek::byte_vector;
using Vek::ByteVectorArchive;

namespace
{

// Returns the first section's start KP followed by the end KP of each section, so two sections
// give three values and an empty line gives none. The start KPs of later sections are not looked
// at, so a gap at a joint would not show here.
std::vector<double> Kps(const CSurveyLine& line)
{
    std::vector<double> kps;
    for (int i = 0; i < line.GetSectionCount(); ++i)
    {
        double start = 0, end = 0;
        line.GetSectionEnds(i, nullptr, nullptr, &start, &end, nullptr, nullptr);
        if (i == 0)
            kps.push_back(start);
        kps.push_back(end);
    }
    return kps;
}

TEST(SurveyLine, BuiltPointByPoint)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}});
    EXPECT_EQ(line.GetSectionCount(), 1);
    EXPECT_EQ(Kps(line), (std::vector<double>{0, 100}));
    EXPECT_EQ(line.lineType, 1);
    EXPECT_EQ(line.flags & (CSurveyLine::kKpGrowing | CSurveyLine::kKpTrueDistance),
              CSurveyLine::kKpGrowing | CSurveyLine::kKpTrueDistance);
    // The current index is 0 while the line has a single section and becomes -1 once the second
    // one exists.
    EXPECT_EQ(line.GetCurrentIndex(), 0);

    // The new point lies 100 from the last one at 0,100, so its KP is 100 + 100 = 200.
    line.AddPoint(100, 100, 0, 0, 0);
    EXPECT_EQ(Kps(line), (std::vector<double>{0, 100, 200}));
    EXPECT_EQ(line.lineType, 2);
    EXPECT_EQ(line.GetCurrentIndex(), -1);
    // Only the outer ends are open; the joint between the two sections is closed.
    EXPECT_TRUE(line.GetSectionPtr(CSurveyLine::kFirst)->IsOpenStart());
    EXPECT_FALSE(line.GetSectionPtr(CSurveyLine::kFirst)->IsOpenEnd());
    EXPECT_TRUE(line.GetSectionPtr(CSurveyLine::kLast)->IsOpenEnd());
    EXPECT_EQ(line.GetLength(CSurveyLine::kWholeLine), 200.0);
    // kWholeLine works for lengths and coordinates but names no single section, so the pointer is
    // null and must not be dereferenced.
    EXPECT_EQ(line.GetSectionPtr(CSurveyLine::kWholeLine), nullptr);
    EXPECT_EQ(line.GetStartX(CSurveyLine::kWholeLine), 0.0);
    EXPECT_EQ(line.GetEndX(CSurveyLine::kWholeLine), 100.0);

    CSurveyLine point;
    // The overload with six arguments takes the KP as its fourth. A lone point is still held as
    // one section, one KP long, hence 500 and 501.
    point.AddPoint(3, 4, 0, 500, 0, 0);
    EXPECT_EQ(point.lineType, 0);
    EXPECT_EQ(Kps(point), (std::vector<double>{500, 501}));
}

TEST(SurveyLine, BuiltFromVertexRecords)
{
    std::vector<sSectionRecord> records;
    AppendVertex(records, 0, 0, 0, 0, 1);
    AppendVertex(records, 0, 100, 0, 100, 2);
    AppendVertex(records, 100, 100, 0, 200, 3);
    ASSERT_EQ(records.size(), 3u);
    // The constructor changes the vector it is given: three vertices make two sections, so one
    // record goes, while the third vertex's value 3 survives as the end value of the last section.
    CSurveyLine line(records);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(line.GetSectionCount(), 2);
    EXPECT_EQ(line.GetEndValue(CSurveyLine::kLast), 3.0);
    CRealPolygon polygon;
    // Closing the polygon repeats the first vertex, so three vertices give four points and the
    // last has y 0 again.
    line.ToPolygon(polygon, true);
    ASSERT_EQ(polygon.GetCount(), 4u);
    EXPECT_EQ(polygon.GetAt(2).x, 100.0);
    EXPECT_EQ(polygon.GetAt(3).y, 0.0);
}

TEST(SurveyLine, RemoveSectionsKeepingKps)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {0, 200}, {100, 200}, {100, 300}});
    ASSERT_EQ(Kps(line), (std::vector<double>{0, 100, 200, 300, 400}));
    // Sections 1 and 2 give way to one straight section from 0,100 to 100,200. Its length is 100
    // times the root of 2, about 141.4, so it ends at KP 241.4 and the untouched last section
    // moves from 300-400 to 241.4-341.4.
    ASSERT_TRUE(line.RemoveSections(1, 2, true));
    ASSERT_EQ(line.GetSectionCount(), 3);
    sSectionRecord second;
    ASSERT_TRUE(line.GetSectionRecord(1, second));
    EXPECT_EQ(second.startY, 100.0);
    EXPECT_EQ(second.endX, 100.0);
    EXPECT_EQ(second.endY, 200.0);
    const double diagonal = 100 * std::sqrt(2.0);
    EXPECT_NEAR(second.endKp, 100 + diagonal, 1e-9);
    EXPECT_NEAR(line.GetStartKp(CSurveyLine::kLast), 100 + diagonal, 1e-9);
    EXPECT_NEAR(line.GetEndKp(CSurveyLine::kLast), 200 + diagonal, 1e-9);

    CSurveyLine one = Through({{0, 0}, {0, 100}, {0, 200}, {100, 200}});
    // Replacing a run of one section by a straight one leaves the count at 3, although the call
    // succeeds.
    ASSERT_TRUE(one.RemoveSections(1, 1, false));
    EXPECT_EQ(one.GetSectionCount(), 3);
    // With three sections, index 3 is one past the end; a count of zero is refused as well.
    EXPECT_FALSE(one.RemoveSections(3, 1, false));
    EXPECT_FALSE(one.RemoveSections(0, 0, false));
    ASSERT_TRUE(one.RemoveSections(0, 2, true));
    EXPECT_EQ(Kps(one), (std::vector<double>{0, 100, 200}));
}

TEST(SurveyLine, ReverseTurnsKpsAndTogglesTheOffsetFlag)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {100, 100}});
    // KPs stay with their points: the line now starts at 100,100 with KP 200 and falls to 0, so
    // the growing flag is cleared. The same call returns false the second time, so its result
    // depends on the state the first one left.
    EXPECT_TRUE(line.Reverse(false));
    EXPECT_EQ(Kps(line), (std::vector<double>{200, 100, 0}));
    EXPECT_EQ(line.flags & CSurveyLine::kKpGrowing, 0);
    EXPECT_EQ(line.GetStartX(CSurveyLine::kFirst), 100.0);
    EXPECT_TRUE(line.GetSectionPtr(CSurveyLine::kFirst)->IsOpenStart());
    EXPECT_FALSE(line.Reverse(false));
}

TEST(SurveyLine, KpRangeScalesAndFlags)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {100, 100}});
    // 200 of length is spread over 400 KP units, a scale of 2, so the corner at 100 gets 1000 + 2
    // * 100 = 1200.
    line.AssignKpRange(1000, 1400);
    EXPECT_EQ(Kps(line), (std::vector<double>{1000, 1200, 1400}));
    EXPECT_EQ(line.flags & (CSurveyLine::kKpScaled | CSurveyLine::kKpTrueDistance), CSurveyLine::kKpScaled);
    EXPECT_DOUBLE_EQ(line.GetKpScale(CSurveyLine::kWholeLine), 2.0);
    // Giving only a start KP drops the scale: the KPs run on from 50 by true length, and the
    // true-distance flag returns.
    line.AssignKp(50);
    EXPECT_EQ(Kps(line), (std::vector<double>{50, 150, 250}));
    EXPECT_NE(line.flags & CSurveyLine::kKpTrueDistance, 0);
}

TEST(SurveyLine, VgfLines)
{
    CSurveyLine line;
    const struct
    {
        const char* text;
        bool vgf;
    } rows[] = {{"c:\\lines\\a.vgfline", true}, {"c:\\lines\\a.vgf", true}, {"c:\\lines\\a.vgf.bak", false},
                {"c:\\lines\\a.VGF", false},    {"c:\\x.vgf\\line", false}, {"", false}};
    // Only the very end of the text counts, and case matters, so a folder named x.vgf or a
    // trailing .bak does not qualify.
    for (const auto& row : rows)
    {
        line.firstText = row.text;
        EXPECT_EQ(line.IsVgfLine(), row.vgf) << row.text;
    }
}

byte_vector SerializedLine(const CSurveyLine& line)
{
    byte_vector bytes;
    ByteVectorArchive archive(bytes);
    line.serialize_to(archive, 0);
    return bytes;
}

// The text lengths, 22 and 5 characters, are part of the offset computed in FailedReads; change a
// text here and that sum must follow.
CSurveyLine Sample()
{
    CSurveyLine line("c:\\lines\\north.vgfline", "North", 1, 3, 4);
    line.AddPoint(0, 0, 1, 0, 0);
    line.AddPoint(0, 100, 2, 5, 6);
    line.AddPoint(100, 100, 3, 7, 8);
    line.trackingWindow = 25.0;
    return line;
}

TEST(SurveyLine, ArchiveRoundTripsVersionsFourAndFive)
{
    const CSurveyLine line = Sample();
    byte_vector bytes = SerializedLine(line);
    {
        ByteVectorArchive in(bytes);
        CSurveyLine read;
        read.serialize_from(in);
        EXPECT_EQ(read, line);
        // Comparing the bytes as well shows that writing the line again loses nothing.
        EXPECT_EQ(SerializedLine(read), bytes);
    }
    // Version 4 has no tracking window: the reader keeps its own.
    byte_vector four(bytes.begin(), bytes.end() - 8);
    // The version is stored low byte first, so changing the first byte is enough.
    four[0] = 4;
    ByteVectorArchive in(four);
    CSurveyLine read;
    read.trackingWindow = 12.5;
    read.serialize_from(in);
    EXPECT_EQ(read.version, 4);
    EXPECT_EQ(read.trackingWindow, 12.5);
    EXPECT_EQ(read.GetSectionCount(), 2);
    EXPECT_EQ(read.secondText, "North");
    EXPECT_EQ(read.GetEndValue(CSurveyLine::kLast), 8.0);
}

// A damaged line fails with error 7 and leaves everything but the version as it was; a count larger
// than the bytes fails on the bytes that follow instead of making room for all it claims.
TEST(SurveyLine, FailedReads)
{
    const byte_vector good = SerializedLine(Sample());
    // Offset of the section count: the version, two texts each behind a length byte, then 16 more
    // bytes, 49 in all.
    const size_t countAt = 4 + 1 + 22 + 1 + 5 + 16;
    byte_vector six = good;
    six[0] = 6;
    byte_vector negative = good;
    // The count takes four bytes, low byte first, so this sets the sign bit.
    negative[countAt + 3] = 0x80;
    byte_vector huge = good;
    // The count of 2 becomes 0x7F000002, positive but far beyond the sections present.
    huge[countAt + 3] = 0x7F;
    byte_vector truncated(good.begin(), good.end() - 9);
    const struct
    {
        const char* label;
        byte_vector bytes;
        const char* text;
    } rows[] = {{"version 6", six, "Survey line"},
                {"negative count", negative, "Survey line"},
                {"count beyond the bytes", huge, "Section"},
                {"truncated", truncated, "Tried to serialize outside block"}};
    for (const auto& row : rows)
    {
        byte_vector bytes = row.bytes;
        ByteVectorArchive in(bytes);
        // Starting from a recognisable line lets the checks after the catch tell an untouched line
        // from one that was emptied.
        CSurveyLine line = Through({{7, 7}, {8, 8}});
        try
        {
            line.serialize_from(in);
            ADD_FAILURE() << row.label << ": no error";
        }
        catch (const Vek::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), 7) << row.label;
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos)
                << row.label << ": " << e.what();
        }
        EXPECT_EQ(line.GetSectionCount(), 1) << row.label;
        EXPECT_EQ(line.GetStartX(CSurveyLine::kFirst), 7.0) << row.label;
        EXPECT_EQ(line.secondText, "") << row.label;
    }
}

TEST(SurveyLine, ExtendAndExpand)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}});
    line.ExtendLine(50);
    ASSERT_EQ(line.GetSectionCount(), 2);
    EXPECT_NEAR(line.GetEndY(CSurveyLine::kLast), 150.0, 1e-9);
    EXPECT_NEAR(line.GetEndKp(CSurveyLine::kLast), 150.0, 1e-9);
    // A second extension adds no further section.
    line.ExtendLine(50);
    EXPECT_EQ(line.GetSectionCount(), 2);

    CSurveyLine point;
    point.SetPoint(10, 20, 3, 1, 2);
    // The point becomes the middle of a section along y, 20 to either side: y runs from 0 to 40,
    // with z and the values carried over.
    point.ExpandPointToLine(40);
    EXPECT_EQ(point.lineType, 1);
    EXPECT_EQ(point.GetStartY(CSurveyLine::kFirst), 0.0);
    EXPECT_EQ(point.GetEndY(CSurveyLine::kFirst), 40.0);
    EXPECT_EQ(point.GetStartZ(CSurveyLine::kFirst), 3.0);
    EXPECT_EQ(point.GetEndValue(CSurveyLine::kFirst), 2.0);
}

// On a line of scaled KPs the KP distance counts metres of line, not KP units.
TEST(SurveyLine, KpDistancesOnScaledKps)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {100, 100}});
    line.AssignKpRange(0, 400);
    // The position 50,100 is 150 along a line of 200; at a scale of 2 that is KP 300, while the
    // distances stay 150 and 50.
    EXPECT_NEAR(line.GetKp(50, 100), 300.0, 1e-9);
    EXPECT_NEAR(line.GetKpDistanceFromStart(50, 100), 150.0, 1e-9);
    EXPECT_NEAR(line.GetKpDistanceToGo(50, 100), 50.0, 1e-9);
}

} // namespace
