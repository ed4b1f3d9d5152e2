// The WKT transformer: set-up with the empty system, identical and unidentified systems, failed set-ups,
// status texts, the conversion of points, arrays and lines, the 0-360 longitudes, checked against PROJ's cct.
#include "transform/WktTransformer.h"
#include "testsupport/Cct.h"
#include "testsupport/Programs.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;
using Vek::TestSupport::CctPoint;

// The spheroid gives a radius but no inverse flattening, so the text names a datum without fully
// defining its ellipsoid. The failed set-up test relies on this being refused when the transformer
// is built.
const std::string rejected_text = R"(GEOGCS["X",DATUM["D",SPHEROID["S",6378137]]])";

// Paris longitudes in grads, with a shift to WGS 84; its prime meridian is given in degrees.
const std::string ntf_paris_grads =
    R"wkt(GEOGCS["NTF (Paris)",DATUM["Nouvelle_Triangulation_Francaise_Paris",SPHEROID["Clarke 1880 (IGN)",)wkt"
    R"wkt(6378249.2,293.4660212936269],TOWGS84[-168,-60,320,0,0,0,0]],PRIMEM["Paris",2.33722917],)wkt"
    R"wkt(UNIT["grad",0.01570796326794897]])wkt";

TEST(WktTransformer, TheEmptySystemAtEitherEndPassesPointsThrough)
{
    const WktCrs empty(nullptr, "");
    const WktCrs utm(nullptr, wgs84_utm(31));
    // Both orders run through the same checks, because an empty source and an empty target each
    // have to switch the conversion off.
    for (const auto& [from, to] : {std::pair{&empty, &utm}, std::pair{&utm, &empty}})
    {
        WktTransformer transformer(nullptr, nullptr, from, to, 0);
        EXPECT_TRUE(transformer.IsValid());
        EXPECT_TRUE(transformer.IsInitialised());
        EXPECT_TRUE(transformer.IsIdentityFlag());
        // The grid status carries the reason for the pass-through, while the ordinary status
        // further down is still kOk. A caller that looks at Status() alone cannot tell this case
        // from a real conversion.
        EXPECT_EQ(transformer.GridStatus(), WktTransformer::kEmptySystemGrid);
        double x = 500000.0;
        double y = 5800000.0;
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        // Exact equality is meant: a pass-through does no arithmetic, whereas a trip through
        // another system and back could change the last bits.
        EXPECT_EQ(x, 500000.0);
        EXPECT_EQ(y, 5800000.0);
    }
}

TEST(WktTransformer, IdenticalSystemsLeaveValuesAlone)
{
    // Two separate objects hold the same text, so the identity has to be found from their contents
    // and not from their addresses.
    const WktCrs a(nullptr, wgs84_utm(31));
    const WktCrs b(nullptr, wgs84_utm(31));
    WktTransformer transformer(nullptr, nullptr, &a, &b, 0);
    ASSERT_TRUE(transformer.IsValid());
    EXPECT_TRUE(transformer.IsIdentity(false));
    double x = 431000.25;
    double y = 5762000.75;
    double h = 12.5;
    transformer.TransformPoint(x, y, h);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_EQ(x, 431000.25);
    EXPECT_EQ(y, 5762000.75);
    EXPECT_EQ(h, 12.5);
}

TEST(WktTransformer, UnidentifiedSystemsAreComparedByTheirTexts)
{
    // Both have the code 0; they are still two different systems.
    const WktCrs utm31(nullptr, wgs84_utm(31));
    const WktCrs utm32(nullptr, wgs84_utm(32));
    WktTransformer transformer(nullptr, nullptr, &utm31, &utm32, 0);
    ASSERT_TRUE(transformer.IsValid());
    EXPECT_FALSE(transformer.IsIdentity(false));
    double x = 500000.0;
    double y = 5800000.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    // Easting 500000 in zone 31 lies on 3 degrees east, which is 6 degrees west of the central
    // meridian of zone 32. At about 52 degrees north that is some 409 km, so the new easting is
    // near 91000. Had the systems been taken as identical, x would still be 500000.
    EXPECT_LT(x, 150000.0);
}

