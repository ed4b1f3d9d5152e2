// Raster bounds reprojection: boxes checked against GDAL's warper (gdalwarp_bounds.py), both hemispheres
// and both directions, cells centred on the poles, the antimeridian, the polar rule against PROJ's cct,
// and the refusals: too few cells, a cell size of 0 and points that do not convert.
#include "transform/RasterBounds.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "testsupport/Cct.h"
#include "testsupport/Programs.h"
#include "transform/TransformManager.h"
#include "transform/tests/TransformFixtures.h"
#include "transform/tests/TransformTestCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace
{
using transform_fixtures::TestCatalogue;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;
using Vek::geo2::TransformManager;

// Builds boxes of cell centres, reprojects them into a target that at first holds little more than
// a coordinate system, and checks the box, the row and column counts and the single cell size that
// come back. Most expected values come from other programs: GDAL through a Python script that is
// given our cell size, and PROJ through cct. The boxes hold cell centres while GDAL works on outer
// edges, so half a cell is added or taken off wherever the two meet. The fixture's tests share one
// EPSG database, and a catalogue and manager are built on it anew for each test.
constexpr double kLargest = std::numeric_limits<double>::max();

// The outer edges of a raster: west, east, south, north.
struct Edges
{
    // Brace initialisers depend on this order: {450000, 500000, 5760000, 5800000} is west, east,
    // south, north. The warp script takes its corners in another order.
    double west;
    double east;
    double south;
    double north;
};

// Runs the script in a Python process and reads four numbers back from its output in the order
// west, east, south, north. The cell size is an input, so the reprojection has to run first.
Edges GdalWarpEdges(const std::string& sourceSrs, const std::string& targetSrs, const Edges& source,
                    int32_t columns, int32_t rows, double cell)
{
    std::ostringstream cellText;
    // Seventeen significant digits bring a double back unchanged from text. The stream's default
    // of six would round the cell size and so change the grid being compared.
    cellText.precision(17);
    cellText << cell;
    // std::to_string would keep six decimals whatever the size of the value, so the edges go
    // through a stream of their own as well.
    const auto number = [](double value)
    {
        std::ostringstream text;
        text.precision(17);
        text << value;
        return text.str();
    };
    // The script gets the upper left corner and then the lower right one: west, north, east,
    // south.
    std::istringstream output(Vek::TestSupport::run_python(
        VEK_SOURCE_DIR "/transform/tests/gdalwarp_bounds.py",
        {sourceSrs, targetSrs, number(source.west), number(source.north), number(source.east),
         number(source.south), std::to_string(columns), std::to_string(rows), cellText.str()}));
    // Zeroed first, because once a read has failed the later ones leave their targets untouched;
    // short output then gives zeros and not indeterminate values.
    Edges edges{};
    output >> edges.west >> edges.east >> edges.south >> edges.north;
    return edges;
}

// The database is opened once for the suite, while the catalogue and the manager are members and
// so are made again for each test.
class RasterBoundsTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before it constructs the suite's first fixture object, so the member
    // initialisers below already find the database.
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        // Runs after the last fixture object is gone, so no manager or catalogue still points at
        // the database.
        delete db;
        db = nullptr;
    }
    // Takes the WKT from the same dataset the manager works on. It needs the open database, so it
    // can be called from a test body but not from a static initialiser.
    static std::string EpsgText(int64_t code)
    {
        std::string errors;
        return db->GetCrsWkt(code, true, 1, errors);
    }
    // The box of the cell centres of a raster with these outer edges.
    static RasterBounds CentreBox(const Edges& edges, int32_t columns, int32_t rows,
                                  const std::string& system)
    {
        // For 450000 to 500000 in 50 columns dx is 1000, which puts the first and last centres at
        // 450500 and 499500. The division is done in double, so the counts cause no truncation.
        const double dx = (edges.east - edges.west) / columns;
        const double dy = (edges.north - edges.south) / rows;
        return {edges.west + dx / 2,
                edges.east - dx / 2,
                edges.south + dy / 2,
                edges.north - dy / 2,
                0.0,
                0.0,
                system};
    }
    // Owned by the suite through SetUpTestSuite and TearDownTestSuite; the fixture objects just
    // borrow it.
    static Vek::geo2::EpsgDatabase* db;
    TestCatalogue catalogue{db};
    // Must stay below the catalogue: members are built in the order of declaration and destroyed
    // in reverse, so the catalogue whose address is passed here outlives the manager.
    TransformManager manager{db, nullptr, &catalogue};
};
Vek::geo2::EpsgDatabase* RasterBoundsTest::db = nullptr;

