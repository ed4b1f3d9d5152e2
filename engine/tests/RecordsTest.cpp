// Records through the calls: sets and their entries, polylines, points in blocks, conversions, copies,
// layers that go away, and the selection with its walk.
#include "engine/tests/EngineTestSupport.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using EngineTest::Context;
using Vek::TestSupport::TempFolder;

// Runs each test on its own context with a new project, so point numbers, records and added layers
// start at 1 and the tests can write them as constants. The helpers turn the status codes and
// output pointers of the TM calls into plain values.
class EngineRecords : public ::testing::Test
{
protected:
    // Done here rather than in a constructor so that ASSERT can be used: when it fails, the test
    // body is not run.
    void SetUp() override
    {
        int lock = 0;
        ASSERT_EQ(TM_NewProject(c, (folder / "p.pro").c_str(), &lock), TM_OK);
    }

    // Returns the point's number, not its record. Sets hold numbers, while calls such as
    // TM_DeleteRecs take records; TM_PtNum2PtRec leads from the first to the second.
    int point(double x, double y, int layer = 0)
    {
        int number = 0;
        EXPECT_EQ(TM_NewPtRec(c, x, y, 0.0, layer, 0, 0, &number, nullptr), TM_OK);
        return number;
    }

    // Asks for the count first, then reads the entries one by one; positions start at 1, hence i +
    // 1. A negative entry comes back with its sign.
    std::vector<int> entries(int set)
    {
        int count = 0;
        EXPECT_EQ(TM_GetRecInfo(c, set, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, &count),
                  TM_OK);
        std::vector<int> out(count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(TM_GetSetPoint(c, set, i + 1, &out[i]), TM_OK);
        return out;
    }

    // Collects the selected records in ascending order. The search includes the record it starts
    // at, so each round starts one past the last hit; starting at the hit itself would find it
    // again without end. Any status but TM_OK ends the walk.
    std::vector<int> walk()
    {
        std::vector<int> found;
        int at = 0;
        while (TM_Search4SelectRec(c, 0, 0, at + 1, 1, &at) == TM_OK)
            found.push_back(at);
        return found;
    }

    // Declared before the context, so it is destroyed after it and the project's folder is still
    // there while the context closes.
    TempFolder folder;
    Context c;
};

TEST_F(EngineRecords, SetEntriesGoWhereTheirPositionSays)
{
    const int a = point(0, 0), b = point(1, 0), d = point(2, 0), e = point(3, 0);
    int set = 0;
    const int first[] = {a, b};
    ASSERT_EQ(TM_NewSetRec(c, 0, 0, 2, first, &set), TM_OK);
    struct Row
    {
        const char* label;
        int position;
        int number;
        std::vector<int> expected;
    };
    // The rows build on each other: each expected list is the one before with one entry added, so
    // their order matters. The -e row shows that the sign is stored with the entry, and the last
    // row that a point may stand in a set twice.
    const std::vector<Row> rows = {
        {"position 0 puts it first", 0, d, {d, a, b}},
        {"position 2 puts it second", 2, e, {d, e, a, b}},
        {"a position past the end appends", 100000, -e, {d, e, a, b, -e}},
        {"count + 1 appends", 6, a, {d, e, a, b, -e, a}},
    };
    for (const Row& row : rows)
    {
        ASSERT_EQ(TM_SetAddPt(c, 0, set, row.position, row.number), TM_OK) << row.label;
        EXPECT_EQ(entries(set), row.expected) << row.label;
    }
    EXPECT_EQ(TM_SetAddPt(c, 0, set, 1, 999), TM_ERR_NOT_FOUND) << "no point 999";
    // Both ends of the range are included: {d, e, a, b, -e, a} loses its entries 2 and 3, e and a.
    // The refused point 999 would show up here had it been stored.
    ASSERT_EQ(TM_SetDelPt(c, 0, set, 2, 3), TM_OK);
    EXPECT_EQ(entries(set), (std::vector<int>{d, b, -e, a}));
    // Four entries are left, so a range up to 5 is refused as a whole; the reversal below still
    // works on all four.
    EXPECT_EQ(TM_SetDelPt(c, 0, set, 3, 5), TM_ERR_ARGUMENT);
    // Turns the order of the entries and leaves their signs alone: -e moves from third to second
    // place and stays negative.
    ASSERT_EQ(TM_SetReverseElems(c, 0, set, 1, 4), TM_OK);
    EXPECT_EQ(entries(set), (std::vector<int>{a, -e, b, d}));
    // Closing adds the first entry again at the end, as the set ends in d and starts with a. On
    // the second call both ends are a already, so it succeeds without adding a sixth entry.
    ASSERT_EQ(TM_CloseRec(c, set), TM_OK);
    EXPECT_EQ(entries(set), (std::vector<int>{a, -e, b, d, a}));
    ASSERT_EQ(TM_CloseRec(c, set), TM_OK);
    EXPECT_EQ(entries(set).size(), 5u) << "a closed set stays as it is";
}

TEST_F(EngineRecords, PointsInBlocksTakeTheFirstFreeNumbersAndTheirNames)
{
    // Makes points 1, 2 and 3; deleting the middle one leaves number 2 as a gap below a number in
    // use.
    point(0, 0);
    const int middle = point(0, 0);
    point(0, 0);
    int record = 0;
    ASSERT_EQ(TM_PtNum2PtRec(c, middle, &record), TM_OK);
    ASSERT_EQ(TM_DeleteRecs(c, record), TM_OK);
    int free = 0;
    ASSERT_EQ(TM_FirstAvailablePt(c, &free), TM_OK);
    EXPECT_EQ(free, 2);
    const double x[] = {1, 2, 3}, y[] = {4, 5, 6}, z[] = {7, 8, 9};
    // Names lie in one array of slots of equal size, each ended by a zero; the rest of the array
    // is zeroed by the initializer. The names read back use slots of another size,
    // TM_PT_OUT_NAME_SLOT.
    char names[3 * TM_PT_NAME_SLOT] = "2";
    std::snprintf(names + TM_PT_NAME_SLOT, TM_PT_NAME_SLOT, "3");
    std::snprintf(names + 2 * TM_PT_NAME_SLOT, TM_PT_NAME_SLOT, "4");
    char stored[3 * TM_PT_OUT_NAME_SLOT] = {};
    int written = 0, numbers[3] = {}, records[3] = {};
    ASSERT_EQ(TM_PutPtArray(c, x, y, z, names, 3, 0, 0, 0, 0, 0, 1, 0, stored, &written, numbers, records,
                            nullptr, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    EXPECT_EQ(written, 3);
    // The gap at 2 is filled first, 3 is still in use, and the block goes on with 4 and 5. Names
    // do not follow the numbers: the second point has number 4 and the name "3".
    EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{2, 4, 5}));
    EXPECT_STREQ(stored + TM_PT_OUT_NAME_SLOT, "3");
    double px = 0, py = 0, pz = 0;
    // Number 4 is the second point of the block, with the coordinates 2, 5 and 8, which add up to
    // 15.
    ASSERT_EQ(TM_GetPtXyz(c, 4, &px, &py, &pz), TM_OK);
    EXPECT_EQ(px + py + pz, 15.0);

    ASSERT_EQ(TM_SetMaxObjects(c, 1, 7, 100, 500), TM_OK);
    // Reaching the maximum is no error here: the call returns TM_OK, and only the written count
    // tells that two of the three points are missing.
    ASSERT_EQ(TM_PutPtArray(c, x, y, z, nullptr, 3, 0, 0, 0, 0, 0, 1, 0, nullptr, &written, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    EXPECT_EQ(written, 1) << "the maximum of 7 objects stops the block after one point";
    EXPECT_EQ(TM_SetMaxObjects(c, 1, 3, 100, 500), TM_ERR_LIMIT) << "below the project's count";
}

// Adds and deletes in a random order, with a save and a read between, against a walk over every number.
TEST_F(EngineRecords, EveryAddTakesTheLowestNumberNoLivePointHas)
{
    // The fixed seed gives the same sequence in every run, so a step named in a failure can be
    // reached again.
    std::mt19937 random(112);
    std::map<int, int> live; // number -> record
    // Counts up from 1 to the first number missing from the map, a slow but plain answer to hold
    // TM_FirstAvailablePt against.
    const auto lowest_free = [&]
    {
        int n = 1;
        while (live.contains(n))
            ++n;
        return n;
    };
    // Blocks of 500 steps take turns between growing and shrinking: at step 700, 700 / 500 is 1,
    // so three steps in five delete; at step 1200 it is 2, so one in five does. Both kinds of
    // block occur before and after the read at step 2000.
    for (int step = 0; step < 4000; ++step)
    {
        if (step == 2000)
        {
            int lock = 0;
            const std::string file = folder / "p.pro";
            ASSERT_EQ(TM_WriteProject(c, 0, file.c_str(), &lock), TM_OK);
            ASSERT_EQ(TM_ReadProject(c, file.c_str(), &lock), TM_OK);
            // The point numbers must survive the write and the read. The records are looked up
            // again by number, since the later deletes go by record and must name those of the
            // project as it was read.
            for (auto& [number, record] : live)
                ASSERT_EQ(TM_PtNum2PtRec(c, number, &record), TM_OK);
        }
        int free = 0;
        ASSERT_EQ(TM_FirstAvailablePt(c, &free), TM_OK);
        ASSERT_EQ(free, lowest_free()) << "step " << step;
        // Runs of deletes open gaps that later adds fill from the bottom.
        if (!live.empty() && random() % 5 < (step / 500 % 2 ? 3u : 1u))
        {
            // Picks one live point at random. The modulo needs a map that is not empty, which the
            // condition above has checked.
            auto at = live.begin();
            std::advance(at, random() % live.size());
            ASSERT_EQ(TM_DeleteRecs(c, at->second), TM_OK);
            live.erase(at);
            continue;
        }
        int number = 0, record = 0;
        ASSERT_EQ(TM_NewPtRec(c, step, 0.0, 0.0, 0, 0, 0, &number, &record), TM_OK);
        // The number announced by TM_FirstAvailablePt must be the one the add then takes; as it
        // was checked against the map, it cannot be a key there yet.
        ASSERT_EQ(number, free) << "step " << step;
        live.emplace(number, record);
    }
}

TEST_F(EngineRecords, PolylineControlPointsAndHeader)
{
    const double xy[] = {0, 0, 10, 0};
    int line = 0;
    // The vertices go through these states: (0,0) (10,0); with (10,10) added at 3; with (-5,0) put
    // in front; (0,0), now second, moved to (1,1); (10,0), now third, deleted. That leaves (-5,0)
    // (1,1) (10,10), which the reversal turns into the order looked for in the dump.
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 2, xy, &line), TM_OK);
    ASSERT_EQ(TM_PlineAddCp(c, line, 3, 10, 10), TM_OK);
    ASSERT_EQ(TM_PlineAddCp(c, line, 1, -5, 0), TM_OK);
    ASSERT_EQ(TM_PlineMoveCp(c, line, 2, 1, 1), TM_OK);
    ASSERT_EQ(TM_PlineDeleteCp(c, line, 3), TM_OK);
    ASSERT_EQ(TM_PlineReverse(c, line, 1, 3), TM_OK);
    const std::string dump = EngineTest::dump_record(c, line);
    EXPECT_NE(dump.find("count=3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("cp=10,10 cp=1,1 cp=-5,0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("header=0,0,-9.99"), std::string::npos) << "no elevation yet: " << dump;
    // With three vertices the last place to add at is 4. A polyline refuses a position further
    // out, whereas TM_SetAddPt appends there.
    EXPECT_EQ(TM_PlineAddCp(c, line, 5, 0, 0), TM_ERR_ARGUMENT);
    // A polyline has vertices of its own and no point entries, so the call for set entries refuses
    // its type.
    EXPECT_EQ(TM_GetSetPoint(c, line, 1, nullptr), TM_ERR_TYPE);
}

TEST_F(EngineRecords, ALineBecomesASetOfNewPointsAndBack)
{
    int converted = 0, line = 0;
    ASSERT_EQ(TM_NewLayer(c, 14, 14, 0, 1, 0, 0, 0, "CONVERTED PLINES", &converted), TM_OK);
    const double xy[] = {0, 0, 10, 0, 10, 10};
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 3, xy, &line), TM_OK);
    ASSERT_EQ(TM_PutRecName(c, line, 4, "edge"), TM_OK);
    // The elevation is the only height the line has; each new point should take it over as its z.
    ASSERT_EQ(TM_PlineSetHeader(c, line, 0, 0.0, -4.5), TM_OK);
    // Must come before the conversion: with everything so far marked old, selecting the new
    // records afterwards gives just those the conversion made.
    ASSERT_EQ(TM_ChangeRecStatus(c, TM_STATUS_MARK_OLD, 0, 0), TM_OK);
    ASSERT_EQ(TM_ConvertRec(c, line, 5, 0, 0, converted), TM_OK);
    ASSERT_EQ(TM_ChangeRecStatus(c, TM_STATUS_SELECT_NEW, 0, 0), TM_OK);
    const std::vector<int> made = walk();
    ASSERT_EQ(made.size(), 4u) << "three points and the set";
    // The walk goes up by record and the set is made after its points, so it is the last one
    // found.
    const int set = made.back();
    EXPECT_EQ(TM_ValidRec(c, line, 0), TM_ERR_RECORD) << "the line is gone";
    const std::string dump = EngineTest::dump_record(c, set);
    EXPECT_NE(dump.find("type=5 layer=1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("name='edge'"), std::string::npos) << dump;
    double x = 0, y = 0, z = 0;
    // The third entry stands for the third vertex, (10,10), so x and y add up to 20.
    ASSERT_EQ(TM_GetPtXyz(c, entries(set)[2], &x, &y, &z), TM_OK);
    EXPECT_EQ(x + y, 20.0);
    EXPECT_EQ(z, -4.5);

    // The two calls differ only in the argument that locks the layer. The same conversion is
    // refused while it is 1 and accepted once it is 0 again.
    ASSERT_EQ(TM_SetLayerInfo(c, 0, 0, converted, 14, 14, 0, 0, 1, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(TM_ConvertRec(c, set, 3, 0, 0, 0), TM_ERR_ARGUMENT) << "its layer is locked";
    ASSERT_EQ(TM_SetLayerInfo(c, 0, 0, converted, 14, 14, 0, 0, 1, 0, 0, 0, 0), TM_OK);
    ASSERT_EQ(TM_ConvertRec(c, set, 3, 0, 0, 0), TM_OK);
}

TEST_F(EngineRecords, ACopyOfASetHasItsOwnPoints)
{
    const int a = point(0, 0), b = point(5, 5);
    const int list[] = {a, b};
    int set = 0, copy = 0;
    ASSERT_EQ(TM_NewSetRec(c, 0, 0, 2, list, &set), TM_OK);
    ASSERT_EQ(TM_CopyRec(c, set, &copy), TM_OK);
    const std::vector<int> copied = entries(copy);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_NE(copied[0], a);
    // Moves a point of the copy and then reads b, the point it was copied from; were the points
    // shared, b would have moved to 9.
    ASSERT_EQ(TM_PutPtXyz(c, copied[1], 9, 9, 9), TM_OK);
    double x = 0;
    ASSERT_EQ(TM_GetPtXyz(c, b, &x, nullptr, nullptr), TM_OK);
    EXPECT_EQ(x, 5.0);
}

// Texts and block inserts keep their bodies out of line: a copy must take the body, not share it.
TEST_F(EngineRecords, ACopyOfATextOrBlockInsertHasItsOwnBody)
{
    int text = 0, insert = 0, copy = 0;
    ASSERT_EQ(TM_NewTextRec(c, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, "first", &text), TM_OK);
    ASSERT_EQ(TM_CopyRec(c, text, &copy), TM_OK);
    // Changes both the text and the position of the copy, so the reads below can tell the two
    // bodies apart by either: "first" at x 1 against "second" at x 7.
    ASSERT_EQ(TM_ModifyTextRec(c, copy, 0, 0, 0, 0, 7, 8, 9, 4, 0, 1, 0, 6, "second"), TM_OK);
    char read[16] = {};
    double x = 0;
    ASSERT_EQ(TM_GetTextRec(c, text, sizeof read, nullptr, nullptr, nullptr, nullptr, &x, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, read),
              TM_OK);
    // The original is checked after the copy was changed; with a shared body it would read
    // "second" here.
    EXPECT_STREQ(read, "first");
    EXPECT_EQ(x, 1.0);
    ASSERT_EQ(TM_GetTextRec(c, copy, sizeof read, nullptr, nullptr, nullptr, nullptr, &x, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, read),
              TM_OK);
    EXPECT_STREQ(read, "second");
    EXPECT_EQ(x, 7.0);

    ASSERT_EQ(TM_NewBlockInsert(c, 0, "BUOY", 0, 0, 0, 0, 1, 2, 3, 1, 1, 1, 0, &insert), TM_OK);
    ASSERT_EQ(TM_CopyRec(c, insert, &copy), TM_OK);
    // The same check for inserts: the copy gets another block name and position, and the original
    // must still be BUOY at x 1.
    ASSERT_EQ(TM_ModifyBlockInsert(c, copy, "MARK", 0, 0, 7, 8, 9, 1, 1, 1, 0), TM_OK);
    char block[64] = {};
    ASSERT_EQ(TM_GetBlockInsert(c, insert, block, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              TM_OK);
    EXPECT_STREQ(block, "BUOY");
    EXPECT_EQ(x, 1.0);
    ASSERT_EQ(TM_GetBlockInsert(c, copy, block, nullptr, nullptr, &x, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              TM_OK);
    EXPECT_STREQ(block, "MARK");
    EXPECT_EQ(x, 7.0);
}

TEST_F(EngineRecords, DeletingALayerTakesItsRecordsAndMovesTheLayersAbove)
{
    int one = 0, two = 0;
    ASSERT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "one", &one), TM_OK);
    ASSERT_EQ(TM_NewLayer(c, 2, 2, 0, 1, 0, 0, 0, "two", &two), TM_OK);
    point(0, 0, one);
    point(0, 0, two);
    int record = 0, layer = 0;
    // The record is looked up before the layer goes and used after it, so it must still name the
    // same point when another record has been deleted.
    ASSERT_EQ(TM_PtNum2PtRec(c, 2, &record), TM_OK);
    EXPECT_EQ(TM_DeleteLayer(c, 0), TM_ERR_ARGUMENT) << "layer 0 stays";
    ASSERT_EQ(TM_DeleteLayer(c, one), TM_OK);
    EXPECT_EQ(TM_ValidPoint(c, 1), TM_ERR_NOT_FOUND);
    ASSERT_EQ(TM_GetRecInfo(c, record, nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              TM_OK);
    // Layer "two" was made as index 2 and moves down to 1 when layer 1 is deleted; its point must
    // follow, or it would refer to a layer that no longer exists.
    EXPECT_EQ(layer, 1);
    int index = 0;
    ASSERT_EQ(TM_GetLayerIndex(c, "TWO", &index), TM_OK) << "names compare without case";
    EXPECT_EQ(index, 1);
    // "Two" differs from the existing "two" in case only, so it counts as the same name and is
    // refused.
    EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "Two", &index), TM_ERR_ARGUMENT) << "one name, one layer";
}

TEST_F(EngineRecords, SelectionModesAndTheWalk)
{
    int lines = 0;
    ASSERT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "lines", &lines), TM_OK);
    point(0, 0);        // record 1
    point(1, 1, lines); // record 2
    const double xy[] = {0, 0, 1, 1};
    int line = 0;
    ASSERT_EQ(TM_NewPlineRec(c, lines, 0, 2, xy, &line), TM_OK); // record 3
    int count = 0;
    struct Row
    {
        const char* label;
        std::function<int()> call;
        std::vector<int> expected;
    };
    // Each row changes the selection the row before left behind: {1, 2} narrowed to layer "lines"
    // gives {2}, adding the polyline gives {2, 3}, and taking the points away gives {3}. The calls
    // are stored as functions so that they run one at a time in the loop, not while the table is
    // built.
    const std::vector<Row> rows = {
        {"all points", [&] { return TM_SelectByType(c, 1, 0, TM_SELECT_REPLACE, 0); }, {1, 2}},
        {"narrowed to the layer's records",
         [&] { return TM_SelectByLayer(c, "lines", 1983, 0, TM_SELECT_NARROW, 0); },
         {2}},
        {"lines added", [&] { return TM_SelectByType(c, 3, 0, TM_SELECT_ADD, 0); }, {2, 3}},
        {"points removed", [&] { return TM_SelectByView(c, 0, 2, 0, TM_SELECT_REMOVE, 0); }, {3}},
        {"the whole view", [&] { return TM_SelectByView(c, 0, 65535, 0, TM_SELECT_REPLACE, 0); }, {1, 2, 3}},
        {"cleared", [&] { return TM_ChangeRecStatus(c, TM_STATUS_CLEAR_SELECTION, 0, 0); }, {}},
    };
    for (const Row& row : rows)
    {
        ASSERT_EQ(row.call(), TM_OK) << row.label;
        EXPECT_EQ(walk(), row.expected) << row.label;
        // The count comes from a call of its own, so the walk and the count must agree after each
        // change.
        ASSERT_EQ(TM_SelectFlagCount(c, 0, 0, &count), TM_OK);
        EXPECT_EQ(count, static_cast<int>(row.expected.size())) << row.label;
    }
    // An unknown layer name is reported as an error rather than taken as a layer with nothing on
    // it.
    EXPECT_EQ(TM_SelectByLayer(c, "none", 1983, 0, TM_SELECT_REPLACE, 0), TM_ERR_NOT_FOUND);
}

TEST_F(EngineRecords, SearchFindsTheNearestRecordInsideTheTolerance)
{
    point(10, 10);
    const double xy[] = {0, 0, 20.5, 20.5};
    int line = 0;
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 2, xy, &line), TM_OK);
    double x = 0, y = 0;
    int found = 0, record = 0, type = 0;
    // The line's end at (20.5, 20.5) is 0.5 away in x and in y, inside the tolerance of 1, while
    // the point at (10, 10) is far outside. The position given back is that of the vertex, not the
    // one searched at.
    ASSERT_EQ(
        TM_SearchObject(c, 20, 20, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, &x, &y, nullptr, &found, 10, &record, &type),
        TM_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(record, line);
    EXPECT_EQ(x, 20.5);
    // The line runs straight through (5, 5), yet nothing is found: with these arguments its
    // vertices count, not the stretch between them. Finding nothing still returns TM_OK, so a
    // caller has to look at the count.
    ASSERT_EQ(TM_SearchObject(c, 5, 5, 0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, &x, &y, nullptr, &found, 10, &record,
                              &type),
              TM_OK);
    EXPECT_EQ(found, 0);
}

