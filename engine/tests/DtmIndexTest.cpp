// The grids over a DTM's triangles against the walk over all of them: the same height, in the same
// triangle, for random positions and for positions on sides and corners, at small and at map coordinates,
// also after points moved, were deleted or came back under their numbers once the index was made.
#include "engine/dtm/dtm_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Vek::engine::dtm;
using Vek::engine::dtm_height;
using Vek::engine::dtm_index;
using Vek::engine::link_settings;
using Vek::engine::object_limits;
using Vek::engine::record;
using Vek::engine::record_type;
using Vek::engine::store;

struct IndexCase
{
    const char* label;
    double x0, y0, size;
    int points;
    bool moved; // some points moved and some deleted after the link
    // Points more, crowded in a thousandth of the size at the middle: more triangles in one cell than it
    // lists before it holds a grid of its own.
    int crowded = 0;
    // One point more, typed in degrees among the map coordinates: the grid over all the triangles is
    // mostly empty, and slivers from the point reach over it to the others.
    bool blunder = false;
    // Soundings more along the south edge, and the blunder this far south of the middle of the track: its
    // slivers to each of them cross the cells on their way together.
    int track = 0;
    double track_blunder = 0.0;
};

void ExpectSameHeight(const std::optional<dtm_height>& walked, const std::optional<dtm_height>& indexed,
                      const std::string& where)
{
    ASSERT_EQ(walked.has_value(), indexed.has_value()) << where;
    if (!walked)
        return;
    EXPECT_EQ(walked->triangle, indexed->triangle) << where;
    EXPECT_EQ(walked->corners, indexed->corners) << where;
    EXPECT_EQ(walked->z, indexed->z) << where;
}

TEST(DtmIndex, HeightsAreTheWalksHeightsInTheSameTriangle)
{
    const IndexCase cases[] = {
        {"small coordinates", 0.0, 0.0, 100.0, 250, false},
        {"map coordinates", 500000.0, 6500000.0, 2000.0, 250, false},
        {"map coordinates, points moved and deleted after the link", 500000.0, 6500000.0, 2000.0, 250, true},
        {"a few points far apart", -3.0e6, 1.0e6, 1.0e5, 12, false},
        {"a crowd of points in one cell, some moved and deleted after the link", 500000.0, 6500000.0, 2000.0,
         250, true, 120},
        {"a point typed in degrees among a crowd, some moved and deleted after the link", 500000.0, 6500000.0,
         2000.0, 250, true, 120, true},
        {"a track along the edge and a northing a million metres short, some moved and deleted after the "
         "link",
         650000.0, 5780000.0, 100000.0, 150, true, 0, false, 40, 1.0e6},
    };
    for (const IndexCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::mt19937_64 random(112);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        store data;
        std::vector<int32_t> handles;
        for (int i = 0; i < c.points + c.crowded; ++i)
        {
            const double spread = i < c.points ? 1.0 : 1e-3;
            const double from = i < c.points ? 0.0 : 0.5;
            record r;
            r.type = record_type::point;
            r.x = c.x0 + c.size * (from + spread * unit(random));
            r.y = c.y0 + c.size * (from + spread * unit(random));
            r.z = -20.0 + 5.0 * unit(random);
            handles.push_back(data.add(r, object_limits{}));
        }
        for (int i = 0; i < c.track; ++i)
        {
            record r;
            r.type = record_type::point;
            r.x = c.x0 + c.size * (i + 0.5) / c.track;
            r.y = c.y0 - 1.0;
            r.z = -20.0;
            handles.push_back(data.add(r, object_limits{}));
        }
        if (c.blunder || c.track_blunder > 0.0)
        {
            record r;
            r.type = record_type::point;
            r.x = c.blunder ? 4.5 : c.x0 + c.size / 2.0;
            r.y = c.blunder ? 52.0 : c.y0 - c.track_blunder;
            r.z = -20.0;
            data.add(r, object_limits{});
        }
        const dtm surface = Vek::engine::link_layer(data, 0, link_settings{});
        if (c.moved)
            for (std::size_t i = 0; i < handles.size(); i += 17)
            {
                if (i % 2)
                    data.remove(handles[i]);
                else
                    data.writable(handles[i]).x += 0.1 * c.size * unit(random);
            }
        const dtm_index index(data, surface);

        std::vector<std::pair<double, double>> queries;
        // Random positions over the DTM and around it.
        for (int i = 0; i < 2000; ++i)
            queries.emplace_back(c.x0 + c.size * (1.2 * unit(random) - 0.1),
                                 c.y0 + c.size * (1.2 * unit(random) - 0.1));
        // Corners, points along the sides (midpoints where a profile crosses) and just beyond the corners.
        for (const auto& t : surface.triangles)
            for (std::size_t k = 0; k < 3; ++k)
            {
                const int32_t a = data.point_record(t[k]), b = data.point_record(t[(k + 1) % 3]);
                if (a == 0 || b == 0)
                    continue;
                const record& p = data.live(a);
                const record& q = data.live(b);
                for (const double f : {0.0, 0.5, 1.0 / 3.0, 1.0 + 1e-12, -1e-9})
                    queries.emplace_back(p.x + f * (q.x - p.x), p.y + f * (q.y - p.y));
            }
        for (const auto& [x, y] : queries)
            ExpectSameHeight(Vek::engine::height_at(data, surface, x, y), index.height_at(x, y),
                             std::to_string(x) + " " + std::to_string(y));
    }
}

