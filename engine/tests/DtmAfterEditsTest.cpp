// A DTM after edits to its points: a number the store gives again names no point of the DTM, each DTM
// answers to a start of its own, and a read changes nothing the DTM's index follows.
#include "engine/api/context.h"
#include "engine/api/tm.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

constexpr double kGridDepth = -20.0;

// A project with a layer of a flat 10 x 10 grid at kGridDepth, 10 apart from (0, 0), numbered row by row
// from 1, and linked.
class GridProject
{
public:
    GridProject()
    {
        int lock = 0;
        EXPECT_EQ(TM_NewProject(c, (folder / "grid.pro").c_str(), &lock), TM_OK);
        EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "GRID", &grid), TM_OK);
        EXPECT_EQ(TM_NewLayer(c, 2, 2, 0, 1, 0, 0, 0, "OTHER", &other), TM_OK);
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
            {
                int number = 0, record = 0;
                EXPECT_EQ(TM_NewPtRec(c, 10.0 * i, 10.0 * j, kGridDepth, grid, 0, 0, &number, &record),
                          TM_OK);
                EXPECT_EQ(number, 10 * j + i + 1);
                records.push_back(record);
            }
        EXPECT_EQ(TM_DtmLink(c, grid, &start), TM_OK);
    }

    // The height from the DTM that answers to the start; nothing where it has none.
    std::optional<double> Height(int from, double x, double y) const
    {
        int corners[3] = {}, triangle = 0, found = 0;
        double z = 0.0;
        EXPECT_EQ(
            TM_GetDtmElevation(c, from, x, y, &corners[0], &corners[1], &corners[2], &triangle, &found, &z),
            TM_OK);
        return found ? std::optional<double>(z) : std::nullopt;
    }

    TempFolder folder;
    EngineTest::Context c;
    int grid = 0, other = 0, start = 0;
    std::vector<int> records; // of point n at n - 1
};

// The point deleted from the grid is 45 at (40, 40); its triangles lie within 10 of it.
bool NearPoint45(double x, double y)
{
    return std::abs(x - 40.0) < 10.0 && std::abs(y - 40.0) < 10.0;
}

TEST(DtmAfterEdits, ANumberGivenToANewPointLeavesTheDeletedPointsTrianglesAHole)
{
    GridProject p;
    ASSERT_EQ(TM_DeleteRecs(p.c, p.records[44]), TM_OK);
    int number = 0, record = 0;
    ASSERT_EQ(TM_NewPtRec(p.c, 85.0, 85.0, 0.0, p.grid, 0, 0, &number, &record), TM_OK);
    ASSERT_EQ(number, 45);

    for (double y = 0.5; y < 90.0; y += 1.0)
        for (double x = 0.5; x < 90.0; x += 1.0)
        {
            const std::optional<double> z = p.Height(p.start, x, y);
            if (NearPoint45(x, y))
            {
                if (std::abs(x - 40.0) < 4.0 && std::abs(y - 40.0) < 4.0)
                {
                    EXPECT_FALSE(z) << x << " " << y << " answers " << *z;
                }
            }
            else
            {
                ASSERT_TRUE(z) << x << " " << y;
                EXPECT_NEAR(*z, kGridDepth, 1e-9) << x << " " << y;
            }
        }
    int links = -1;
    ASSERT_EQ(TM_NumLinksAtPnt(p.c, 45, &links), TM_OK);
    EXPECT_EQ(links, 0) << "the new point 45 is in no DTM";
    ASSERT_EQ(TM_NumLinksAtPnt(p.c, 44, &links), TM_OK);
    for (int i = 1; i <= links; ++i)
    {
        int linked = 0;
        ASSERT_EQ(TM_LinkPnt(p.c, 44, i, &linked), TM_OK);
        EXPECT_NE(linked, 45);
    }

    // Linked again, the DTM holds the new point 45 and no hole.
    int start = 0;
    ASSERT_EQ(TM_DtmLink(p.c, p.grid, &start), TM_OK);
    ASSERT_TRUE(p.Height(start, 40.5, 40.5));
    EXPECT_NEAR(*p.Height(start, 40.5, 40.5), kGridDepth, 1e-9);
    ASSERT_EQ(TM_NumLinksAtPnt(p.c, 45, &links), TM_OK);
    EXPECT_GT(links, 0);
}