TEST_F(EngineRecords, TextsAndBlockInsertsKeepTheirValues)
{
    int text = 0;
    // A text of length 0 is refused; the next call differs only in its length and its characters.
    EXPECT_EQ(TM_NewTextRec(c, 1, 2, 3, 3, 0, 1, 0, 2, 0, 15, 0, 0, 0, 2, 0, 0, "", &text), TM_ERR_ARGUMENT);
    ASSERT_EQ(TM_NewTextRec(c, 1, 2, 3, 3, 0, 1, 0, 2, 0, 15, 0, 0, 0, 2, 0, 5, "Hello world", &text), TM_OK);
    // The size passed includes the terminating zero, so four characters of buffer hold three of
    // text.
    char buffer[4] = {};
    double x = 0;
    ASSERT_EQ(TM_GetTextRec(c, text, 4, nullptr, nullptr, nullptr, nullptr, &x, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, buffer),
              TM_OK);
    EXPECT_STREQ(buffer, "Hel") << "cut to the buffer";
    ASSERT_EQ(TM_ModifyTextRec(c, text, 1, 0, 0, 0, 5, 6, 7, 2, 0, 1, 0, 3, "Bye"), TM_OK);
    EXPECT_NE(EngineTest::dump_record(c, text).find("text='Bye' 1 0 0 0 5 6 7 2"), std::string::npos);

    int insert = 0;
    // A block name that is too long is cut, not refused: of the 70 characters 59 come back.
    const std::string long_name(70, 'B');
    ASSERT_EQ(TM_NewBlockInsert(c, 3, long_name.c_str(), 0, 5, 1, 0, 1, 2, 3, 1, 1, 1, 90, &insert), TM_OK);
    char block[TM_BLOCK_NAME_SIZE] = {};
    int second = 0;
    ASSERT_EQ(TM_GetBlockInsert(c, insert, block, nullptr, &second, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr),
              TM_OK);
    EXPECT_EQ(std::string(block), std::string(59, 'B'));
    // An insert is not a text record; asking for its text gives a type error.
    EXPECT_EQ(TM_GetTextRec(c, insert, 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, buffer),
              TM_ERR_TYPE);
}

