// Lines beside and across survey lines: offsets against shapely's mitred parallel offsets, names, KPs
// and trimming, and cross lines placed at a KP.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/TMSetEntries.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TMSetEntries::Entry;
using Vek::TestSupport::TempFolder;

// Hands the offset and the flat x, y list to a Python script as program arguments and reads the
// numbers it prints into a flat list. The caller compares that list pairwise as x, y, so the order
// of the printed numbers matters.
std::vector<double> ShapelyOffset(double offset, const std::vector<double>& xy)
{
    // std::to_string writes six decimals. A coordinate or offset with finer digits would reach the
    // script rounded and could miss the 1e-9 tolerance of the comparison.
    std::vector<std::string> arguments{std::to_string(offset)};
    for (double v : xy)
        arguments.push_back(std::to_string(v));
    std::istringstream text(Vek::TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/offset_reference.py", arguments));
    std::vector<double> values;
    // Reading stops at the first word that is not a number, so other output gives a short or empty
    // list, which the caller's size check reports.
    for (double v = 0; text >> v;)
        values.push_back(v);
    return values;
}

// Gives each test a new project in its own temporary folder with one layer for survey lines.
// MakeLine builds the source lines on it, and Entries reads back any set as a list of points with
// attributes.
class OffsetLines : public ::testing::Test
{
protected:
    OffsetLines() : project((folder / "offsets.pro").c_str(), FALSE, FALSE, FALSE)
    {
        // EXPECT is used here because gtest's ASSERT macros return from the function, which a
        // constructor does not allow. A failure is recorded and the set-up goes on.
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        layer = project.FindOrCreateLayer("SURVEYLINES");
    }

    // A survey line through the points with KPs from 0 along it.
    int MakeLine(const std::vector<double>& xy, const char* name)
    {
        std::vector<int> numbers;
        // The bound i + 1 keeps the pair complete: an odd coordinate at the end is ignored instead
        // of being read past the list.
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        {
            int number = 0, record = 0;
            EXPECT_EQ(TM_NewPtRec(project.m_hContext, xy[i], xy[i + 1], 0, layer, 0, 0, &number, &record),
                      TM_OK);
            // The set is built from point numbers, not from the record numbers that the same call
            // returns.
            numbers.push_back(number);
        }
        int set = 0;
        EXPECT_EQ(TM_NewSetRec(project.m_hContext, layer, 0, static_cast<int>(numbers.size()), numbers.data(),
                               &set),
                  TM_OK);
        EXPECT_TRUE(project.SetRecordName(set, name));
        // KPs are computed after the set exists, starting at 0. They are in thousands of the
        // coordinate unit: 100 units along the line is KP 0.1.
        EXPECT_TRUE(project.ComputeKp(set, 0.0, -1, -1, FALSE));
        return set;
    }

    std::vector<Entry> Entries(int set) { return TMSetEntries::ReadAll(project, set); }

    // The folder must stay declared before the project: the project's path is built from it, and
    // destruction in reverse order closes the project before the folder goes.
    TempFolder folder;
    CTMProjectFile project;
    int layer = 0;
};

TEST_F(OffsetLines, OffsetLinesAgreeWithShapelyAndCarryTheSourceKps)
{
    // The bends turn left by different angles, so the mitred corners lie at different distances
    // from their source vertices.
    const std::vector<double> xy{0, 0, 100, 0, 100, 100, 150, 180, 20, 260};
    const int source = MakeLine(xy, "L1");
    const std::vector<Entry> original = Entries(source);
    struct Row
    {
        double offset;
        const char* name;
    };
    // The new name is the prefix, the source's name and the offset without decimals, so -25.4
    // shows as (-25). An offset of 0 is marked as a copy instead.
    for (const Row& row : {Row{10.0, "P L1 (10)"}, Row{-25.4, "P L1 (-25)"}, Row{0.0, "P L1 (COPY)"}})
    {
        SCOPED_TRACE(row.offset);
        const int line = project.OffsetLine(source, row.offset, "P ", -1, -1);
        ASSERT_GT(line, 0);
        EXPECT_EQ(project.GetRecordName(line), row.name);
        EXPECT_EQ(TMSetEntries::Layer(project, line), layer);
        const std::vector<Entry> made = Entries(line);
        // With offset 0 the source points themselves are the reference, so the script is not run.
        const std::vector<double> expected = row.offset == 0.0 ? xy : ShapelyOffset(row.offset, xy);
        // Expected holds two numbers for each point. This has to be an ASSERT, as the loop below
        // indexes expected by the number of entries made.
        ASSERT_EQ(made.size() * 2, expected.size());
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            EXPECT_NEAR(made[i].x, expected[2 * i], 1e-9);
            EXPECT_NEAR(made[i].y, expected[2 * i + 1], 1e-9);
            // KPs are carried over from the source vertex and not measured again along the new
            // line, whose sections have other lengths.
            EXPECT_EQ(made[i].attr.kp, original[i].attr.kp);
            EXPECT_EQ(made[i].attr.setrec, line);
        }
    }
}

