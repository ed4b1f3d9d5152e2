/*
 * Checks the heights, states, log lines and settings of CGeoidModel against small grids built in
 * memory. Their nodes hold a plane in latitude and longitude, so the right height at a point is
 * simply lat + lon / 100, with no second interpolator to consult. The fixture puts one grid in
 * place and enters it as id 20; a test then constructs a model, which loads its data at once when
 * the last argument is 1, and asks for heights. Tests with a file of their own keep the same
 * order: file, entry, model.
 */
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "core/log/VLog.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The model's own answer for "no height", distinct from the no-value a grid file stores at a node.
constexpr double kModelNoValue = -999.0;

// A little-endian GTX grid of latitudes 50 to 54 and longitudes 5 to 10, spacing 0.5, whose node at
// (lat, lon) holds lat + lon / 100; one node (52, 7) holds the given no-value, the GTX one unless told.
std::string SmallGtx(float noValue = -88.8888f)
{
    // Both edges carry nodes, hence the extra one: (54 - 50) / 0.5 + 1 = 9 rows and (10 - 5) / 0.5
    // + 1 = 11 columns.
    const int32_t rows = 9, columns = 11;
    // The header takes 40 bytes: four doubles (32 bytes), then the two 4-byte counts. The nodes
    // follow from byte 40.
    std::string bytes(40, '\0');
    const double header[4] = {50, 5, 0.5, 0.5};
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + 32, &rows, 4);
    std::memcpy(bytes.data() + 36, &columns, 4);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const double lat = 50 + 0.5 * r, lon = 5 + 0.5 * c;
            // Comparing doubles with == is exact here, because steps of 0.5 have exact binary
            // values: r = 4, c = 4 gives 52 and 7.
            const float v = lat == 52 && lon == 7 ? noValue : static_cast<float>(lat + lon / 100);
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        }
    return bytes;
}

// The same nodes (all of them present) as a BYN grid: integers from the north that the file's factor 1000
// divides into metres.
std::string SmallByn()
{
    // Header fields not written below stay zero; the nodes start at byte 80.
    std::string bytes(80, '\0');
    // Limits and steps are in arc seconds: 50 degrees is 180000 and the step of 1800 is half a
    // degree.
    const int32_t limits[4] = {50 * 3600, 54 * 3600, 5 * 3600, 10 * 3600};
    const int16_t steps[2] = {1800, 1800};
    const double factor = 1000;
    const int16_t dataSize = 4;
    std::memcpy(bytes.data(), limits, sizeof limits);
    std::memcpy(bytes.data() + 16, steps, sizeof steps);
    std::memcpy(bytes.data() + 24, &factor, sizeof factor);
    std::memcpy(bytes.data() + 32, &dataSize, sizeof dataSize);
    for (int r = 8; r >= 0; --r)
        for (int c = 0; c < 11; ++c)
        {
            // Node values are whole thousandths, so the integers lose nothing: latitude 52,
            // longitude 7 gives 52.07 * 1000 = 52070. Rounding comes before the cast, which would
            // otherwise cut a product just below a whole number down by one.
            const int32_t v =
                static_cast<int32_t>(std::lround((50 + 0.5 * r + (5 + 0.5 * c) / 100) * factor));
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        }
    return bytes;
}

class GeoidModelTest : public GeoidCatalogue
{
protected:
    GeoidModelTest()
    {
        Put(25, "Geoid", "small.gtx", SmallGtx());
        AddGrid(20, "small.gtx", 9);
    }
};

