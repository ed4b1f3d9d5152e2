/*
 * Checks the small plane helpers, the sinc function and the circular-arc formulas, mainly through
 * tables whose calls run while the table is being built and whose results a loop then compares.
 * Directions are taken from (dx, dy) clockwise from north, and offsets to the right of travel are
 * positive in SignedOffset. In the rotation checks x and y carry over from one call to the next,
 * so their order matters. Arc checks use the sign of the radius for the turning sense and a radius
 * of 0 for a straight line.
 */
#include "navmath/PlaneGeometry.h"
#include "navmath/NavConstants.h"
#include "navmath/PlaneArcs.h"
#include "navmath/Sinc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Tiny arguments need the series 1 - x * x / 6 for the function and -x / 3 + x * x * x / 30 for
// its derivative. At 1e-3 the closed derivative subtracts two terms near 1000, whose rounding of
// about 1e-13 would swamp the 1e-18 tolerance. With the flag set the argument is multiplied by pi.
TEST(Sinc, SeriesAndClosedForm)
{
    struct Row
    {
        const char* label;
        double got, want, tolerance;
    } rows[] = {
        {"zero", Sinc(0, false), 1, 0},
        {"series below the fourth root", Sinc(1e-5, false), 1 - 1e-10 / 6, 1e-16},
        {"square-root bound", Sinc(1e-9, false), 1, 1e-16},
        {"scaled one", Sinc(1, true), std::sin(NAV_PI) / NAV_PI, 1e-30},
        {"closed form", Sinc(0.5, false), std::sin(0.5) / 0.5, 1e-16},
        {"even", Sinc(-0.5, false), std::sin(0.5) / 0.5, 1e-16},
        {"derivative zero", SincDerivative(0, false), 0, 0},
        {"derivative series", SincDerivative(1e-3, false), -1e-3 / 3 + 1e-9 / 30, 1e-18},
        {"derivative closed form", SincDerivative(0.5, false), std::cos(0.5) / 0.5 - std::sin(0.5) / 0.25,
         1e-15},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, r.tolerance) << r.label;
}

