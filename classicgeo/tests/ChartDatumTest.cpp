// The chart datum: model selection from the header list, loading and releasing the models, private
// copies of project files, assignment, and the height reduction through the geoid and level models.
#include "classicgeo/engine/ChartDatum.h"
#include "classicgeo/engine/PositionRecords.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/TinSurfaces.h"
#include "classicgeo/tests/ChartDatumFixture.h"
#include "core/log/VLog.h"
#include "platform/unit/Unit.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Vek::TestSupport::Header;
namespace fs = std::filesystem;

constexpr int kGeoid = 105;
constexpr int kLevel = 1105;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChartDatumTest : public ChartDatumFixture
{
protected:
    ChartDatumTest()
    {
        // Geoid 10.0 and level -1.5 over latitudes 50 to 54 and longitudes 1 to 5.
        Put(25, "Geoid", "geoid.gtx", Gtx(50, 1, 0.5, 9, 9, [](double, double) { return 10.0; }));
        Put(25, "Geoid", "level.gtx", Gtx(50, 1, 0.5, 9, 9, [](double, double) { return -1.5; }));
        AddGrid(kGeoid, "geoid.gtx", 9);
        AddGrid(kLevel, "level.gtx", 9);
    }

    // Survey grid coordinates of a latitude and longitude (degrees) with the given height.
    static void Grid(CChartDatum& chart, double lat, double lon, double height, double* point)
    {
        point[0] = lat, point[1] = lon, point[2] = height;
        chart.TransformEllipsoidal(point, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, 0, 0, 0);
    }
};

TEST_F(ChartDatumTest, DefaultConstructedHasNoModels)
{
    CChartDatum chart;
    EXPECT_EQ(chart.GetModels().geoidModelId, 0);
    EXPECT_EQ(chart.GetModels().levelModelId, 1000);
    EXPECT_EQ(chart.GetModelStatus(), 0x10u);
    EXPECT_EQ(chart.GetModels().modelUnitFactor, MetersToUnits(1.0));
    EXPECT_EQ(chart.LoadModels(), 0);
    EXPECT_EQ(chart.GetModelStatus(), 0u);
}

TEST_F(ChartDatumTest, HeaderListSelectionOpensBothModels)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, kLevel);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    ASSERT_EQ(chart.GetShiftState(), 1);
    EXPECT_EQ(chart.GetModelStatus(), 0u);
    EXPECT_EQ(chart.GetModels().chartId, kLevel * 65536 + kGeoid);
    EXPECT_NE(chart.GetModels().geoidModel, nullptr);
    EXPECT_NE(chart.GetModels().levelModel, nullptr);
    EXPECT_EQ(fs::path(chart.GetModels().geoidFile).filename(), "geoid.gtx");
    EXPECT_EQ(chart.LoadModels(), chart.GetModels().chartId);
}

TEST_F(ChartDatumTest, HeightReductionByMode)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, kLevel);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    ASSERT_NE(chart.GetModels().levelModel, nullptr);

    struct Case
    {
        const char* label;
        int mode;
        double height, expectedHeight;
    };
    const Case cases[] = {
        {"chart datum to ellipsoid", CChartDatum::kFromChartDatum, -20.0, -11.5},
        {"ellipsoid to chart datum", CChartDatum::kToChartDatum, -11.5, -20.0},
        {"separation only", CChartDatum::kSeparationOnly, 7.0, 7.0},
    };
    for (const Case& c : cases)
    {
        double p[3];
        Grid(chart, 52.0, 4.0, c.height, p);
        const double n =
            chart.ApplyVerticalReference(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0, c.mode);
        EXPECT_NEAR(n, 8.5, 1e-6) << c.label;
        EXPECT_NEAR(p[0], 52.0, 1e-9) << c.label;
        EXPECT_NEAR(p[1], 4.0, 1e-9) << c.label;
        EXPECT_NEAR(p[2], c.expectedHeight, 1e-6) << c.label;
        EXPECT_EQ(chart.GetSeparation(), n) << c.label;
    }

    // Geographic radians in, grid out whatever the flag.
    double p[3] = {52.0 * std::numbers::pi / 180, 4.0 * std::numbers::pi / 180, -20.0}, grid[3];
    Grid(chart, 52.0, 4.0, -11.5, grid);
    EXPECT_NEAR(chart.Transform(p, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, 0, 0, 1), 8.5, 1e-6);
    EXPECT_NEAR(p[0], grid[0], 1e-5);
    EXPECT_NEAR(p[1], grid[1], 1e-5);
    EXPECT_NEAR(p[2], -11.5, 1e-6);

    // The three-value forms: z is optional; chart to ellipsoid and back.
    double x = grid[0], y = grid[1], z = -20.0;
    EXPECT_NEAR(chart.Transform(&x, &y, &z, CDatumTrafo::kGrid, CDatumTrafo::kGrid, 0, 0, 0), 8.5, 1e-6);
    EXPECT_NEAR(z, -11.5, 1e-6);
    EXPECT_NEAR(chart.TransformToChartDatum(&x, &y, &z, CDatumTrafo::kGrid, CDatumTrafo::kGrid, 0, 0, 0), 8.5,
                1e-6);
    EXPECT_NEAR(z, -20.0, 1e-6);
    EXPECT_NEAR(x, grid[0], 1e-5);
    EXPECT_NEAR(chart.Transform(&x, &y, nullptr, CDatumTrafo::kGrid, CDatumTrafo::kGrid, 0, 0, 0), 8.5, 1e-6);
    EXPECT_EQ(chart.Transform(nullptr, &y, &z, CDatumTrafo::kGrid, CDatumTrafo::kGrid, 0, 0, 0), -999.0);
}

