// The project object names record types and kinds, and counts and finds survey lines by their segments.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <string>

namespace
{
using Vek::TestSupport::TempFolder;

// Tests of record names, segment counts and searches by layer and name. The first needs no
// project, as the name functions are static. The others share a fixture that builds four sets on
// three layers, one of them hidden, and keeps the records of two sets for comparison. Expected
// counts follow from that layout, so a set added to the fixture changes several tests.
TEST(ProjectNames, TypesAndKindsHaveTheirNamesAndOthersTheirNumber)
{
    const std::pair<int, const char*> types[] = {
        {1, "POINT"}, {3, "PLINE"}, {5, "SET"}, {10, "BLOCK"}, {2, "Undefined Type (2)"}};
    // Type 2 and kind 3 have no name of their own, so their number must appear in the text
    // instead.
    for (const auto& [type, name] : types)
        EXPECT_EQ(CTMProjectFile::GetRecordTypeName(type), name);
    const std::pair<int, const char*> kinds[] = {{0, "Point"}, {2, "Route"}, {3, "Undefined Type (3)"}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(CTMProjectFile::GetKindName(kind), name);
}

// Sets on layer "L": "one" of two points, "arc" of five points of which two are radius points, and a
// second "one" on layer 0; with a hidden layer "H" holding one more set.
class ProjectSelection : public ::testing::Test
{
protected:
    ProjectSelection() : project((folder / "sel.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        const int l = project.FindOrCreateLayer("L");
        const int h = project.FindOrCreateLayer("H");
        one = MakeSet(2, "one", l);
        arc = MakeSet(5, "arc", l);
        // Two of the five points are declared radius points here, which leaves three regular
        // points and so two segments. Without this the set would count as four segments.
        EXPECT_TRUE(project.SetLineAttributes(arc, {0, 0.0, 2}));
        MakeSet(2, "one", 0);
        MakeSet(2, "hidden", h);
        EXPECT_TRUE(project.SetLayerVisible(h, FALSE));
    }
    int MakeSet(int count, const char* name, int layer)
    {
        // The arrays hold five points, so count must not be more than 5.
        const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 0, 1, 1, 2}, z[] = {0, 0, 0, 0, 0};
        EXPECT_EQ(project.PutPointsAndSet(x, y, z, count, name, layer), 1);
        // The set is the last record written, after its points, so the object count is its record
        // number.
        return project.GetObjectCount();
    }

    // The folder must be built first and destroyed last, as the project file lies in it.
    TempFolder folder;
    CTMProjectFile project;
    int one = 0;
    int arc = 0;
};

TEST_F(ProjectSelection, RadiusPointsAreNoSegmentsAndOnlySingleSegmentSetsAreFoundByName)
{
    EXPECT_EQ(project.GetSegmentCount(one), 1);
    EXPECT_EQ(project.GetSegmentCount(arc), 2);
    EXPECT_EQ(project.CountSingleSegmentLines("L", FALSE), 1);
    EXPECT_EQ(project.CountMultiSegmentLines("L", FALSE), 1);
    // Without a layer name the sets of two points on "L", 0 and "H" all count, which makes 3;
    // "arc" has two segments and stays out.
    EXPECT_EQ(project.CountSingleSegmentLines(nullptr, FALSE), 3);
    // The flag limits the count to visible layers, so the set on "H" counts 0 with it and 1
    // without it.
    EXPECT_EQ(project.CountSingleSegmentLines("H", TRUE), 0);
    EXPECT_EQ(project.CountSingleSegmentLines("H", FALSE), 1);
    // Two sets carry this name, and the layer decides which one is returned. "arc" gives -1 for
    // its two segments, and "ONE" gives -1 because case matters here.
    EXPECT_EQ(project.FindLineByName("one", "L"), one);
    EXPECT_EQ(project.FindLineByName("arc", nullptr), -1);
    EXPECT_EQ(project.FindLineByName("ONE", "L"), -1);
}

TEST_F(ProjectSelection, LayerRecordsAreCountedAndWalkedByKind)
{
    // The layer holds 2 + 5 points and two sets: kind 0 counts the 7 points, kind 3 the 2 sets and
    // kind 9 all 9 records.
    EXPECT_EQ(project.CountLayerRecords("L", 0), 7);
    EXPECT_EQ(project.CountLayerRecords("L", 3), 2);
    EXPECT_EQ(project.CountLayerRecords("L", 9), 9);
    CArray<int, int> sets;
    ASSERT_EQ(project.SelectLayerRecords("L", 3, sets), 2);
    // The sets come back in the order of their records.
    EXPECT_EQ(sets[0], one);
    EXPECT_EQ(sets[1], arc);
    // The copy gets a record of its own after the existing ones, so deleting it must leave its
    // source valid.
    const int copy = project.CopyRecord(one);
    EXPECT_GT(copy, arc);
    EXPECT_TRUE(project.DeleteRecord(copy));
    EXPECT_FALSE(project.IsValidRecord(copy));
    EXPECT_TRUE(project.IsValidRecord(one));
}
} // namespace