TEST(WktTransformer, UtmToGeographicAgreesWithCct)
{
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &utm, &geographic, 0);
    ASSERT_TRUE(transformer.IsValid());
    EXPECT_TRUE(transformer.IsInitialised());
    EXPECT_EQ(transformer.TransformationCode(), 0);

    // The points are an ordinary one, the projection's origin on the equator (3 degrees east,
    // latitude 0), and one far north near the eastern side of the zone.
    const std::vector<CctPoint> grid = {
        {431000.0, 5762000.0, 0.0}, {500000.0, 0.0, 0.0}, {699999.5, 7400000.0, 0.0}};
    // The definition describes the projection from degrees to metres, so the inverse flag is
    // needed to feed it metres and read degrees back.
    const auto expected =
        Vek::TestSupport::RunCct("+proj=utm +zone=31 +ellps=WGS84", grid, {.inverse = true});
    // The loops index expected by the positions of grid, so a short answer from cct has to stop
    // the test here.
    ASSERT_EQ(expected.size(), grid.size());
    std::vector<double> xs;
    std::vector<double> ys;
    for (const CctPoint& p : grid)
    {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
    }
    // The arrays are converted in place. grid keeps the source values, which the loop needs again
    // for the point-by-point conversion.
    transformer.TransformPoints(xs.size(), xs.data(), ys.data());
    for (size_t i = 0; i < grid.size(); ++i)
    {
        // 1e-8 degrees is about a millimetre.
        EXPECT_NEAR(xs[i], expected[i][0], 1e-8) << i;
        EXPECT_NEAR(ys[i], expected[i][1], 1e-8) << i;
        double x = grid[i][0];
        double y = grid[i][1];
        transformer.TransformPoint(x, y);
        // The array and single-point calls must agree to the last bit, unlike the comparison with
        // cct, which has a tolerance.
        EXPECT_EQ(x, xs[i]);
        EXPECT_EQ(y, ys[i]);
    }

    // Two lines of different lengths show that every line is visited and not only the first: the
    // checks look at the end of the first line and the start of the second, against the array
    // results for points 1 and 2.
    WktTransformer::PolylineList lines = {{{grid[0][0], grid[0][1]}, {grid[1][0], grid[1][1]}},
                                          {{grid[2][0], grid[2][1]}}};
    transformer.TransformLines(lines);
    EXPECT_EQ(lines.front().back().first, xs[1]);
    EXPECT_EQ(lines.back().front().second, ys[2]);
}

// Geographic degrees with heights from the first ellipsoid through the Helmert steps to the last one.
std::vector<CctPoint> CctThroughGeocentric(const std::string& from, const std::string& steps,
                                           const std::string& to, const std::vector<CctPoint>& points)
{
    // The cart step works in radians, hence a unit conversion at each end. The caller's steps go
    // in between, where coordinates are geocentric metres, and must bring their own "+step"; only
    // the spaces around them are added here. The closing cart step is inverted to get back from
    // geocentric to geographic coordinates.
    return Vek::TestSupport::RunCct(
        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart "
        "+ellps=" +
            from + " " + steps + " +step +inv +proj=cart +ellps=" + to +
            " +step +proj=unitconvert +xy_in=rad +xy_out=deg",
        points);
}

