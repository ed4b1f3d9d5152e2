// The NADCON, east/north and NTv2 grids on small files made by data/make_shift_grids.py, against the
// script's bilinear reference and PROJ's cct.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/grids/NTv2Grid.h"
#include "classicgeo/grids/NadConGrid.h"
#include "classicgeo/shifts/SpheroidList.h"
#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/CctReference.h"
#include "classicgeo/tests/ShiftGridFixture.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace
{

using ShiftGrids = ShiftGridFixture;

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ShiftGrids, NadConAgreesWithTheBilinearReference)
{
    const CNadConGrid grid("C:\\grids\\test.las", 2);
    ASSERT_EQ(grid.Status(), 2);
    EXPECT_EQ(grid.xmax, -94.0);
    EXPECT_EQ(grid.ymax, 41.25);
    const auto rows = Vek::testsupport::LoadRowsFrom(Made("nadcon_reference.txt"));
    ASSERT_EQ(rows.size(), 200u);
    for (const auto& row : rows)
    {
        double lat = row[1] * kDeg, lon = row[0] * kDeg;
        ASSERT_TRUE(grid.Forward(lat, lon)) << row[0] << " " << row[1];
        EXPECT_NEAR(lon / kDeg, row[2], 1e-11) << row[0] << " " << row[1];
        EXPECT_NEAR(lat / kDeg, row[3], 1e-11) << row[0] << " " << row[1];
        ASSERT_TRUE(grid.Inverse(lat, lon));
        EXPECT_NEAR(lon / kDeg, row[0], 1e-10);
        EXPECT_NEAR(lat / kDeg, row[1], 1e-10);
    }
}

TEST_F(ShiftGrids, NadConEdgesWrapAndFailures)
{
    const CNadConGrid grid("test", 3);
    ASSERT_EQ(grid.Status(), 3);
    const double dx = 0.25;
    const struct
    {
        double lon;
        double lat;
        bool shifted;
    } rows[] = {
        {-94.0, 40.5, true},               // on xmax: the last cell
        {-94.0 + 0.005 * dx, 40.5, true},  // half a percent of a cell beyond
        {-94.0 + 0.02 * dx, 40.5, false},  // two percent beyond
        {-100.0 - 0.005 * dx, 40.5, true}, // just west of xmin
        {-99.0, 39.9, false},              // south of the grid
        {-99.0 + 360.0, 40.5, true},       // 261 degrees east is -99
    };
    for (const auto& row : rows)
    {
        double lat = row.lat * kDeg, lon = row.lon * kDeg;
        EXPECT_EQ(grid.Forward(lat, lon), row.shifted) << row.lon << " " << row.lat;
        if (row.shifted)
        {
            EXPECT_GT(lon, -std::numbers::pi);
            EXPECT_LT(lon, std::numbers::pi);
            EXPECT_NEAR(lon / kDeg, std::remainder(row.lon, 360.0), 0.01);
        }
        else
        {
            EXPECT_EQ(lat, row.lat * kDeg) << "left unchanged";
            EXPECT_EQ(lon, row.lon * kDeg);
        }
    }
    double lat = 40.5 * kDeg, lon = -94.0 * kDeg, nudged = 40.5 * kDeg, inside = (-94.0 - 1e-6) * kDeg;
    grid.Forward(lat, lon);
    grid.Forward(nudged, inside);
    EXPECT_NEAR(lon - inside, 1e-6 * kDeg, 1e-13) << "the sum uses the position before the nudge";
}

TEST_F(ShiftGrids, NadConPairsThatDoNotAgreeOrDoNotHoldTheirRowsDoNotLoad)
{
    const std::vector<uint8_t> las = Bytes(Made("test.las"));
    const auto good = Vek::classicgeo::ReadNadConFile(las);
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->ncols, 25);
    EXPECT_EQ(good->rows.size(), 150u);

    auto otherAngle = *good;
    otherAngle.angle = 1.0f;
    EXPECT_EQ(CNadConGrid(*good, otherAngle, 2).Status(), -1) << "every node agrees but the angle";
    auto notANumber = *good;
    notANumber.dx = std::nanf("");
    EXPECT_EQ(CNadConGrid(notANumber, notANumber, 2).Status(), -1);

    const auto with = [&](std::size_t offset, int32_t value)
    {
        std::vector<uint8_t> bytes = las;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    const std::vector<uint8_t> truncated(las.begin(), las.end() - 1);
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(truncated)) << "the last row is one byte short";
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(with(68, 7))) << "more rows than the file holds";
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(with(64, INT32_MAX))) << "a huge row";
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(with(64, -3)));
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(with(64, 22))) << "rows would begin inside the header";
    EXPECT_FALSE(Vek::classicgeo::ReadNadConFile(std::vector<uint8_t>(las.begin(), las.begin() + 95)));
    EXPECT_EQ(CNadConGrid("missing", 2).Status(), -1);
}