TEST_F(GeoidModelTest, AnswersHeightsOfAGridOpenedById)
{
    // The arguments are id, class, kind, a pointer left null here, factor, offset and load flag.
    // Kind -1 leaves the choice to the model, which arrives at 10 for this entry.
    CGeoidModel model(20, 0, -1, nullptr, 0, 0, 1);
    ASSERT_TRUE(model.IsValid());
    EXPECT_TRUE(model.IsReady());
    EXPECT_EQ(model.ModelClass, 0);
    EXPECT_EQ(model.CalcKind, 10);
    EXPECT_EQ(model.GetDataFileName(), "small.gtx");
    // The point is the middle of a cell, and interpolation on a plane gives the plane itself:
    // 51.3125. The tolerance leaves room for the nodes being floats, whose spacing near 51 is
    // about 4e-6.
    EXPECT_NEAR(model.GetGeoidHeight(51.25, 6.25, 0), 51.25 + 0.0625, 1e-5);
    // The same point was asked just before, so LastHeight already holds this height whichever
    // operand is evaluated first.
    EXPECT_DOUBLE_EQ(model.LastHeight, model.GetGeoidHeight(51.25, 6.25, 0));
    // The third argument is a height that is subtracted from the separation: 51.3125 - 1.5 =
    // 49.8125.
    EXPECT_NEAR(model.GetGeoidHeight(51.25, 6.25, 1.5), 51.25 + 0.0625 - 1.5, 1e-5);
    // Beside the node without a value the triangle of the three others answers.
    EXPECT_NEAR(model.GetGeoidHeight(51.6, 6.6, 0), 51.6 + 0.066, 1e-5);

    // Only two values exist, so reading a third one in spite of the count would run past the
    // array.
    const double point[2] = {53, 9};
    EXPECT_NEAR(model.GetGeoidHeightAt(point, 2), 53.09, 1e-5) << "z is 0 when the count does not reach it";

    // Kind 11 with factor 2 and offset 1. The factor applies to the grid value before the offset
    // is added: 1 + 2 * 51.3325 = 103.665.
    CGeoidModel spline(20, 0, 11, nullptr, 2, 1, 1);
    EXPECT_NEAR(spline.GetGeoidHeight(51.25, 8.25, 0), 1 + 2 * (51.25 + 0.0825), 1e-4);
}

// Grids exported with not-a-number where they have no data: such a node is as missing as the GTX no-value.
TEST_F(GeoidModelTest, NotANumberNodeIsAMissingNode)
{
    // Not-a-number is unequal even to itself, so comparing nodes with a no-value by equality would
    // not find this one.
    Put(25, "Geoid", "nan.gtx", SmallGtx(std::numeric_limits<float>::quiet_NaN()));
    AddGrid(24, "nan.gtx", 9);
    for (const int kind : {10, 11})
    {
        CGeoidModel model(24, 0, kind, nullptr, 0, 0, 1);
        ASSERT_TRUE(model.IsValid()) << kind;
        EXPECT_DOUBLE_EQ(model.GetGeoidHeight(52, 7, 0), kModelNoValue) << kind;
        // One point in each of the four cells that share node (52, 7). The reference is model 20,
        // whose same node holds the GTX no-value, so both forms of a missing node must lead to the
        // same height.
        for (const auto& [lat, lon] : {std::pair{51.6, 6.6}, {52.2, 7.3}, {51.8, 7.1}, {52.4, 6.8}})
            EXPECT_NEAR(model.GetGeoidHeight(lat, lon, 0),
                        CGeoidModel(20, 0, kind, nullptr, 0, 0, 1).GetGeoidHeight(lat, lon, 0), 1e-9)
                << "kind " << kind << " at " << lat << ", " << lon;
    }
}

// The owners hand the model the survey units per metre as its factor: a grid whose file carries a scale of
// its own (BYN) answers in the survey unit as a plain metre grid does.
TEST_F(GeoidModelTest, HeightsComeInTheUnitHandedToTheModel)
{
    Put(25, "Geoid", "small.byn", SmallByn());
    AddGrid(25, "small.byn", 5);
    constexpr double kFeetPerMetre = 1 / 0.3048;
    // Ids 20 and 25 describe the same plane, one in plain metres and one in thousandths, so one
    // expected value serves both.
    for (const int id : {20, 25})
        // A factor equal to the file's own scale is a factor like any other.
        for (const double factor : {0.0, 1.0, kFeetPerMetre, 0.001})
        {
            CGeoidModel model(id, 0, -1, nullptr, factor, 0, 1);
            ASSERT_TRUE(model.IsValid()) << id;
            // Factor 0 stands for the entry's own factor, which is 1 here. For feet the expected
            // height at the first point is 51.3125 * 3.28084, about 168.348.
            const double perMetre = factor == 0 ? 1.0 : factor;
            EXPECT_NEAR(model.GetGeoidHeight(51.25, 6.25, 0), (51.25 + 0.0625) * perMetre, 1e-4)
                << "model " << id << ", factor " << factor;
            EXPECT_NEAR(model.GetGeoidHeight(53, 9, 0), 53.09 * perMetre, 1e-4)
                << "model " << id << ", factor " << factor;
        }
}