// 10 m and more over UTM eastings and northings in metres, rising 1 m a 100 km east and a 1,000 km north:
// bilinear interpolation and triangle planes are exact on it.
double RisingGeoid(double e, double n)
{
    return 10.0 + (e - 500000.0) / 1e5 + (n - 5.7e6) / 1e6;
}

// Stands for the TIN reader above this library: a model file holds the metres of its coordinate unit, and
// its network covers 400 to 600 km east and 5,600 to 5,900 km north with the rising geoid's heights.
class RisingTinLoader : public Vek::classicgeo::TinSurfaceLoader
{
    class Surface : public Vek::classicgeo::TinSurface
    {
    public:
        explicit Surface(double metresPerUnit) : m_metresPerUnit(metresPerUnit) {}
        int TriangleCount() const override { return 2; }
        std::optional<double> HeightAt(double x, double y) override
        {
            const double e = x * m_metresPerUnit, n = y * m_metresPerUnit;
            if (e < 400000.0 || e > 600000.0 || n < 5.6e6 || n > 5.9e6)
                return std::nullopt;
            return RisingGeoid(e, n);
        }
        int TriangleAt(double x, double y) override { return HeightAt(x, y) ? 0 : -1; }

    private:
        double m_metresPerUnit;
    };

public:
    std::unique_ptr<Vek::classicgeo::TinSurface> Load(const std::string& path,
                                                      const std::string&) const override
    {
        return std::make_unique<Surface>(std::stod(ReadAll(path)));
    }
};