TEST_F(ShiftGrids, EastNorthAgreesWithTheBilinearReferenceInBothNodeOrders)
{
    const auto rows = Vek::testsupport::LoadRowsFrom(Made("eastnorth_reference.txt"));
    ASSERT_EQ(rows.size(), 200u);
    CEastNorthGrid columns, byRows;
    columns.Open("col", -999, 13);
    byRows.Open("rowE.bin", "rowN.bin", -999, 15);
    ASSERT_EQ(columns.GetStatus(), 13);
    ASSERT_EQ(byRows.GetStatus(), 15);
    EXPECT_EQ(columns.ncols, 8);
    EXPECT_EQ(columns.nrows, 5);
    for (CEastNorthGrid* grid : {&columns, &byRows})
        for (const auto& row : rows)
        {
            double e = row[0], n = row[1];
            ASSERT_TRUE(grid->Shift(e, n));
            EXPECT_NEAR(e, row[2], 1e-9);
            EXPECT_NEAR(n, row[3], 1e-9);
            ASSERT_TRUE(grid->InverseShift(e, n));
            EXPECT_NEAR(e, row[0], 0.002);
            EXPECT_NEAR(n, row[1], 0.002);
        }
}

TEST_F(ShiftGrids, EastNorthNodesLimitsAndNoData)
{
    CEastNorthGrid grid;
    grid.Open("col", 0.5, 13);
    ASSERT_EQ(grid.GetStatus(), 13);
    // Node (0, 0) holds 0.5 east, the no-data value given here: every cell touching it fails.
    const struct
    {
        double e;
        double n;
        bool shifted;
    } rows[] = {
        {1000.0, 2000.0, false}, {1050.0, 2050.0, false},   {1099.0, 2099.0, false},  {1100.0, 2000.0, true},
        {1700.0, 2400.0, true},  {1700.001, 2400.0, false}, {999.999, 2200.0, false},
    };
    for (const auto& row : rows)
    {
        double e = row.e, n = row.n;
        EXPECT_EQ(grid.Shift(e, n), row.shifted) << row.e << " " << row.n;
        if (!row.shifted)
        {
            EXPECT_TRUE(e == row.e && n == row.n);
        }
    }
    CEastNorthGrid plain;
    plain.Open("row", -999, 15);
    double e = 1000.0, n = 2000.0;
    ASSERT_TRUE(plain.Shift(e, n)) << "a node alone";
    EXPECT_FLOAT_EQ(static_cast<float>(e - 1000.0), 0.5f) << "node (0, 0) is the first value of the last row";
}

// Limits 1000 to 1700 with a step of 700 / 1879048192: 1879048193 columns and as many rows.
std::vector<uint8_t> NearlyFullCounts(std::vector<uint8_t> bytes)
{
    const float step = std::bit_cast<float>(0x34C80000u);
    const float fields[6] = {1000.0f, 1700.0f, step, 1000.0f, 1700.0f, step};
    std::memcpy(bytes.data(), fields, sizeof fields);
    return bytes;
}

TEST_F(ShiftGrids, EastNorthHeadersThatAnnounceMoreThanTheFilesHold)
{
    const std::vector<uint8_t> good = Bytes(Made("colE.bin"));
    const auto write = [&](const std::string& name, std::vector<uint8_t> bytes)
    {
        std::ofstream(DataFolder(25) + "/Shift/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto header = [&](std::size_t offset, float value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"zero dx", header(8, 0.0f)},
        {"negative dy", header(20, -100.0f)},
        {"NaN dx", header(8, std::nanf(""))},
        {"xmax far out", header(4, 1e30f)},
        {"one more row", header(16, 2500.0f)},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 23)},
        {"one node short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"near 2^31 columns and rows, a fuzzer's header", NearlyFullCounts(good)},
    };
    for (const auto& row : rows)
    {
        write("badE.bin", row.bytes);
        write("badN.bin", good);
        CEastNorthGrid grid;
        grid.Open("bad", -999, 13);
        EXPECT_EQ(grid.GetStatus(), -1) << row.label;
        double e = 1150.0, n = 2150.0;
        EXPECT_FALSE(grid.Shift(e, n)) << row.label;
    }
    write("badE.bin", good);
    write("badN.bin", std::vector<uint8_t>(good.begin(), good.end() - 4));
    CEastNorthGrid shortNorth;
    shortNorth.Open("bad", -999, 13);
    EXPECT_EQ(shortNorth.GetStatus(), -1) << "the north file must hold every node too";
}