TEST_F(RasterBoundsTest, TheBoxAgreesWithGdalsWarperToWithinOneCell)
{
    // Most rows have square cells. The UTM 56 row has cells of 500 m by 600 m, so there the single
    // output size has to stand for two different spacings.
    const struct
    {
        const char* label;
        int64_t sourceCode;
        int64_t targetCode;
        Edges edges;
        int32_t columns;
        int32_t rows;
    } rows[] = {
        {"UTM 31 north to geographic", 32631, 4326, {450000, 500000, 5760000, 5800000}, 50, 40},
        {"UTM 56 south to geographic", 32756, 4326, {300000, 330000, 6230000, 6260000}, 60, 50},
        {"geographic to UTM 31 north", 4326, 32631, {2.0, 4.0, 51.5, 53.0}, 100, 75},
        {"geographic to UTM 19 south", 4326, 32719, {-71.5, -69.5, -34.5, -33.0}, 80, 60},
        {"UTM 32 north to UTM 31 north", 32632, 32631, {250000, 300000, 5700000, 5760000}, 25, 30},
        {"UTM 19 south to geographic, west of Greenwich",
         32719,
         4326,
         {330000, 370000, 6280000, 6320000},
         40,
         40},
        {"UTM 33 south up to the equator", 32733, 4326, {480000, 520000, 9950000, 10000000}, 20, 25},
    };
    for (const auto& row : rows)
    {
        const RasterBounds source = CentreBox(row.edges, row.columns, row.rows, EpsgText(row.sourceCode));
        RasterBounds target;
        target.system = EpsgText(row.targetCode);
        int32_t outRows = 0;
        int32_t outColumns = 0;
        double cell = 0.0;
        // The counts go in as rows and then columns, the reverse of CentreBox. Both are int32_t,
        // so the compiler would accept them swapped.
        ASSERT_TRUE(
            ReprojectRasterBounds(manager, target, source, row.rows, row.columns, outRows, outColumns, cell))
            << row.label;
        ASSERT_GT(cell, 0.0) << row.label;
        // The box, the count and the cell size must fit together: n centres span n - 1 cells. The
        // tolerance is relative, about 0.5 mm for an easting of 500000.
        EXPECT_NEAR(target.xMax, target.xMin + (outColumns - 1) * cell, 1e-9 * std::abs(target.xMax))
            << row.label;
        EXPECT_NEAR(target.yMax, target.yMin + (outRows - 1) * cell, 1e-9 * std::abs(target.yMax))
            << row.label;
        // CentreBox sets both heights to 0, and the reprojection must hand them on unchanged.
        EXPECT_EQ(target.zMin, 0.0) << row.label;
        EXPECT_EQ(target.zMax, 0.0) << row.label;

        const Edges gdal =
            GdalWarpEdges("EPSG:" + std::to_string(row.sourceCode), "EPSG:" + std::to_string(row.targetCode),
                          row.edges, row.columns, row.rows, cell);
        // Half a cell outwards turns our outermost centres into edges. One cell of tolerance is
        // allowed because the two programs place their grids independently.
        EXPECT_NEAR(target.xMin - cell / 2, gdal.west, cell) << row.label;
        EXPECT_NEAR(target.xMax + cell / 2, gdal.east, cell) << row.label;
        EXPECT_NEAR(target.yMin - cell / 2, gdal.south, cell) << row.label;
        EXPECT_NEAR(target.yMax + cell / 2, gdal.north, cell) << row.label;
    }
}