// A survey in feet asks every kind of geoid model at the same place as a survey in metres, in the
// coordinates the model is written in, and gets the same height in its own unit: a model written in UTM
// eastings and northings in metres was asked with feet as metres, 3.28 times as far from the origin.
TEST_F(ChartDatumTest, EveryModelAnswersTheSamePlaceInTheSurveyUnit)
{
    const auto metres = RisingGeoid;
    std::string utmGrid;
    const auto put = [&utmGrid](float v) { utmGrid.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const float v : {400000.0f, 600000.0f, 10000.0f, 5600000.0f, 5900000.0f, 10000.0f})
        put(v);
    for (int n = 30; n >= 0; --n)
        for (int e = 0; e <= 20; ++e)
            put(static_cast<float>(metres(400000.0 + 1e4 * e, 5.6e6 + 1e4 * n)));
    Put(25, "Geoid", "utm.grd", utmGrid);
    constexpr int kUtmGeoid = 106;
    AddGrid(kUtmGeoid, "utm.grd", 10).fileUnit = 3;
    Put(25, "Geoid", "rising.gtx",
        Gtx(50, 1, 0.5, 9, 9, [](double lat, double lon) { return 10.0 + (lat - 50) + (lon - 1) / 10; }));
    constexpr int kGeographicGeoid = 107;
    AddGrid(kGeographicGeoid, "rising.gtx", 9);
    // TIN models: one catalogued in metres, one catalogued in the survey's unit (its file written again in
    // each), and the built-in local model, whose entry says metres, on the file the selection names.
    const RisingTinLoader tinLoader;
    const struct TinLoaderInstalled
    {
        explicit TinLoaderInstalled(const Vek::classicgeo::TinSurfaceLoader* loader)
            : previous(Vek::classicgeo::SetTinSurfaceLoader(loader))
        {
        }
        ~TinLoaderInstalled() { Vek::classicgeo::SetTinSurfaceLoader(previous); }
        const Vek::classicgeo::TinSurfaceLoader* previous;
    } tinLoaderInstalled(&tinLoader);
    constexpr int kMetreTin = 108, kUnitTin = 109, kLocalTin = 900;
    Put(25, "Geoid", "metres.vgf", "1");
    Put(25, "Geoid", "local.vgf", "1");
    for (const auto& [id, fileName, fileUnit] :
         {std::tuple{kMetreTin, "metres.vgf", 3}, {kUnitTin, "units.vgf", 4}})
    {
        auto& model = AddGrid(id, fileName, 20);
        model.interpolation = 2;
        model.fileUnit = fileUnit;
    }

    // The metre survey's answers, in metres, at a place inside both models.
    std::map<int, double> inMetres;
    const struct
    {
        const char* name;
        int unit;
        double metresPerUnit;
    } units[] = {
        {"metre", 1, 1.0}, {"international foot", 2, 0.3048}, {"US survey foot", 3, 1200.0 / 3937.0}};
    // The survey unit is the process's: the tests after this one start in metres again.
    const struct MetresAfterwards
    {
        ~MetresAfterwards() { SetUnit(kUnitMeters); }
    } metresAfterwards;
    for (const auto& unit : units)
    {
        SCOPED_TRACE(unit.name);
        SetUnit(unit.unit);
        Put(25, "Geoid", "units.vgf", std::to_string(unit.metresPerUnit));
        for (const int id : {kUtmGeoid, kGeographicGeoid, kMetreTin, kUnitTin, kLocalTin})
        {
            SCOPED_TRACE(id);
            Header header;
            header.Datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
            header.Utm(3.0, 500000.0 / unit.metresPerUnit);
            sGeoidModelSelection selection{};
            selection.geoidModelId = id;
            std::strcpy(selection.geoidFileName, "local.vgf");
            selection.levelModelId = 1000;
            std::memcpy(header.Add(228, 1168) + 16, &selection, sizeof selection);
            CChartDatum chart(&header, nullptr, 0, -2, 0);
            ASSERT_NE(chart.GetModels().geoidModel, nullptr);
            double p[3];
            Grid(chart, 52.0, 3.5, 0.0, p);
            const double n =
                chart.ApplyVerticalReference(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0, 0);
            ASSERT_NE(n, -999.0);
            if (unit.unit == 1)
            {
                double grid[3];
                Grid(chart, 52.0, 3.5, 0.0, grid);
                inMetres[id] = id == kGeographicGeoid ? 12.0 + 0.25 : metres(grid[0], grid[1]);
                EXPECT_NEAR(n, inMetres[id], 1e-4);
            }
            EXPECT_NEAR(n * unit.metresPerUnit, inMetres[id], 1e-4);
        }
    }
}

TEST_F(ChartDatumTest, WithoutModelsHeightsStayAsTheEngineGivesThem)
{
    Header header;
    SurveyWithChartDatum(header, 0, 1000);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    double p[3], q[3];
    Grid(chart, 52.0, 4.0, -20.0, p);
    std::copy(p, p + 3, q);
    EXPECT_EQ(chart.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0), 0.0);
    chart.TransformEllipsoidal(q, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(p[i], q[i]) << i;
}