TEST_F(ShiftGrids, InverseIterationsThatDoNotConvergeFail)
{
    CEastNorthGrid eastNorth;
    eastNorth.Open("wild", -999, 13);
    ASSERT_EQ(eastNorth.GetStatus(), 13);
    double e = 1250.0, n = 2200.0;
    ASSERT_TRUE(eastNorth.Shift(e, n));
    EXPECT_EQ(e, 1500.0);
    e = 1250.0;
    EXPECT_FALSE(eastNorth.InverseShift(e, n));
    EXPECT_EQ(e, 1250.0);

    CNTv2Grid ntv2;
    ntv2.Load("wild");
    ASSERT_EQ(ntv2.GetStatus(), 12);
    double lat = 47.0 * kDeg, lon = 3.0 * kDeg;
    EXPECT_FALSE(ntv2.InverseShift(lat, lon));
    EXPECT_EQ(lat, 47.0 * kDeg);

    const CNadConGrid nadcon("wild", 2);
    ASSERT_EQ(nadcon.Status(), 2);
    lat = 40.5 * kDeg;
    lon = -99.0 * kDeg;
    EXPECT_FALSE(nadcon.Inverse(lat, lon));
    EXPECT_EQ(lat, 40.5 * kDeg);
}

TEST_F(ShiftGrids, NestedNTv2SubGridsAgreeWithProj)
{
    CNTv2Grid grid;
    grid.Load("nested");
    ASSERT_EQ(grid.GetStatus(), 12);
    const std::vector<CctPoint> points = {
        {3.2, 46.7},  {3.4, 46.8}, {2.1, 47.9}, {3.99, 46.01},
        {3.1, 46.95}, {2.5, 47.2}, {3.7, 46.3}, {3.1, 46.55},
    };
    const auto forward = CctGridShift(Made("nested.gsb"), points, false);
    const auto inverse = CctGridShift(Made("nested.gsb"), points, true);
    ASSERT_EQ(forward.size(), points.size());
    ASSERT_EQ(inverse.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        double lat = points[i].lat * kDeg, lon = points[i].lon * kDeg;
        ASSERT_TRUE(grid.Shift(lat, lon)) << i;
        EXPECT_NEAR(lon / kDeg, forward[i].lon, 1e-9) << i;
        EXPECT_NEAR(lat / kDeg, forward[i].lat, 1e-9) << i;
        lat = points[i].lat * kDeg;
        lon = points[i].lon * kDeg;
        ASSERT_TRUE(grid.InverseShift(lat, lon)) << i;
        EXPECT_NEAR(lon / kDeg, inverse[i].lon, 1e-9) << i;
        EXPECT_NEAR(lat / kDeg, inverse[i].lat, 1e-9) << i;
    }
    double lat = 45.9 * kDeg, lon = 3.0 * kDeg;
    EXPECT_FALSE(grid.Shift(lat, lon)) << "outside every sub-grid";
    EXPECT_EQ(lat, 45.9 * kDeg);
}

TEST_F(ShiftGrids, NTv2FilesWhoseCountsDoNotFitDoNotLoad)
{
    const std::vector<uint8_t> good = Bytes(Made("nested.gsb"));
    const auto file = Vek::classicgeo::Ntv2File::Read(good);
    ASSERT_EQ(file.SubGrids().size(), 2u);
    EXPECT_EQ(file.SubGrids()[0].children, std::vector<std::size_t>{1});
    EXPECT_EQ(file.SubGrids()[1].rows, 4);
    const auto with = [&](std::size_t offset, auto value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    constexpr std::size_t kSub = 176;
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"sub-grid count beyond the file", with(40, int32_t{1000000})},
        {"no sub-grid", with(40, int32_t{0})},
        {"a third sub-grid missing", with(40, int32_t{3})},
        {"big-endian record count", with(8, int32_t{11 << 24})},
        {"minutes", with(56, uint64_t{0x20534554554E494D})},
        {"node count against extent", with(kSub + 10 * 16 + 8, int32_t{24})},
        {"huge node count", with(kSub + 10 * 16 + 8, int32_t{INT32_MAX})},
        {"zero increment", with(kSub + 8 * 16 + 8, 0.0)},
        {"NaN bound", with(kSub + 4 * 16 + 8, std::nan(""))},
        {"sub-grid name key", with(kSub, uint64_t{0})},
        {"cut in the data", std::vector<uint8_t>(good.begin(), good.end() - 40)},
        {"overview only", std::vector<uint8_t>(good.begin(), good.begin() + kSub)},
    };
    for (const auto& row : rows)
        EXPECT_THROW(Vek::classicgeo::Ntv2File::Read(row.bytes), Vek::classicgeo::Ntv2FormatError)
            << row.label;
}

