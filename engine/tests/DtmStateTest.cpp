// Seeded random sequences of calls on two layers of points (adds, deletes, moves one at a time and in bulk,
// new heights, reads by every read call, undo, compression, links, heights, links of points, profiles and
// contours), each step checked against a model of the points as they are now and of what each DTM was
// linked with. No read counts as a change, and moves leave each DTM's index to follow the points, never to
// be made again. A profile has the height the DTM gives at each of its own positions. The model triangulates
// by brute force: with points at random positions the Delaunay triangulation is unique. A DTM keeps the
// points it was linked with until it is linked again: a moved point moves its triangles, a new height changes
// them, a deleted point leaves a hole, also after the store gives its number to a new point; undo brings back
// the points it brings back.
//
// VEK_DTM_STATE_SEED and VEK_DTM_STATE_SECONDS run sequences from that seed on, one seed after another,
// until that many seconds have passed (scripts/dtm-soak).
#include "engine/api/context.h"
#include "engine/api/tm.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

constexpr int kLayers = 2;
constexpr std::size_t kUndoDepth = 10; // the engine's default
constexpr int kSteps = 250;

struct ModelPoint
{
    int id = 0; // the model's own name of the point, kept by undo
    int number = 0;
    int handle = 0;
    int layer = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    bool tagged = false; // has the point attributes, with its id as "setrec"
};

using Triangle = std::array<int, 3>; // ids, ascending

struct ModelDtm
{
    int start = 0;
    std::set<int> ids;
    std::set<Triangle> triangles;
    std::map<int, std::set<int>> links; // id -> linked ids
    // Whether a point moved since the link: the moved triangles may fold the DTM over itself.
    bool moved = false;
};