TEST(WktTransformer, ASingleTowgs84IsTheDatumStepAndLeavesHeights)
{
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs wgs84(nullptr, wgs84_geographic);
    // The chain runs at the height given, as PROJ's does: at 8 km the position is 16 cm from the one at 0.
    const std::string shift = "+step +proj=helmert +x=-87 +y=-98 +z=-121";
    // The reverse pass swaps source and target, so the same TOWGS84 values have to be applied with
    // the opposite sense.
    for (const bool forward : {true, false})
    {
        // For the way back, substr(6) cuts the six characters "+step " off the shift so that
        // "+inv" can stand inside the step: "+step +inv +proj=helmert +x=-87 ...". A change to the
        // start of the shift string must keep this length in step.
        const auto expected = forward ? CctThroughGeocentric("intl", shift, "WGS84", {{3.0, 52.0, 8000.0}})
                                      : CctThroughGeocentric("WGS84", "+step +inv " + shift.substr(6), "intl",
                                                             {{3.0, 52.0, 8000.0}});
        ASSERT_EQ(expected.size(), 1u);
        WktTransformer transformer(nullptr, nullptr, forward ? &ed50 : &wgs84, forward ? &wgs84 : &ed50, 0);
        ASSERT_TRUE(transformer.IsValid());
        EXPECT_TRUE(transformer.IsInitialised());
        EXPECT_EQ(transformer.TransformationCode(), 0);
        double x = 3.0;
        double y = 52.0;
        double h = 8000.0;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        // 1e-10 degrees is about a hundredth of a millimetre. The 16 cm between a run at 8 km and
        // one at height 0 is about 1.4e-6 degrees, so a chain that ignored the height would fail
        // here.
        EXPECT_NEAR(x, expected[0][0], 1e-10) << forward;
        EXPECT_NEAR(y, expected[0][1], 1e-10) << forward;
        // Without a call to SetHeightMode the height takes part in the calculation but is handed
        // back exactly as given, not as the height above the target ellipsoid.
        EXPECT_EQ(h, 8000.0);
    }
}

// A route of two shifts hands the height reached by the first to the second, as PROJ's pipeline does.
TEST(WktTransformer, ASetUpShiftInHeightMode1StartsFromTheHeightGivenAndGivesTheOneReached)
{
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs wgs84(nullptr, wgs84_geographic);
    const std::string shift = "+step +proj=helmert +x=-87 +y=-98 +z=-121";
    for (const bool forward : {true, false})
    {
        const auto expected = forward ? CctThroughGeocentric("intl", shift, "WGS84", {{3.0, 52.0, -42.5}})
                                      : CctThroughGeocentric("WGS84", "+step +inv " + shift.substr(6), "intl",
                                                             {{3.0, 52.0, -42.5}});
        ASSERT_EQ(expected.size(), 1u);
        WktTransformer transformer(nullptr, nullptr, forward ? &ed50 : &wgs84, forward ? &wgs84 : &ed50, 0);
        ASSERT_TRUE(transformer.IsInitialised());
        // The mode is changed after construction and applies to the next conversion without a call
        // to Reinitialise.
        transformer.SetHeightMode(1);
        double x = 3.0;
        double y = 52.0;
        double h = -42.5;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        EXPECT_NEAR(x, expected[0][0], 1e-10) << forward;
        EXPECT_NEAR(y, expected[0][1], 1e-10) << forward;
        // Here the height is an output too: it is compared with the third value from cct, in
        // metres, so -42.5 must come back as the height above the other ellipsoid.
        EXPECT_NEAR(h, expected[0][2], 1e-4) << forward;
    }
}

