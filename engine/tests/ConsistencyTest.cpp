// The consistency pass over sets and their points: repairs always, removals only when asked and reported
// either way, closing points parted, KPs from the start station, and heights without a value kept.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/TMSetEntries.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <string>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using TMSetEntries::Entry;
using Vek::TestSupport::TempFolder;

// Mixes two ways in: the project class runs the pass, while points and sets are made through the C
// calls on its context, where the pass would find them in any state a test needs.
class Consistency : public ::testing::Test
{
protected:
    // Uses EXPECT throughout because a fatal assertion returns from the function, which a
    // constructor does not allow; a failed open therefore does not stop the test. The helpers that
    // return a value have the same limit.
    Consistency() : project((folder / "pass.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        a = project.FindOrCreateLayer("A");
        b = project.FindOrCreateLayer("B");
    }

    // A point with its "setrec"; gives its record.
    int Point(double x, double y, double z, int layer, int setrec, int* number = nullptr)
    {
        int n = 0, record = 0;
        EXPECT_EQ(TM_NewPtRec(project.m_hContext, x, y, z, layer, 0, 0, &n, &record), TM_OK);
        // Every other attribute starts at zero, and a setrec of 0 means that the point names no
        // set.
        sTMPointAttr attr{};
        attr.setrec = setrec;
        EXPECT_TRUE(project.SetPointAttributes(record, attr));
        if (number)
            *number = n;
        return record;
    }

    int Set(const std::vector<int>& numbers, int layer)
    {
        int set = 0;
        EXPECT_EQ(TM_NewSetRec(project.m_hContext, layer, 0, static_cast<int>(numbers.size()), numbers.data(),
                               &set),
                  TM_OK);
        return set;
    }

    sTMPointAttr Attributes(int record)
    {
        sTMPointAttr attr{};
        EXPECT_TRUE(project.GetPointAttributes(record, attr));
        return attr;
    }

    // Must stay declared before project: members are built in this order, and the project's path
    // is made from the folder.
    TempFolder folder;
    CTMProjectFile project;
    int a = 0, b = 0;
};

TEST_F(Consistency, ACorruptSetIsReportedAndRemovedOnlyWhenAskedWhileItsPointsStay)
{
    int n[4] = {};
    int records[4] = {};
    for (int i = 0; i < 4; ++i)
        records[i] = Point(i * 10, 0, 0, a, 0, &n[i]);
    const int set = Set({n[0], n[1], n[2], n[3]}, a);
    // Only the point's record goes; the set still has four entries, and the third now names
    // nothing, which the report gives as 3/4.
    ASSERT_EQ(TM_DeleteRecs(project.m_hContext, records[2]), TM_OK);
    const std::string report =
        "SET record (" + std::to_string(set) + ") on layer A names a missing POINT (Cp 3/4)";

    // The order matters: the pass that only reports has to leave the set in place for the removing
    // pass to find, with the same count and the same text.
    for (const BOOL remove : {FALSE, TRUE})
    {
        SCOPED_TRACE(remove);
        ScriptedNotifier notifier;
        CStringArray removals;
        EXPECT_EQ(project.CheckSetsAndPoints(remove, &removals), 1);
        ASSERT_EQ(removals.GetSize(), 1);
        EXPECT_EQ(removals[0].str(), report);
        EXPECT_EQ(project.IsValidRecord(set), !remove);
        // The user is told only when something was really removed; the list of removals is filled
        // in both cases.
        EXPECT_EQ(notifier.messages.size(), remove ? 1u : 0u);
        EXPECT_TRUE(project.IsValidRecord(records[0]));
        EXPECT_TRUE(project.IsValidRecord(records[3]));
        // The point was made with setrec 0, so the pass wrote this link although the set is
        // corrupt, and it is still there after the set is gone.
        EXPECT_EQ(Attributes(records[0]).setrec, set);
    }
}

TEST_F(Consistency, PointsFollowTheirSetAndPointsOfMissingSetsGoOnlyWhenAsked)
{
    int n[3] = {};
    // Each point has one thing to repair or report: this one is on the wrong layer and has no
    // height, the next names a set that does not exist but is an entry of a real one, the orphan
    // names a missing set and is in none, and the loose one names no set.
    const int elsewhere = Point(0, 0, -9.99e29, b, 0, &n[0]);
    const int foreign = Point(10, 0, 0, a, 12345, &n[1]);
    Point(20, 0, 0, a, 0, &n[2]);
    const int set = Set({n[0], n[1], n[2]}, a);
    const int orphan = Point(5, 5, 0, a, 9999);
    const int loose = Point(6, 6, 0, b, 0);

    CStringArray removals;
    // Counts the orphan alone. The foreign point's 12345 is missing as well, but a set holds that
    // point, so its link is repaired and not reported.
    EXPECT_EQ(project.CheckSetsAndPoints(FALSE, &removals), 1);
    ASSERT_EQ(removals.GetSize(), 1);
    EXPECT_EQ(removals[0].str(),
              "POINT record (" + std::to_string(orphan) + ") belongs to the missing SET record (9999)");
    EXPECT_TRUE(project.IsValidRecord(orphan));
    EXPECT_EQ(TMSetEntries::Layer(project, elsewhere), a);
    EXPECT_EQ(Attributes(foreign).setrec, set);
    EXPECT_EQ(Attributes(elsewhere).setrec, set);
    // A height without a value stays without one: 0 would read as a sounding at the surface.
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(TM_GetPtXyz(project.m_hContext, n[0], &x, &y, &z), TM_OK);
    EXPECT_EQ(z, -9.99e29);

    // Opening and saving remove nothing.
    ASSERT_TRUE(project.SaveProject(nullptr, 1, FALSE));
    EXPECT_TRUE(project.IsValidRecord(orphan));

    EXPECT_EQ(project.CheckSetsAndPoints(TRUE, nullptr), 1);
    EXPECT_FALSE(project.IsValidRecord(orphan));
    EXPECT_TRUE(project.IsValidRecord(loose));
    // A second removing pass finds nothing, so the first one left no new case behind.
    EXPECT_EQ(project.CheckSetsAndPoints(TRUE, nullptr), 0);
}

TEST_F(Consistency, AClosedSetGetsADistinctClosingPointUnlessItsLayerHasADtm)
{
    for (const bool dtm : {false, true})
    {
        SCOPED_TRACE(dtm);
        const int layer = project.FindOrCreateLayer(dtm ? "DTM" : "PLAIN");
        int n[3] = {};
        const int first = Point(0, 0, 1, layer, 0, &n[0]);
        Point(100, 0, 2, layer, 0, &n[1]);
        Point(0, 100, 3, layer, 0, &n[2]);
        // Naming the first point again as the fourth entry closes the set.
        const int set = Set({n[0], n[1], n[2], n[0]}, layer);
        ASSERT_TRUE(project.SetRecordName(first, "START"));
        if (dtm)
        {
            ASSERT_TRUE(project.DtmLink(layer, nullptr));
        }
        project.CheckSetsAndPoints(FALSE, nullptr);
        ASSERT_EQ(TMSetEntries::Count(project, set), 4);
        Entry last;
        ASSERT_TRUE(TMSetEntries::Read(project, set, 4, last));
        // On the plain layer the last entry becomes a new point with the position, height, name
        // and layer of the first. With a DTM the entry keeps the shared number, so no second point
        // appears at the same place.
        EXPECT_EQ(last.number == n[0], dtm);
        EXPECT_EQ(last.x, 0.0);
        EXPECT_EQ(last.y, 0.0);
        EXPECT_EQ(last.z, 1.0);
        EXPECT_EQ(project.GetRecordName(last.record), "START");
        EXPECT_EQ(TMSetEntries::Layer(project, last.record), layer);
        // True in both rounds, so closing has to be judged by where the end points lie and not by
        // a shared point number.
        EXPECT_EQ(project.IsClosed(set, FALSE), TRUE);
    }
}

TEST_F(Consistency, KpsStartFromZeroWithoutAScaleAndFromTheStartStationWithOne)
{
    struct Row
    {
        const char* label;
        double scale, station, kp;
    };
    // Without a scale the start KP becomes 0 even though a station is set. With both, station 1500
    // gives 1.5, a division by 1000. With a scale but no station the KP stays as it was.
    for (const Row& row : {Row{"no scale", 0.0, 1500.0, 0.0}, Row{"scale and station", 1.0, 1500.0, 1.5},
                           Row{"scale, no station", 1.0, 0.0, 7.0}})
    {
        SCOPED_TRACE(row.label);
        int n[2] = {};
        const int start = Point(0, 0, 0, a, 0, &n[0]);
        Point(100, 0, 0, a, 0, &n[1]);
        sTMPointAttr attr = Attributes(start);
        // 7.0 differs from both computed results, so a KP left alone cannot be taken for one that
        // was set.
        attr.kp = 7.0;
        ASSERT_TRUE(project.SetPointAttributes(start, attr));
        const int set = Set({n[0], n[1]}, a);
        ASSERT_TRUE(project.SetLineAttributes(set, sTMLineAttr{0, row.scale, 0}));
        ASSERT_EQ(TM_PlineSetHeader(project.m_hContext, set, 0, row.station, -9.99e29), TM_OK);
        project.CheckSetsAndPoints(FALSE, nullptr);
        EXPECT_DOUBLE_EQ(Attributes(start).kp, row.kp);
    }
}
} // namespace