TEST_F(OffsetLines, APartOfTheLineIsCutOutByEntries)
{
    const int source = MakeLine({0, 0, 100, 0, 200, 0, 300, 0, 400, 0}, "L");
    // The entries 2 to 4 count from 1 and include both ends: x = 100, 200 and 300.
    const int line = project.OffsetLine(source, 5.0, "", 2, 4);
    ASSERT_GT(line, 0);
    const std::vector<Entry> made = Entries(line);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NEAR(made.front().x, 100.0, 1e-9);
    EXPECT_NEAR(made.back().x, 300.0, 1e-9);
    // The line runs east, so a positive offset lies to its right, at y = -5. The first KP stays
    // 0.1 and does not restart at 0.
    EXPECT_NEAR(made.front().y, -5.0, 1e-9);
    EXPECT_DOUBLE_EQ(made.front().attr.kp, 0.1);
    // The record of an entry is not a line, so no offset is made and the result is 0.
    EXPECT_EQ(project.OffsetLine(made.front().record, 5.0, "", -1, -1), 0);
}

TEST_F(OffsetLines, AVertexTheOffsetDropsLeavesItsKpToTheVertexOnItsBisector)
{
    // The doubled point makes a section of no length, which the offset drops.
    const int source = MakeLine({0, 0, 100, 0, 100, 0, 100, 100}, "L");
    struct Row
    {
        int first;
        std::vector<double> x, kp;
    };
    // The source KPs are 0, 0.1, 0.1 and 0.2. The whole line gives three vertices, with the corner
    // at (110, -10). Starting at entry 2, the empty section comes first and is dropped, so the
    // line begins at x = 110 with KP 0.1.
    for (const Row& row : {Row{-1, {0, 110, 110}, {0.0, 0.1, 0.2}}, Row{2, {110, 110}, {0.1, 0.2}}})
    {
        SCOPED_TRACE(row.first);
        const int line = project.OffsetLine(source, 10.0, "", row.first, -1);
        ASSERT_GT(line, 0);
        std::vector<double> x, kp;
        for (const Entry& e : Entries(line))
        {
            // Rounding removes the last-digit noise, so whole lists can be compared with ==, which
            // checks the number of vertices as well.
            x.push_back(std::round(e.x * 1e9) / 1e9);
            kp.push_back(std::round(e.attr.kp * 1e12) / 1e12);
        }
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(kp, row.kp);
    }
}

TEST_F(OffsetLines, CrossLinesStandAtTheirKp)
{
    // The KP passed to CreateCrossLine is in metres along this line, 2000 in all, while the
    // entries store kilometres. KP 1500 is therefore 500 up the second leg, at (1000, 500).
    const int source = MakeLine({0, 0, 1000, 0, 1000, 1000}, "L");
    struct Row
    {
        const char* label;
        double kp;
        BOOL relative;
        double angle;
        int decimals;
        double x1, y1, x2, y2;
        const char* name;
    };
    const double h = 50 / std::sqrt(2.0);
    // A relative angle is added to the line's bearing: the northward leg plus 90 points east. At
    // the vertex the leg before it counts: 90 - 90 = 0, so the cross line runs north. The name is
    // the prefix and the KP in kilometres, padded with zeros to eight characters.
    for (const Row& row : {
             Row{"across, turned from the line", 1500, TRUE, 90, 2, 950, 1500 - 1000, 1050, 500, "X00001.50"},
             Row{"at a vertex's KP", 1000, TRUE, -90, 0, 1000, -50, 1000, 50, "X00000001"},
             Row{"along a bearing", 250, FALSE, 45, 3, 250 - h, -h, 250 + h, h, "X0000.250"},
         })
    {
        SCOPED_TRACE(row.label);
        const int line =
            project.CreateCrossLine(source, row.kp, 50, 50, "X", row.relative, row.angle, row.decimals);
        ASSERT_GT(line, 0);
        EXPECT_EQ(project.GetRecordName(line), row.name);
        const std::vector<Entry> made = Entries(line);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_NEAR(made[0].x, row.x1, 1e-9);
        EXPECT_NEAR(made[0].y, row.y1, 1e-9);
        EXPECT_NEAR(made[1].x, row.x2, 1e-9);
        EXPECT_NEAR(made[1].y, row.y2, 1e-9);
        // The cross line has KPs of its own, 0 where it meets the source: 50 m before and after
        // give -0.05 and 0.05.
        EXPECT_NEAR(made[0].attr.kp, -0.05, 1e-12);
        EXPECT_NEAR(made[1].attr.kp, 0.05, 1e-12);
    }
    // KP 2500 lies past the end of the 2000 m line, so nothing is created.
    EXPECT_EQ(project.CreateCrossLine(source, 2500, 50, 50, "X", TRUE, 90, 2), 0);
    // Three points at one place give the line no direction to turn from, and the result is 0
    // again.
    const int flat = MakeLine({0, 0, 0, 0, 0, 0}, "F");
    EXPECT_EQ(project.CreateCrossLine(flat, 0, 50, 50, "X", TRUE, 90, 2), 0);
}
} // namespace