// A grid file that holds fewer nodes than its header lays out is not opened: its nodes are not where the
// header puts them, and those it lacks would answer nothing at places inside its limits.
TEST_F(GeoidModelTest, AGridFileShorterThanItsHeaderIsNotOpened)
{
    // The full files are 436 bytes (GTX) and 476 bytes (BYN). The first lacks its last row of 44
    // bytes, the second a single byte of its last node, the third its last whole node.
    const struct
    {
        const char* name;
        std::string bytes;
        int format;
    } files[] = {
        {"row.gtx", SmallGtx().substr(0, 40 + 4 * 11 * 8), 9},
        {"node.gtx", SmallGtx().substr(0, 40 + 4 * 11 * 9 - 1), 9},
        {"node.byn", SmallByn().substr(0, 80 + 4 * 11 * 9 - 4), 5},
    };
    int id = 30;
    for (const auto& file : files)
    {
        Put(25, "Geoid", file.name, file.bytes);
        // The id is raised before the entry is made, so the files get 31, 32 and 33 and the model
        // below opens the entry just added.
        AddGrid(++id, file.name, file.format);
        CGeoidModel model(id, 0, -1, nullptr, 0, 0, 1);
        EXPECT_FALSE(model.IsValid()) << file.name;
        // The nodes around (51, 6) are present in all three files, so the missing height comes
        // from the refused file and not from a gap at this place.
        EXPECT_DOUBLE_EQ(model.GetGeoidHeight(51, 6, 0), kModelNoValue) << file.name;
    }
}

TEST_F(GeoidModelTest, CoordinatesJustOutsideTheGridAreTakenOntoIt)
{
    CGeoidModel model(20, 0, -1, nullptr, 0, 0, 1);
    // 0.004 degrees below the grid the latitude is moved to 50, giving 50.06. Extending the plane
    // instead would give 50.056, which the tolerance tells apart.
    EXPECT_NEAR(model.GetGeoidHeight(49.996, 6, 0), 50.06, 1e-5);
    EXPECT_NEAR(model.GetGeoidHeight(54.004, 10.004, 0), 54.1, 1e-5);
    // A value no grid node holds, to show that a refused coordinate overwrites LastHeight instead
    // of leaving the previous height there.
    model.LastHeight = 3;
    // 0.01 degrees is already too far outside, in latitude here and in longitude below.
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(49.99, 6, 0), kModelNoValue);
    EXPECT_DOUBLE_EQ(model.LastHeight, kModelNoValue);
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(51, 10.01, 0), kModelNoValue);
    // 365.5 - 360 = 5.5, so the height is 51 + 0.055.
    EXPECT_NEAR(model.GetGeoidHeight(51, 365.5, 0), 51.055, 1e-5) << "longitudes wrap into the grid";
}

TEST_F(GeoidModelTest, FailuresAreLoggedOnlyWhenVerbose)
{
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    CGeoidModel model(20, 0, -1, nullptr, 0, 0, 1);
    // Verbose has not been set yet, so this failure must add no line; the same call after Verbose
    // = 1 adds the first two.
    model.GetGeoidHeight(49.99, 6, 0);
    model.Verbose = 1;
    model.GetGeoidHeight(49.99, 6, 0);
    model.CloseModel(0);
    // A closed model gives no height and also adds no line, even when verbose. The third line
    // comes from the load below.
    model.GetGeoidHeight(51, 6, 0);
    model.ModelPath = "/no/such/folder/grid.gtx";
    model.LoadGridData(28);
    // Capture and logger are stopped before the first ASSERT, since a failing ASSERT returns from
    // the test and would leave the logger running.
    log.Stop();
    VLog::Stop();
    const auto lines = log.SeveritiesAndTexts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, VLog::Error);
    EXPECT_EQ(lines[0].second, "Coordinate 49.990000 out of limits [50.000000, 54.000000]");
    EXPECT_EQ(lines[1].second, "Unable to interpolate geoid height");
    EXPECT_EQ(lines[2].second, "Unable to open file: /.../grid.gtx");
}