// Cells centred on a pole have their edges, the sample cell's far corner and the walk's last step past it.
// The box reaches the pole, and GDAL's warper agrees to within two cells: the curvature near the pole
// makes the one-step edge walk and GDAL's outward rounding each differ by up to a cell.
TEST_F(RasterBoundsTest, CellsCentredOnAPoleReachThePole)
{
    const struct
    {
        const char* label;
        int64_t targetCode;
        Edges edges;
        int32_t columns;
        int32_t rows;
        // Where the pole lies in the target system.
        double poleX;
        // The pole is the origin of both polar stereographic systems; in UTM 31 it lies on the
        // central meridian, hence the false easting of 500000 as its x.
        double poleY;
    } rows[] = {
        {"north pole to arctic polar stereographic", 3995, {0.0, 10.0, 79.5, 90.5}, 10, 11, 0.0, 0.0},
        {"south pole to antarctic polar stereographic", 3031, {-30.0, -20.0, -90.5, -79.5}, 10, 11, 0.0, 0.0},
        {"two rows, the second on the north pole, to arctic polar stereographic",
         3995,
         {0.0, 10.0, 88.5, 90.5},
         10,
         2,
         0.0,
         0.0},
        // The scaled meridian arc from the equator to the pole.
        {"north pole to UTM 31 north", 32631, {0.0, 6.0, 83.5, 90.5}, 6, 7, 500000.0, 9997964.943},
    };
    for (const auto& row : rows)
    {
        // The edges 79.5 and 90.5 in 11 rows give centres from 80 to 90, so the last row sits
        // exactly on the pole. With 88.5 and 90.5 in two rows the centres are 89 and 90.
        const RasterBounds source = CentreBox(row.edges, row.columns, row.rows, EpsgText(4326));
        RasterBounds target;
        target.system = EpsgText(row.targetCode);
        int32_t outRows = 0;
        int32_t outColumns = 0;
        double cell = 0.0;
        ASSERT_TRUE(
            ReprojectRasterBounds(manager, target, source, row.rows, row.columns, outRows, outColumns, cell))
            << row.label;
        // An infinite cell size would make the tolerances below infinite too, and the comparisons
        // would then prove nothing.
        ASSERT_TRUE(std::isfinite(cell) && cell > 0.0) << row.label;
        // Checked before the pole test, since a west edge of minus infinity would satisfy "not
        // east of the pole" without meaning anything.
        ASSERT_TRUE(std::isfinite(target.xMin) && std::isfinite(target.xMax) && std::isfinite(target.yMin) &&
                    std::isfinite(target.yMax))
            << row.label;
        const Edges ours{target.xMin - cell / 2, target.xMax + cell / 2, target.yMin - cell / 2,
                         target.yMax + cell / 2};
        // The four checks together ask that the pole lies inside the box or at most one cell
        // outside it.
        EXPECT_LE(ours.west - cell, row.poleX) << row.label;
        EXPECT_GE(ours.east + cell, row.poleX) << row.label;
        EXPECT_LE(ours.south - cell, row.poleY) << row.label;
        EXPECT_GE(ours.north + cell, row.poleY) << row.label;

        const Edges gdal = GdalWarpEdges("EPSG:4326", "EPSG:" + std::to_string(row.targetCode), row.edges,
                                         row.columns, row.rows, cell);
        EXPECT_NEAR(ours.west, gdal.west, 2 * cell) << row.label;
        EXPECT_NEAR(ours.east, gdal.east, 2 * cell) << row.label;
        EXPECT_NEAR(ours.south, gdal.south, 2 * cell) << row.label;
        EXPECT_NEAR(ours.north, gdal.north, 2 * cell) << row.label;
    }
}

