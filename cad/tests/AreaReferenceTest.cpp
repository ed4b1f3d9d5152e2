// Random areas against GEOS through shapely (cad/tests/area_reference.py): the areas of the four boolean
// operations, containment of random points, and a mitred offset against shapely's buffer.
#include "cad/area/area_binary_operation.h"
#include "cad/area/area_measures.h"
#include "cad/area/area_repair.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <utility>

namespace
{

struct Case
{
    ring_list subject;
    ring_list clip;
    std::vector<area_point> points;
    double offset = 0.0;
};

// A star-shaped ring around the centre: vertices at jittered even angles, radii within [lo, hi]; clockwise
// when reversed. Its edges stay farther from the centre than lo * cos(0.9 * 2pi / n).
area_ring StarRing(std::mt19937& random, area_point centre, int n, double lo, double hi, bool reversed)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    area_ring ring;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * (i + 0.8 * unit(random)) / n;
        const double radius = lo + (hi - lo) * unit(random);
        ring.points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    if (reversed)
        std::reverse(ring.points.begin(), ring.points.end());
    return ring;
}

// A star ring of radius up to r and sometimes a star hole well inside it, in either orientation. The
// boolean operations read the rings by the even-odd rule alone; the offset goes by the hole flags.
ring_list StarArea(std::mt19937& random, area_point centre, double r)
{
    std::uniform_int_distribution<int> count(6, 40);
    std::bernoulli_distribution coin(0.5);
    ring_list area = {StarRing(random, centre, count(random), 0.5 * r, r, coin(random))};
    if (coin(random))
    {
        area.push_back(StarRing(random, centre, count(random), 0.1 * r, 0.25 * r, coin(random)));
        area.back().hole = true;
    }
    return area;
}

void WriteArea(std::ostringstream& out, const ring_list& area)
{
    out << '[';
    for (size_t r = 0; r < area.size(); ++r)
    {
        out << (r ? ",[" : "[");
        for (size_t i = 0; i < area[r].points.size(); ++i)
            out << (i ? "," : "") << '[' << area[r].points[i].x << ',' << area[r].points[i].y << ']';
        out << ']';
    }
    out << ']';
}

std::vector<Case> RandomCases(int count)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> position(-1.0, 1.0);
    std::uniform_real_distribution<double> size(0.5, 2.0);
    std::vector<Case> cases;
    for (int k = 0; k < count; ++k)
    {
        Case c;
        const double r = size(random);
        c.subject = StarArea(random, {position(random), position(random)}, r);
        c.clip = StarArea(random, {position(random), position(random)}, size(random));
        for (int i = 0; i < 20; ++i)
            c.points.push_back({3.0 * position(random), 3.0 * position(random)});
        // Small against the shortest edges, so that no offset edge vanishes at a sharp corner.
        c.offset = 0.001 * r;
        cases.push_back(std::move(c));
    }
    return cases;
}