// A position the survey's projection gives no geographic position for, or a height that is no number, has no
// chart-datum reduction: the answer is the failure value and the point stays as it was, with and without
// models (a grid position was taken for radians of latitude and longitude and came out as such).
TEST_F(ChartDatumTest, PositionsAndHeightsThatAreNoneAreNotReduced)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [geoid, level] : {std::pair{0, 1000}, std::pair{kGeoid, kLevel}})
    {
        Header header;
        SurveyWithChartDatum(header, geoid, level);
        CChartDatum chart(&header, nullptr, 0, -2, 0);
        double valid[3];
        Grid(chart, 52.0, 4.0, -20.0, valid);
        const struct
        {
            const char* label;
            double point[3];
        } rows[] = {
            {"height not a number", {valid[0], valid[1], nan}},
            {"infinite height", {valid[0], valid[1], -inf}},
            {"easting not a number", {nan, valid[1], -20.0}},
            {"easting beyond the projection", {5e7, valid[1], -20.0}},
            {"northing infinite", {valid[0], inf, -20.0}},
        };
        for (const auto& row : rows)
            for (const int outKind : {CDatumTrafo::kGeographic, CDatumTrafo::kGrid})
            {
                double p[3] = {row.point[0], row.point[1], row.point[2]};
                EXPECT_EQ(chart.Transform(p, CDatumTrafo::kGrid, outKind, 0, 0, 0), -999.0)
                    << row.label << ", models " << geoid;
                EXPECT_EQ(chart.TransformToChartDatum(p, CDatumTrafo::kGrid, outKind, 0, 0, 0), -999.0)
                    << row.label << ", models " << geoid;
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(std::memcmp(&p[i], &row.point[i], sizeof(double)) == 0)
                        << row.label << ", models " << geoid << ", value " << i << " became " << p[i];
            }
    }
}

// A height that cannot be reduced fails and is logged: an ellipsoidal height never goes out as a
// chart-datum height.
TEST_F(ChartDatumTest, ReductionFailuresAreReported)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, kLevel);
    Put(25, "Geoid", "narrow.gtx", Gtx(51, 1, 0.5, 3, 9, [](double, double) { return -1.5; }));
    AddGrid(kLevel + 1, "narrow.gtx", 9);

    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    struct Case
    {
        const char* label;
        int levelId;
        double lat;
        bool release;
        uint32_t status;
        const char* message;
    };
    const Case cases[] = {
        {"outside the geoid grid", kLevel, 55.0, false, 0x4000,
         "No chart-datum height: the geoid model has no value at the position"},
        {"outside the level grid", kLevel + 1, 53.0, false, 0x8000,
         "No chart-datum height: the level model has no value at the position"},
        {"geoid model released", kLevel, 52.0, true, 0x10,
         "No chart-datum height: the geoid model is not open"},
    };
    for (const Case& c : cases)
    {
        Vek::TestSupport::LogCapture log;
        CChartDatum chart(&header, nullptr, 0, -2, 0);
        chart.SetChartDatum(kGeoid, c.levelId, 0.0, 1.0, 0, 1);
        if (c.release)
            chart.ReleaseModels();
        double p[3];
        Grid(chart, c.lat, 4.0, -20.0, p);
        const double before[3] = {p[0], p[1], p[2]};
        EXPECT_EQ(chart.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0), -999.0)
            << c.label;
        EXPECT_EQ(chart.TransformToChartDatum(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0),
                  -999.0)
            << c.label;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i], before[i]) << c.label << " " << i;
        EXPECT_EQ(chart.GetModelStatus(), c.status) << c.label;
        if (c.release)
            EXPECT_EQ(chart.LoadModels(), chart.GetModels().chartId)
                << c.label << ": the load opens it again";
        else
            EXPECT_EQ(chart.LoadModels(), -999) << c.label << ": a recorded failure keeps the load failing";
        const std::vector<std::string> lines = log.Texts(VLog::Error);
        ASSERT_EQ(lines.size(), 1u) << c.label << ": logged once";
        EXPECT_EQ(lines[0], c.message);
    }
    VLog::Stop();
}

TEST_F(ChartDatumTest, ModelThatDoesNotOpenIsDropped)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, 1107);
    AddGrid(1107, "absent.gtx", 9);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    EXPECT_EQ(chart.GetModels().levelModelId, 1000);
    EXPECT_EQ(chart.GetModels().levelModel, nullptr);
    EXPECT_NE(chart.GetModels().geoidModel, nullptr);
    EXPECT_EQ(chart.GetModelStatus(), 0x800u);
    EXPECT_EQ(chart.LoadModels(), -999);
    double p[3] = {500000.0, 5800000.0, -20.0};
    EXPECT_EQ(chart.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0), -999.0);

    // Loading one model alone reports its own failure through its id.
    CChartDatum single;
    sChartDatumModels record{};
    single.FillModels(&record, kGeoid, 1107, 0.0, 1.0, 0);
    ASSERT_EQ(single.CopyModelsRecord(&record), 1);
    EXPECT_EQ(single.LoadLevelModel(), -999);
    EXPECT_EQ(single.GetModels().levelModelId, 1000);
    EXPECT_EQ(single.LoadGeoidModel(), kGeoid);
    EXPECT_EQ(single.LoadGeoidModel(), kGeoid) << "already open";
}

