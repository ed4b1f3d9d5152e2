/*
 * Checks the grid that holds geoid heights: where a node lies in storage, how its value is read or
 * stored, and how heights between nodes are interpolated. Nodes come from an array in memory or
 * straight from an open file, and both ways must give the same heights. Limits come first, since
 * the counts follow from them; storage order, encoding and scaling then decide how an index
 * becomes a value. The last tests cover the parser of AUSGeoid records and the functions that
 * classify options, datums and file names.
 */
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// What the grid returns for a missing node, whatever null value its file uses.
constexpr double kGridNoValue = -999.0;

// A 4 x 4 grid in memory over latitudes 50 to 51.5 and longitudes 10 to 11.5 (spacing 0.5), rows from the
// south, each from the west; node (r, c) holds 10 r + c unless given.
struct MemoryGrid
{
    // Other sizes keep the south-west corner and the spacing, so 3 rows end at latitude 51.
    explicit MemoryGrid(int rows = 4, int columns = 4)
    {
        grid.FileOption = 10;
        // Order 1 matches the loops below: the southern row first, each row from the west.
        grid.NodeOrder = 1;
        const double limits[6] = {50, 50 + 0.5 * (rows - 1), 0.5, 10, 10 + 0.5 * (columns - 1), 0.5};
        std::vector<float> values;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                values.push_back(static_cast<float>(10 * r + c));
        grid.SetValues(limits, values.data(), rows, columns);
    }
    // Goes through NodeIndex, so it hits the right node in whatever storage order the grid has at
    // that moment.
    void Missing(int r, int c) { grid.Values[grid.NodeIndex(r, c)] = static_cast<float>(kGridNoValue); }

    CGeoidGrid grid;
};

TEST(GeoidGrid, NodeIndexOfEveryStorageOrder)
{
    struct Case
    {
        // Order 0 starts with the northern row, so (0,0) is (2 - 0) * 4 + 0 = 8. Order 2 runs
        // along columns from the north, so (0,1) is 1 * 3 + 2 = 5. Row 5 and column 9 are clamped
        // to 2 and 3, and an unknown order such as 7 gives 0.
        int order, columnMajor, r, c, index;
    };
    // 3 rows, 4 columns; the last cases clamp the axes.
    const Case cases[] = {
        {0, 0, 0, 0, 8}, {0, 0, 2, 3, 3},  {1, 0, 1, 2, 6},  {2, 0, 0, 1, 5},
        {3, 0, 2, 1, 5}, {0, 1, 1, 0, 10}, {1, 1, 1, 2, 7},  {2, 1, 1, 1, 6},
        {3, 1, 1, 1, 5}, {0, 0, 5, 9, 3},  {1, 0, -1, 9, 3}, {7, 0, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGeoidGrid::NodeIndex(c.r, c.c, 3, 4, c.order, c.columnMajor), c.index)
            << c.order << "/" << c.columnMajor << " (" << c.r << "," << c.c << ")";
}

TEST(GeoidGrid, NodesOutsideTheArrayHaveNoValue)
{
    // The grid has 16 nodes, so 16 is the first index past the end; index 5 is row 1, column 1.
    MemoryGrid m;
    EXPECT_DOUBLE_EQ(m.grid.GetNodeValue(5), 11);
    EXPECT_DOUBLE_EQ(m.grid.GetNodeValue(16), kGridNoValue);
    EXPECT_DOUBLE_EQ(m.grid.GetNodeValue(-1), kGridNoValue);
}

TEST(GeoidGrid, CountsFromTheLimits)
{
    // Step1 stays unset, so the first axis has no rows while the second is still counted as 10 / 1
    // + 1 = 11.
    CGeoidGrid grid;
    grid.Max1 = 10;
    grid.Max2 = 10;
    grid.Step2 = 1;
    EXPECT_EQ(grid.ComputeNodeCounts(), 0);
    EXPECT_EQ(grid.Rows, 0);
    EXPECT_EQ(grid.Columns, 11);
    // 10 / 1e-9 is ten thousand million rows; the count must come back as 0 and not as a wrapped
    // number.
    grid.Step1 = 1e-9;
    EXPECT_EQ(grid.ComputeNodeCounts(), 0) << "more nodes than fit are no nodes";
}

TEST(GeoidGrid, BilinearInsideACellAndOnANode)
{
    MemoryGrid m;
    // Half a cell from the corner both ways: 10 * 0.5 + 0.5 = 5.5.
    EXPECT_NEAR(m.grid.GetBilinearValue(50.25, 10.25, 0), 5.5, 1e-9);
    // Row 1.5 and column 1.2 give 16.2, from which the third argument is subtracted.
    EXPECT_NEAR(m.grid.GetBilinearValue(50.75, 10.6, 1.0), 15 + 1.2 - 1.0, 1e-9);

    m.grid.Factor = 2;
    m.grid.Offset = 1;
    // The factor applies before the offset: 2 * 5.5 + 1 = 12.
    EXPECT_NEAR(m.grid.GetBilinearValue(50.25, 10.25, 0), 12, 1e-9);

    m.Missing(1, 2);
    m.Missing(2, 1);
    m.Missing(1, 0);
    // The point is a tiny fraction of a cell away from node (1,1), and two corners of its cell are
    // missing. Close to a node that node's value is taken as it is, 11 before scaling.
    EXPECT_DOUBLE_EQ(m.grid.GetBilinearValue(50.5002, 10.4999, 0), 1 + 2 * 11.0)
        << "on a node, its neighbours unused";
}

TEST(GeoidGrid, CellsWithMissingNodesChooseTheirKernel)
{
    // A (1,1) = 11, B (2,1) = 21, C (1,2) = 12, D (2,2) = 22.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> missing;
        double a, b, expected;
    };
    // The position in the cell is (a - 50.5) / 0.5 and (b - 10.5) / 0.5, so 50.6 and 10.6 are 0.2
    // each way. With A and B left the longitude plays no part: 11 + 10 * 0.5 = 16. With a single
    // corner left its value is taken unchanged, and with none there is no value.
    const Case cases[] = {
        {"diagonal A D", {{2, 1}, {1, 2}}, 50.6, 10.6, 11 + (22 - 11) * 0.2},
        {"triangle A B C", {{2, 2}}, 50.6, 10.6, 11 + 10 * 0.2 + 1 * 0.2},
        {"nearest A", {{2, 1}, {1, 2}, {2, 2}}, 50.55, 10.55, 11},
        {"linear A B", {{1, 2}, {2, 2}}, 50.75, 10.6, 16},
        {"none", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 50.75, 10.75, kGridNoValue},
    };
    for (const Case& c : cases)
    {
        // Missing overwrites nodes, so each case needs a grid of its own.
        MemoryGrid m;
        for (const auto& [r, col] : c.missing)
            m.Missing(r, col);
        EXPECT_NEAR(m.grid.GetBilinearValue(c.a, c.b, 0), c.expected, 1e-6) << c.name;
    }
}