// Longitudes go on counting beyond 180 so that xMin stays below xMax. Wrapped into -180 to 180,
// the same surface would seem to span nearly the whole globe.
TEST_F(RasterBoundsTest, ASurfaceAcrossTheAntimeridianRunsPast180)
{
    // UTM 60 north, from about 179.6 east to about 182.1 (-177.9).
    const RasterBounds source = CentreBox({700000, 900000, 4900000, 5100000}, 20, 20, EpsgText(32660));
    RasterBounds target;
    target.system = wgs84_geographic;
    int32_t outRows = 0;
    int32_t outColumns = 0;
    double cell = 0.0;
    ASSERT_TRUE(ReprojectRasterBounds(manager, target, source, 20, 20, outRows, outColumns, cell));
    EXPECT_GT(target.xMin, 179.0);
    EXPECT_LT(target.xMin, 180.0);
    EXPECT_GT(target.xMax, 181.5);
    EXPECT_LT(target.xMax, 183.0);
    // At about 45 degrees north, 200 km is some 2.5 degrees of longitude but 1.8 degrees of
    // latitude, so one cell size for both axes gives more columns than rows.
    EXPECT_GT(outColumns, outRows);
    EXPECT_GT(target.yMin, 44.0);
    EXPECT_LT(target.yMax, 47.0);
}

TEST_F(RasterBoundsTest, ACellLargerThanTheExtentGivesOneRow)
{
    // Rows a metre apart, columns a kilometre apart: the uniform cell is about 500 m.
    const RasterBounds source{500000, 501000, 5760000, 5760001, 0, 0, wgs84_utm(31)};
    RasterBounds target;
    target.system = wgs84_utm(31);
    int32_t outRows = 0;
    int32_t outColumns = 0;
    double cell = 0.0;
    ASSERT_TRUE(ReprojectRasterBounds(manager, target, source, 2, 2, outRows, outColumns, cell));
    // The mean of the two spacings, (1000 + 1) / 2. The 3,000 m of columns divided by it is 5.99,
    // which is cut to the 5 columns expected below.
    EXPECT_NEAR(cell, 500.5, 1e-6);
    // Edge to edge the rows cover just 2 m, far less than one cell, yet the count must not fall to
    // 0. With a single row the lowest and highest centres coincide.
    EXPECT_EQ(outRows, 1);
    EXPECT_EQ(target.yMin, target.yMax);
    // The edge walk steps one cell past the far edge: 3,000 m of columns.
    EXPECT_EQ(outColumns, 5);
}

TEST_F(RasterBoundsTest, RefusalsWriteNothing)
{
    // A box that converts without trouble, so in the first two rows of the table the count alone
    // causes the refusal.
    const RasterBounds utmBox{450500, 499500, 5760500, 5799500, 0, 0, wgs84_utm(31)};
    // Both extents are 0, so the spacing between centres is 0 although the row and column counts
    // are valid.
    const RasterBounds point{450500, 450500, 5760500, 5760500, 0, 0, wgs84_utm(31)};
    // The west edge lies 90 degrees from the zone's meridian and the walk meets it on the equator, where the
    // transverse Mercator has no value.
    const RasterBounds quarterAround{94.0, 96.0, -1.0, 1.0, 0, 0, wgs84_geographic};
    // The spheroid gives an axis but no inverse flattening.
    const RasterBounds unknownSystem{0, 1, 0, 1, 0, 0, R"(GEOGCS["Bad",DATUM["D",SPHEROID["S",6378137]]])"};
    const struct
    {
        const char* label;
        const RasterBounds& source;
        std::string targetSystem;
        // The spacing is the extent between centres divided by the count less one, so a single row
        // or column would mean dividing by 0.
        int32_t rows;
        int32_t columns;
    } rows[] = {
        {"one row", utmBox, wgs84_geographic, 1, 50},
        {"no columns", utmBox, wgs84_geographic, 40, 0},
        {"a cell size of 0", point, wgs84_geographic, 40, 50},
        {"a point without a value", quarterAround, wgs84_utm(31), 2, 2},
        {"a system without a transformer", unknownSystem, wgs84_geographic, 2, 2},
    };
    for (const auto& row : rows)
    {
        // The 7s here and the -1s below are marks that a successful call would overwrite, so a
        // write before the refusal shows up.
        RasterBounds target{7, 7, 7, 7, 7, 7, row.targetSystem};
        int32_t outRows = -1;
        int32_t outColumns = -1;
        double cell = -1.0;
        testing::internal::CaptureStdout();
        // EXPECT and not ASSERT: leaving the test here would skip the call that ends the capture
        // of stdout.
        EXPECT_FALSE(ReprojectRasterBounds(manager, target, row.source, row.rows, row.columns, outRows,
                                           outColumns, cell))
            << row.label;
        const std::string trace = testing::internal::GetCapturedStdout();
        // The counts are checked before anything is traced. The other refusals come up later, when
        // trace lines may already be out, so their output is not compared.
        if (row.rows <= 1 || row.columns <= 1)
        {
            EXPECT_EQ(trace, "") << row.label;
        }
        EXPECT_EQ(target.xMin, 7.0) << row.label;
        EXPECT_EQ(target.zMax, 7.0) << row.label;
        EXPECT_EQ(outRows, -1) << row.label;
        EXPECT_EQ(outColumns, -1) << row.label;
        EXPECT_EQ(cell, -1.0) << row.label;
    }
}