// A store of random points at map coordinates, linked; the crowded ones last, within a metre of the middle.
struct LinkedSurvey
{
    // With swath, the first points lie on lines of soundings 10 m apart, each line 100 m from the next and
    // running at a slant: long triangles across the lines, and cells turned along them.
    explicit LinkedSurvey(int points, int crowded = 0, bool swath = false)
    {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < points + crowded; ++i)
        {
            const double spread = i < points ? 1000.0 : 1.0;
            const double from = i < points ? 0.0 : 500.0;
            record r;
            r.type = record_type::point;
            r.x = 500000.0 + from + spread * unit(random);
            r.y = 6500000.0 + from + spread * unit(random);
            if (swath && i < points)
            {
                const double along = (i % 100) * 10.0 + 0.1 * unit(random), across = (i / 100) * 100.0;
                r.x = 500000.0 + 0.8 * along - 0.6 * across;
                r.y = 6500000.0 + 0.6 * along + 0.8 * across;
            }
            r.z = -20.0 + 5.0 * unit(random);
            handles.push_back(data.add(r, object_limits{}));
        }
        surface = Vek::engine::link_layer(data, 0, link_settings{});
    }

    store data;
    std::vector<int32_t> handles;
    dtm surface;
};

TEST(DtmIndex, FollowsPointsMovedDeletedAndNumberedAgainAfterItWasMade)
{
    struct EditCase
    {
        const char* label;
        int points;
        void (*edit)(LinkedSurvey&);
        int crowded = 0;
    };
    const EditCase cases[] = {
        {"one point moved across its neighbours", 200,
         [](LinkedSurvey& s) { s.data.writable(s.handles[40]).x += 60.0; }},
        {"one point moved far outside the DTM", 200,
         [](LinkedSurvey& s)
         {
             s.data.writable(s.handles[41]).x += 4000.0;
             s.data.writable(s.handles[41]).y -= 3000.0;
         }},
        {"corners deleted", 200,
         [](LinkedSurvey& s)
         {
             for (std::size_t i = 0; i < s.handles.size(); i += 9)
                 s.data.remove(s.handles[i]);
         }},
        {"a corner deleted and its number given to a point elsewhere", 200,
         [](LinkedSurvey& s)
         {
             record again = s.data.live(s.handles[42]);
             s.data.remove(s.handles[42]);
             again.x += 300.0;
             again.y += 200.0;
             s.data.add(again, object_limits{});
         }},
        {"heights changed only", 200,
         [](LinkedSurvey& s)
         {
             for (const int32_t h : s.handles)
                 s.data.writable(h).z += 1.0;
         }},
        {"a point moved, then more heights changed than the store keeps the changes of", 700,
         [](LinkedSurvey& s)
         {
             s.data.writable(s.handles[40]).x += 60.0;
             for (int k = 0; k < 6; ++k)
                 for (const int32_t h : s.handles)
                     if (h != s.handles[40])
                         s.data.writable(h).z += 1.0;
         }},
        {"a point moved through the whole content", 200,
         [](LinkedSurvey& s)
         { s.data.writable_content().records[static_cast<std::size_t>(s.handles[40] - 1)].x += 60.0; }},
        {"more points moved than are read with every query", 700,
         [](LinkedSurvey& s)
         {
             for (std::size_t i = 0; i < s.handles.size(); i += 2)
                 s.data.writable(s.handles[i]).y += 3.0;
         }},
        {"points of a crowd raised, deleted and moved, and points around it raised", 200,
         [](LinkedSurvey& s)
         {
             for (std::size_t i = 150; i < s.handles.size(); ++i)
                 if (i % 3 == 0 || i < 200)
                     s.data.writable(s.handles[i]).z += 1.0;
                 else if (i % 3 == 1 && i % 7 == 0)
                     s.data.remove(s.handles[i]);
                 else if (i % 11 == 0)
                     s.data.writable(s.handles[i]).x += 0.01;
         },
         300},
    };
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        LinkedSurvey survey(c.points, c.crowded);
        dtm_index index(survey.data, survey.surface);
        c.edit(survey);
        index.follow();

        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<std::pair<double, double>> queries;
        for (int i = 0; i < 300; ++i)
            queries.emplace_back(496000.0 + 9000.0 * unit(random), 6496000.0 + 9000.0 * unit(random));
        for (const auto& t : survey.surface.triangles)
        {
            std::array<const record*, 3> corners{};
            bool whole = true;
            for (std::size_t k = 0; k < 3; ++k)
            {
                const int32_t h = survey.data.point_record(t[k]);
                whole = whole && h != 0;
                corners[k] = h ? &std::as_const(survey.data).live(h) : nullptr;
            }
            if (!whole)
                continue;
            queries.emplace_back((corners[0]->x + corners[1]->x + corners[2]->x) / 3.0,
                                 (corners[0]->y + corners[1]->y + corners[2]->y) / 3.0);
            queries.emplace_back((corners[0]->x + corners[1]->x) / 2.0,
                                 (corners[0]->y + corners[1]->y) / 2.0);
        }
        for (const auto& [x, y] : queries)
            ExpectSameHeight(Vek::engine::height_at(survey.data, survey.surface, x, y), index.height_at(x, y),
                             std::to_string(x) + " " + std::to_string(y));
    }
}