TEST_F(GeoidModelTest, OpeningFailuresLeaveNoHeight)
{
    CGeoidModel negative(-3, 0, -1, nullptr, 0, 0, 1);
    // A model that was never opened returns before it touches LastHeight, so the 7 survives,
    // unlike the out-of-limits case, which stores -999.
    negative.LastHeight = 7;
    EXPECT_FALSE(negative.IsValid());
    EXPECT_DOUBLE_EQ(negative.GetGeoidHeight(51, 6, 0), kModelNoValue);
    EXPECT_DOUBLE_EQ(negative.LastHeight, 7);

    // 30 bytes end inside the 40-byte GTX header, so not even the node counts can be read.
    Put(25, "Geoid", "truncated.gtx", std::string(30, '\0'));
    AddGrid(21, "truncated.gtx", 9);
    CGeoidModel truncated(21, 0, -1, nullptr, 0, 0, 1);
    EXPECT_FALSE(truncated.IsValid());
    EXPECT_EQ(truncated.GridData, nullptr);
    EXPECT_DOUBLE_EQ(truncated.GetGeoidHeight(51, 6, 0), kModelNoValue);

    AddGrid(22, "absent.gtx", 9);
    EXPECT_FALSE(CGeoidModel(22, 0, -1, nullptr, 0, 0, 1).IsValid());

    Put(25, "Geoid", "ngs.bin", std::string(100, '\0'));
    AddGrid(23, "ngs.bin", 3);
    EXPECT_FALSE(CGeoidModel(23, 0, -1, nullptr, 0, 0, 1).IsValid()) << "a layout without a direct load";
}

TEST_F(GeoidModelTest, ManualAndCoefficientKinds)
{
    // Id 1 needs no grid: the offset is the height everywhere, and the z passed in is still
    // subtracted, 0.35 - 1.0 = -0.65.
    CGeoidModel manual(1, 0, -1, nullptr, 1, 0.35, 1);
    ASSERT_TRUE(manual.IsValid());
    EXPECT_DOUBLE_EQ(manual.GetGeoidHeight(10, 20, 0), 0.35);
    EXPECT_DOUBLE_EQ(manual.GetGeoidHeight(-40, 0, 1.0), -0.65);

    // These kinds load nothing here and yet answer 0.0, not -999, so a caller must look at IsValid
    // to tell them from a true zero height.
    for (const int kind : {12, 13})
    {
        CGeoidModel coefficients(20, 0, kind, nullptr, 0, 0, 1);
        EXPECT_FALSE(coefficients.IsValid()) << kind;
        EXPECT_DOUBLE_EQ(coefficients.GetGeoidHeight(51, 6, 0), 0.0) << kind;
    }
}

TEST_F(GeoidModelTest, FactorZeroTakesFactorAndOffsetFromTheEntry)
{
    // Factor 0 discards the given offset too: the 5.0 is replaced by the entry's 0. A factor other
    // than 0 keeps both arguments, as the second model shows.
    CGeoidModel fromEntry(20, 0, -1, nullptr, 0, 5.0, 0);
    EXPECT_DOUBLE_EQ(fromEntry.Factor, 1.0);
    EXPECT_DOUBLE_EQ(fromEntry.Offset, 0.0);
    CGeoidModel given(20, 0, -1, nullptr, 2.0, 5.0, 0);
    EXPECT_DOUBLE_EQ(given.Factor, 2.0);
    EXPECT_DOUBLE_EQ(given.Offset, 5.0);
    EXPECT_FALSE(given.IsValid()) << "not loaded";
}

TEST_F(GeoidModelTest, ClassesOfModelIds)
{
    struct Case
    {
        int id, modelClass, expectedId, expectedClass;
    };
    // A plain id decides its class by itself, whatever class is asked for: up to 998 it is 0, from
    // 999 it is 1. An id with two halves holds the class 0 id in its low 16 bits and the class 1
    // id above them, and the class argument picks the half: 65863700 gives 20 or 1005.
    const Case cases[] = {
        {998, 1, 998, 0},
        {999, 0, 999, 1},
        {1000, 0, 1000, 1},
        {(1005 << 16) | 20, 0, 20, 0},
        {(1005 << 16) | 20, 1, 1005, 1},
    };
    for (const Case& c : cases)
    {
        CGeoidModel model(c.id, c.modelClass, 0, nullptr, 0, 0, 0);
        EXPECT_EQ(model.ModelId, c.expectedId) << c.id;
        EXPECT_EQ(model.ModelClass, c.expectedClass) << c.id;
    }
    // A class other than 0 and 1 picks no half, so the combined id stays whole.
    EXPECT_EQ(CGeoidModel((1005 << 16) | 20, 2, 0, nullptr, 0, 0, 0).ModelId, (1005 << 16) | 20);
}

