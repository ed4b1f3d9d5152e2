// The project object counts and finds points, reads and writes block inserts and text positions, reverses
// polylines and searches near a position within a share of the view's extents.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <array>
#include <cstring>
#include <string>

namespace
{
using Vek::TestSupport::TempFolder;

// Tests counting, finding, writing and copying records on a fresh project in a temporary folder,
// where the constructor has loaded the attribute definitions and added layer "A". NewPoint makes
// the points and hands back record numbers, and Point reads a record again, so a check goes
// through the stored data and not through the caller's own structure. Tests share no state,
// because each one gets its own folder and project. Where a test makes further records, their
// numbers follow from the object count taken just before.
class ProjectRecordSearch : public ::testing::Test
{
protected:
    ProjectRecordSearch() : project((folder / "search.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        // The tests refer to this layer by number as 1 and by name as "A", so another layer made
        // before it would break the row counts below.
        project.FindOrCreateLayer("A");
    }
    int NewPoint(double x, double y, int layer, const char* name = nullptr)
    {
        int number = 0, record = 0;
        EXPECT_TRUE(project.NewPoint(x, y, 0, name, &number, &record, 0, FALSE, layer));
        return record;
    }
    sTMPointInfo Point(int record)
    {
        sTMPointInfo point{};
        EXPECT_TRUE(project.ReadPointInfo(record, point));
        return point;
    }

    // Members are built in the order of declaration and destroyed in reverse, so the folder must
    // stand before the project: its path is used to open the project, and it must outlive it.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectRecordSearch, PointsAreCountedWithOrWithoutThoseOfSets)
{
    NewPoint(0, 0, 1);
    NewPoint(1, 0, 1);
    NewPoint(2, 0, 0);
    const double x[] = {0, 1, 2}, y[] = {0, 0, 0}, z[] = {0, 0, 0};
    ASSERT_GT(project.NewSetFromArrays(x, y, z, 3, "line", 1, -1), 0);

    struct Row
    {
        const char* layer;
        BOOL withSets, visibleOnly;
        int count;
    };
    // Layer 1 holds two loose points and the three of the set, layer 0 one loose point. So "A"
    // gives 2 without sets, "a" gives 2 + 3 = 5 as case is ignored, no layer name gives 3 or 6
    // over all layers, and an unknown name gives 0. All layers are still visible here, so the last
    // flag changes nothing yet.
    for (const Row& row : {Row{"A", FALSE, TRUE, 2}, Row{"a", TRUE, FALSE, 5}, Row{nullptr, FALSE, FALSE, 3},
                           Row{nullptr, TRUE, TRUE, 6}, Row{"none", TRUE, TRUE, 0}})
    {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(project.CountPoints(row.layer, row.withSets, row.visibleOnly), row.count);
    }
    // Hiding the layer brings the visible-only flag into play: the same five points count as 0
    // with it and as 5 without it.
    ASSERT_TRUE(project.SetLayerVisible(1, FALSE));
    ASSERT_EQ(TM_SelectByType(project.m_hContext, 5, 0, TM_SELECT_REPLACE, 0), TM_OK);
    EXPECT_EQ(project.CountPoints("A", TRUE, TRUE), 0);
    int selected = 0;
    ASSERT_EQ(TM_SelectFlagCount(project.m_hContext, 0, 0, &selected), TM_OK);
    EXPECT_EQ(selected, 1); // the hidden layer was not selected
    EXPECT_EQ(project.CountPoints("A", TRUE, FALSE), 5);
}

TEST_F(ProjectRecordSearch, APointOfTheSameNameIsUpdatedOnlyWhenSearchedFor)
{
    const int existing = NewPoint(1, 1, 1, "Pt");
    NewPoint(1, 1, 0, "elsewhere");
    sTMRecInfo info{};
    // The name differs from the stored "Pt" in case alone, so a match shows that the search
    // ignores case. The update then stores the new spelling as well as the coordinates and kp.
    std::strcpy(info.name, "PT");
    info.layer = 1;
    sTMPointInfo point{0, 5, 6, 7, {0.5, 0, 0, 0, 0, 0}, 0};
    EXPECT_EQ(project.FindOrCreatePoint(info, point, TRUE), existing);
    EXPECT_EQ(Point(existing).x, 5);
    EXPECT_EQ(Point(existing).attr.kp, 0.5);
    EXPECT_EQ(project.GetRecordName(existing), "PT");

    const int objects = project.GetObjectCount();
    // Without the search a second record is made, although a point of this name is already on the
    // layer.
    EXPECT_EQ(project.FindOrCreatePoint(info, point, FALSE), objects + 1);
    std::strcpy(info.name, "elsewhere");
    // A point called "elsewhere" exists, but on layer 0 while info asks for layer 1, so it is no
    // match and another record is added.
    EXPECT_EQ(project.FindOrCreatePoint(info, point, TRUE), objects + 2);
}

TEST_F(ProjectRecordSearch, ABlockInsertIsReadRenamedMovedAndCopied)
{
    int insert = 0;
    ASSERT_EQ(TM_NewBlockInsert(project.m_hContext, 0, "NAVAID", 1, 5, 3, 0, 7, 8, 9, 2, 2, 2, 45, &insert),
              TM_OK);
    sTMRecInfo info{};
    sTMPointInfo point{};
    ASSERT_TRUE(project.GetBlockInsert(insert, info, &point));
    EXPECT_STREQ(info.name, "NAVAID");
    EXPECT_EQ(project.GetBlockName(info), "NAVAID");
    EXPECT_EQ((std::array{point.x, point.y, point.z}), (std::array{7.0, 8.0, 9.0}));
    EXPECT_EQ(point.rec, insert);

    // Seventy characters are more than a block name holds. The read-back below expects the first
    // 59 in both records, so the cut is silent and the write still succeeds.
    const std::string longName(70, 'b');
    std::strcpy(info.name, longName.c_str());
    point.x = 70;
    // FALSE rewrites the insert in place and TRUE adds a record. The second call passes no point,
    // yet the copy must show the x of 70 that the first call wrote, so the order of the two calls
    // matters.
    ASSERT_TRUE(project.WriteBlockInsert(info, FALSE, &point));
    ASSERT_TRUE(project.WriteBlockInsert(info, TRUE, nullptr));
    const int copy = project.GetObjectCount();
    ASSERT_EQ(copy, insert + 1);
    for (const int record : {insert, copy})
    {
        SCOPED_TRACE(record);
        char block[TM_BLOCK_NAME_SIZE] = {};
        int value1 = 0, value2 = 0;
        double values[7] = {};
        ASSERT_EQ(TM_GetBlockInsert(project.m_hContext, record, block, &value1, &value2, &values[0],
                                    &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]),
                  TM_OK);
        EXPECT_EQ(std::string(block), longName.substr(0, 59));
        EXPECT_EQ((std::array{value1, value2}), (std::array{3, 1}));
        EXPECT_EQ(values[0], 70);
        EXPECT_EQ(values[6], 45);
    }
    // A failed read gives -1, which can't equal layer 1, so the check fails instead of comparing
    // stale information.
    EXPECT_EQ(project.GetRecInfo(copy, info) ? info.layer : -1, 1);

    const int other = NewPoint(0, 0, 0);
    // A point record is refused as an insert, and the information left by that call yields neither
    // a block name nor a copy.
    EXPECT_FALSE(project.GetBlockInsert(other, info, &point));
    EXPECT_EQ(project.GetBlockName(info), "");
    EXPECT_FALSE(project.WriteBlockInsert(info, TRUE, nullptr));
}

TEST_F(ProjectRecordSearch, ATextsPositionAndAReversedPolyline)
{
    ASSERT_TRUE(project.NewText(3, 4, 5, "label", 0));
    const int text = project.GetObjectCount();
    sTMPointInfo point{};
    ASSERT_TRUE(project.GetTextPosition(text, point));
    EXPECT_EQ(point.rec, text);
    EXPECT_EQ((std::array{point.x, point.y, point.z}), (std::array{3.0, 4.0, 5.0}));
    EXPECT_FALSE(project.GetTextPosition(NewPoint(0, 0, 0), point));

    const double xy[] = {0, 0, 1, 1, 2, 0};
    const int line = project.NewPolylineN(xy, 3, "pline", 0);
    ASSERT_TRUE(project.ReversePolyline(line));
    sTMSegment segment{};
    ASSERT_TRUE(project.GetPlineSegment(line, segment, 1));
    // The vertices 0,0 1,1 2,0 now run backwards, so the first segment goes from x 2 to x 1.
    EXPECT_EQ((std::array{segment.x1, segment.x2}), (std::array{2.0, 1.0}));
    EXPECT_FALSE(project.ReversePolyline(project.NewPolylineN(xy, 1, "one", 0)));
}

TEST_F(ProjectRecordSearch, TheSearchReachesOnePercentOfTheViewsWidthAndHeight)
{
    NewPoint(0, 0, 0);
    NewPoint(1000, 500, 0); // the view spans 1000 by 500: tolerances 10 and 5
    NewPoint(100, 100, 0);
    NewPoint(100, 103, 0);
    struct Row
    {
        double x, y;
        int maximum;
        bool found;
        int count;
    };
    // At x 109 both points are 9 away in x and 0 and 3 away in y, within 10 and 5, so two are
    // found; at 111 the 11 is too far. At y 96 the distances are 4 and 7, which leaves one, and at
    // 94 the nearer is 6 away. The last row has both in reach but stops at its maximum of 1.
    for (const Row& row : {Row{109, 100, 5, true, 2}, Row{111, 100, 5, false, 0}, Row{100, 96, 5, true, 1},
                           Row{100, 94, 5, false, 0}, Row{100, 101, 1, true, 1}})
    {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        // Starting at -1 shows that the count is set to 0 when nothing is found, and not left as
        // it was.
        int found = -1;
        EXPECT_EQ(project.FindObjectNear(row.x, row.y, found, row.maximum), row.found);
        EXPECT_EQ(found, row.count);
    }
    // Two points lie within reach of this place in the first view, so a false result here comes
    // from the change of view and not from the coordinates.
    ASSERT_TRUE(project.SetCurrentView(1));
    int found = -1;
    EXPECT_FALSE(project.FindObjectNear(100, 100, found, 5));
}
} // namespace
