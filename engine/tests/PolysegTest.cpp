// Polysegments of polylines and of sets with radius points: lengths, stations, offsets, areas and records.
#include "engine/geometry/polyseg.h"
#include "engine/tests/EngineTestSupport.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using EngineTest::Context;
using Vek::TestSupport::TempFolder;
constexpr double pi = std::numbers::pi;

// Gives each test an engine context with an empty project in a temporary folder. The helpers add
// points and sets through the plain TM_ calls, and the tests turn those sets into polysegs, which
// are referred to by number.
class EnginePolyseg : public ::testing::Test
{
protected:
    // The project is opened here and not in a constructor because ASSERT_EQ has to return from the
    // function. When it fails, the test body is not run.
    void SetUp() override
    {
        int lock = 0;
        ASSERT_EQ(TM_NewProject(c, (folder / "p.pro").c_str(), &lock), TM_OK);
    }
    // Returns the point number, which is what a set's list holds. The record is not asked for.
    int point(double x, double y)
    {
        int number = 0;
        EXPECT_EQ(TM_NewPtRec(c, x, y, 0.0, 0, 0, 0, &number, nullptr), TM_OK);
        return number;
    }
    // A set from (0, 0) east to (100, 0), then a quarter circle clockwise around (100, -50) to (150, -50).
    int line_with_arc()
    {
        // A negative number marks a radius point: the centre of the arc between the entries before
        // and after it. The braces are evaluated from left to right, so the points are created in
        // the order of the list.
        const int list[] = {point(0, 0), point(100, 0), -point(100, -50), point(150, -50)};
        int set = 0;
        EXPECT_EQ(TM_NewSetRec(c, 0, 0, 4, list, &set), TM_OK);
        return set;
    }

    TempFolder folder;
    Context c;
};

TEST_F(EnginePolyseg, ARadiusPointMakesAnArcBetweenItsNeighbours)
{
    const int set = line_with_arc();
    // Stores 1500 as the station of the set's start. TM_ComputePolysegRec then reports it as the
    // first station, and positions are asked for from there on.
    ASSERT_EQ(TM_PlineSetHeader(c, set, 0, 1500.0, 0.0), TM_OK);
    double station = 0, length = 0;
    int p = 0;
    ASSERT_EQ(TM_ComputePolysegRec(c, set, 0, 0.0, &station, &length, &p), TM_OK);
    EXPECT_EQ(station, 1500.0);
    // The arc is a quarter of a circle with radius 50, so it adds 50 * pi / 2 = 25 * pi, about
    // 78.54.
    EXPECT_NEAR(length, 100 + 25 * pi, 1e-9);

    struct Row
    {
        const char* label;
        // The pair ux, uy is the unit direction of travel at the station.
        double station, x, y, ux, uy;
    };
    // Half way round is 12.5 * pi past the arc's start, at 45 degrees: about (135.36, -14.64),
    // heading south-east. At station 1600 the straight and the arc share the direction east, so
    // either may answer.
    const std::vector<Row> rows = {
        {"start", 1500.0, 0, 0, 1, 0},
        {"on the straight", 1550.0, 50, 0, 1, 0},
        {"the arc's start", 1600.0, 100, 0, 1, 0},
        {"half way round", 1600.0 + 12.5 * pi, 100 + 50 * std::sqrt(0.5), -50 + 50 * std::sqrt(0.5),
         std::sqrt(0.5), -std::sqrt(0.5)},
        {"end", 1600.0 + 25 * pi, 150, -50, 0, -1},
    };
    for (const Row& row : rows)
    {
        double x = 0, y = 0, ux = 0, uy = 0;
        ASSERT_EQ(TM_LocateStationOnPolyseg(c, p, row.station, nullptr, &x, &y, nullptr, nullptr, &ux, &uy),
                  TM_OK)
            << row.label;
        EXPECT_NEAR(x, row.x, 1e-9) << row.label;
        EXPECT_NEAR(y, row.y, 1e-9) << row.label;
        EXPECT_NEAR(ux, row.ux, 1e-9) << row.label;
        EXPECT_NEAR(uy, row.uy, 1e-9) << row.label;
    }
    // A station before the start is refused, not extrapolated. The outputs may all be null.
    EXPECT_EQ(TM_LocateStationOnPolyseg(c, p, 1499.0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr),
              TM_ERR_ARGUMENT);
    double end = 0;
    // Stations the chain anew from 0, so the end station is the plain length without the 1500.
    ASSERT_EQ(TM_StationPolyseg(c, 0.0, p, &end), TM_OK);
    EXPECT_NEAR(end, length, 1e-9);
    ASSERT_EQ(TM_DeletePolyseg(c, p), TM_OK);
    // The first call freed the polyseg, so its number is no longer known.
    EXPECT_EQ(TM_DeletePolyseg(c, p), TM_ERR_NOT_FOUND);
}