TEST_F(RasterBoundsTest, EachStepIsTraced)
{
    const RasterBounds source{450500, 499500, 5760500, 5799500, 0, 0, wgs84_utm(31)};
    RasterBounds target;
    target.system = wgs84_geographic;
    int32_t outRows = 0;
    int32_t outColumns = 0;
    double cell = 0.0;
    // Both streams are captured because the input cell size is written to stderr and the other
    // steps to stdout.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReprojectRasterBounds(manager, target, source, 40, 50, outRows, outColumns, cell));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Spacing between centres: 49000 m over 49 gaps in x and 39000 m over 39 gaps in y.
    EXPECT_EQ(err, "RBP: inCellSize x,y = [1000.000000, 1000.000000]\n");
    // Bounds in the source system are compared with their numbers, projected ones by the start of
    // the line. The searches are independent, so the order of the lines is not tested.
    for (const char* start :
         {"RBP: initial outCellSize x,y = [", "RBP: final uniform outCellSize x,y = [",
          "RBP: center-center bounds xmin, xmax, ymin, ymax = {450500.000000, 499500.000000, 5760500.000000, "
          "5799500.000000}\n",
          "RBP: edge-to-edge bounds  xmin, xmax, ymin, ymax = {450000.000000, 500000.000000, 5760000.000000, "
          "5800000.000000}\n",
          "RBP: edge-to-edge projected bounds  xmin", "1st Corner -> {",
          "RBP: edge-to-edge bounds for computation", "RBP: edge-to-edge projected bounds after edge walk",
          "RBP: center-to-center projected bounds", "RBP: outputUniformCellSize = {",
          "RBP: final center-to-center projected bounds"})
        EXPECT_NE(out.find(start), std::string::npos) << start;
    EXPECT_NE(out.find("Final Surf Dims r,c = {" + std::to_string(outRows) + ", " +
                       std::to_string(outColumns) + "}, original surf dims = {40, 50}\n"),
              std::string::npos)
        << out;
}