TEST_F(ChartDatumTest, SelectionUpdatesReloadOnlyWhenChanged)
{
    CChartDatum chart;
    ASSERT_EQ(chart.SetChartDatum(kGeoid, kLevel, 0.25, 1.0, 0, 1), kLevel * 65536 + kGeoid);
    const CGeoidModel* geoid = chart.GetModels().geoidModel;
    EXPECT_EQ(chart.UpdateChartDatum(kGeoid, kLevel, 0.25, 1.0, 0), kLevel * 65536 + kGeoid);
    EXPECT_EQ(chart.GetModels().geoidModel, geoid) << "kept open";
    EXPECT_EQ(chart.UpdateChartDatum(kLevel * 65536 + kGeoid, 0.25, 0), kLevel * 65536 + kGeoid);
    EXPECT_EQ(chart.GetModels().geoidModel, geoid);
    chart.UpdateChartDatum(kGeoid, kLevel, 0.5, 1.0, 0);
    EXPECT_EQ(chart.GetModels().geoidOffset, 0.5);

    // A catalogued model opens the catalogue's file whatever the selection names; the user's model (900)
    // opens the named file.
    EXPECT_EQ(chart.SetChartDatum(kGeoid, 0, "other.gtx", 1000, 0, "", 0.0, 1.0, 0, 1),
              kGeoid + 1000 * 65536);
    EXPECT_NE(chart.GetModels().geoidModel, nullptr);
    EXPECT_STREQ(chart.GetModels().geoidFile, "other.gtx");
    EXPECT_EQ(chart.SetChartDatum(900, 0, "other.gtx", 1000, 0, "", 0.0, 1.0, 0, 1), -999);
    EXPECT_TRUE(chart.GetModelStatus() & 0x400u);
    EXPECT_EQ(chart.GetModels().geoidModelId, 0);
}

TEST_F(ChartDatumTest, AssignmentOpensModelsOfItsOwn)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, kLevel);
    CChartDatum member;
    {
        CChartDatum temporary(&header, nullptr, 0, -2, 0);
        member = temporary;
        EXPECT_NE(member.GetModels().geoidModel, temporary.GetModels().geoidModel);
        EXPECT_TRUE(member == temporary) << "equal selections, different model objects";
        EXPECT_NE(temporary.GetModels().geoidModel, nullptr) << "the comparison changes neither";
        member.UpdateChartDatum(kGeoid, kLevel, 0.5, 1.0, 0);
        EXPECT_TRUE(member != temporary);
        member = temporary;
    }
    double p[3];
    Grid(member, 52.0, 4.0, -20.0, p);
    EXPECT_NEAR(member.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0), 8.5, 1e-6);
}