// Twice the signed area of a, b, c.
long double Cross(const ModelPoint& a, const ModelPoint& b, const ModelPoint& c)
{
    return (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
           (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
}

// Positive when d lies inside the circle through a, b, c (counter-clockwise).
long double InCircle(const ModelPoint& a, const ModelPoint& b, const ModelPoint& c, const ModelPoint& d)
{
    const long double ax = static_cast<long double>(a.x) - d.x, ay = static_cast<long double>(a.y) - d.y;
    const long double bx = static_cast<long double>(b.x) - d.x, by = static_cast<long double>(b.y) - d.y;
    const long double cx = static_cast<long double>(c.x) - d.x, cy = static_cast<long double>(c.y) - d.y;
    return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
           (cx * cx + cy * cy) * (ax * by - bx * ay);
}

// Whether a triangle stays within the link's limits, 0 limiting nothing: no side longer than the distance,
// no angle above the angle (radians).
bool WithinLimits(const std::array<const ModelPoint*, 3>& v, double angle, double distance)
{
    for (std::size_t k = 0; k < 3; ++k)
    {
        const ModelPoint& a = *v[k];
        const ModelPoint& b = *v[(k + 1) % 3];
        const ModelPoint& c = *v[(k + 2) % 3];
        if (distance > 0.0 && std::hypot(b.x - a.x, b.y - a.y) > distance)
            return false;
        const double at = std::abs(std::atan2((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x),
                                              (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y)));
        if (angle > 0.0 && at > angle)
            return false;
    }
    return true;
}

// The Delaunay triangles of the points within the link's limits.
ModelDtm Delaunay(const std::vector<ModelPoint>& points, double angle, double distance)
{
    ModelDtm d;
    for (const ModelPoint& p : points)
        d.ids.insert(p.id);
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k)
            {
                const ModelPoint* a = &points[i];
                const ModelPoint* b = &points[j];
                const ModelPoint* c = &points[k];
                const long double area = Cross(*a, *b, *c);
                if (area == 0)
                    continue;
                if (area < 0)
                    std::swap(b, c);
                bool empty = true;
                for (std::size_t m = 0; m < n && empty; ++m)
                    empty = m == i || m == j || m == k || InCircle(*a, *b, *c, points[m]) <= 0;
                if (!empty || !WithinLimits({a, b, c}, angle, distance))
                    continue;
                Triangle t{a->id, b->id, c->id};
                std::sort(t.begin(), t.end());
                d.triangles.insert(t);
                for (int u = 0; u < 3; ++u)
                    for (int v = 0; v < 3; ++v)
                        if (u != v)
                            d.links[t[u]].insert(t[v]);
            }
    return d;
}

// The weights of (x, y) in the triangle of a, b, c; nothing for a triangle without area.
std::optional<std::array<long double, 3>> Weights(const ModelPoint& a, const ModelPoint& b,
                                                  const ModelPoint& c, double x, double y)
{
    const long double area = Cross(a, b, c);
    if (area == 0)
        return std::nullopt;
    const ModelPoint p{.x = x, .y = y};
    const long double wa = Cross(p, b, c) / area;
    const long double wb = Cross(a, p, c) / area;
    return std::array<long double, 3>{wa, wb, 1.0L - wa - wb};
}

class Sequence
{
public:
    explicit Sequence(uint64_t seed) : m_seed(seed), m_random(seed)
    {
        int lock = 0;
        EXPECT_EQ(TM_NewProject(c, (m_folder / "state.pro").c_str(), &lock), TM_OK);
        for (int l = 0; l < kLayers; ++l)
        {
            const std::string name = "L" + std::to_string(l);
            EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, name.c_str(), &m_layers[l]), TM_OK);
        }
        EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "CONT", &m_contours), TM_OK);
        EXPECT_EQ(TM_LoadAttribDefFile(c, EngineTest::definitions_file().c_str()), TM_OK);
        m_attributes = EngineTest::definition_index(c, "Point");
        for (int i = 0; i < 50; ++i)
            Add();
        for (int l = 0; l < kLayers; ++l)
            Link(l);
    }

    // Runs the steps; false at the first that disagrees with the model, with the failure reported.
    bool Run(int steps)
    {
        for (m_step = 0; m_step < steps; ++m_step)
        {
            const int pick = std::uniform_int_distribution<int>(0, 99)(m_random);
            const std::size_t live = m_points.size();
            if (pick < 16 && live < 90)
                Add();
            else if (pick < 28 && live > 12)
                Delete();
            else if (pick < 33)
                Move();
            else if (pick < 36)
                MoveMany();
            else if (pick < 44)
                NewHeight();
            else if (pick < 52)
                Reads();
            else if (pick < 57)
                MarkUndo();
            else if (pick < 62)
                Undo();
            else if (pick < 63)
                Compress();
            else if (pick < 71)
                Link(Uniform(0, kLayers - 1));
            else if (pick < 80)
                Heights(24);
            else if (pick < 86)
                Links();
            else if (pick < 93)
                Profile();
            else
                Contours();
            Heights(6);
            if (::testing::Test::HasFailure())
            {
                ADD_FAILURE() << "seed " << m_seed << " step " << m_step << ": " << m_last;
                return false;
            }
        }
        return true;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double Real(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(m_random);
    }

    ModelPoint& AnyPoint()
    {
        return m_points[static_cast<std::size_t>(Uniform(0, static_cast<int>(m_points.size()) - 1))];
    }

    const ModelPoint* ById(int id) const
    {
        for (const ModelPoint& p : m_points)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    const ModelPoint* ByNumber(int number) const
    {
        for (const ModelPoint& p : m_points)
            if (p.number == number)
                return &p;
        return nullptr;
    }

    int FreeNumber() const
    {
        std::set<int> used;
        for (const ModelPoint& p : m_points)
            used.insert(p.number);
        int n = 1;
        while (used.count(n))
            ++n;
        return n;
    }

    void Add()
    {
        ModelPoint p{.id = ++m_ids, .layer = Uniform(0, kLayers - 1)};
        p.x = Real(0.0, 1000.0);
        p.y = Real(0.0, 1000.0);
        p.z = Real(-40.0, -10.0);
        m_last =
            "add " + std::to_string(p.x) + " " + std::to_string(p.y) + " on layer " + std::to_string(p.layer);
        const int expected = FreeNumber();
        ASSERT_EQ(TM_NewPtRec(c, p.x, p.y, p.z, m_layers[p.layer], 0, 0, &p.number, &p.handle), TM_OK);
        ASSERT_EQ(p.number, expected);
        if (Uniform(0, 1) == 0)
        {
            ASSERT_EQ(TM_PutIntAttrib(c, m_attributes, "setrec", p.handle, 1, p.id), TM_OK);
            p.tagged = true;
        }
        m_points.push_back(p);
    }

    void Delete()
    {
        const std::size_t i = static_cast<std::size_t>(Uniform(0, static_cast<int>(m_points.size()) - 1));
        m_last = "delete point " + std::to_string(m_points[i].number);
        ASSERT_EQ(TM_DeleteRecs(c, m_points[i].handle), TM_OK);
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
    }

    void Move()
    {
        ModelPoint& p = AnyPoint();
        if (Uniform(0, 1) == 0)
        {
            p.x += Real(-30.0, 30.0);
            p.y += Real(-30.0, 30.0);
        }
        else
        {
            p.x = Real(0.0, 1000.0);
            p.y = Real(0.0, 1000.0);
        }
        m_last = "move point " + std::to_string(p.number);
        ASSERT_EQ(TM_PutPtXyz(c, p.number, p.x, p.y, p.z), TM_OK);
        MarkMoved(p);
    }

    void MarkMoved(const ModelPoint& p)
    {
        for (auto& [layer, d] : m_dtms)
            d.moved = d.moved || d.ids.count(p.id) > 0;
    }

    // A cleaning pass or a shift of the survey: tens to thousands of moves, mostly nudges, some points moved
    // more than once, before the next height; a pass of thousands is more than the store keeps the changes
    // of. Each DTM's index follows the points without being made again.
    void MoveMany()
    {
        const int moves = std::array{20, 300, 5000}[static_cast<std::size_t>(Uniform(0, 2))];
        m_last = std::to_string(moves) + " moves";
        std::map<int, std::size_t> built;
        const Vek::engine::context& held = *Vek::engine::context_of(c);
        for (const auto& [layer, index] : held.indexes)
            built[layer] = index->built();
        const bool shift = Uniform(0, 3) == 0;
        const double dx = Real(-20.0, 20.0), dy = Real(-20.0, 20.0);
        for (int i = 0; i < moves; ++i)
        {
            ModelPoint& p = AnyPoint();
            if (shift)
            {
                p.x += dx / 20.0;
                p.y += dy / 20.0;
            }
            else if (Uniform(0, 9) == 0)
            {
                p.x = Real(0.0, 1000.0);
                p.y = Real(0.0, 1000.0);
            }
            else
            {
                p.x += Real(-0.5, 0.5);
                p.y += Real(-0.5, 0.5);
            }
            ASSERT_EQ(TM_PutPtXyz(c, p.number, p.x, p.y, p.z), TM_OK);
            MarkMoved(p);
        }
        Heights(12);
        for (const auto& [layer, index] : held.indexes)
            EXPECT_EQ(index->built(), built[layer]) << "the index of layer " << layer << " was made again";
    }

    void NewHeight()
    {
        ModelPoint& p = AnyPoint();
        p.z = Real(-40.0, -10.0);
        m_last = "new height of point " + std::to_string(p.number);
        ASSERT_EQ(TM_PutPtXyz(c, p.number, p.x, p.y, p.z), TM_OK);
    }

    // Every read call of the engine, on a point of the model: none may count as a change of a point or of
    // the project, whatever it answers, and those that read the point give what the model holds.
    void Reads()
    {
        m_last = "reads";
        const Vek::engine::context& held = *Vek::engine::context_of(c);
        ASSERT_EQ(TM_SetDirtyFlag(c, 0), TM_OK);
        const ModelPoint& p = AnyPoint();
        const int start = m_dtms.empty() ? 0 : m_dtms.begin()->second.start;
        const int layer = m_layers[p.layer];
        const std::string path = m_folder / "state.pro";
        int i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0, i9 = 0;
        double d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, d7 = 0;
        char text[300] = {};
        const auto xyz = [&]
        {
            double x = 0, y = 0, z = 0;
            EXPECT_EQ(TM_GetPtXyz(c, p.number, &x, &y, &z), TM_OK);
            EXPECT_EQ(x, p.x);
            EXPECT_EQ(y, p.y);
            EXPECT_EQ(z, p.z);
        };
        const auto record_of = [&]
        {
            EXPECT_EQ(TM_PtNum2PtRec(c, p.number, &i1), TM_OK);
            EXPECT_EQ(i1, p.handle);
        };
        const auto number_of = [&]
        {
            EXPECT_EQ(TM_PtRec2PtNum(c, p.handle, &i1), TM_OK);
            EXPECT_EQ(i1, p.number);
        };
        const auto info = [&]
        {
            EXPECT_EQ(TM_GetRecInfo(c, p.handle, &i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9), TM_OK);
            EXPECT_EQ(i1, 1);
            EXPECT_EQ(i2, layer);
        };
        const auto setrec = [&]
        {
            i1 = 0;
            EXPECT_EQ(TM_GetIntAttrib(c, m_attributes, "setrec", p.handle, 1, &i1),
                      p.tagged ? TM_OK : TM_ERR_NOT_FOUND);
            EXPECT_EQ(i1, p.tagged ? p.id : 0);
        };
        const auto free_number = [&]
        {
            EXPECT_EQ(TM_FirstAvailablePt(c, &i1), TM_OK);
            EXPECT_EQ(i1, FreeNumber());
            EXPECT_EQ(TM_GetPtXyz(c, i1, &d1, nullptr, nullptr), TM_ERR_NOT_FOUND);
        };
        const std::vector<std::pair<const char*, std::function<void()>>> reads{
            {"TM_GetPtXyz", xyz},
            {"TM_PtNum2PtRec", record_of},
            {"TM_PtRec2PtNum", number_of},
            {"TM_GetRecInfo", info},
            {"TM_GetIntAttrib", setrec},
            {"TM_FirstAvailablePt", free_number},
            {"TM_GetRecName", [&] { TM_GetRecName(c, p.handle, 32, text); }},
            {"TM_ValidPoint", [&] { EXPECT_EQ(TM_ValidPoint(c, p.number), TM_OK); }},
            {"TM_ValidRec", [&] { EXPECT_EQ(TM_ValidRec(c, p.handle, 0), TM_OK); }},
            {"TM_GetObjectCount", [&] { TM_GetObjectCount(c, &i1); }},
            {"TM_NumLayers", [&] { TM_NumLayers(c, &i1); }},
            {"TM_GetLayerName", [&] { TM_GetLayerName(c, layer, text); }},
            {"TM_GetLayerIndex", [&] { TM_GetLayerIndex(c, "L0", &i1); }},
            {"TM_GetLayerInfo",
             [&] { TM_GetLayerInfo(c, layer, &d1, &d2, &i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9); }},
            {"TM_GetLayerIsolate", [&] { TM_GetLayerIsolate(c, &i1, &i2); }},
            {"TM_CheckDtm", [&] { TM_CheckDtm(c, layer, &i1, &i2, &i3, &i4); }},
            {"TM_DtmEdge", [&] { TM_DtmEdge(c, layer, 0, &i1); }},
            {"TM_GetDtmElevation",
             [&] { TM_GetDtmElevation(c, start, p.x, p.y, &i1, &i2, &i3, &i4, &i5, &d1); }},
            {"TM_NumLinksAtPnt", [&] { TM_NumLinksAtPnt(c, p.number, &i1); }},
            {"TM_LinkPnt", [&] { TM_LinkPnt(c, p.number, 1, &i1); }},
            {"TM_GetLinkSettings", [&] { TM_GetLinkSettings(c, &d1, &d2, &d3, nullptr, nullptr); }},
            {"TM_GetContourSettings", [&] { TM_GetContourSettings(c, &d1, &d2, &d3, nullptr, nullptr); }},
            {"TM_GetNumAttribDefs", [&] { TM_GetNumAttribDefs(c, &i1); }},
            {"TM_AttribIndexName", [&] { TM_AttribIndexName(c, m_attributes, text); }},
            {"TM_RecHasAttribute", [&] { TM_RecHasAttribute(c, m_attributes, p.handle, &i1); }},
            {"TM_GetAttribBuffer", [&] { TM_GetAttribBuffer(c, m_attributes, p.handle, 1, 48, text); }},
            {"TM_GetDblAttrib", [&] { TM_GetDblAttrib(c, m_attributes, "kp", p.handle, 1, &d1); }},
            {"TM_GetStringAttrib", [&] { TM_GetStringAttrib(c, m_attributes, "kp", p.handle, 1, 32, text); }},
            {"TM_GetSetPoint", [&] { TM_GetSetPoint(c, p.handle, 1, &i1); }},
            {"TM_GetBegStation", [&] { TM_GetBegStation(c, p.handle, &d1); }},
            {"TM_PlineGetCp", [&] { TM_PlineGetCp(c, p.handle, 1, &d1, &d2); }},
            {"TM_PlineGetHeader", [&] { TM_PlineGetHeader(c, p.handle, &i1, &d1, &d2); }},
            {"TM_GetTextRec",
             [&] {
                 TM_GetTextRec(c, p.handle, 32, &i1, &i2, &i3, &i4, &d1, &d2, &d3, &d4, &d5, &d6, &d7, text);
             }},
            {"TM_GetBlockInsert",
             [&] { TM_GetBlockInsert(c, p.handle, text, &i1, &i2, &d1, &d2, &d3, &d4, &d5, &d6, &d7); }},
            {"TM_SearchObject",
             [&] {
                 TM_SearchObject(c, p.x, p.y, p.z, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, &d1, &d2, &d3, &i1, 1, &i2,
                                 &i3);
             }},
            {"TM_SelectFlagCount", [&] { TM_SelectFlagCount(c, 0, 0, &i1); }},
            {"TM_Search4SelectRec", [&] { TM_Search4SelectRec(c, 0, 0, 1, 1, &i1); }},
            {"TM_Inverse", [&] { TM_Inverse(c, p.x, p.y, 0.0, 0.0, &d1, &d2); }},
            {"TM_IsPolysegClosed", [&] { TM_IsPolysegClosed(c, 1, &i1); }},
            {"TM_LocateStationOnPolyseg",
             [&] { TM_LocateStationOnPolyseg(c, 1, 0.0, &d1, &d2, &d3, &d4, &d5, &d6, &d7); }},
            {"TM_AreaOfPolyseg", [&] { TM_AreaOfPolyseg(c, 1, &d1, 0, 0, &i1); }},
            {"TM_GetEngineVersion", [&] { TM_GetEngineVersion(c, &i1); }},
            {"TM_GetDbaseVersion", [&] { TM_GetDbaseVersion(c, &i1); }},
            {"TM_GetMaxObjects", [&] { TM_GetMaxObjects(c, &i1, &i2, &i3); }},
            {"TM_GetUnitSettings",
             [&]
             {
                 char texts[6][256] = {};
                 TM_GetUnitSettings(c, &d1, &d2, &d3, &i1, &i2, &i3, texts[0], texts[1], texts[2], texts[3],
                                    texts[4], texts[5]);
             }},
            {"TM_GetUserSettings", [&] { TM_GetUserSettings(c, 1, &i1); }},
            {"TM_IsProjectDirty", [&] { TM_IsProjectDirty(c, &i1); }},
            {"TM_NumImages", [&] { TM_NumImages(c, &i1); }},
            {"TM_GetImageInfo", [&] { TM_GetImageInfo(c, 1, &d1, &d2, &d3, &d4, &i1, &i2, text); }},
            {"TM_GetViewExtents", [&] { TM_GetViewExtents(c, 0, &d1, &d2, &d3, &d4, &d5, &i1); }},
            {"TM_GetGridSettings", [&] { TM_GetGridSettings(c, 0, &d1, &d2, &d3, &d4, &i1, &i2, &i3); }},
            {"TM_GetDisplaySettings",
             [&]
             {
                 int more[6] = {};
                 TM_GetDisplaySettings(c, &d1, &i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9, &more[0],
                                       &more[1], &more[2], &more[3], &more[4]);
             }},
            {"TM_ReadProjectHeader",
             [&]
             {
                 char written[64] = {};
                 TM_ReadProjectHeader(c, path.c_str(), &i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9, &i1, text,
                                      written);
             }},
        };
        std::vector<std::size_t> order(reads.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), m_random);
        for (const std::size_t i : order)
        {
            const uint64_t before = held.data.point_changes();
            reads[i].second();
            EXPECT_EQ(held.data.point_changes(), before)
                << reads[i].first << " counted as a change of a point";
            int dirty = -1;
            ASSERT_EQ(TM_IsProjectDirty(c, &dirty), TM_OK);
            EXPECT_EQ(dirty, 0) << reads[i].first << " counted as a change of the project";
            if (::testing::Test::HasFailure())
                return;
        }
    }

    void MarkUndo()
    {
        m_last = "undo mark";
        ASSERT_EQ(TM_SetUndoCmd(c, 0, "step"), TM_OK);
        m_undo.push_back(m_points);
        if (m_undo.size() > kUndoDepth)
            m_undo.pop_front();
    }

    void Undo()
    {
        m_last = "undo";
        if (m_undo.empty())
        {
            ASSERT_EQ(TM_UndoCommand(c, 0), TM_ERR_NO_UNDO);
            return;
        }
        ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
        // A point that undo brings back where it stood before is moved as much as by a call.
        for (const ModelPoint& p : m_undo.back())
            if (const ModelPoint* now = ById(p.id); !now || now->x != p.x || now->y != p.y)
                MarkMoved(p);
        m_points = m_undo.back();
        m_undo.pop_back();
    }

    // Deleted records go and the others are numbered from 1 again, in their order: the model holds only
    // points live, so each point's handle becomes its place among them. The DTMs keep their points.
    void Compress()
    {
        m_last = "compress";
        ASSERT_EQ(TM_CompressProject(c), TM_OK);
        std::vector<ModelPoint*> order;
        for (ModelPoint& p : m_points)
            order.push_back(&p);
        std::sort(order.begin(), order.end(),
                  [](const ModelPoint* a, const ModelPoint* b) { return a->handle < b->handle; });
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i]->handle = static_cast<int>(i + 1);
    }

    void Link(int layer)
    {
        m_last = "link layer " + std::to_string(layer);
        std::vector<ModelPoint> on;
        for (const ModelPoint& p : m_points)
            if (p.layer == layer)
                on.push_back(p);
        // Mostly without limits; else a link distance or angle that leaves out some triangles.
        const int limits = Uniform(0, 3);
        const double angle = limits == 1 ? Real(1.6, 3.0) : 0.0;
        const double distance = limits == 2 ? Real(80.0, 400.0) : 0.0;
        ASSERT_EQ(TM_SetLinkSettings(c, angle, distance, 0.0, nullptr, nullptr), TM_OK);
        m_last += " with limits " + std::to_string(angle) + " " + std::to_string(distance);
        int start = 0;
        const int result = TM_DtmLink(c, m_layers[layer], &start);
        ModelDtm d = Delaunay(on, angle, distance);
        if (d.triangles.empty())
        {
            ASSERT_NE(result, TM_OK);
            return;
        }
        ASSERT_EQ(result, TM_OK);
        // Its lowest number that no other layer's DTM answers to.
        std::set<int> numbers;
        for (const ModelPoint& p : on)
            numbers.insert(p.number);
        for (const int n : numbers)
        {
            bool held = false;
            for (const auto& [other, dtm] : m_dtms)
                held = held || (other != layer && dtm.start == n);
            if (!held)
            {
                d.start = n;
                break;
            }
        }
        ASSERT_EQ(start, d.start);
        m_dtms[layer] = std::move(d);
        for (const auto& [l, dtm] : m_dtms)
        {
            int points = 0, checked = 0, triangles = 0, linked = 0;
            ASSERT_EQ(TM_CheckDtm(c, m_layers[l], &points, &checked, &triangles, &linked), TM_OK);
            EXPECT_EQ(checked, dtm.start);
            EXPECT_EQ(linked, 1);
        }
    }

    // The triangles of the DTM whose points all still exist, with their points as they are now.
    std::vector<std::array<const ModelPoint*, 3>> Whole(const ModelDtm& d) const
    {
        std::map<int, const ModelPoint*> now;
        for (const ModelPoint& p : m_points)
            now[p.id] = &p;
        std::vector<std::array<const ModelPoint*, 3>> whole;
        for (const Triangle& t : d.triangles)
            if (now.count(t[0]) && now.count(t[1]) && now.count(t[2]))
                whole.push_back({now[t[0]], now[t[1]], now[t[2]]});
        return whole;
    }

    // Whether some whole triangle holds (x, y) and has the height z there.
    static bool Holds(const std::vector<std::array<const ModelPoint*, 3>>& whole, double x, double y,
                      double z)
    {
        for (const auto& t : whole)
        {
            const auto w = Weights(*t[0], *t[1], *t[2], x, y);
            if (!w || std::min({(*w)[0], (*w)[1], (*w)[2]}) < -1e-9L)
                continue;
            const long double at = (*w)[0] * t[0]->z + (*w)[1] * t[1]->z + (*w)[2] * t[2]->z;
            if (std::abs(at - z) <= 1e-6L)
                return true;
        }
        return false;
    }

    void CheckHeight(const ModelDtm& d, const std::vector<std::array<const ModelPoint*, 3>>& whole, double x,
                     double y)
    {
        int corners[3] = {}, triangle = 0, found = 0;
        double z = 0.0;
        ASSERT_EQ(TM_GetDtmElevation(c, d.start, x, y, &corners[0], &corners[1], &corners[2], &triangle,
                                     &found, &z),
                  TM_OK);
        const std::string where = "height at " + std::to_string(x) + " " + std::to_string(y) +
                                  " from start " + std::to_string(d.start);
        if (!found)
        {
            for (const auto& t : whole)
            {
                const auto w = Weights(*t[0], *t[1], *t[2], x, y);
                EXPECT_FALSE(w && std::min({(*w)[0], (*w)[1], (*w)[2]}) > 1e-7L)
                    << where << ": none, inside the triangle of points " << t[0]->number << " "
                    << t[1]->number << " " << t[2]->number;
            }
            return;
        }
        Triangle ids{};
        std::array<const ModelPoint*, 3> points{};
        for (int k = 0; k < 3; ++k)
        {
            points[k] = ByNumber(corners[k]);
            ASSERT_TRUE(points[k]) << where << ": from point " << corners[k] << ", which no point has now";
            ASSERT_TRUE(d.ids.count(points[k]->id))
                << where << ": from point " << corners[k] << ", which the DTM was not linked with";
            ids[k] = points[k]->id;
        }
        std::sort(ids.begin(), ids.end());
        ASSERT_TRUE(d.triangles.count(ids)) << where << ": from a triangle the DTM does not have";
        const auto w = Weights(*points[0], *points[1], *points[2], x, y);
        ASSERT_TRUE(w) << where;
        EXPECT_GE(std::min({(*w)[0], (*w)[1], (*w)[2]}), -1e-9L) << where << ": outside its triangle";
        const long double expected = (*w)[0] * points[0]->z + (*w)[1] * points[1]->z + (*w)[2] * points[2]->z;
        EXPECT_NEAR(z, static_cast<double>(expected), 1e-6) << where;
    }

    void Heights(int count)
    {
        for (const auto& [layer, d] : m_dtms)
        {
            const auto whole = Whole(d);
            for (int i = 0; i < count; ++i)
                CheckHeight(d, whole, Real(-50.0, 1050.0), Real(-50.0, 1050.0));
            for (int i = 0; i < count && !whole.empty(); ++i)
            {
                const auto& t =
                    whole[static_cast<std::size_t>(Uniform(0, static_cast<int>(whole.size()) - 1))];
                const double a = Real(0.0, 1.0), b = Real(0.0, 1.0 - a);
                CheckHeight(d, whole, t[0]->x + a * (t[1]->x - t[0]->x) + b * (t[2]->x - t[0]->x),
                            t[0]->y + a * (t[1]->y - t[0]->y) + b * (t[2]->y - t[0]->y));
            }
        }
    }

    void Links()
    {
        m_last = "links";
        for (int i = 0; i < 6; ++i)
        {
            const ModelPoint& p = AnyPoint();
            std::vector<int> expected;
            for (const auto& [layer, d] : m_dtms)
            {
                if (!d.ids.count(p.id) || !d.links.count(p.id))
                    continue;
                std::vector<int> numbers;
                for (const int id : d.links.at(p.id))
                    if (const ModelPoint* q = ById(id))
                        numbers.push_back(q->number);
                std::sort(numbers.begin(), numbers.end());
                expected.insert(expected.end(), numbers.begin(), numbers.end());
            }
            int count = -1;
            ASSERT_EQ(TM_NumLinksAtPnt(c, p.number, &count), TM_OK);
            std::vector<int> links;
            for (int k = 1; k <= count; ++k)
            {
                int linked = 0;
                ASSERT_EQ(TM_LinkPnt(c, p.number, k, &linked), TM_OK);
                links.push_back(linked);
            }
            EXPECT_EQ(links, expected) << "links of point " << p.number;
        }
    }

    // The records the call makes, read and deleted again; the project keeps only the points.
    template <class Call, class Read> void Made(Call call, Read read)
    {
        int before = 0, after = 0;
        ASSERT_EQ(TM_GetObjectCount(c, &before), TM_OK);
        ASSERT_EQ(call(), TM_OK);
        ASSERT_EQ(TM_GetObjectCount(c, &after), TM_OK);
        for (int record = before + 1; record <= after; ++record)
        {
            int count = 0;
            ASSERT_EQ(TM_GetRecInfo(c, record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, &count),
                      TM_OK);
            std::vector<std::pair<double, double>> vertices;
            for (int i = 1; i <= count; ++i)
            {
                double x = 0, y = 0;
                ASSERT_EQ(TM_PlineGetCp(c, record, i, &x, &y), TM_OK);
                vertices.emplace_back(x, y);
            }
            read(record, vertices);
            ASSERT_EQ(TM_DeleteRecs(c, record), TM_OK);
        }
    }

    void Profile()
    {
        const int layer = Uniform(0, kLayers - 1);
        if (!m_dtms.count(layer))
            return;
        double x1 = Real(-50.0, 1050.0), y1 = Real(-50.0, 1050.0);
        double x2 = Real(-50.0, 1050.0), y2 = Real(-50.0, 1050.0);
        // Else from point to point of the layer: along a side, or through corners.
        if (Uniform(0, 2) == 0)
        {
            const ModelPoint& a = AnyPoint();
            const ModelPoint& b = AnyPoint();
            if (a.layer == layer && b.layer == layer && a.id != b.id)
            {
                x1 = a.x;
                y1 = a.y;
                x2 = b.x;
                y2 = b.y;
            }
        }
        m_last = "profile of layer " + std::to_string(layer) + " from " + std::to_string(x1) + " " +
                 std::to_string(y1) + " to " + std::to_string(x2) + " " + std::to_string(y2);
        const auto whole = Whole(m_dtms.at(layer));
        const int start = m_dtms.at(layer).start;
        const double length = std::hypot(x2 - x1, y2 - y1);
        const std::string name = "L" + std::to_string(layer);
        Made([&] { return TM_QuickProfile(c, 0, name.c_str(), x1, y1, x2, y2, nullptr, nullptr, nullptr); },
             [&](int, const std::vector<std::pair<double, double>>& vertices)
             {
                 EXPECT_GE(vertices.size(), 2u);
                 // Where moved points fold the DTM over itself, a place where the section meets a side may
                 // be the edge of two surfaces, or of more at a corner: the profile has there a vertex for
                 // each, and the DTM's height is one of them. Elsewhere every vertex is the DTM's height.
                 const bool folded = m_dtms.at(layer).moved;
                 const auto heightAt = [&](double along)
                 {
                     const double s = along / length;
                     int found = 0;
                     double height = 0.0;
                     EXPECT_EQ(TM_GetDtmElevation(c, start, x1 + s * (x2 - x1), y1 + s * (y2 - y1), nullptr,
                                                  nullptr, nullptr, nullptr, &found, &height),
                               TM_OK);
                     EXPECT_EQ(found, 1) << "no height at profile position " << along;
                     return height;
                 };
                 const auto holds = [&](double along, double z)
                 {
                     const double s = along / length;
                     EXPECT_TRUE(Holds(whole, x1 + s * (x2 - x1), y1 + s * (y2 - y1), z))
                         << "profile at " << along << " " << z;
                 };
                 for (std::size_t i = 0; i < vertices.size();)
                 {
                     const double along = vertices[i].first;
                     std::size_t end = i;
                     while (end < vertices.size() && vertices[end].first == along)
                         ++end;
                     const double height = heightAt(along);
                     bool one = false;
                     for (std::size_t k = i; k < end; ++k)
                     {
                         holds(along, vertices[k].second);
                         const bool same = std::abs(vertices[k].second - height) <= 1e-6;
                         one = one || same;
                         EXPECT_TRUE(same || folded) << "the height at profile position " << along << " is "
                                                     << height << ", not " << vertices[k].second;
                     }
                     EXPECT_TRUE(one) << "the height at profile position " << along << " is " << height
                                      << ", which none of its " << end - i << " vertices has";
                     // A side the profile passed over would leave the middle of its stretch off the DTM.
                     if (end < vertices.size())
                     {
                         EXPECT_GT(vertices[end].first, along) << "profile vertices out of order";
                         const double middle = (along + vertices[end].first) / 2.0;
                         const double z = (vertices[end - 1].second + vertices[end].second) / 2.0;
                         holds(middle, z);
                         EXPECT_NEAR(heightAt(middle), z, 1e-6)
                             << "the height at profile position " << middle;
                     }
                     i = end;
                 }
             });
    }

    void Contours()
    {
        const int layer = Uniform(0, kLayers - 1);
        if (!m_dtms.count(layer))
            return;
        const double interval = Real(2.0, 8.0), reference = Real(-5.0, 5.0);
        m_last = "contours of layer " + std::to_string(layer) + " every " + std::to_string(interval);
        ASSERT_EQ(TM_SetContourSettings(c, interval, 0.0, reference, nullptr, nullptr), TM_OK);
        const auto whole = Whole(m_dtms.at(layer));
        Made([&] { return TM_GenerateContours(c, 0, m_layers[layer], m_contours, 0); },
             [&](int record, const std::vector<std::pair<double, double>>& vertices)
             {
                 int value = 0;
                 double station = 0, level = 0;
                 ASSERT_EQ(TM_PlineGetHeader(c, record, &value, &station, &level), TM_OK);
                 const double steps = (level - reference) / interval;
                 EXPECT_NEAR(steps, std::round(steps), 1e-6) << "contour level " << level;
                 for (const auto& [x, y] : vertices)
                     EXPECT_TRUE(Holds(whole, x, y, level))
                         << "contour vertex " << x << " " << y << " at " << level;
             });
    }

    TempFolder m_folder;
    EngineTest::Context c;
    uint64_t m_seed;
    std::mt19937_64 m_random;
    std::array<int, kLayers> m_layers{};
    int m_contours = 0;
    int m_attributes = 0; // the older point attributes' definition
    int m_ids = 0;
    int m_step = -1;
    std::string m_last = "setting up";
    std::vector<ModelPoint> m_points;
    std::deque<std::vector<ModelPoint>> m_undo;
    std::map<int, ModelDtm> m_dtms; // by model layer
};

TEST(DtmState, RandomSequencesOfCallsAgreeWithTheModelAfterEveryStep)
{
    const char* seed = std::getenv("VEK_DTM_STATE_SEED");
    const char* seconds = std::getenv("VEK_DTM_STATE_SECONDS");
    if (!seed)
    {
        for (const uint64_t s : {1u, 2u, 3u, 4u})
            if (!Sequence(s).Run(kSteps))
                return;
        return;
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoll(seconds) : 0);
    uint64_t s = std::strtoull(seed, nullptr, 10);
    int sequences = 0;
    do
    {
        if (!Sequence(s).Run(kSteps))
            return;
        ++s;
        ++sequences;
    } while (std::chrono::steady_clock::now() < until);
    std::printf("%d sequences of %d steps agreed with the model, seeds %s to %llu\n", sequences, kSteps, seed,
                static_cast<unsigned long long>(s - 1));
}
} // namespace
