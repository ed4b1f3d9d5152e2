// The project object makes points in blocks and sets of any number of them, and names its records.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"

#include "testsupport/TempFolder.h"

#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// Tests making points, sets, lines, circles and texts in an empty project and checking what the
// engine then holds. New records are numbered by the object count, so a test takes the count
// before a call and derives the expected record numbers from it. Refused input must leave that
// count unchanged. EntryCount goes past the project object to the engine for the number of entries
// in a record.
class ProjectRecords : public ::testing::Test
{
protected:
    ProjectRecords() : project((folder / "records.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
    }
    int EntryCount(int record)
    {
        // The count starts at -1, so a failed engine call can't look like an empty record.
        int type = 0, layer = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = -1;
        TM_GetRecInfo(project.m_hContext, record, &type, &layer, &colour, &info4, &link, &info6, &info7,
                      &flags, &count);
        return count;
    }

    // Built before the project and destroyed after it, because the project's path lies inside this
    // folder.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectRecords, PointsGoInBlocksOfTenAndEveryPointIsReturned)
{
    // One point part-fills a block, ten fill it exactly and 23 need 10 + 10 + 3, so the loop
    // covers a single block, its limit and a remainder.
    for (const int count : {1, 10, 23})
    {
        SCOPED_TRACE(count);
        std::vector<double> x(count), y(count), z(count, 5.0);
        for (int i = 0; i < count; ++i)
            x[i] = y[i] = i;
        CArray<int, int> numbers, records;
        ASSERT_EQ(project.PutPoints(x.data(), y.data(), z.data(), count, numbers, records, 0), count);
        ASSERT_EQ(numbers.GetSize(), count);
        ASSERT_EQ(records.GetSize(), count);
        // Numbers must run on without a gap across the edge of a block, for example from the tenth
        // point to the eleventh.
        for (int i = 1; i < count; ++i)
            EXPECT_EQ(numbers[i], numbers[0] + i);
        double px = 0, py = 0, pz = 0;
        // Reading the last point by its number shows that the remainder was stored with its own
        // coordinates: x is 22 for 23 points.
        ASSERT_EQ(TM_GetPtXyz(project.m_hContext, numbers[count - 1], &px, &py, &pz), TM_OK);
        EXPECT_EQ(px, count - 1);
    }
}

TEST_F(ProjectRecords, ASetOfMoreThanTenPointsTakesThemAll)
{
    const int count = 23;
    std::vector<double> x(count), y(count), z(count);
    for (int i = 0; i < count; ++i)
        x[i] = i;
    const int objects = project.GetObjectCount();
    // The return value 1 tells success and is not the record. The set is written after its points,
    // so the object count gives its record number: 23 points and one set make objects + 24.
    EXPECT_EQ(project.PutPointsAndSet(x.data(), y.data(), z.data(), count, "  Line 1  ", 0), 1);
    const int set = project.GetObjectCount();
    EXPECT_EQ(set, objects + count + 1);
    EXPECT_EQ(EntryCount(set), count);
    EXPECT_EQ(project.GetRecordName(set), "Line 1");
}

TEST_F(ProjectRecords, ASetOfNoPointsIsRefusedBeforeTheEngine)
{
    const int objects = project.GetObjectCount();
    // The null arrays can be passed because a count of zero is refused with -1, and the unchanged
    // object count shows that nothing was made on the way.
    EXPECT_EQ(project.NewSet(nullptr, 0, "none", 0), -1);
    EXPECT_EQ(project.PutPointsAndSet(nullptr, nullptr, nullptr, 0, "none", 0), -1);
    EXPECT_EQ(project.GetObjectCount(), objects);
}

TEST_F(ProjectRecords, LinesCirclesAndTextsAreMadeAndEmptyOnesRefused)
{
    int objects = project.GetObjectCount();
    ASSERT_TRUE(project.NewLine(0, 0, 10, 0, "base", 0));
    EXPECT_EQ(project.GetObjectCount(), ++objects);
    EXPECT_EQ(EntryCount(objects), 2);
    EXPECT_EQ(project.GetRecordName(objects), "base");
    const double xy[] = {0, 0, 1, 1, 2, 0};
    EXPECT_EQ(project.NewPolylineN(xy, 3, nullptr, 0), ++objects);
    EXPECT_TRUE(project.NewCircle(5, 5, 2, 0));
    EXPECT_TRUE(project.NewText(1, 2, 3, "label", 0));
    // The circle and the text add one record each; the refused circle of radius 0 and the empty
    // text after them must add none.
    objects += 2;
    EXPECT_FALSE(project.NewCircle(5, 5, 0, 0));
    EXPECT_FALSE(project.NewText(1, 2, 3, "", 0));
    EXPECT_EQ(project.GetObjectCount(), objects);
}

TEST_F(ProjectRecords, ARecordNameIsTrimmedAndCutToEightyCharacters)
{
    int point = 0, record = 0;
    ASSERT_EQ(TM_NewPtRec(project.m_hContext, 0, 0, 0, 0, 0, 0, &point, &record), TM_OK);
    // Trimming has to come before the cut. Cutting first would keep the two leading blanks and
    // leave 78 letters instead of 80.
    ASSERT_TRUE(project.SetRecordName(record, ("  " + std::string(90, 'n') + "  ").c_str()));
    EXPECT_EQ(project.GetRecordName(record), CString(std::string(80, 'n')));
}
} // namespace