// Project files (".pro") are opened from a private copy in the project's TEMP folder, which the model's
// release deletes; each chart datum has copies of its own, also on one thread.
TEST_F(ChartDatumTest, PrivateCopiesOfProjectFiles)
{
    settings["ProjectGeoidFileExt"] = "pro";
    const std::string original = Put(25, "Geoid", "model.pro", "project bytes");
    const std::string temp = m_project.Path("TEMP");

    CChartDatum first, second;
    CString a = "model.pro", b = "model.pro";
    ASSERT_TRUE(first.ResolveModelFile(a, 900, false));
    ASSERT_TRUE(second.ResolveModelFile(b, 900, false));
    EXPECT_NE(a, b);
    for (const CString& copy : {a, b})
    {
        EXPECT_EQ(fs::path(copy.GetString()).parent_path(), fs::path(temp));
        EXPECT_EQ(ReadAll(copy.GetString()), "project bytes");
        const std::string name = fs::path(copy.GetString()).filename().string();
        EXPECT_EQ(name.substr(8, 1), "_") << name;
        EXPECT_EQ(name.substr(name.size() - 10), "_model.pro") << name;
    }
    EXPECT_EQ(first.GetCopyMarks(), 0x2u);
    first.ReleaseModels();
    EXPECT_FALSE(fs::exists(a.GetString()));
    EXPECT_TRUE(fs::exists(b.GetString())) << "the other chart datum's copy stays";
    EXPECT_EQ(first.GetCopyMarks(), 0u);

    // A level model's copy is marked as such; other files are never copied.
    CString level = "model.pro";
    ASSERT_TRUE(second.ResolveModelFile(level, 1900, false));
    EXPECT_EQ(second.GetCopyMarks(), 0x6u);
    const std::string grid = Put(25, "Geoid", "model.gtx");
    CString plain = grid.c_str();
    EXPECT_FALSE(second.MakePrivateModelCopy(plain, 900));
    EXPECT_EQ(plain, grid.c_str());
    second.ReleaseModels();
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fs::exists(original));

    // A copy that cannot be made is a failed look-up, not an unchecked path.
    CString missing = (original + ".gone.pro").c_str();
    EXPECT_FALSE(second.MakePrivateModelCopy(missing, 900));
    EXPECT_EQ(missing, (original + ".gone.pro").c_str());
    EXPECT_TRUE(fs::is_empty(temp));

    // With the default setting the project name is looked up as a working file instead.
    settings.erase("ProjectGeoidFileExt");
    const std::string working = Put(25, "Geoid", "model.vgfvom");
    CString path = "model.pro";
    ASSERT_TRUE(first.ResolveModelFile(path, 900, false));
    EXPECT_EQ(path, working.c_str());
    EXPECT_EQ(first.GetCopyMarks(), 0u);
}

TEST_F(ChartDatumTest, ChartHeightsOfStoredRecords)
{
    Header header;
    SurveyWithChartDatum(header, kGeoid, kLevel);
    CChartDatum chart(&header, nullptr, 0, -2, 0);

    sPositionResult record{};
    record.positionFlag = 1;
    record.latitude = 52.0;
    record.longitude = 4.0;
    record.ellipsoidalHeight = 30.0;
    record.chartHeight = 5.0;
    record.gridHeightCopy = 4.0;
    ASSERT_NEAR(chart.ComputeChartHeight(&record, CChartDatum::kSeparationOnly), 8.5, 1e-6);
    EXPECT_EQ(record.chartHeight, 5.0);
    ASSERT_NEAR(chart.ComputeChartHeight(&record, CChartDatum::kToChartDatum), 8.5, 1e-6);
    EXPECT_NEAR(record.chartHeight, 21.5, 1e-6);
    EXPECT_NEAR(record.gridHeightCopy, 20.5, 1e-6) << "the distance between the grid heights is kept";

    // A record of the grid position alone gets its geographic position and chart height.
    sPositionResult other{};
    other.positionFlag = 1;
    double p[3];
    Grid(chart, 52.25, 3.5, 0.0, p);
    other.easting = p[0];
    other.northing = p[1];
    other.gridHeight = 10.0;
    EXPECT_NEAR(chart.UpdateChartHeight(&other), 8.5, 1e-6);
    EXPECT_NEAR(other.latitude, 52.25, 1e-9);
    EXPECT_NEAR(other.chartHeight, 10.0 - 8.5, 1e-6);
    EXPECT_EQ(other.wgsLatitude, other.latitude);

    // Following a reference: its separation is used, not the models.
    other.ellipsoidalHeight = 40.0;
    EXPECT_NEAR(CopyChartHeight(&other, &record, CChartDatum::kToChartDatum), 8.5, 1e-6);
    EXPECT_NEAR(other.chartHeight, 31.5, 1e-6);
    EXPECT_NEAR(other.gridHeightCopy, 30.5, 1e-6);
    EXPECT_EQ(CopyChartHeight(nullptr, &record, 2), -999.0);
    record.positionFlag = 0;
    EXPECT_FALSE(HasRecordPosition(&record));
    EXPECT_EQ(chart.UpdateChartHeightFrom(&other, &record), -999.0);

    // Outside the models the record keeps its heights.
    sPositionResult outside = other;
    outside.latitude = 60.0;
    EXPECT_EQ(chart.ComputeChartHeight(&outside, CChartDatum::kToChartDatum), -999.0);
    EXPECT_EQ(outside.chartHeight, other.chartHeight);
}
} // namespace