// Moves one after another, each followed before the next, as an editor makes them: a cleaning pass of small
// nudges, after which a height reads as few triangles as on the fresh index; then moves across the
// neighbours, back to where a point was, far off and back, and points deleted. The index gives the walk's
// heights throughout and is never built again.
TEST(DtmIndex, FollowsThousandsOfMovesOneAtATimeWithoutBuildingAgain)
{
    LinkedSurvey survey(150, 40);
    dtm_index index(survey.data, survey.surface);
    const std::size_t built = index.built();
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto examined_per_height = [&]
    {
        const uint64_t before = index.examined();
        constexpr int kHeights = 1000;
        for (int i = 0; i < kHeights; ++i)
            index.height_at(500000.0 + 1000.0 * unit(random), 6500000.0 + 1000.0 * unit(random));
        return static_cast<double>(index.examined() - before) / kHeights;
    };
    const double fresh = examined_per_height();
    std::vector<std::pair<double, double>> linked_at;
    for (const int32_t h : survey.handles)
        linked_at.emplace_back(survey.data.live(h).x, survey.data.live(h).y);
    const auto check = [&](int move)
    {
        std::vector<std::pair<double, double>> queries;
        for (int i = 0; i < 300; ++i)
            queries.emplace_back(499900.0 + 1200.0 * unit(random), 6499900.0 + 1200.0 * unit(random));
        for (const auto& t : survey.surface.triangles)
        {
            std::array<const record*, 3> c{};
            bool whole = true;
            for (std::size_t k = 0; k < 3; ++k)
            {
                const int32_t h = survey.data.point_record(t[k]);
                whole = whole && h != 0;
                c[k] = h ? &std::as_const(survey.data).live(h) : nullptr;
            }
            if (whole)
                queries.emplace_back((c[0]->x + c[1]->x + c[2]->x) / 3.0,
                                     (c[0]->y + c[1]->y + c[2]->y) / 3.0);
        }
        for (const auto& [x, y] : queries)
            ExpectSameHeight(Vek::engine::height_at(survey.data, survey.surface, x, y), index.height_at(x, y),
                             "after move " + std::to_string(move) + " at " + std::to_string(x) + " " +
                                 std::to_string(y));
    };
    // A cleaning pass: every point nudged a few centimetres, many of them more than once.
    for (int move = 1; move <= 1200; ++move)
    {
        record& r = survey.data.writable(survey.handles[static_cast<std::size_t>(unit(random) * 190.0)]);
        r.x += 0.05 * (unit(random) - 0.5);
        r.y += 0.05 * (unit(random) - 0.5);
        index.follow();
        if (move % 600 == 0)
            check(move);
    }
    EXPECT_LE(examined_per_height(), 2.0 * fresh);
    // Then moves across the survey, far off and back, back to where a point was linked, and deletions.
    for (int move = 1; move <= 600; ++move)
    {
        const std::size_t i = static_cast<std::size_t>(unit(random) * 150.0);
        const int32_t h = survey.handles[i];
        if (!survey.data.is_live(h))
            continue;
        if (move % 200 == 0)
            survey.data.remove(h);
        else if (move % 200 == 100)
        {
            survey.data.writable(h).x += 5.0e6;
            index.follow();
            check(move);
            survey.data.writable(h).x = linked_at[i].first;
            survey.data.writable(h).y = linked_at[i].second;
        }
        else if (unit(random) < 0.7)
        {
            record& r = survey.data.writable(h);
            r.x = 500000.0 + 1000.0 * unit(random);
            r.y = 6500000.0 + 1000.0 * unit(random);
        }
        else
        {
            record& r = survey.data.writable(h);
            r.x = linked_at[i].first;
            r.y = linked_at[i].second;
        }
        index.follow();
        if (move % 150 == 0)
            check(move);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_EQ(index.built(), built);
}

// Moves every fifth point: some anywhere, the others across their neighbours, by 150 m among the first 400
// and by half a metre in the crowd beyond them.
void Fold(LinkedSurvey& s, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t i = 0; i < s.handles.size(); i += 5)
    {
        record& r = s.data.writable(s.handles[i]);
        if (i % 4 == 0)
        {
            r.x = 500000.0 + 1000.0 * unit(random);
            r.y = 6500000.0 + 1000.0 * unit(random);
        }
        else
        {
            const double reach = i < 400 ? 150.0 : 0.5;
            r.x += reach * (unit(random) - 0.5);
            r.y += reach * (unit(random) - 0.5);
        }
    }
}

