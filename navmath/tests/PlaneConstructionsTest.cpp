/*
 * Pins plane intersections and arc constructions to answers worked out by hand, with x pointing
 * east, y north and bearings running clockwise from north. The functions deliver a verdict, count
 * or value as the return and the rest through output arguments. Checks in one test reuse the same
 * output variables, so some expected zeros carry weight because an earlier call left another value
 * there. A positive radius means a clockwise arc with its centre to the right of the chord, a
 * negative one its mirror image.
 */
#include "navmath/PlaneConstructions.h"
#include "navmath/NavConstants.h"
#include "navmath/PlaneIntersections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// RayIntersection treats its inputs as endless lines: in "northward line" the answer (0, 3) lies
// behind the eastbound start (5, 3). Bearings that differ by half or whole turns count as
// parallel, so 10 against 190 or 370 gives no point.
TEST(PlaneIntersections, RaysLinesAndSegments)
{
    struct Row
    {
        const char* label;
        double x1, y1, b1, x2, y2, b2;
        bool found;
        double x, y;
    } rows[] = {
        {"crossing diagonals", 0, 0, 45, 10, 0, 315, true, 5, 5},
        {"northward line", 0, 0, 0, 5, 3, 90, true, 0, 3},
        {"second line vertical", 5, 3, 90, 0, 0, 180, true, 0, 3},
        {"parallel, opposite", 0, 0, 10, 5, 5, 190, false, 0, 0},
        {"parallel, same", 0, 0, 10, 5, 5, 10, false, 0, 0},
        {"parallel, a whole turn apart", 0, 0, 10, 5, 5, 370, false, 0, 0},
        {"both vertical, 0 and 360", 0, 0, 0, 5, 5, 360, false, 0, 0},
    };
    for (const auto& r : rows)
    {
        // Starting from -1 lets the parallel rows prove that a miss writes zeros instead of
        // leaving the outputs alone.
        double x = -1, y = -1;
        EXPECT_EQ(RayIntersection(r.x1, r.y1, r.b1, r.x2, r.y2, r.b2, x, y), r.found) << r.label;
        EXPECT_NEAR(x, r.x, 1e-12) << r.label;
        EXPECT_NEAR(y, r.y, 1e-12) << r.label;
    }

    double x = 0, y = 0;
    EXPECT_TRUE(LineIntersectionParam(0, 0, 2, 2, 0, 2, 2, 0, x, y));
    EXPECT_NEAR(x, 1, 1e-15);
    // Both lines have slope 1, and x has to drop from the 1 found above to 0.
    EXPECT_FALSE(LineIntersectionParam(0, 0, 1, 1, 0, 1, 1, 2, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(LineIntersection(0, 0, 2, 2, 0, 2, 2, 0, &x, nullptr));
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_TRUE(SegmentIntersection(0, 0, 2, 2, 0, 2, 2, 0, &x, &y));
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_FALSE(SegmentIntersection(0, 0, 2, 0, 1, -1, 1, 1, &x, &y));
    // The carrying lines meet at (1.5, 1.5), inside the first segment, but the second one begins
    // at x = 3, so there is no hit.
    EXPECT_FALSE(SegmentIntersection(0, 0, 2, 2, 3, 0, 5, -2, &x, &y));
    EXPECT_EQ(x, 0);

    int eastward = -1;
    // The first pair bounds a segment while the second only gives a line: at x = 2 the segment is
    // at y = 1 + 2 * 0.5 = 2, well past the second pair's own y range. The flag tells whether the
    // segment runs towards larger x, so swapping its ends below turns 1 into 0.
    EXPECT_TRUE(RaySegmentIntersection(0, 1, 4, 3, 2, -5, 2, -4, x, y, eastward));
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_EQ(eastward, 1);
    EXPECT_TRUE(RaySegmentIntersection(4, 3, 0, 1, 2, -5, 2, -4, x, y, eastward));
    EXPECT_EQ(eastward, 0);
    EXPECT_FALSE(RaySegmentIntersection(0, 1, 4, 3, 6, -5, 6, -4, x, y, eastward));
}

TEST(PlaneIntersections, CirclesAndArcs)
{
    double fx = 9, fy = 9, sx = 9, sy = 9;
    // The crossing farther along the direction of travel is reported first: from x = -2 to 2 that
    // is 1, then -1.
    EXPECT_EQ(LineCircleIntersection(-2, 0, 2, 0, 0, 0, 1, &fx, &fy, &sx, &sy), 2);
    EXPECT_NEAR(fx, 1, 1e-15);
    EXPECT_NEAR(sx, -1, 1e-15);
    EXPECT_EQ(LineCircleIntersection(-2, 1, 2, 1, 0, 0, 1, &fx, &fy, nullptr, nullptr), 1);
    EXPECT_NEAR(fx, 0, 1e-15);
    EXPECT_NEAR(fy, 1, 1e-15);
    EXPECT_EQ(LineCircleIntersection(-2, 3, 2, 3, 0, 0, 1, &fx, &fy, &sx, &sy), 0);
    // Equal points define no direction, so the count is 0 although (1, 1) lies inside the circle.
    EXPECT_EQ(LineCircleIntersection(1, 1, 1, 1, 0, 0, 5, &fx, &fy, &sx, &sy), 0);
    EXPECT_EQ(fx, 0);

    // Arc of radius 10 about the origin from bearing 10 to 80: start north-west of its end (quadrant 2).
    double x = 0, y = 0;
    int quadrant = 0;
    EXPECT_EQ(RadialArcIntersection(10, 10, 80, 0, 0, 1, 1, 2, 2, x, y, quadrant), 1);
    EXPECT_EQ(quadrant, 2);
    EXPECT_NEAR(x, 10 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(y, 10 * std::sqrt(0.5), 1e-12);
    // This is the same endless line as before, but its points lead away from the arc, so direction
    // matters.
    EXPECT_EQ(RadialArcIntersection(10, 10, 80, 0, 0, -1, -1, -2, -2, x, y, quadrant), 0);
    EXPECT_EQ(x, 0);
    // The line y = 2 cuts the circle at x = sqrt(96), bearing about 78.5, which is within the arc.
    // It still counts as a miss because it does not pass through the centre.
    EXPECT_EQ(RadialArcIntersection(10, 10, 80, 0, 0, 1, 2, 3, 2, x, y, quadrant), 0);
    // A line along the arc's start bearing meets it at its start.
    EXPECT_EQ(RadialArcIntersection(10, 0, 90, 0, 0, 0, 5, 0, 9, x, y, quadrant), 1);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 10, 1e-12);
}

// The chord has half length 1, so the centre lies sqrt(R * R - 1) from its midpoint: 0 for radius
// 1 and sqrt(3) for radius 2. Both calculation routes have to agree.
TEST(PlaneConstructions, CirclesBisectorsAndSteps)
{
    struct Row
    {
        const char* label;
        double R;
        bool byAngles;
        double cx, cy;
    } rows[] = {
        {"radius 1, by angles", 1, true, 1, 0},
        {"radius 1", 1, false, 1, 0},
        {"radius 2, right of the chord", 2, false, 1, -std::sqrt(3.0)},
        {"radius 2 by angles", 2, true, 1, -std::sqrt(3.0)},
        {"radius -2, left of the chord", -2, false, 1, std::sqrt(3.0)},
        {"radius -2 by angles", -2, true, 1, std::sqrt(3.0)},
    };
    for (const auto& r : rows)
    {
        double cx = 0, cy = 0;
        EXPECT_TRUE(CircleCentre(0, 0, 2, 0, r.R, cx, cy, r.byAngles)) << r.label;
        EXPECT_NEAR(cx, r.cx, 1e-12) << r.label;
        EXPECT_NEAR(cy, r.cy, 1e-12) << r.label;
    }
    double cx = 0, cy = 0;
    EXPECT_FALSE(CircleCentre(1, 1, 1, 1, 2.0, cx, cy, false));
    EXPECT_EQ(cx, 1);
    EXPECT_FALSE(CircleCentre(0, 0, 2, 0, 0.0, cx, cy, false));
    // A chord of 4 exceeds the diameter of 2, where the root would be taken of 1 - 4 = -3. The
    // finite check guards against NaN in the output.
    EXPECT_FALSE(CircleCentre(0, 0, 4, 0, 1.0, cx, cy, false));
    EXPECT_TRUE(std::isfinite(cy));

    EXPECT_NEAR(Circumcircle(0, 0, 2, 0, 0, 2, cx, cy), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(cx, 1, 1e-15);
    EXPECT_NEAR(cy, 1, 1e-15);
    // Squares of coordinates near 1e6 reach 1e12 and cost digits when subtracted, hence the looser
    // tolerance.
    EXPECT_NEAR(Circumcircle(1e6, 1e6, 1e6 + 2, 1e6, 1e6, 1e6 + 2, cx, cy), std::sqrt(2.0), 1e-9);
    EXPECT_EQ(Circumcircle(0, 0, 1, 1, 2, 2, cx, cy), -1);

    // At the shared corner (0, 10) the legs point south (180) and east (90), and halfway is 135.
    // The next call breaks the shared corner and gets -1.
    EXPECT_NEAR(BisectorDirection(0, 0, 0, 10, 0, 10, 10, 10), 135, 1e-12);
    EXPECT_EQ(BisectorDirection(0, 0, 0, 10, 0, 11, 10, 10), -1);

    EXPECT_TRUE(QuadrantTurnCheck(2, 0, 0, 0, 1, 1, 0));
    EXPECT_FALSE(QuadrantTurnCheck(1, 0, 0, 0, 1, 1, 0));
    EXPECT_TRUE(QuadrantTurnCheck(7, 0, 0, 0, 1, 1, 0));

    double start = 0, end = 0;
    EXPECT_FALSE(ArcBearings(0, 10, 10, 0, 0, 0, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 90);
    // Reversing the ends returns true and describes the same quarter as 360 to 450, so the end
    // stays above the start.
    EXPECT_TRUE(ArcBearings(10, 0, 0, 10, 0, 0, start, end));
    EXPECT_EQ(start, 360);
    EXPECT_EQ(end, 450);

    // Equal bearings mean a full circle: its length of 628.3 holds 62 whole steps of 10.
    EXPECT_NEAR(ArcStepAngle(30, 30, 100.0, 4, 10), 360.0 / 62, 1e-12);
    // The arc is only 1.57 long, so the minimum of 4 steps decides: 90 / 4.
    EXPECT_NEAR(ArcStepAngle(0, 90, 1.0, 4, 10), 22.5, 1e-12);
    // Four steps would give 0.05 and the tiny step length far less, so the result rests on a lower
    // limit of 0.1.
    EXPECT_NEAR(ArcStepAngle(0, 0.2, 1000.0, 4, 1e-6), 0.1, 1e-12);
    EXPECT_NEAR(ArcStepAngle(0, 90, 100.0, 0, 0), 90, 1e-12);
}

TEST(PlaneConstructions, ClosestApproachAndStations)
{
    double t = 0, d = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_NEAR(ClosestApproachPlane(0, 0, 1, 90, 10, -10, 1, 0, t, d, x1, y1, x2, y2), 10, 1e-12);
    EXPECT_NEAR(d, 0, 1e-12);
    EXPECT_NEAR(x1, 10, 1e-12);
    // Equal velocities leave no relative motion, so the time is 0 and the distance is the present
    // 5.
    EXPECT_EQ(ClosestApproachPlane(0, 0, 1, 90, 3, 4, 1, 90, t, d, x1, y1, x2, y2), 0);
    EXPECT_NEAR(d, 5, 1e-12);

    double along = 0, remaining = 0, offset = 0, length = 0, tangent = 0;
    EXPECT_NEAR(StationOffset(0, 0, 0, 10, 0, 1, 1, along, remaining, offset, length, tangent), 1, 1e-12);
    EXPECT_NEAR(remaining, 9, 1e-12);
    EXPECT_NEAR(offset, 1, 1e-12);
    EXPECT_NEAR(length, 10, 1e-12);
    EXPECT_NEAR(tangent, 0, 1e-12);
    StationOffset(0, 0, 0, 10, 0, -1, 4, along, remaining, offset, length, tangent);
    EXPECT_NEAR(offset, -1, 1e-12);

    // Quarter circle of radius 10 clockwise from (0, 0) to (10, 10) about (10, 0).
    StationOffset(0, 0, 10, 10, 10, 10 - 12 * std::sqrt(0.5), 12 * std::sqrt(0.5), along, remaining, offset,
                  length, tangent);
    // The point is 12 from the centre, so it lies 2 outside the arc. Outside is left of a
    // clockwise arc, which makes the offset -2.
    EXPECT_NEAR(length, 5 * NAV_PI, 1e-12);
    EXPECT_NEAR(along, 2.5 * NAV_PI, 1e-12);
    EXPECT_NEAR(remaining, 2.5 * NAV_PI, 1e-12);
    EXPECT_NEAR(offset, -2, 1e-12);
    EXPECT_NEAR(tangent, 45, 1e-12);
    StationOffset(0, 0, 0, 0, 10, 1, 1, along, remaining, offset, length, tangent);
    EXPECT_EQ(along, 0);

    double x = 0, y = 0;
    EXPECT_NEAR(PointAtStation(105, 0, 0, 100, 0, 10, 110, 0, x, y), 0, 1e-15);
    EXPECT_NEAR(y, 5, 1e-12);
    // Stations may fall from the first end to the second: 105 is still halfway, and the direction
    // turns to pi. Directions here are radians, whereas StationOffset gives its tangent in
    // degrees.
    EXPECT_NEAR(PointAtStation(105, 0, 10, 110, 0, 0, 100, 0, x, y), NAV_PI, 1e-15);
    EXPECT_NEAR(y, 5, 1e-12);
    const double arc = 5 * NAV_PI;
    const double direction = PointAtStation(arc / 2, 0, 0, 0, 10, 10, arc, 10, x, y);
    EXPECT_NEAR(x, 10 - 10 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(y, 10 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(direction, NAV_QUARTER_PI, 1e-12);
    EXPECT_NEAR(PointAtStation(0, 0, 0, 0, 10, 10, arc, 10, x, y), 0, 1e-12);
}
} // namespace