TEST(GeoidGrid, SplineReproducesAPlaneAndFallsBackToBilinear)
{
    MemoryGrid m;
    // Cubic convolution reproduces a linear surface in the middle cell.
    EXPECT_NEAR(m.grid.GetSplineValue(4, 50.7, 10.8, 0), 10 * 1.4 + 1.6, 1e-9);

    MemoryGrid curved;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            curved.grid.Values[curved.grid.NodeIndex(r, c)] = static_cast<float>(r * r * c);
    // Along the rows the surface is a square, which a straight line overshoots: bilinear gives 2.2
    // * 1.6 = 3.52 where r * r * c is 3.136. This is what makes the two methods tell apart.
    const double bilinear = curved.grid.GetBilinearValue(50.7, 10.8, 0);
    EXPECT_GT(std::fabs(curved.grid.GetSplineValue(4, 50.7, 10.8, 0) - bilinear), 1e-3);
    // Row 0.4 would need a row south of the grid, and row 2.4 further below one north of it.
    EXPECT_DOUBLE_EQ(curved.grid.GetSplineValue(4, 50.2, 10.8, 0),
                     curved.grid.GetBilinearValue(50.2, 10.8, 0))
        << "first cell";
    EXPECT_DOUBLE_EQ(curved.grid.GetSplineValue(4, 51.2, 10.8, 0),
                     curved.grid.GetBilinearValue(51.2, 10.8, 0))
        << "last cell";
    // The flag also changes which node an index means, so the two methods are compared with each
    // other and not with the earlier number.
    curved.grid.ColumnMajor = 1;
    EXPECT_DOUBLE_EQ(curved.grid.GetSplineValue(4, 50.7, 10.8, 0),
                     curved.grid.GetBilinearValue(50.7, 10.8, 0))
        << "column-major";

    // Three nodes an axis cannot fill a window of four.
    MemoryGrid small(3, 3);
    EXPECT_DOUBLE_EQ(small.grid.GetSplineValue(4, 50.7, 10.8, 0), small.grid.GetBilinearValue(50.7, 10.8, 0));

    // The flag goes back first, because the bilinear value kept above was taken without it.
    curved.grid.ColumnMajor = 0;
    // Node (0,0) belongs to the spline's window but not to the cell around the point, so the
    // bilinear value is unaffected.
    curved.Missing(0, 0);
    EXPECT_DOUBLE_EQ(curved.grid.GetSplineValue(4, 50.7, 10.8, 0), bilinear) << "a missing window node";
}