// Up to the given number of rectangles and right triangles with corners on a 6 by 6 grid in each
// operand: edges and vertices coincide, overlap and touch all the time, and several edges often cross
// at one point.
std::vector<Case> GridCases(int count, int most_pieces, double offset)
{
    std::mt19937 random(20261215 + most_pieces);
    std::uniform_int_distribution<int> node(0, 5);
    std::uniform_int_distribution<int> pieces(1, most_pieces);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_real_distribution<double> position(-0.5, 5.5);
    const auto piece = [&]
    {
        const double x0 = node(random), y0 = node(random);
        double x1 = node(random), y1 = node(random);
        x1 += x1 == x0;
        y1 += y1 == y0;
        switch (kind(random))
        {
        case 0:
            return area_ring{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, false};
        case 1:
            return area_ring{{{x0, y0}, {x1, y0}, {x0, y1}}, false};
        default:
            return area_ring{{{x0, y0}, {x1, y1}, {x0, y1}}, false};
        }
    };
    std::vector<Case> cases;
    for (int k = 0; k < count; ++k)
    {
        Case c;
        for (int i = pieces(random); i > 0; --i)
            c.subject.push_back(piece());
        for (int i = pieces(random); i > 0; --i)
            c.clip.push_back(piece());
        for (int i = 0; i < 20; ++i)
            c.points.push_back({position(random) + 1e-7, position(random) + 1e-7});
        c.offset = offset;
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string ToJson(const std::vector<Case>& cases)
{
    std::ostringstream out;
    out.precision(17);
    out << '[';
    for (size_t k = 0; k < cases.size(); ++k)
    {
        out << (k ? ",\n" : "") << "{\"subject\":";
        WriteArea(out, cases[k].subject);
        out << ",\"clip\":";
        WriteArea(out, cases[k].clip);
        out << ",\"offset\":" << cases[k].offset << ",\"points\":[";
        for (size_t i = 0; i < cases[k].points.size(); ++i)
            out << (i ? "," : "") << '[' << cases[k].points[i].x << ',' << cases[k].points[i].y << ']';
        out << "]}";
    }
    out << ']';
    return out.str();
}

void ExpectRelative(double ours, double reference, const std::string& label)
{
    EXPECT_LE(std::fabs(ours - reference), 1e-9 * std::max(std::fabs(reference), 1e-3))
        << label << ": ours " << ours << ", GEOS " << reference;
}

void ExpectAgreementWithShapely(const std::vector<Case>& cases)
{
    Vek::TestSupport::TempFolder folder;
    const std::string out = Vek::TestSupport::run_python(VEK_SOURCE_DIR "/cad/tests/area_reference.py",
                                                         {folder.Write("cases.json", ToJson(cases))});
    std::istringstream reference(out);
    int overlapping = 0;
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const Case& c = cases[k];
        const std::string label = "case " + std::to_string(k);
        double want[5];
        for (double& w : want)
            ASSERT_TRUE(reference >> w) << label;
        const ring_list united = area_union(c.subject, c.clip);
        ExpectRelative(ring_list_area(united), want[0], label + " union");
        ExpectRelative(ring_list_area(area_intersection(c.subject, c.clip)), want[1],
                       label + " intersection");
        ExpectRelative(ring_list_area(area_difference(c.subject, c.clip)), want[2], label + " difference");
        ExpectRelative(ring_list_area(area_xor(c.subject, c.clip)), want[3], label + " exclusive or");
        ring_list offset = c.subject;
        offset_area(offset, c.offset);
        ExpectRelative(ring_list_area(offset), want[4], label + " offset");
        overlapping += want[1] > 0.0;

        for (const ring_list* area : {&c.subject, &united})
            for (size_t i = 0; i < c.points.size(); ++i)
            {
                int inside = 0;
                ASSERT_TRUE(reference >> inside) << label;
                EXPECT_EQ(point_in_area(c.points[i], *area, false, false), inside == 1)
                    << label << (area == &united ? " union" : " subject") << " point " << i;
            }
    }
    // The cases must exercise crossings, not only disjoint pairs.
    EXPECT_GT(overlapping, static_cast<int>(cases.size()) / 4) << "of " << cases.size();
}

TEST(AreaReference, RandomStarAreasAgreeWithShapely)
{
    ExpectAgreementWithShapely(RandomCases(300));
}

// Three edges cross at (1.5, 2.5) and at (2, 2): their crossings get heights that differ by rounding
// only, and taken in that order they would swap edges that are not neighbours.
TEST(AreaReference, SeveralEdgesThroughOnePointAgreeWithShapely)
{
    Case c;
    c.subject = {{{{0, 6}, {2, 0}, {0, 0}}, false},
                 {{{2, 0}, {1, 0}, {2, 3}}, false},
                 {{{0, 2}, {5, 3}, {0, 3}}, false}};
    c.clip = {{{{4, 0}, {1, 1}, {4, 1}}, false},
              {{{1, 2}, {3, 2}, {1, 0}}, false},
              {{{2, 1}, {5, 4}, {2, 4}}, false}};
    c.points = {{1.2, 2.1}, {2.5, 2.05}, {0.5, 0.5}};
    ExpectAgreementWithShapely({c});
}

TEST(AreaReference, GridPiecesWithCoincidentEdgesAgreeWithShapely)
{
    ExpectAgreementWithShapely(GridCases(300, 1, 0.01));
}

// Operands of overlapping pieces, read by the even-odd rule. Their offset by 0 is their union with
// themselves, which shapely's buffer by 0 matches.
TEST(AreaReference, EvenOddGridPieceSetsAgreeWithShapely)
{
    ExpectAgreementWithShapely(GridCases(300, 3, 0.0));
}
} // namespace