// A section's triangles from the grids hold every triangle the section meets, across a side or within it,
// whichever way the section runs and wherever it starts, also among crowded points with grids of their own
// and after points moved, one far off or many across their neighbours, so that triangles overlap.
TEST(DtmIndex, ASectionMeetsEveryTriangleItPassesThrough)
{
    struct AlongCase
    {
        const char* label;
        int crowded;
        void (*edit)(LinkedSurvey&, std::mt19937_64&);
        bool swath = false;
    };
    const AlongCase cases[] = {
        {"as linked", 0, [](LinkedSurvey&, std::mt19937_64&) {}},
        {"crowded, as linked", 150, [](LinkedSurvey&, std::mt19937_64&) {}},
        {"after a point moved far off", 0,
         [](LinkedSurvey& s, std::mt19937_64&) { s.data.writable(s.handles[7]).x -= 2500.0; }},
        {"lines of soundings, as linked", 0, [](LinkedSurvey&, std::mt19937_64&) {}, true},
        {"crowded, after points moved across their neighbours and some anywhere", 150, Fold},
        {"lines of soundings, after points moved across their neighbours and some anywhere", 0, Fold, true},
    };
    for (const AlongCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        LinkedSurvey survey(400, c.crowded, c.swath);
        dtm_index index(survey.data, survey.surface);
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        c.edit(survey, random);
        index.follow();
        std::vector<std::array<double, 4>> sections{{500000.0, 6500000.0, 501000.0, 6501000.0},
                                                    {500500.0, 6499000.0, 500500.0, 6502000.0},
                                                    {499000.0, 6500400.0, 502000.0, 6500400.0},
                                                    {500321.5, 6500654.25, 500321.75, 6500654.0},
                                                    {503000.0, 6503000.0, 504000.0, 6504000.0}};
        for (int i = 0; i < 200; ++i)
            sections.push_back({498000.0 + 5000.0 * unit(random), 6498000.0 + 5000.0 * unit(random),
                                498000.0 + 5000.0 * unit(random), 6498000.0 + 5000.0 * unit(random)});
        // Short ones, mostly within a triangle or two, and some in the crowd.
        for (int i = 0; i < 200; ++i)
        {
            const double x = 500000.0 + 1000.0 * unit(random), y = 6500000.0 + 1000.0 * unit(random);
            const double reach = i % 2 ? 0.5 : 20.0;
            const double from = i % 4 == 1 ? 500.0 : 0.0, spread = i % 4 == 1 ? 0.001 : 1.0;
            const double x0 = 500000.0 + from + spread * (x - 500000.0);
            const double y0 = 6500000.0 + from + spread * (y - 6500000.0);
            sections.push_back({x0, y0, x0 + reach * spread * (unit(random) - 0.5),
                                y0 + reach * spread * (unit(random) - 0.5)});
        }
        for (const auto& [x1, y1, x2, y2] : sections)
        {
            const std::vector<int32_t> along = index.triangles_along(x1, y1, x2, y2);
            ASSERT_TRUE(std::is_sorted(along.begin(), along.end()));
            const double length = std::hypot(x2 - x1, y2 - y1);
            for (std::size_t i = 0; i < survey.surface.triangles.size(); ++i)
            {
                const auto corners = index.corners(i);
                if (!corners)
                    continue;
                // The section meets the triangle when no line separates them: not the section's own, nor
                // a side's. Each is asked with a margin, so that what rounding decides does not count.
                const auto& v = *corners;
                const auto beside = [](double ax, double ay, double bx, double by, double x, double y)
                { return ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / std::hypot(bx - ax, by - ay); };
                const double margin = 1e-6;
                bool meets = true;
                if (length > 0.0)
                {
                    std::array<double, 3> off{};
                    for (std::size_t k = 0; k < 3; ++k)
                        off[k] = beside(x1, y1, x2, y2, v[k].x, v[k].y);
                    meets = *std::min_element(off.begin(),
                                              off.end())<-margin&& * std::max_element(off.begin(), off.end())>
                                margin;
                }
                for (std::size_t k = 0; k < 3 && meets; ++k)
                {
                    const auto& a = v[k];
                    const auto& b = v[(k + 1) % 3];
                    const auto& o = v[(k + 2) % 3];
                    const double inward = beside(a.x, a.y, b.x, b.y, o.x, o.y);
                    const double sign = inward > 0.0 ? 1.0 : -1.0;
                    const double p = sign * beside(a.x, a.y, b.x, b.y, x1, y1);
                    const double q = sign * beside(a.x, a.y, b.x, b.y, x2, y2);
                    meets = std::max(p, q) > margin && std::min(p, q) < std::abs(inward) - margin;
                }
                EXPECT_TRUE(!meets || std::binary_search(along.begin(), along.end(), static_cast<int32_t>(i)))
                    << "triangle " << i << " on " << std::setprecision(17) << x1 << " " << y1 << " " << x2
                    << " " << y2;
            }
        }
    }
}