TEST_F(GeoidModelTest, ClosedAndReleasedData)
{
    CGeoidModel model(20, 0, -1, nullptr, 0, 0, 1);
    // Argument 0 closes the grid but keeps the object, hence valid and not ready. Argument 1
    // further down releases the data and resets the id as well.
    model.CloseModel(0);
    EXPECT_TRUE(model.IsValid());
    EXPECT_FALSE(model.IsReady());
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(51, 6, 0), kModelNoValue);
    EXPECT_TRUE(model.LoadModelData(-1, -1, nullptr, 0, 0, nullptr)) << "the closed grid is opened again";
    EXPECT_NEAR(model.GetGeoidHeight(51, 6, 0), 51.06, 1e-5);
    model.CloseModel(1);
    EXPECT_EQ(model.GridData, nullptr);
    EXPECT_EQ(model.ModelId, -1);
}

TEST_F(GeoidModelTest, SetsGridValuesAndClassifiesTheEntry)
{
    // The ellipsoid goes into the entry before the model is constructed from it. The third value
    // is the flattening itself, not its inverse.
    models[20].sourceEllipsoid =
        Vek::classicgeo::ShiftModelEllipsoid{"GRS 1980", 6378137.0, 1 / 298.257222101, 7019};
    CGeoidModel model(20, 0, -1, nullptr, 0, 0, 1);
    EXPECT_TRUE(model.HasSatelliteDatum());
    EXPECT_TRUE(model.HasGrs80Datum());
    EXPECT_FALSE(model.UsesGridCoordinates());

    // Minimum, maximum and step of latitude, then the same for longitude. They give 2 rows and 3
    // columns, which the counts passed with the values must match.
    const double limits[6] = {0, 1, 1, 0, 2, 1};
    const float values[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(model.SetGridData(limits, values, 2, 3, 10), 6);
    EXPECT_FLOAT_EQ(model.GridData->Values[5], 6);
    // Three rows contradict the limits, so nothing is taken. Accepting them would mean reading
    // nine values from an array of six.
    EXPECT_EQ(model.SetGridData(limits, values, 3, 3, 10), 0);
}

TEST(GeoidModelSettings, DtmSettingsAndPathTexts)
{
    CGeoidModel model;
    model.SetDtmSettings(3, 50, 2000, -4, 7);
    int flag, angle, distance, offset, extension;
    model.GetDtmSettings(flag, angle, distance, offset, extension);
    EXPECT_EQ(flag, 3);
    // Out-of-range settings are moved to a bound instead of being refused: the angle 50 becomes
    // 100 and the offset -4 becomes 0, while the other three pass unchanged.
    EXPECT_EQ(angle, 100);
    EXPECT_EQ(distance, 2000);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(extension, 7);

    // The first folder and the file name stay, and what lies between becomes dots. With a single
    // folder only the name is left; in a path that begins with a slash the first part is empty,
    // which gives "/.../".
    EXPECT_EQ(CGeoidModel::AbbreviatePath("a\\b\\c\\file"), "a\\...\\file");
    EXPECT_EQ(CGeoidModel::AbbreviatePath("a\\file"), "file");
    EXPECT_EQ(CGeoidModel::AbbreviatePath("file"), "file");
    EXPECT_EQ(CGeoidModel::AbbreviatePath("/usr/share/proj/egm.gtx"), "/.../egm.gtx");
}

TEST(GeoidModelSettings, ExplicitPathKindsKeepTheGivenPath)
{
    CGeoidModel model;
    // Kind 32 takes the caller's path for source 0, so a null path fails there, while source 1
    // manages without one.
    model.CalcKind = 32;
    EXPECT_TRUE(model.SetModelPath(0, "local.vgfvom"));
    EXPECT_EQ(model.ModelPath, "local.vgfvom");
    EXPECT_TRUE(model.SetModelPath(1, nullptr));
    EXPECT_FALSE(model.SetModelPath(0, nullptr));

    model.CalcKind = 10;
    model.Info.GeoidFile = "grid.gtx";
    model.Info.GeoidData = "source.txt";
    EXPECT_TRUE(model.SetModelPath(0, "given.gtx"));
    EXPECT_EQ(model.ModelPath, "grid.gtx") << "source 0 takes no given path";
    // Emptied so that the text checked next can only come from the call with source 2, which reads
    // GeoidData instead of GeoidFile.
    model.ModelPath.Empty();
    EXPECT_TRUE(model.SetModelPath(2, nullptr));
    EXPECT_EQ(model.ModelPath, "source.txt");
}
} // namespace
