// WKT texts of the transform tests, WGS 84 geographic and UTM systems on it, proj-data's grid folder, and a
// test suite over the EPSG dataset built from Debian's proj.db.
#pragma once

#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/items/models/grid_settings.h"
#include "transform/WktCrs.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <string>

namespace transform_fixtures
{
inline const std::string wgs84_geographic =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";

// ED50 with a three-parameter shift to WGS 84.
inline const std::string ed50_towgs84 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)"
    R"(TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// The UTM zone's projected system on WGS 84, in metres.
inline std::string wgs84_utm(int zone)
{
    return R"(PROJCS["WGS 84 / UTM zone )" + std::to_string(zone) + R"(N",)" + wgs84_geographic +
           R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",)" +
           std::to_string(zone * 6 - 183) +
           R"(],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
           R"(UNIT["metre",1]])";
}

// The grid files of Debian's proj-data as the data folder, for the life of the object.
class ProjDataGrids
{
public:
    static inline const std::filesystem::path folder = "/usr/share/proj";

    ProjDataGrids() : saved(Vek::geo2::current_grid_settings())
    {
        Vek::geo2::current_grid_settings().data_roots = {folder};
    }
    ~ProjDataGrids() { Vek::geo2::current_grid_settings() = saved; }
    ProjDataGrids(const ProjDataGrids&) = delete;
    ProjDataGrids& operator=(const ProjDataGrids&) = delete;

private:
    Vek::geo2::grid_settings saved;
};

// A suite whose tests share one EPSG dataset built from proj.db, opened once for the suite.
class ProjDatasetSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }

    // The dataset's own text of the code, parsed.
    static std::unique_ptr<WktCrs> System(Vek::geo2::epsg_code code)
    {
        auto crs = std::make_unique<WktCrs>(db, "");
        EXPECT_TRUE(crs->FromEpsgCode(code)) << code << ": " << crs->Error();
        return crs;
    }

    static inline Vek::geo2::EpsgDatabase* db = nullptr;
};
} // namespace transform_fixtures