TEST(WktTransformer, TwoShiftsMeetAtWgs84ThroughTheManagersWithHeightsInHeightMode1)
{
    const std::string airy_towgs84 =
        R"(GEOGCS["Airy",DATUM["Airy_Datum",SPHEROID["Airy 1830",6377563.396,299.3249646],)"
        R"(TOWGS84[375,-111,431,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs airy(nullptr, airy_towgs84);
    // Neither end is WGS 84 and each has its own TOWGS84, so no single shift joins them.
    WktTransformer transformer(nullptr, nullptr, &ed50, &airy, 0);
    ASSERT_TRUE(transformer.IsValid());
    // Valid and initialised are separate answers. This transformer has no conversion set up in
    // advance, yet it is usable: the points below convert with kOk although both manager pointers
    // are null.
    EXPECT_FALSE(transformer.IsInitialised());
    // The first Helmert step leads from ED50 to WGS 84 as its text states. The second is inverted,
    // because the Airy values also lead towards WGS 84 and are needed here in the other direction.
    const auto expected = CctThroughGeocentric(
        "intl", "+step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=helmert +x=375 +y=-111 +z=431",
        "airy", {{3.0, 52.0, 10.0}});
    ASSERT_EQ(expected.size(), 1u);
    for (const int32_t mode : {0, 1})
    {
        // One transformer serves both modes, so nothing from the run in mode 0 may linger in the
        // run in mode 1.
        transformer.SetHeightMode(mode);
        double x = 3.0;
        double y = 52.0;
        double h = 10.0;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        EXPECT_NEAR(x, expected[0][0], 1e-8);
        EXPECT_NEAR(y, expected[0][1], 1e-8);
        // Position is the same in both modes; only the height differs. Mode 0 returns the 10.0
        // given, mode 1 the height at the end of the pipeline.
        EXPECT_NEAR(h, mode == 1 ? expected[0][2] : 10.0, 1e-3) << mode;
    }
}

TEST(WktTransformer, ACassiniSourceConvertsThroughTheManagers)
{
    // The geographic system is nested whole inside the projected one, so both ends share the same
    // datum and only the projection has to be undone.
    const WktCrs cassini(nullptr, R"(PROJCS["Cassini",)" + wgs84_geographic +
                                      R"(,PROJECTION["Cassini_Soldner"],PARAMETER["latitude_of_origin",10],)"
                                      R"(PARAMETER["central_meridian",5],PARAMETER["false_easting",0],)"
                                      R"(PARAMETER["false_northing",0],UNIT["metre",1]])");
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &cassini, &geographic, 0);
    ASSERT_TRUE(transformer.IsValid());
    EXPECT_FALSE(transformer.IsInitialised());
    const auto expected = Vek::TestSupport::RunCct("+proj=cass +lat_0=10 +lon_0=5 +x_0=0 +y_0=0 +ellps=WGS84",
                                                   {{10000.0, 20000.0, 0.0}}, {.inverse = true});
    ASSERT_EQ(expected.size(), 1u);
    // The point is 10 km east and 20 km north of the origin at 5 degrees east, 10 degrees north,
    // so the result is near 5.09 and 10.18 degrees. Swapped axes would show at once.
    double x = 10000.0;
    double y = 20000.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_NEAR(x, expected[0][0], 1e-8);
    EXPECT_NEAR(y, expected[0][1], 1e-8);
}

TEST(WktTransformer, AFailedSetUpReportsEveryConversionAsFailed)
{
    const WktCrs rejected(nullptr, rejected_text);
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &rejected, &geographic, 0);
    EXPECT_FALSE(transformer.IsValid());
    // The set-up failure can be read from the status until the first conversion, which replaces it
    // with kTransformationFailed. Code that wants the cause has to ask before converting.
    EXPECT_EQ(transformer.Status(), WktTransformer::kInitialisationFailed);
    EXPECT_EQ(transformer.StatusText(), "Initialization Failed");
    double x = 1.0;
    double y = 2.0;
    double h = 3.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    transformer.TransformPoint(x, y, h);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(transformer.StatusText(), "Transformation Failed");
    // Both overloads have run on these variables by now, and neither may have touched them.
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(h, 3.0);
}