// Positions a hair outside a triangle, which height_at still gives the triangle, are where an index built
// on the triangles' own bounds would miss it: each lies within the bounds the grids are made from.
TEST(DtmIndex, EveryPositionATriangleAcceptsLiesWithinItsReach)
{
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double origin : {0.0, 6500000.0})
    {
        SCOPED_TRACE(origin);
        store data;
        for (int i = 0; i < 60; ++i)
        {
            record r;
            r.type = record_type::point;
            r.x = origin + 1000.0 * unit(random);
            r.y = origin + 1000.0 * unit(random);
            data.add(r, object_limits{});
        }
        const dtm surface = Vek::engine::link_layer(data, 0, link_settings{});
        const double size = 2.0 * (origin + 1000.0);
        int accepted_outside = 0;
        for (std::size_t i = 0; i < surface.triangles.size(); ++i)
        {
            const auto& t = surface.triangles[i];
            std::array<Vek::engine::dtm_corner, 3> corners{};
            for (std::size_t k = 0; k < 3; ++k)
            {
                const record& r = data.live(data.point_record(t[k]));
                corners[k] = {r.x, r.y, r.z};
            }
            const auto reach = Vek::engine::corner_reach(corners, size);
            ASSERT_TRUE(reach.has_value());
            for (std::size_t k = 0; k < 3; ++k)
            {
                const record& p = data.live(data.point_record(t[k]));
                const record& q = data.live(data.point_record(t[(k + 1) % 3]));
                for (const double beyond : {1e-14, 1e-12, 1e-11, 1e-10, 1e-9})
                    for (const auto& [x, y] :
                         {std::pair{q.x + beyond * (q.x - p.x), q.y + beyond * (q.y - p.y)},
                          std::pair{p.x - beyond * (q.x - p.x), p.y - beyond * (q.y - p.y)}})
                    {
                        if (!Vek::engine::triangle_height(data, surface, i, x, y))
                            continue;
                        accepted_outside += x < std::min(p.x, q.x) || x > std::max(p.x, q.x) ||
                                            y < std::min(p.y, q.y) || y > std::max(p.y, q.y);
                        EXPECT_TRUE(x >= (*reach)[0] && y >= (*reach)[1] && x <= (*reach)[2] &&
                                    y <= (*reach)[3])
                            << "triangle " << i << " at " << x << " " << y;
                    }
            }
        }
        // The table reaches the tolerance it is there for.
        EXPECT_GT(accepted_outside, 0);
    }
}