// A hair west of north would become almost 360 if a whole turn were simply added, so it has to
// snap to 0. A time step of -5 is used by magnitude, but 5 - 86400 gains a day and becomes 5.
// Exactly -86400 becomes 0, which yields speed 0 instead of a division by zero.
TEST(PlaneGeometry, DirectionsAndOffsets)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"north", DirectionDeg(0, 1), 0},
        {"east", DirectionDeg(1, 0), 90},
        {"south", DirectionDeg(0, -1), 180},
        {"west", DirectionDeg(-1, 0), 270},
        {"no direction", DirectionDeg(0, 0), 0},
        {"a hair west of north is north", DirectionDeg(-1e-12, 1), 0},
        {"radians south-west", DirectionRad(-1, -1), 1.25 * NAV_PI},
        {"hypotenuse", Hypotenuse(3, 4), 5},
        {"norm3", Norm3(1, 2, 2), 3},
        {"norm of point", NormOfPoint(9, 9, 9, 9, 9, 9, 3, 4), 5},
        {"speed", SpeedFromDelta(3, 4, 2), 2.5},
        {"speed backwards in time", SpeedFromDelta(3, 4, -5), 1},
        {"speed across midnight", SpeedFromDelta(3, 4, 5 - 86400), 1},
        {"speed over no time", SpeedFromDelta(3, 4, 0), 0},
        {"speed over exactly a day backwards", SpeedFromDelta(3, 4, -86400), 0},
        {"component difference", ComponentDifference(0, 2, 90, 5, 0), 2},
        {"component difference across north", ComponentDifference(350, 1, 10, 1, 0), 0},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.label;

    double x = 1, y = 2;
    RotateClockwise90(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
    RotateCounterClockwise90(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    double zx = 0, zy = 1;
    // The sign bit shows a true negation: computing 0 - zx would give plain zero, not negative
    // zero.
    NegatePair(zx, zy);
    EXPECT_TRUE(std::signbit(zx));
    // A positive angle turns counter-clockwise here, (1, 2) to (-2, 1), while RotateOffset below
    // turns the same pair clockwise to (2, -1).
    RotateByAngle(x, y, 90);
    EXPECT_NEAR(x, -2, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);

    double px = 0, py = 0, pz = 0;
    PolarPoint(1, 1, 2, 90, px, py);
    EXPECT_NEAR(px, 3, 1e-15);
    EXPECT_NEAR(py, 1, 1e-15);
    // Elevation 30 splits the distance 2 into 2 * cos 30 = sqrt(3) northward and 2 * sin 30 = 1
    // upward, added to the starting height 1.
    PolarPoint3D(0, 0, 1, 2, 0, 30, px, py, pz);
    EXPECT_NEAR(py, std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(pz, 2, 1e-15);
    RotateOffset(100, 200, 1, 2, 90, px, py);
    EXPECT_NEAR(px, 102, 1e-13);
    EXPECT_NEAR(py, 199, 1e-13);
    RotateOffsetAbout(100, 200, 10, 10, 11, 12, 90, px, py);
    EXPECT_NEAR(px, 102, 1e-13);
    EXPECT_NEAR(py, 199, 1e-13);
}

TEST(PlaneGeometry, LinesAndTriangles)
{
    EXPECT_EQ(SideOfLine(0, 0, 0, 1, 1, 0.5), 1);
    EXPECT_EQ(SideOfLine(0, 0, 0, 1, -1, 0.5), -1);
    EXPECT_EQ(SideOfLine(0, 0, 0, 1, 0, 5), 0);
    // The sign is opposite to SideOfLine: the same point to the right gives -1 here. A tolerance
    // of 2 exceeds its distance of 1, so it then counts as on the line.
    EXPECT_EQ(SideOfLineTol(0, 0, 0, 1, 1, 0.5, 0), -1);
    EXPECT_EQ(SideOfLineTol(0, 0, 0, 1, 1, 0.5, 2), 0);

    EXPECT_DOUBLE_EQ(ProjectionParameter(0, 0, 10, 0, 2.5, 7), 0.25);
    // The raw parameter is 1 + 1e-12 and snaps to exactly 1, as 1e-12 snaps to 0 below, so callers
    // can compare with the ends.
    EXPECT_EQ(ProjectionParameter(0, 0, 10, 0, 10 + 1e-11, 7), 1);
    EXPECT_EQ(ProjectionParameter(0, 0, 10, 0, 1e-11, 7), 0);
    EXPECT_DOUBLE_EQ(ProjectionParameter(1, 1, 1, 1, 3, 4), 0);

    EXPECT_DOUBLE_EQ(SignedOffset(0, 0, 0, 10, 3, 5), 3);
    EXPECT_DOUBLE_EQ(SignedOffset(0, 0, 0, 10, -3, 5), -3);
    EXPECT_EQ(SignedOffset(0, 0, 0, 0, 3, 5), 0);

    // The strict flag decides whether the boundary belongs to the triangle.
    struct Row
    {
        const char* label;
        double px, py;
        bool strict, want;
    } rows[] = {
        {"inside", 1, 1, true, true},
        {"outside", 5, 5, false, false},
        {"vertex, lenient", 0, 0, false, true},
        {"vertex, strict", 0, 0, true, false},
        {"on an edge, lenient", 2, 0, false, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PointInTriangle(r.px, r.py, 0, 0, 4, 0, 0, 4, r.strict), r.want) << r.label;
}

// Half the sweep is asin(chord / 2R), which has no value once the chord exceeds the diameter;
// length then falls back to the chord and sagitta to 0. For chord (1, 1) and radius 1 the chord
// bearing is 45 and the half sweep 45, so the tangents are 0 and 90. The mirrored arc starts from
// chord bearing 315 and gives 0 and 270.
TEST(PlaneArcs, ChordsSagittasAndTangents)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"half circle", ArcDistance(0, 0, 2, 0, 1), NAV_PI},
        {"chord beyond the diameter", ArcDistance(0, 0, 2, 0, 0.5), 2},
        {"straight", ArcDistance(0, 0, 3, 4, 0), 5},
        {"counter-clockwise is positive too", ArcDistance(0, 0, 2, 0, -1), NAV_PI},
        {"arc length", ArcLength(0, 0, 0, std::sqrt(2.0), 1), NAV_HALF_PI},
        {"arc length of no chord", ArcLength(1, 1, 1, 1, 5), 0},
        {"3D", ArcDistance3D(0, 0, 0, 3, 4, 12, 0), 13},
        {"3D delta", ArcDistanceDelta(2, 0, 0, 1), NAV_PI},
        {"sagitta", ArcSagittaPoints(0, 0, 2, 0, -1), 1},
        {"sagitta beyond the diameter", ArcSagitta(3, 0, 1), 0},
        {"quarter circle start tangent", ArcDirection(1, 1, 1, true), 0},
        {"quarter circle end tangent", ArcDirection(1, 1, 1, false), NAV_HALF_PI},
        {"counter-clockwise start", ArcDirectionDeg(0, 0, -1, 1, -1, true), 0},
        {"counter-clockwise end", ArcDirectionDegDelta(-1, 1, -1, false), 270},
        {"straight direction", ArcDirectionRad(0, 0, 1, 0, 0, true), NAV_HALF_PI},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.label;

    double x = 0, y = 0;
    // Going east, a clockwise half circle bulges north to y = 1, and the negative radius below
    // bulges south.
    EXPECT_NEAR(ArcMidpoint(0, 0, 2, 0, 1, x, y), NAV_HALF_PI, 1e-15);
    EXPECT_NEAR(x, 1, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    ArcMidpoint(0, 0, 2, 0, -1, x, y);
    EXPECT_NEAR(y, -1, 1e-15);
    ArcMidpoint(0, 0, 2, 0, 0, x, y);
    EXPECT_EQ(y, 0);
    ArcMidpoint(3, 3, 3, 3, 0, x, y);
    EXPECT_EQ(x, 3);

    double chord = 0, direction = 0;
    // The 10 is arc length, so the radius is 10 / (pi / 2) = 20 / pi and the chord sqrt(2) times
    // that. In the next call 350 to 10 is a sweep of 20 across north, so the mean direction is 0,
    // not 180.
    EXPECT_NEAR(ChordOfArc(10, 0, 90, chord, direction), 20 * std::sqrt(2.0) / NAV_PI, 1e-12);
    EXPECT_NEAR(direction, 45, 1e-12);
    ChordOfArc(10, 350, 10, chord, direction);
    EXPECT_NEAR(direction, 0, 1e-12);
    ChordEndPoint(0, 0, 10, 0, 90, x, y);
    EXPECT_NEAR(x, 20 / NAV_PI, 1e-12);
    EXPECT_NEAR(y, 20 / NAV_PI, 1e-12);
    // The extra 1 moves the end point back along the starting course, not along the final one.
    ChordEndPointOffset(0, 0, 1, 10, 0, 90, x, y);
    EXPECT_NEAR(x, 20 / NAV_PI, 1e-12);
    EXPECT_NEAR(y, 20 / NAV_PI - 1, 1e-12);
    // Stations 100 to 110 give 10 ahead, and changing the offset from 1 to -2 moves x from 1 to
    // -2.
    TransferAlongArc(1, 0, 1, 100, -2, 110, 0, 0, x, y);
    EXPECT_NEAR(x, -2, 1e-12);
    EXPECT_NEAR(y, 10, 1e-12);
}
} // namespace