TEST_F(EnginePolyseg, AnOffsetToTheRightShrinksAClockwiseArcAndJoinsTheLines)
{
    const int set = line_with_arc();
    int p = 0, moved = 0, copy = 0;
    ASSERT_EQ(TM_ComputePolysegRec(c, set, 0, 0.0, nullptr, nullptr, &p), TM_OK);
    // To the right of an eastward line is south: the line moves to y = -10 and the arc keeps its
    // centre with radius 50 - 10 = 40. Both meet at (100, -10), and the quarter circle is 20 * pi
    // long.
    ASSERT_EQ(TM_OffsetPolyseg(c, p, 10.0, &moved), TM_OK);
    double length = 0;
    ASSERT_EQ(TM_StationPolyseg(c, 0.0, moved, &length), TM_OK);
    EXPECT_NEAR(length, 100 + 20 * pi, 1e-9);
    ASSERT_EQ(TM_PolysegToRec(c, moved, 1, 0, 1, set, 0, 5, 0, 0, 3, 0, &copy), TM_OK);
    int count = 0;
    ASSERT_EQ(TM_GetRecInfo(c, copy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            &count),
              TM_OK);
    ASSERT_EQ(count, 4) << "start, arc start, radius point, end";
    int centre = 0, pointRecord = 0;
    // Entries are counted from 1, so the radius point between the arc's ends is number 3. It comes
    // back negative, as it was given, and has to be negated before the point can be looked up.
    ASSERT_EQ(TM_GetSetPoint(c, copy, 3, &centre), TM_OK);
    ASSERT_LT(centre, 0);
    double x = 0, y = 0;
    ASSERT_EQ(TM_GetPtXyz(c, -centre, &x, &y, nullptr), TM_OK);
    // Compared exactly: the offset changes the arc's radius but must not move its centre.
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, -50.0);
    // Names belong to records, so the point number is turned into its record first.
    ASSERT_EQ(TM_PtNum2PtRec(c, -centre, &pointRecord), TM_OK);
    char name[81] = {};
    ASSERT_EQ(TM_GetRecName(c, pointRecord, 81, name), TM_OK);
    EXPECT_STREQ(name, "RP");
    int last = 0;
    ASSERT_EQ(TM_GetSetPoint(c, copy, 4, &last), TM_OK);
    ASSERT_EQ(TM_GetPtXyz(c, last, &x, &y, nullptr), TM_OK);
    // The arc ends heading south, where right is west: x = 150 - 10.
    EXPECT_NEAR(x, 140.0, 1e-9);
    EXPECT_NEAR(y, -50.0, 1e-9);
    int away = 0;
    // An offset of 60 is more than the radius of 50, which leaves no arc on that side.
    EXPECT_EQ(TM_OffsetPolyseg(c, p, 60.0, &away), TM_OK) << "the arc vanishes, the line stays";
}

TEST_F(EnginePolyseg, AreasOfClosedChains)
{
    // A 10 x 10 square, clockwise, and the same square whose east side bulges out as a quarter circle
    // around its middle.
    struct Row
    {
        const char* label;
        bool bulge;
        double area;
    };
    // The bulge has its centre at (5, 5) and the radius sqrt(50). Its quarter sector of 12.5 * pi
    // less the triangle of 25 is 25 * (pi / 2 - 1), about 14.27. The area comes out positive
    // although the chain runs clockwise.
    for (const Row& row :
         {Row{"square", false, 100.0}, Row{"square with a bulge", true, 100.0 + 25 * (pi / 2 - 1)}})
    {
        std::vector<int> list = {point(0, 0), point(0, 10), point(10, 10)};
        // Has to stand between (10, 10) and (10, 0), because a radius point bends the side between
        // its neighbours.
        if (row.bulge)
            list.push_back(-point(5, 5));
        list.push_back(point(10, 0));
        // Repeating the first point's number is what closes the chain.
        list.push_back(list.front());
        int set = 0, p = 0, closed = 0, elements = 0;
        double area = 0;
        ASSERT_EQ(TM_NewSetRec(c, 0, 0, static_cast<int>(list.size()), list.data(), &set), TM_OK);
        ASSERT_EQ(TM_ComputePolysegRec(c, set, 0, 0.0, nullptr, nullptr, &p), TM_OK);
        ASSERT_EQ(TM_IsPolysegClosed(c, p, &closed), TM_OK);
        EXPECT_EQ(closed, 1) << row.label;
        ASSERT_EQ(TM_AreaOfPolyseg(c, p, &area, 0, 0, &elements), TM_OK);
        EXPECT_NEAR(area, row.area, 1e-9) << row.label;
        // The arc takes the place of the straight east side, so the count stays at 4.
        EXPECT_EQ(elements, 4) << row.label;
    }
}

TEST_F(EnginePolyseg, ACircleAndAnOpenLine)
{
    // Closed starts at 1, so the 0 expected for the open line must really be written.
    int circle = 0, p = 0, closed = 1;
    ASSERT_EQ(TM_CreatePlineCircle(c, 5, 5, 10, 0, 0, &circle), TM_OK);
    double area = 0;
    ASSERT_EQ(TM_ComputePolysegRec(c, circle, 0, 0.0, nullptr, nullptr, &p), TM_OK);
    ASSERT_EQ(TM_AreaOfPolyseg(c, p, &area, 0, 0, nullptr), TM_OK);
    // The circle is stored as a polyline of 72 sides, so its area is 72 triangles of 50 * sin(5
    // degrees), about 313.76, and not the 314.16 of a true circle with radius 10.
    EXPECT_NEAR(area, 72 * 50 * std::sin(2 * pi / 72), 1e-9) << "the 72-gon's area";
    ASSERT_EQ(TM_NewPolyseg(c, &p), TM_OK);
    ASSERT_EQ(TM_AddLine2Polyseg(c, p, 0, 0, 0, 0, 1, 3, 4, 1), TM_OK);
    ASSERT_EQ(TM_IsPolysegClosed(c, p, &closed), TM_OK);
    EXPECT_EQ(closed, 0);
    double distance = 0, bearing = 0;
    ASSERT_EQ(TM_Inverse(c, 0, 0, -3, -3, &distance, &bearing), TM_OK);
    EXPECT_NEAR(distance, std::sqrt(18.0), 1e-12);
    // The bearing is in degrees and counted from 0 upwards: 225, not -135.
    EXPECT_NEAR(bearing, 225.0, 1e-12);
}
} // namespace