// Random soundings over a square 100 km wide at map coordinates, with a track of soundings along its south
// edge and one blunder beside them when asked.
struct WideSurvey
{
    int points;
    int track = 0;
    std::optional<std::pair<double, double>> blunder;
};

// What a build of the index cost a triangle, and what a height over the survey examined.
std::pair<double, double> IndexCost(const WideSurvey& survey)
{
    constexpr double kSide = 100000.0;
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    store data;
    const auto add = [&](double x, double y)
    {
        record r;
        r.type = record_type::point;
        r.x = x;
        r.y = y;
        r.z = -20.0 + 5.0 * unit(random);
        data.add(r, object_limits{});
    };
    for (int i = 0; i < survey.points; ++i)
    {
        const double x = 650000.0 + kSide * unit(random);
        add(x, 5780000.0 + kSide * unit(random));
    }
    for (int i = 0; i < survey.track; ++i)
        add(650000.0 + kSide * (i + 0.5) / survey.track, 5780000.0 - 1.0);
    if (survey.blunder)
        add(survey.blunder->first, survey.blunder->second);
    const dtm surface = Vek::engine::link_layer(data, 0, link_settings{});
    const dtm_index index(data, surface);
    constexpr int kHeights = 2000;
    for (int i = 0; i < kHeights; ++i)
    {
        const double x = 650000.0 + kSide * unit(random);
        index.height_at(x, 5780000.0 + kSide * unit(random));
    }
    return {static_cast<double>(index.built()) / static_cast<double>(surface.triangles.size()),
            static_cast<double>(index.examined()) / kHeights};
}

TEST(DtmIndex, ABuildCostsAsMuchATriangleAtAnySizeAndBesideABlunder)
{
    const std::pair<double, double> degrees{4.5, 52.0};
    // Lists grown by half again move some entries more than once: a blunder makes more grids, so more
    // growths, but each costs the same at any size.
    for (const auto& blunder : {std::optional<std::pair<double, double>>{}, std::optional{degrees}})
    {
        SCOPED_TRACE(blunder ? "points and a blunder" : "points");
        const double small = IndexCost({10000, 0, blunder}).first;
        EXPECT_LE(IndexCost({100000, 0, blunder}).first, 2.0 * small);
        EXPECT_LE(small, 5.0 * IndexCost({10000, 0, {}}).first);
    }

    // The slivers from the blunder to each sounding of the track meet at the blunder and stay together in
    // every cell they cross on their way, however fine.
    const struct
    {
        const char* label;
        std::pair<double, double> blunder;
    } beside_a_track[] = {
        {"a northing a million metres short", {700000.0, 4780000.0}},
        {"a northing three million metres short", {700000.0, 2780000.0}},
    };
    const auto [built, examined] = IndexCost({2000, 40, {}});
    for (const auto& c : beside_a_track)
    {
        SCOPED_TRACE(c.label);
        const auto [built_beside, examined_beside] = IndexCost({2000, 40, c.blunder});
        EXPECT_LE(built_beside, 8.0 * built);
        EXPECT_LE(examined_beside, 2.0 * examined);
    }
}
} // namespace