TEST(GeoidGrid, SplineValueIsTheSameInEveryStorageOrder)
{
    MemoryGrid reference;
    // The surface treats rows and columns differently, so a mix-up of the two axes would change
    // the result.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            reference.grid.Values[reference.grid.NodeIndex(r, c)] = static_cast<float>(r * r * c + 3 * c);
    const double expected = reference.grid.GetSplineValue(4, 50.7, 10.8, 0);
    for (const int order : {0, 1, 2, 3})
    {
        MemoryGrid stored;
        // Set before the nodes are written, since NodeIndex uses it to place them.
        stored.grid.NodeOrder = order;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                stored.grid.Values[stored.grid.NodeIndex(r, c)] = static_cast<float>(r * r * c + 3 * c);
        EXPECT_DOUBLE_EQ(stored.grid.GetSplineValue(4, 50.7, 10.8, 0), expected) << "order " << order;
    }
}

// A grid read from its mapped file in any of the eight storage orders interpolates as the same nodes held
// in memory: inside cells, on a node, on the last row, with a missing node, and across the seam of a grid
// round the globe (8 columns of 45 degrees).
TEST(GeoidGrid, MappedNodesInEveryStorageOrderInterpolateAsHeldOnes)
{
    // Unequal counts, so that an exchange of rows and columns cannot go unnoticed.
    constexpr int rows = 5, columns = 8;
    const auto height = [](int r, int c)
    { return r == 2 && c == 3 ? 7.0f : 10.0f * r + c * c + 0.5f * r * c; };
    // Keeps one storage order throughout and serves as the reference for all eight files.
    MemoryGrid held(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            held.grid.Values[held.grid.NodeIndex(r, c)] = height(r, c);
    // Replaces the 7 that height returns for this node, so that number never enters an
    // interpolation.
    held.Missing(2, 3);
    struct Point
    {
        double latitude, longitude;
    };
    // (51.0, 11.5) is the missing node itself, (51.1, 11.3) lies in a cell that has it as a
    // corner, and latitude 52.0 is the last row.
    const Point points[] = {{50.7, 10.8}, {51.9, 13.4}, {51.0, 11.5},
                            {52.0, 12.2}, {51.1, 11.3}, {50.2, 11.6}};
    // Longitude 340 lies between the last column at 315 and the first one, reached again at 360.
    const Point aroundTheGlobe[] = {{50.3, 340.0}, {51.6, 2.0}, {50.0, 315.0}, {51.2, 130.0}};
    Vek::TestSupport::TempFolder folder;
    for (const int order : {0, 1, 2, 3})
        for (const int columnMajor : {0, 1})
        {
            std::string bytes(rows * columns * 4, '\0');
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                {
                    // The file marks the missing node with -999, which is given to the mapped grid
                    // as its null value below.
                    const float v = r == 2 && c == 3 ? -999.0f : height(r, c);
                    std::memcpy(bytes.data() +
                                    4 * CGeoidGrid::NodeIndex(r, c, rows, columns, order, columnMajor),
                                &v, 4);
                }
            const std::string path =
                folder.Write("order" + std::to_string(order) + std::to_string(columnMajor) + ".bin", bytes);
            CGeoidGrid mapped(path.c_str());
            ASSERT_TRUE(mapped.OpenShared(nullptr, CFile::typeBinary));
            mapped.FileOption = 10;
            const double limits[6] = {50, 52, 0.5, 10, 13.5, 0.5};
            mapped.SetLimitsInFileOrder(limits, nullptr);
            // Called after the limits, from which the number of nodes follows. With false the
            // nodes stay in the file and are read from there on demand.
            mapped.AllocateValues(false, 0, 0);
            mapped.NodeOrder = order;
            mapped.ColumnMajor = columnMajor;
            mapped.NullValue = -999;
            const std::string label =
                "order " + std::to_string(order) + ", column major " + std::to_string(columnMajor);
            for (const Point& p : points)
                EXPECT_DOUBLE_EQ(mapped.GetBilinearValue(p.latitude, p.longitude, 0),
                                 held.grid.GetBilinearValue(p.latitude, p.longitude, 0))
                    << label << " at " << p.latitude << ", " << p.longitude;

            const double globe[6] = {50, 52, 0.5, 0, 315, 45};
            // The same nodes get new limits. The counts stay at 5 and 8, since 315 / 45 + 1 = 8,
            // so the stored nodes still fit.
            mapped.SetLimitsInFileOrder(globe, nullptr);
            mapped.AllocateValues(false, 0, 0);
            held.grid.SetLimitsInFileOrder(globe, nullptr);
            ASSERT_TRUE(mapped.WrapsLongitude());
            for (const Point& p : aroundTheGlobe)
                EXPECT_DOUBLE_EQ(mapped.GetBilinearValue(p.latitude, p.longitude, 0),
                                 held.grid.GetBilinearValue(p.latitude, p.longitude, 0))
                    << label << " at " << p.latitude << ", " << p.longitude;
            // The reference grid is shared by all rounds, so it needs its first limits back before
            // the next one.
            held.grid.SetLimitsInFileOrder(limits, nullptr);
        }
}

TEST(GeoidGrid, LongitudesComeIntoTheGridRange)
{
    CGeoidGrid grid;
    grid.FileOption = 10;
    grid.Min2 = -10;
    grid.Max2 = 40;
    // A full turn is taken off or added until the value fits: 359 - 360 = -1 here, and -175 + 360
    // = 185 for the grid across 180 degrees.
    EXPECT_DOUBLE_EQ(grid.NormalizeLongitude(359), -1);
    grid.Min2 = 170;
    grid.Max2 = 200;
    EXPECT_DOUBLE_EQ(grid.NormalizeLongitude(-175), 185);
    // Option 20 is not geographic, so its second coordinate is no angle and stays as it is.
    grid.FileOption = 20;
    EXPECT_DOUBLE_EQ(grid.NormalizeLongitude(-175), -175);
}

TEST(GeoidGrid, ReadsNodesFromTheFileInEveryEncoding)
{
    // The length is passed with the bytes because the text contains a zero, which would otherwise
    // end it early.
    Vek::TestSupport::TempFolder folder;
    // Two big-endian 16-bit nodes: 300 and the null value 7.
    const std::string path = folder.Write("nodes.bin", std::string("\x01\x2c\x00\x07", 4));
    CGeoidGrid grid(path.c_str());
    ASSERT_TRUE(grid.OpenShared(nullptr, CFile::typeBinary));
    grid.FileOption = 10;
    // Two rows and, with both limits of the second axis equal, a single column: two nodes.
    grid.Max1 = 1;
    grid.Step1 = 1;
    grid.Step2 = 1;
    grid.AllocateValues(false, 0, 0);
    grid.ValueEncoding = 3;
    // The high byte comes first here: 0x012c is 300. With ByteOrder 0 the same two bytes read as
    // 0x2c01, or 11265.
    grid.ByteOrder = -1;
    grid.NullValue = 7;
    EXPECT_EQ(grid.NodeCount, 2);
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(0), 300);
    // The file's own null value 7 is turned into the common one.
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(1), kGridNoValue);
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(2), kGridNoValue);
    grid.ByteOrder = 0;
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(0), 0x2c01);
    grid.ValueEncoding = 0;
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(1), kGridNoValue) << "a node beyond the end of the file";
    // An encoding that is not known gives no value instead of a number made from arbitrary bytes.
    grid.ValueEncoding = 9;
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(0), kGridNoValue);
}