TEST(DtmAfterEdits, ALayerLinkedAfterAReuseAnswersToAStartNoOtherDtmHolds)
{
    GridProject p;
    ASSERT_EQ(p.start, 1);
    ASSERT_EQ(TM_DeleteRecs(p.c, p.records[0]), TM_OK);
    // The other layer's points lie over the grid, 50 m deeper; the first gets the grid's number 1.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
        {
            int number = 0, record = 0;
            ASSERT_EQ(
                TM_NewPtRec(p.c, 5.0 + 20.0 * i, 5.0 + 20.0 * j, -50.0, p.other, 0, 0, &number, &record),
                TM_OK);
            if (i == 0 && j == 0)
            {
                ASSERT_EQ(number, 1);
            }
        }
    int start = 0;
    ASSERT_EQ(TM_DtmLink(p.c, p.other, &start), TM_OK);
    EXPECT_NE(start, p.start);
    ASSERT_TRUE(p.Height(start, 52.0, 44.0));
    EXPECT_NEAR(*p.Height(start, 52.0, 44.0), -50.0, 1e-9);
    ASSERT_TRUE(p.Height(p.start, 52.0, 44.0));
    EXPECT_NEAR(*p.Height(p.start, 52.0, 44.0), kGridDepth, 1e-9);

    int points = 0, checked = 0, triangles = 0, linked = 0;
    ASSERT_EQ(TM_CheckDtm(p.c, p.other, &points, &checked, &triangles, &linked), TM_OK);
    EXPECT_EQ(checked, start);
    ASSERT_EQ(TM_CheckDtm(p.c, p.grid, &points, &checked, &triangles, &linked), TM_OK);
    EXPECT_EQ(checked, p.start);
}

// Every read of a point, a record, a layer, the DTM or the project, after which the store's count of point
// changes (by which a DTM's index knows to catch up) must be what it was.
TEST(DtmAfterEdits, ReadsLeaveTheCountOfPointChangesAsItWas)
{
    GridProject p;
    ASSERT_EQ(TM_LoadAttribDefFile(p.c, EngineTest::definitions_file().c_str()), TM_OK);
    const int definition = EngineTest::definition_index(p.c, "Point");
    const int point = p.records[11];
    ASSERT_EQ(TM_PutDblAttrib(p.c, definition, "kp", point, 1, 1.5), TM_OK);
    ASSERT_EQ(TM_PutRecName(p.c, point, 4, "pier"), TM_OK);
    const std::string saved = p.folder / "saved.pro";

    struct Read
    {
        const char* label;
        std::function<int(int)> call;
    };
    double x = 0, y = 0, z = 0, real = 0;
    int a = 0, b = 0, d = 0, e = 0, f = 0, g = 0, h = 0, k = 0, n = 0;
    char text[256] = {};
    const std::vector<Read> reads{
        {"TM_GetPtXyz", [&](int c) { return TM_GetPtXyz(c, 12, &x, &y, &z); }},
        {"TM_GetRecInfo", [&](int c) { return TM_GetRecInfo(c, point, &a, &b, &d, &e, &f, &g, &h, &k, &n); }},
        {"TM_PtRec2PtNum", [&](int c) { return TM_PtRec2PtNum(c, point, &a); }},
        {"TM_GetRecName", [&](int c) { return TM_GetRecName(c, point, sizeof text, text); }},
        {"TM_PtNum2PtRec", [&](int c) { return TM_PtNum2PtRec(c, 12, &a); }},
        {"TM_ValidPoint", [&](int c) { return TM_ValidPoint(c, 12); }},
        {"TM_ValidRec", [&](int c) { return TM_ValidRec(c, point, 0); }},
        {"TM_GetDblAttrib", [&](int c) { return TM_GetDblAttrib(c, definition, "kp", point, 1, &real); }},
        {"TM_RecHasAttribute", [&](int c) { return TM_RecHasAttribute(c, definition, point, &a); }},
        {"TM_GetAttribBuffer",
         [&](int c) { return TM_GetAttribBuffer(c, definition, point, 1, sizeof text, text); }},
        {"TM_GetLayerInfo",
         [&](int c) { return TM_GetLayerInfo(c, p.grid, &x, &y, &a, &b, &d, &e, &f, &g, &h, &k, &n); }},
        {"TM_NumLayers", [&](int c) { return TM_NumLayers(c, &a); }},
        {"TM_GetObjectCount", [&](int c) { return TM_GetObjectCount(c, &a); }},
        {"TM_GetViewExtents", [&](int c) { return TM_GetViewExtents(c, 0, &x, &y, &z, &real, &real, &a); }},
        {"TM_CheckDtm", [&](int c) { return TM_CheckDtm(c, p.grid, &a, &b, &d, &e); }},
        {"TM_GetDtmElevation",
         [&](int c) { return TM_GetDtmElevation(c, p.start, 33.0, 47.0, &a, &b, &d, &e, &f, &z); }},
        {"TM_NumLinksAtPnt", [&](int c) { return TM_NumLinksAtPnt(c, 12, &a); }},
        {"TM_LinkPnt", [&](int c) { return TM_LinkPnt(c, 12, 1, &a); }},
        {"TM_WriteProject", [&](int c) { return TM_WriteProject(c, 1, saved.c_str(), &a); }},
    };
    const Vek::engine::context& held = *Vek::engine::context_of(p.c);
    for (const Read& read : reads)
    {
        const uint64_t before = held.data.point_changes();
        EXPECT_EQ(read.call(p.c), TM_OK) << read.label;
        EXPECT_EQ(held.data.point_changes(), before) << read.label;
    }
    // A write still counts.
    const uint64_t before = held.data.point_changes();
    ASSERT_EQ(TM_PutPtXyz(p.c, 12, 10.0, 10.0, -21.0), TM_OK);
    EXPECT_NE(held.data.point_changes(), before);
}
} // namespace
