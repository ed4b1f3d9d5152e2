// A model opened by id on proj-data's EGM96 grid against PROJ's vgridshift and GDAL's reading of its header.
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "testsupport/Cct.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <sstream>

namespace
{
constexpr const char* kGrid = "/usr/share/proj/egm96_15.gtx";
constexpr int kModelId = 27;

class Egm96 : public GeoidCatalogue
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kGrid))
            GTEST_SKIP() << kGrid << " is not installed (Debian proj-data)";
        const std::string link = Put(25, "Geoid", "placeholder");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(kGrid, std::filesystem::path(link).parent_path() / "egm96_15.gtx");
        AddGrid(kModelId, "egm96_15.gtx", 9).name = "EGM96 height";
    }

    // Each point's height against PROJ's vgridshift, which gives the height above the geoid of an
    // ellipsoidal height 0: minus the separation.
    void ExpectHeightsOfVgridshift(const std::vector<std::pair<double, double>>& points)
    {
        CGeoidModel model(kModelId, 0, -1, nullptr, 0, 0, 1);
        ASSERT_TRUE(model.IsReady());
        std::vector<Vek::TestSupport::CctPoint> input;
        for (const auto& [lat, lon] : points)
            input.push_back({lon, lat, 0.0});
        const auto rows = Vek::TestSupport::RunCct("+proj=vgridshift +grids=" + std::string(kGrid), input,
                                                   {.decimals = 10});
        ASSERT_EQ(rows.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(model.GetGeoidHeight(points[i].first, points[i].second, 0), -rows[i][2], 1e-6)
                << points[i].first << " " << points[i].second;
    }
};

TEST_F(Egm96, HeightsEqualThoseOfProjVgridshift)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<double> latitude(-89.9, 89.9), longitude(-180.0, 179.75);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(latitude(random), longitude(random));
    points.emplace_back(50.0, 10.0);
    points.emplace_back(-33.25, 151.5);
    ExpectHeightsOfVgridshift(points);
}

TEST_F(Egm96, GlobalGridWrapsAcrossTheAntimeridian)
{
    // The last column is longitude 179.75: between it and 180 (the first column again) the grid wraps, and
    // any longitude names a place on it; the poles are its first and last rows.
    std::vector<std::pair<double, double>> points;
    for (const double lat : {-90.0, -45.3, 0.0, 12.1, 89.95, 90.0})
        for (const double lon :
             {179.75, 179.9, 179.999, 180.0, -180.0, -180.1, -179.9, 359.9, 540.0, -540.0, 0.0})
            points.emplace_back(lat, lon);
    ExpectHeightsOfVgridshift(points);
}

TEST_F(Egm96, CoordinatesThatNameNoPlaceHaveNoHeight)
{
    CGeoidModel model(kModelId, 0, -1, nullptr, 0, 0, 1);
    ASSERT_TRUE(model.IsReady());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [lat, lon] : std::vector<std::pair<double, double>>{
             {nan, 10.0}, {50.0, nan}, {inf, 10.0}, {50.0, inf}, {50.0, -inf}, {90.5, 10.0}})
        EXPECT_EQ(model.GetGeoidHeight(lat, lon, 0), -999.0) << lat << " " << lon;
}

TEST_F(Egm96, HeaderExtentEqualsGdalinfo)
{
    if (!std::filesystem::exists("/usr/bin/gdalinfo"))
        GTEST_SKIP() << "gdalinfo is not installed (Debian gdal-bin)";
    const CGeoidInfo info(kModelId);
    ASSERT_EQ(info.id, kModelId);
    // Node centres from GDAL's cell corners: min lat, max lat, lat step, min lon, max lon, lon step, rows,
    // columns.
    const std::string script = R"(
import json, subprocess, sys
d = json.loads(subprocess.check_output(['gdalinfo', '-json', sys.argv[1]]))
t, (w, h) = d['geoTransform'], d['size']
print(t[3] + t[5] * (h - 0.5), t[3] + t[5] / 2, -t[5], t[0] + t[1] / 2, t[0] + t[1] * (w - 0.5), t[1], h, w)
)";
    std::istringstream fields(Vek::TestSupport::run_program({"/usr/bin/python3", "-c", script, kGrid}));
    double gdal[6] = {};
    int rows = 0, columns = 0;
    ASSERT_TRUE(fields >> gdal[0] >> gdal[1] >> gdal[2] >> gdal[3] >> gdal[4] >> gdal[5] >> rows >> columns);
    const double ours[6] = {info.MinLat, info.MaxLat, info.DelLat, info.MinLon, info.MaxLon, info.DelLon};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(ours[k], gdal[k], 1e-9) << k;
    EXPECT_EQ(info.LatCount, rows);
    EXPECT_EQ(info.LonCount, columns);
    EXPECT_DOUBLE_EQ(info.Mask, -88.8888);
}
} // namespace