TEST(WktTransformer, StatusTexts)
{
    // The table fixes the numeric codes as well as the wording. Code 4 and a value outside the
    // range, -1, share the text "Unknown Error".
    const struct
    {
        TransformStatus status;
        const char* text;
    } rows[] = {{0, "OK"},
                {1, "Initialization Failed"},
                {2, "Out of Grid Bounds"},
                {3, "Transformation Failed"},
                {4, "Unknown Error"},
                {5, "Bad EPSG Input"},
                {-1, "Unknown Error"}};
    for (const auto& row : rows)
        EXPECT_EQ(WktTransformer::StatusText(row.status), row.text) << row.status;
    // Grid codes have texts of their own: 2 gives a long hint about the grid file here, but "Out
    // of Grid Bounds" as a transformation status.
    EXPECT_EQ(WktTransformer::GridStatusText(0), "OK");
    EXPECT_EQ(
        WktTransformer::GridStatusText(2),
        "Grid transformations failed - could be out of range or grid file is not installed. Examine the WKT "
        "string to obtain the filenames of the grid.");
    EXPECT_EQ(WktTransformer::GridStatusText(4), "Unknown Error");
}

// Once a row is known to cross the antimeridian its longitudes stay beyond 180 degrees, with and without a
// height, whether the height given is kept or the height reached is asked for (height mode 1).
TEST(WktTransformer, LongitudesWrapOnceARowCrossesTheAntimeridian)
{
    // Zone 1 is centred on 177 degrees west. At this northing, about 45 degrees north, easting
    // 200000 is some 3.8 degrees west of that, near 179.2 east, and easting 800000 is near 173.2
    // west, so a row between them crosses the antimeridian.
    const WktCrs utm(nullptr, wgs84_utm(1));
    const WktCrs geographic(nullptr, wgs84_geographic);
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs grads(nullptr,
                       R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                       R"(PRIMEM["Greenwich",0],UNIT["grad",0.015707963267948967]])");
    for (const WktCrs* target : {&geographic, &ed50, &grads})
        for (const int mode : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << (target == &ed50    ? "ED50"
                                                : target == &grads ? "grads"
                                                                   : "WGS 84")
                                            << ", height mode " << mode);
            // A turn in the target's unit.
            const double turn = target == &grads ? 400.0 : 360.0;
            WktTransformer transformer(nullptr, nullptr, &utm, target, 0);
            transformer.SetHeightMode(mode);
            ASSERT_TRUE(transformer.Reinitialise());
            double x = 800000.0;
            double y = 5000000.0;
            transformer.TransformPoint(x, y);
            // Before any row has been examined the longitude comes out in the usual signed form,
            // near -173.2 degrees or -192.4 grads.
            EXPECT_LT(x, 0.0);
            // The row starts west of 180 degrees east and ends east of it.
            EXPECT_TRUE(transformer.DetectLongitudeWrap(200000.0, 800000.0, 5000000.0));
            // The unwrapped value is kept as the reference, and x and y are then set again because
            // the conversion overwrote them.
            const double plain = x;
            x = 800000.0;
            y = 5000000.0;
            transformer.TransformPoint(x, y);
            // The detected wrap is state of the transformer and affects later calls: -173.2
            // becomes 186.8 in degrees, and -192.4 becomes 207.6 in grads.
            EXPECT_DOUBLE_EQ(x, plain + turn);
            x = 800000.0;
            y = 5000000.0;
            // At height 0, where a datum step through geocentric coordinates moves the point as without one.
            double height = 0.0;
            transformer.TransformPoint(x, y, height);
            EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
            EXPECT_NEAR(x, plain + turn, 1e-12);
        }
}

TEST(WktTransformer, ARowEndThatDoesNotConvertSetsNoWrap)
{
    const WktCrs utm(nullptr, wgs84_utm(1));
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &utm, &geographic, 0);
    ASSERT_TRUE(transformer.IsValid());
    // Unconverted metres less a longitude are no crossing of the antimeridian.
    EXPECT_FALSE(transformer.DetectLongitudeWrap(1e30, 800000.0, 5000000.0));
    // This time the end of the row is the bad point, not its start; either one must be enough to
    // give up the check.
    EXPECT_FALSE(transformer.DetectLongitudeWrap(200000.0, -1e30, 5000000.0));
    double x = 800000.0;
    double y = 5000000.0;
    transformer.TransformPoint(x, y);
    // A negative longitude shows two things: the point was converted, since 800000 went in, and
    // the two failed checks left no wrap behind.
    EXPECT_LT(x, 0.0);
}