TEST(GeoidGrid, NodesAcrossManyPagesOfTheFile)
{
    // 3000 float nodes whose value is their index, behind 2 bytes: some nodes straddle two pages.
    const auto file = [](float step)
    {
        // The two leading bytes put node i at 2 + 4 * i, so node 1023 covers bytes 4094 to 4097
        // and crosses a boundary of 4096-byte pages.
        std::string bytes(2, '\0');
        for (int i = 0; i < 3000; ++i)
        {
            const float v = static_cast<float>(i) * step;
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        }
        return bytes;
    };
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Write("pages.bin", file(1));
    CGeoidGrid grid(path.c_str());
    ASSERT_TRUE(grid.OpenShared(nullptr, CFile::typeBinary));
    grid.FileOption = 10;
    // 30 rows of 100 columns make the 3000 nodes.
    grid.Max1 = 29;
    grid.Step1 = 1;
    grid.Max2 = 99;
    grid.Step2 = 1;
    grid.AllocateValues(false, 0, 0);
    grid.DataOffset = 2;
    ASSERT_EQ(grid.NodeCount, 3000);
    // The indices jump back and forth and return to 1023, so a page must be found again after
    // others were read.
    for (const int index : {0, 1023, 1024, 2047, 5, 2999, 1500, 1, 2048, 2500, 3, 1100, 2100, 2900, 7, 1023})
        EXPECT_DOUBLE_EQ(grid.GetNodeValue(index), index) << index;

    grid.Close();
    // Same name and size but doubled values: anything kept from the first reading would give 1023
    // instead of 2046. Limits and offset survive the Close and are not set again.
    folder.Write("pages.bin", file(2));
    ASSERT_TRUE(grid.OpenShared(nullptr, CFile::typeBinary));
    EXPECT_DOUBLE_EQ(grid.GetNodeValue(1023), 2046) << "the file opened again is read again";
}