TEST_F(ShiftGrids, NTv2EllipsoidsAndFailedLoads)
{
    CNTv2Grid grid;
    const CEllipsoid clarke("Clarke 1880 (IGN)", 6378249.2, 6356515.0, 1.0);
    const CEllipsoid wgs84("WGS 84", 6378137.0, 298.257223563, 1.0, 1.0);
    EXPECT_FALSE(grid.MatchesSourceEllipsoid(clarke)) << "nothing loaded";
    grid.Load("nested.gsb");
    ASSERT_EQ(grid.GetStatus(), 12);
    EXPECT_TRUE(grid.MatchesSourceEllipsoid(clarke));
    EXPECT_FALSE(grid.MatchesTargetEllipsoid(clarke));
    EXPECT_TRUE(grid.MatchesTargetEllipsoid(wgs84)) << "within a millimetre of the file's axes";
    grid.Load("missing");
    EXPECT_EQ(grid.GetStatus(), -1);
    double lat = 47.0 * kDeg, lon = 3.0 * kDeg;
    EXPECT_FALSE(grid.Shift(lat, lon));
    EXPECT_FALSE(grid.MatchesSourceEllipsoid(clarke));
}

TEST_F(ShiftGrids, AttachingGridsOfDefinitions)
{
    Vek::TestSupport::TempFolder folder;
    const CString previous = GetSpheroidFileName();
    SetSpheroidFileName(folder
                            .Write("SPHEROID.DAT", "V1\n24*GRS 1980*6378137*298.257222101*7019\n"
                                                   "5*Clarke 1866*6378206.4*294.9786982*7008\n")
                            .c_str());
    Vek::classicgeo::ShiftModelDescription nadcon;
    nadcon.code = 3001;
    nadcon.epsgMethodCode = 9613;
    nadcon.dataFileName = "test";
    nadcon.source = {"Clarke 1866", 6378206.4, 1 / 294.9786982, 7008};
    models[3001] = nadcon;
    Vek::classicgeo::ShiftModelDescription harn = nadcon;
    harn.code = 3002;
    harn.dataFileName = "testhpgn";
    models[3002] = harn;
    Vek::classicgeo::ShiftModelDescription ntv2 = nadcon;
    ntv2.code = 3003;
    ntv2.epsgMethodCode = 9615;
    ntv2.dataFileName = "nested.gsb";
    models[3003] = ntv2;

    std::unique_ptr<CNadConGrid> slot;
    EXPECT_EQ(AttachNadConGrid(3001, 6378137.0, 298.257222101, &slot, nullptr), 1) << "known spheroid";
    EXPECT_EQ(slot, nullptr) << "but not the definition's local ellipsoid";
    EXPECT_EQ(AttachNadConGrid(3001, 6378206.4, 294.9786982, &slot, nullptr), 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Status(), 2);
    EXPECT_EQ(AttachNadConGrid(3001, 6378206.4, 294.9786982, nullptr, nullptr), 0) << "no datum shift";
    EXPECT_EQ(AttachNadConGrid(3001, 6378000.0, 300.0, &slot, nullptr), 0) << "unknown spheroid";
    const auto grs80 = std::make_shared<CEllipsoid>("GRS 1980", 6378137.0, 298.257222101, 1.0, 1.0);
    EXPECT_EQ(AttachNadConGrid(3002, 6378137.0, 298.257222101, nullptr, grs80.get()), 1);
    ASSERT_NE(grs80->harnGrid, nullptr);
    EXPECT_EQ(grs80->harnGrid->Status(), -1) << "testhpgn.las does not exist";

    std::unique_ptr<CNTv2Grid> ntv2Slot;
    EXPECT_EQ(AttachNTv2Grid(3003, &ntv2Slot), 1);
    ASSERT_NE(ntv2Slot, nullptr);
    EXPECT_EQ(ntv2Slot->GetStatus(), 12);
    EXPECT_EQ(AttachNTv2Grid(3001, &ntv2Slot), 0) << "another method";
    EXPECT_EQ(AttachNTv2Grid(9999, &ntv2Slot), 0);
    EXPECT_EQ(AttachNTv2Grid(3003, nullptr), 0);
    SetSpheroidFileName(previous);
}
} // namespace