TEST(WktTransformer, ReinitialiseKeepsTheHeightMode)
{
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &utm, &geographic, 0);
    // A new transformer does not start in mode 1, as the single-shift test shows by getting its
    // height back unchanged. A Reinitialise that went back to the starting mode would therefore be
    // caught.
    transformer.SetHeightMode(1);
    EXPECT_TRUE(transformer.Reinitialise());
    EXPECT_EQ(transformer.HeightMode(), 1);
    EXPECT_TRUE(transformer.IsInitialised());
}

TEST(WktTransformer, TheCentreIsTheProjectionsOrigin)
{
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &geographic, &utm, 0);
    WktTransformer::Point centre;
    ASSERT_TRUE(transformer.CentrePoint(centre));
    // The centre is given in degrees, not in the target's metres: zone 31 has its central meridian
    // at 3 degrees east, where the easting would read 500000.
    EXPECT_EQ(centre.x, 3.0);
    EXPECT_EQ(centre.y, 0.0);
    EXPECT_TRUE(transformer.ProbeCentre());
    // With no projection at either end there is no origin to report, so the call returns false.
    EXPECT_FALSE(WktTransformer(nullptr, nullptr, &geographic, &geographic, 0).CentrePoint(centre));
}
} // namespace

// Points off the earth or not numbers: every conversion refuses them and leaves the values as they were,
// whatever the systems, also identical ones and the empty system (whose coordinates have no range).
TEST(WktTransformer, PointsOffTheEarthOrNotNumbersAreRefusedAndLeftAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const WktCrs geographic(nullptr, wgs84_geographic);
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs empty(nullptr, "");
    const WktCrs grads(nullptr, ntf_paris_grads);
    // The limits follow the unit of the source. Latitude 95 is refused in degrees but accepted in
    // grads, where it is 85.5 degrees; the poles themselves, 90 degrees or 100 grads, are accepted
    // and anything slightly beyond is not. The empty system takes 95 because its numbers have no
    // unit, but still refuses NaN.
    const struct
    {
        const WktCrs* source;
        const WktCrs* target;
        double x;
        double y;
        bool refused;
    } rows[] = {{&geographic, &utm, 3.0, 95.0, true},       {&geographic, &utm, 3.0, -95.0, true},
                {&geographic, &utm, 3.0, 90.000001, true},  {&geographic, &utm, 600.0, 50.0, true},
                {&geographic, &utm, -580.0, 50.0, true},    {&geographic, &utm, nan, 50.0, true},
                {&geographic, &utm, 3.0, inf, true},        {&geographic, &ed50, 0.0, 95.0, true},
                {&ed50, &geographic, -inf, 50.0, true},     {&utm, &geographic, nan, 5000000.0, true},
                {&utm, &utm, 500000.0, nan, true},          {&empty, &utm, nan, 0.0, true},
                {&empty, &utm, 3.0, 95.0, false},           {&geographic, &utm, 360.0, 90.0, false},
                {&grads, &geographic, 0.0, 100.0001, true}, {&grads, &geographic, 640.0, 50.0, true},
                {&grads, &geographic, 0.0, -100.0, false},  {&grads, &geographic, 400.0, 95.0, false}};
    for (const auto& row : rows)
    {
        WktTransformer transformer(nullptr, nullptr, row.source, row.target, 0);
        // The systems themselves are fine in every row, so a refusal below belongs to the point
        // and not to the set-up.
        ASSERT_TRUE(transformer.IsValid());
        double x = row.x;
        double y = row.y;
        double h = 7.5;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(),
                  row.refused ? WktTransformer::kTransformationFailed : WktTransformer::kOk)
            << row.x << ' ' << row.y;
        EXPECT_EQ(h, 7.5) << row.x << ' ' << row.y;
        // Accepted points have new coordinates by now, so the checks for untouched values apply to
        // refused rows only.
        if (!row.refused)
            continue;
        // The same point goes through the line conversion as a line of one vertex, which must
        // refuse it in the same way.
        WktTransformer::PolylineList lines = {{{row.x, row.y}}};
        transformer.TransformLines(lines);
        EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
        for (const auto& [resultX, resultY] : {std::pair{x, y}, lines.front().front()})
        {
            // NaN is not equal to itself, so it needs isnan; infinities and ordinary numbers can
            // be compared directly.
            EXPECT_TRUE(std::isnan(row.x) ? std::isnan(resultX) : resultX == row.x) << row.x << ' ' << row.y;
            EXPECT_TRUE(std::isnan(row.y) ? std::isnan(resultY) : resultY == row.y) << row.x << ' ' << row.y;
        }
    }
}