TEST(GeoidGrid, StoresScaledNodeValues)
{
    CGeoidGrid grid;
    grid.FileOption = 10;
    grid.Max1 = 2;
    grid.Step1 = 1;
    grid.Step2 = 1;
    grid.NullValue = 9999;
    // With true the nodes are held in memory, and the factor and offset are applied as they are
    // stored: 12345 * 0.001 + 1 = 13.345.
    grid.AllocateValues(true, 0.001, 1);
    grid.StoreNodeValue(0, 12345);
    // The null value is compared before scaling; scaled first, it would be stored as an ordinary
    // 10.999.
    grid.StoreNodeValue(1, 9999);
    // Not the null value, yet too large to be taken as a height, so it counts as missing.
    grid.StoreNodeValue(2, 2e9f);
    // The array has three nodes; an index past them is ignored and does not make it grow.
    grid.StoreNodeValue(3, 1);
    EXPECT_FLOAT_EQ(grid.Values[0], 13.345f);
    EXPECT_FLOAT_EQ(grid.Values[1], -999);
    EXPECT_FLOAT_EQ(grid.Values[2], -999);
    EXPECT_EQ(grid.Values.size(), 3u);
    grid.StoreNodeValue(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(grid.Values[0], -999) << "a node that is not a number";
}

TEST(GeoidGrid, ParsesAusGeoidRecords)
{
    double lat = 0, lon = 0, value = 0;
    // Degrees and minutes stand together without a blank, so S2130 is 21 degrees 30 minutes.
    ASSERT_TRUE(ParseAusGeoidRecord("GEO    12.345 S2130 15.000 E13045 30.00000 extra", lat, lon, value));
    EXPECT_DOUBLE_EQ(value, 12.345);
    // The S applies to the whole angle, minutes and seconds included.
    EXPECT_NEAR(lat, -(21 + 30 / 60.0 + 15 / 3600.0), 1e-12);
    EXPECT_NEAR(lon, 130 + 45 / 60.0 + 30 / 3600.0, 1e-12);
    EXPECT_FALSE(ParseAusGeoidRecord("GEO 1.0 S2130 15.0 E13045 30.0", lat, lon, value)) << "shorter than 40";
    EXPECT_FALSE(ParseAusGeoidRecord("XYZ    12.345 S2130 15.000 E13045 30.00000 extra", lat, lon, value));
}

TEST(GeoidOptions, ClassifyOptionsKindsAndDatums)
{
    EXPECT_TRUE(IsGeographicOption(28));
    EXPECT_FALSE(IsGeographicOption(20));
    EXPECT_TRUE(IsGridOption(2));
    EXPECT_TRUE(IsLineOption(3));
    EXPECT_TRUE(IsTinOption(41));
    // The groups overlap: 3 is a line option as well.
    EXPECT_TRUE(IsDllOption(3));
    EXPECT_FALSE(IsDllOption(0));
    EXPECT_TRUE(IsExplicitPathKind(31));
    EXPECT_FALSE(IsExplicitPathKind(30));
    // The second argument decides for the same datum number: with 1 it is no satellite datum, with
    // 0 it is.
    EXPECT_FALSE(IsSatelliteDatum(-3, 1));
    EXPECT_TRUE(IsSatelliteDatum(-3, 0));
    EXPECT_TRUE(IsGrs80Datum(-2, 0));
    EXPECT_FALSE(IsGrs80Datum(-2, 1));
    // The case of the extension does not matter, and a folder in front of the name is allowed.
    EXPECT_TRUE(IsTinFileName("a\\b.VGF"));
    EXPECT_TRUE(IsTinFileName("model.vgfvom"));
    EXPECT_FALSE(IsTinFileName(""));
    EXPECT_TRUE(IsProjectFileName("x.Pro"));
    EXPECT_FALSE(IsProjectFileName("x.vgf"));
}
} // namespace