// No call stores an infinite or NaN coordinate, height, size or angle, and a refused block of points
// stores none of them; what was stored before stays as it was.
TEST_F(EngineRecords, NonFiniteValuesAreRefusedWhereTheyEnter)
{
    // One record of each kind is made with finite values first, as the target of the calls that
    // change a record rather than make one.
    const int p = point(1, 2);
    const double good[] = {0, 0, 1, 1};
    int pointRecord = 0, line = 0, set = 0, text = 0, insert = 0;
    ASSERT_EQ(TM_PtNum2PtRec(c, p, &pointRecord), TM_OK);
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 2, good, &line), TM_OK);
    ASSERT_EQ(TM_NewSetRec(c, 0, 0, 1, &p, &set), TM_OK);
    ASSERT_EQ(TM_NewTextRec(c, 1, 2, 3, 3, 0, 1, 0, 2, 0, 15, 0, 0, 0, 2, 0, 1, "T", &text), TM_OK);
    ASSERT_EQ(TM_NewBlockInsert(c, 0, "B", 0, 5, 1, 0, 1, 2, 3, 1, 1, 1, 0, &insert), TM_OK);
    int count = 0;
    ASSERT_EQ(TM_GetObjectCount(c, &count), TM_OK);
    // The dumps are joined into one string, so a single comparison at the end shows whether any of
    // the five records was altered.
    const std::string before = EngineTest::dump_record(c, pointRecord) + EngineTest::dump_record(c, line) +
                               EngineTest::dump_record(c, set) + EngineTest::dump_record(c, text) +
                               EngineTest::dump_record(c, insert);

    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        SCOPED_TRACE(bad);
        // The bad value stands in the middle of the block, after a point that is fine by itself: a
        // call that stored points as it went would leave the first one behind, and the object
        // count would show it.
        const double xs[] = {5, bad, 6}, ys[] = {5, 5, 5}, zs[] = {0, 0, 0};
        const double badLine[] = {0, 0, 1, bad};
        int made = 0;
        const std::vector<std::pair<const char*, std::function<int()>>> calls = {
            {"point x", [&] { return TM_NewPtRec(c, bad, 0, 0, 0, 0, 0, nullptr, &made); }},
            {"point y", [&] { return TM_NewPtRec(c, 0, bad, 0, 0, 0, 0, nullptr, &made); }},
            {"point height", [&] { return TM_NewPtRec(c, 0, 0, bad, 0, 0, 0, nullptr, &made); }},
            {"moved point", [&] { return TM_PutPtXyz(c, p, 0, 0, bad); }},
            {"block of points",
             [&]
             {
                 int written = -1;
                 return TM_PutPtArray(c, xs, ys, zs, nullptr, 3, 0, 0, 0, 0, 0, 1, 0, nullptr, &written,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
             }},
            {"line vertex", [&] { return TM_NewPlineRec(c, 0, 0, 2, badLine, &made); }},
            {"added vertex", [&] { return TM_PlineAddCp(c, line, 1, bad, 0); }},
            {"moved vertex", [&] { return TM_PlineMoveCp(c, line, 1, 0, bad); }},
            {"circle radius", [&] { return TM_CreatePlineCircle(c, 0, 0, bad, 0, 0, &made); }},
            {"circle centre", [&] { return TM_CreatePlineCircle(c, bad, 0, 1, 0, 0, &made); }},
            {"line elevation", [&] { return TM_PlineSetHeader(c, set, 0, 0, bad); }},
            {"text height",
             [&] { return TM_NewTextRec(c, 1, 2, 3, bad, 0, 1, 0, 2, 0, 15, 0, 0, 0, 2, 0, 1, "T", &made); }},
            {"modified text",
             [&] { return TM_ModifyTextRec(c, text, 1, 0, 0, 0, bad, 6, 7, 2, 0, 1, 0, 1, "T"); }},
            {"insert scale",
             [&] { return TM_NewBlockInsert(c, 0, "B", 0, 5, 1, 0, 1, 2, 3, bad, 1, 1, 0, &made); }},
            {"modified insert",
             [&] { return TM_ModifyBlockInsert(c, insert, "B", 1, 0, 1, 2, 3, 1, 1, 1, bad); }},
            {"polysegment",
             [&]
             {
                 // Each run makes its own polysegment and deletes it again. The status of the add
                 // is kept first, so the delete cannot hide it. EXPECT is used because ASSERT
                 // returns no value and would not compile in a function returning int.
                 int polyseg = 0;
                 EXPECT_EQ(TM_NewPolyseg(c, &polyseg), TM_OK);
                 const int status = TM_AddLine2Polyseg(c, polyseg, 0, 0, 0, 0, 0, bad, 1, 0);
                 TM_DeletePolyseg(c, polyseg);
                 return status;
             }},
        };
        // EXPECT lets the remaining calls run after a failure, so one run names all the calls that
        // let a bad value in.
        for (const auto& [label, call] : calls)
            EXPECT_EQ(call(), TM_ERR_ARGUMENT) << label;
        int now = 0;
        ASSERT_EQ(TM_GetObjectCount(c, &now), TM_OK);
        // The count shows records that were added in spite of an error; the dumps after the loop
        // show changes to the existing ones, which leave the count as it is.
        EXPECT_EQ(now, count);
    }
    EXPECT_EQ(EngineTest::dump_record(c, pointRecord) + EngineTest::dump_record(c, line) +
                  EngineTest::dump_record(c, set) + EngineTest::dump_record(c, text) +
                  EngineTest::dump_record(c, insert),
              before);
}
} // namespace