// A point in the middle that does not convert keeps its values, heights too, and the status after the whole
// array or list says that one failed; the others are converted as one by one.
TEST(WktTransformer, ArraysAndLinesReportAPointThatFailed)
{
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs geographic(nullptr, wgs84_geographic);
    WktTransformer transformer(nullptr, nullptr, &utm, &geographic, 0);
    ASSERT_TRUE(transformer.IsValid());
    // The bad point stands between two good ones, so the last conversion succeeds. The status must
    // still report the failure and not just the outcome of the final point.
    double x[] = {431000.0, 1e30, 500000.0};
    double y[] = {5762000.0, 0.0, 0.0};
    double h[] = {1.0, 2.0, 3.0};
    transformer.TransformPoints(3, x, y, h);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(x[1], 1e30);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_EQ(h[1], 2.0);
    double single[] = {500000.0, 0.0, 3.0};
    transformer.TransformPoint(single[0], single[1], single[2]);
    // The failure recorded by the array call does not carry over: each call sets the status
    // afresh.
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_EQ(x[2], single[0]);
    EXPECT_EQ(y[2], single[1]);
    EXPECT_EQ(h[2], single[2]);
    // A rough check is enough to show that the point before the bad one was converted: the result
    // is about 2 degrees east, while an untouched value would be 431000.
    EXPECT_NEAR(x[0], 3.0, 2.0);

    // The overload without heights is tried with the bad point first, so stopping at the first
    // failure would leave x2[1] at 500000.
    double x2[] = {1e30, 500000.0};
    double y2[] = {0.0, 0.0};
    transformer.TransformPoints(2, x2, y2);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(x2[1], single[0]);
    // The bad vertex ends the first line, and the second line must be converted all the same.
    WktTransformer::PolylineList lines = {{{431000.0, 5762000.0}, {1e30, 0.0}}, {{500000.0, 0.0}}};
    transformer.TransformLines(lines);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(lines.front().back().first, 1e30);
    EXPECT_EQ(lines.back().front().first, single[0]);
}

// A longitude near the antimeridian turned to the Paris meridian stays within its half turn, as PROJ gives
// it.
TEST(WktTransformer, ALongitudeTurnedToAnotherMeridianStaysWithinItsHalfTurn)
{
    const WktCrs geographic(nullptr, wgs84_geographic);
    const WktCrs grads(nullptr, ntf_paris_grads);
    WktTransformer transformer(nullptr, nullptr, &geographic, &grads, 0);
    ASSERT_TRUE(transformer.IsValid());
    // The input lines are in the order of the loop below, latitude 45 before -45, and must stay
    // so. Twelve decimals keep the rounding of the printed text far below the tolerance of 1e-8.
    const auto run = Vek::TestSupport::run_program_streams(
        {"cs2cs", "-f", "%.12f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=longlat", "+ellps=clrk80ign",
         "+pm=2.33722917", "+towgs84=-168,-60,320"},
        "-179.9 45\n179.9 -45\n");
    std::istringstream reference(run.out);
    for (const double latitude : {45.0, -45.0})
    {
        double expectedX = 0.0;
        double expectedY = 0.0;
        ASSERT_TRUE(reference >> expectedX >> expectedY);
        // The rest of the output line, with the height, is skipped so that the next read starts at
        // the second point.
        reference.ignore(100, '\n');
        // Only the first point leaves the half turn: -179.9 less 2.337 is about -182.24, which
        // must come out as 177.76 degrees or 197.5 grads. The second, 179.9 less 2.337, stays
        // inside it.
        double x = latitude > 0.0 ? -179.9 : 179.9;
        double y = latitude;
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        // cs2cs gives degrees; the target counts 400 grads a turn.
        EXPECT_NEAR(x, expectedX / 0.9, 1e-8) << latitude;
        EXPECT_NEAR(y, expectedY / 0.9, 1e-8) << latitude;
    }
}