namespace
{

struct Placement
{
    double scale;
    area_point origin;
};

// The case scaled about the origin and then moved to the given place. The local copy is the moved one
// less the place, which subtraction gives exactly: both copies hold the same shape, so only the
// arithmetic of the operations may tell them apart.
std::pair<Case, Case> Placed(const Case& c, const Placement& at)
{
    const auto move = [&](area_point p) -> area_point {
        return {at.origin.x + at.scale * p.x, at.origin.y + at.scale * p.y};
    };
    const auto local = [&](area_point p) -> area_point { return {p.x - at.origin.x, p.y - at.origin.y}; };
    Case far = c, near = c;
    for (auto [area, local_area] : {std::pair{&far.subject, &near.subject}, std::pair{&far.clip, &near.clip}})
        for (size_t r = 0; r < area->size(); ++r)
            for (size_t i = 0; i < (*area)[r].points.size(); ++i)
            {
                (*area)[r].points[i] = move((*area)[r].points[i]);
                (*local_area)[r].points[i] = local((*area)[r].points[i]);
            }
    for (size_t i = 0; i < far.points.size(); ++i)
    {
        far.points[i] = move(far.points[i]);
        near.points[i] = local(far.points[i]);
    }
    far.offset = near.offset = c.offset * at.scale;
    return {far, near};
}

size_t HoleCount(const ring_list& rings)
{
    return static_cast<size_t>(
        std::count_if(rings.begin(), rings.end(), [](const area_ring& r) { return r.hole; }));
}

// Areas at map-grid coordinates must match the same areas near the origin: the same holes,
// the same area and the same answer for every point. An offset computes its corners where the area lies,
// so offset sides that met near the origin may miss by a unit of rounding far from it: only its area
// must agree. The relative tolerance allows a few units of rounding of coordinates of 1e7 (2e-9) in
// each product of the area sum, set against the area of the smallest features.
void ExpectSameFarFromOrigin(const std::vector<Case>& cases, const Placement& at, double tolerance)
{
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const auto [far, near] = Placed(cases[k], at);
        const std::string label = "case " + std::to_string(k);
        for (area_operation op : {area_op_intersection, area_op_difference, area_op_xor, area_op_union})
        {
            ring_list far_result, near_result;
            area_binary_operation(op, far.subject, far.clip, far_result);
            area_binary_operation(op, near.subject, near.clip, near_result);
            const std::string what = label + " operation " + std::to_string(op);
            // The ring counts may differ: a ring whose sides come within a unit of rounding of each other
            // near the origin meets itself far from it, and is split there.
            EXPECT_EQ(HoleCount(far_result), HoleCount(near_result)) << what;
            const double want = ring_list_area(near_result);
            EXPECT_NEAR(ring_list_area(far_result), want,
                        tolerance * std::max(std::fabs(want), at.scale * at.scale))
                << what;
            for (size_t i = 0; i < far.points.size(); ++i)
                EXPECT_EQ(point_in_area(far.points[i], far_result, false, false),
                          point_in_area(near.points[i], near_result, false, false))
                    << what << " point " << i;
        }
        for (size_t i = 0; i < far.points.size(); ++i)
            EXPECT_EQ(point_in_area(far.points[i], far.subject, false, false),
                      point_in_area(near.points[i], near.subject, false, false))
                << label << " subject point " << i;
        ring_list far_offset = far.subject, near_offset = near.subject;
        offset_area(far_offset, far.offset);
        offset_area(near_offset, near.offset);
        const double want = ring_list_area(near_offset);
        EXPECT_NEAR(ring_list_area(far_offset), want,
                    tolerance * std::max(std::fabs(want), at.scale * at.scale))
            << label << " offset";
    }
}

class AreaFarFromOrigin : public ::testing::TestWithParam<Placement>
{
};

TEST_P(AreaFarFromOrigin, RandomStarAreasMatchTheSameAreasNearTheOrigin)
{
    ExpectSameFarFromOrigin(RandomCases(100), GetParam(), 1e-6);
}

TEST_P(AreaFarFromOrigin, GridPiecesMatchTheSameAreasNearTheOrigin)
{
    ExpectSameFarFromOrigin(GridCases(100, 3, 0.01), GetParam(), 1e-6);
}

// Metre and centimetre features on northern and southern UTM grids (false northing 1e7) and on a local
// grid with negative coordinates. Scales and places hold few binary digits, so that the grid pieces keep
// their exact shape when moved: their edges then meet where they met near the origin.
INSTANTIATE_TEST_SUITE_P(Places, AreaFarFromOrigin,
                         ::testing::Values(Placement{1.0, {500000.0, 6200000.0}},
                                           Placement{1.0 / 128, {799999.5, 9999999.5}},
                                           Placement{1.0 / 64, {312345.75, 1234.5}},
                                           Placement{1.0, {-98765.25, -4321987.5}},
                                           Placement{1.0 / 128, {-98765.25, -4321987.5}}));

} // namespace