TEST_F(RasterBoundsTest, APolarSurfaceBecomesAGlobalGridThatReachesThePole)
{
    const struct
    {
        const char* label;
        int64_t code;
        const char* operation;
        bool south;
    } rows[] = {
        {"north", 32661, "+proj=ups +ellps=WGS84", false},
        {"south", 32761, "+proj=ups +south +ellps=WGS84", true},
    };
    for (const auto& row : rows)
    {
        // The corners lie 1,100 km and 1,300 km from the pole: at about 80 and 78 degrees.
        const RasterBounds source{
            2000000 - 780000,  2000000 + 920000, 2000000 - 780000, 2000000 + 920000, -5.0, 12.0,
            EpsgText(row.code)};
        RasterBounds target;
        target.system = wgs84_geographic;
        int32_t outRows = 0;
        int32_t outColumns = 0;
        double cell = 0.0;
        ASSERT_TRUE(ReprojectRasterBounds(manager, target, source, 10, 10, outRows, outColumns, cell))
            << row.label;

        // The inverse projection turns the four corner centres from metres into longitude and
        // latitude, so element 1 of a result is the latitude.
        const auto corners = Vek::TestSupport::RunCct(row.operation,
                                                      {{source.xMin, source.yMin, 0},
                                                       {source.xMin, source.yMax, 0},
                                                       {source.xMax, source.yMin, 0},
                                                       {source.xMax, source.yMax, 0}},
                                                      {.inverse = true});
        // Starts at the pole and moves to the corner latitude closest to the equator, the minimum
        // in the north and the maximum in the south. Corners at 80, 79 and 78 degrees would give
        // 78.
        double nearest = row.south ? -90.0 : 90.0;
        for (const auto& corner : corners)
            nearest = row.south ? std::max(nearest, corner[1]) : std::min(nearest, corner[1]);
        // With the pole inside the box all longitudes occur, so the full circle is expected
        // exactly and not within a tolerance.
        EXPECT_EQ(target.xMin, -180.0) << row.label;
        EXPECT_EQ(target.xMax, 180.0) << row.label;
        EXPECT_NEAR(row.south ? target.yMax : target.yMin, nearest, 1e-7) << row.label;
        EXPECT_EQ(row.south ? target.yMin : target.yMax, row.south ? -90.0 : 90.0) << row.label;
        EXPECT_EQ(target.zMin, -5.0) << row.label;
        EXPECT_EQ(target.zMax, 12.0) << row.label;
        // 360 degrees divided by the cell size of 0.125.
        EXPECT_EQ(outColumns, 2880) << row.label;
        EXPECT_EQ(cell, 0.125) << row.label;
        // Eight rows to a degree, cut to a whole number: a span of 11.7 degrees would give 93.6
        // and so 93 rows.
        EXPECT_EQ(outRows, static_cast<int32_t>((target.yMax - target.yMin) * 8)) << row.label;
    }
}

TEST_F(RasterBoundsTest, ThePolarRuleAloneNeedsAPolarSourceAndAGeographicTarget)
{
    CrsHandle polar;
    CrsHandle geographic;
    CrsHandle utm;
    manager.GetCrs(EpsgText(32661), polar);
    manager.GetCrs(wgs84_geographic, geographic);
    manager.GetCrs(wgs84_utm(31), utm);
    const RasterBounds source{1500000, 2500000, 1500000, 2500000, 3.0, 1.0, ""};
    RasterBounds target;
    // The target system comes before the source system. These three calls break one condition at a
    // time: a projected target, a source that is not polar, and an empty source handle.
    EXPECT_FALSE(ReprojectPolarBoundsToGeographic(manager, target, source, utm, polar));
    EXPECT_FALSE(ReprojectPolarBoundsToGeographic(manager, target, source, geographic, utm));
    EXPECT_FALSE(ReprojectPolarBoundsToGeographic(manager, target, source, geographic, CrsHandle()));
    ASSERT_TRUE(ReprojectPolarBoundsToGeographic(manager, target, source, geographic, polar));
    EXPECT_EQ(target.yMax, 90.0);
    // A z range upside down is written as the empty range.
    EXPECT_EQ(target.zMin, kLargest);
    // The source has 3 as its minimum and 1 as its maximum, so neither number is carried over.
    EXPECT_EQ(target.zMax, -kLargest);
}

TEST(RasterBoundsInstance, TheProcessManagerServesTheBounds)
{
    // The overload called below takes no manager and uses the one of the process, so the catalogue
    // has to be in place first.
    transform_fixtures::InstallProcessCatalogue();
    const RasterBounds source{450500, 499500, 5760500, 5799500, 0, 0, wgs84_utm(31)};
    RasterBounds target;
    target.system = wgs84_geographic;
    int32_t outRows = 0;
    int32_t outColumns = 0;
    double cell = 0.0;
    ASSERT_TRUE(ReprojectRasterBounds(target, source, 40, 50, outRows, outColumns, cell));
    // The west edge lies 50 km west of the zone's meridian at 3 degrees, which is about 0.73
    // degrees at 52 north, hence 2.27.
    EXPECT_NEAR(target.xMin, 2.27, 0.02);
    EXPECT_NEAR(target.yMax, 52.35, 0.02);
}
} // namespace
