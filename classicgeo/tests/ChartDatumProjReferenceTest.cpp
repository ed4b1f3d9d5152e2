// A chart datum of proj-data's EGM96 geoid and a generated level grid, from a header list: survey grid
// positions with chart-datum heights become ellipsoidal heights as PROJ's inverse UTM followed by the
// two vertical grid shifts gives them.
#include "classicgeo/engine/ChartDatum.h"
#include "classicgeo/tests/ChartDatumFixture.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace
{
using Vek::TestSupport::Header;

constexpr const char* kEgm96 = "/usr/share/proj/egm96_15.gtx";
constexpr int kReferenceGeoid = 27;
constexpr int kReferenceLevel = 1127;

class ChartDatumProjReference : public ChartDatumFixture
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kEgm96))
            GTEST_SKIP() << kEgm96 << " is not installed (Debian proj-data)";
        const std::string link = Put(25, "Geoid", "placeholder");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(kEgm96, std::filesystem::path(link).parent_path() / "egm96_15.gtx");
        AddGrid(kReferenceGeoid, "egm96_15.gtx", 9).name = "EGM96 height";
        // A level surface sloping across the southern North Sea.
        m_level = Put(25, "Geoid", "level.gtx",
                      Gtx(50, 0, 0.25, 25, 25,
                          [](double lat, double lon) {
                              return -1.2 + 0.35 * (lat - 50) - 0.2 * (lon - 3) + 0.05 * std::sin(lat * lon);
                          }));
        AddGrid(kReferenceLevel, "level.gtx", 9);
    }

    std::string m_level;
};

TEST_F(ChartDatumProjReference, EllipsoidalHeightIsChartHeightPlusSeparation)
{
    Header header;
    SurveyWithChartDatum(header, kReferenceGeoid, kReferenceLevel);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    ASSERT_EQ(chart.GetModelStatus(), 0u);
    ASSERT_NE(chart.GetModels().levelModel, nullptr);

    std::mt19937 random(33);
    std::uniform_real_distribution<double> east(350000, 650000), north(5550000, 6000000), height(-60, 5);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 200; ++i)
        points.push_back({east(random), north(random), height(random)});

    const auto rows = Vek::TestSupport::RunCct(
        "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=WGS84 +step +inv +proj=vgridshift +grids=" +
            std::string(kEgm96) + " +step +inv +proj=vgridshift +grids=" + m_level,
        points, {.decimals = 10});
    ASSERT_EQ(rows.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const double lon = rows[i][0], lat = rows[i][1], h = rows[i][2];
        double p[3] = {points[i][0], points[i][1], points[i][2]};
        const double n = chart.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0);
        EXPECT_NEAR(p[0], lat, 1e-8) << i;
        EXPECT_NEAR(p[1], lon, 1e-8) << i;
        EXPECT_NEAR(p[2], h, 1e-3) << i << " at " << lat << " " << lon;
        EXPECT_NEAR(p[2], points[i][2] + n, 1e-9) << i;
    }
}

TEST_F(ChartDatumProjReference, MissingGeoidModelIsReported)
{
    std::filesystem::remove(std::filesystem::path(m_level).parent_path() / "egm96_15.gtx");
    Header header;
    SurveyWithChartDatum(header, kReferenceGeoid, kReferenceLevel);
    CChartDatum chart(&header, nullptr, 0, -2, 0);
    EXPECT_TRUE(chart.GetModelStatus() & 0x400u);
    EXPECT_EQ(chart.LoadModels(), -999);
    EXPECT_EQ(chart.GetModels().geoidModelId, 0);
    // Without the geoid the level model alone would give wrong heights: the reduction fails instead.
    double p[3] = {500000.0, 5800000.0, -20.0};
    EXPECT_EQ(chart.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0, 0), -999.0);
    EXPECT_EQ(p[2], -20.0);
}
} // namespace