// The degree factor of WKT texts puts 90 degrees a hair past the pole: it must still be this pole, on the
// northern and the southern side of the equator, through a projection and through a datum step.
TEST(WktTransformer, ThePolesStayOnTheirSide)
{
    const WktCrs geographic(nullptr, wgs84_geographic);
    const WktCrs ed50(nullptr, ed50_towgs84);
    const WktCrs north(nullptr, wgs84_utm(31));
    const std::string northing = R"(false_northing",0)";
    std::string southText = wgs84_utm(33);
    // If the fixture's text no longer contained this pattern, find would return npos and replace
    // would throw, so the test cannot go on with a northern system by mistake.
    southText.replace(southText.find(northing), northing.size(), R"(false_northing",10000000)");
    const WktCrs south(nullptr, southText);
    // The first pair lies on the central meridian of zone 31 and also serves the datum step; the
    // second pair lies on that of zone 33. The rows below depend on this order.
    const std::vector<CctPoint> poles = {
        {3.0, 90.0, 0.0}, {3.0, -90.0, 0.0}, {15.0, 90.0, 0.0}, {15.0, -90.0, 0.0}};
    const auto utmNorth = Vek::TestSupport::RunCct("+proj=utm +zone=31 +ellps=WGS84", {poles[0], poles[1]});
    const auto utmSouth =
        Vek::TestSupport::RunCct("+proj=utm +zone=33 +south +ellps=WGS84", {poles[2], poles[3]});
    const auto shifted = CctThroughGeocentric("WGS84", "+step +inv +proj=helmert +x=-87 +y=-98 +z=-121",
                                              "intl", {poles[0], poles[1]});
    ASSERT_EQ(utmNorth.size() + utmSouth.size() + shifted.size(), 6u);
    // The tolerance is in the target's unit: a millimetre for the projected rows, 1e-8 degrees for
    // ED50.
    const struct
    {
        const WktCrs* target;
        CctPoint point;
        CctPoint expected;
        double tolerance;
    } rows[] = {{&north, poles[0], utmNorth[0], 1e-3}, {&north, poles[1], utmNorth[1], 1e-3},
                {&south, poles[2], utmSouth[0], 1e-3}, {&south, poles[3], utmSouth[1], 1e-3},
                {&ed50, poles[0], shifted[0], 1e-8},   {&ed50, poles[1], shifted[1], 1e-8}};
    for (const auto& row : rows)
    {
        WktTransformer transformer(nullptr, nullptr, &geographic, row.target, 0);
        ASSERT_TRUE(transformer.IsValid());
        double x = row.point[0];
        double y = row.point[1];
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
        // For ED50 the expected longitude is not the 3 degrees given. The shift moves the pole 87
        // m and 98 m off the axis, which puts it near 48.4 degrees east.
        EXPECT_NEAR(x, row.expected[0], row.tolerance) << row.point[0] << ' ' << row.point[1];
        EXPECT_NEAR(y, row.expected[1], row.tolerance) << row.point[0] << ' ' << row.point[1];
    }
}
