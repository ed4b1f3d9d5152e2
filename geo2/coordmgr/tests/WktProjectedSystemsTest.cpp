// Projected systems as PROJ's projinfo writes them in WKT1_GDAL, read into a coordinate manager and
// projecting a point as PROJ does, to a millimetre.
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace
{
using namespace Vek::geo2;

// Takes one longitude and latitude per coordinate system through two independent routes and
// compares the grid coordinates. For each row a Python script gets the code and the point, and
// answers with the two expected coordinates followed by the system's WKT text. The reader loads
// that same text into a new coordinate manager, whose map projection is then applied to the point
// in radians. Text and expected values come from one run of the script, so neither is stored here
// and they cannot drift apart.
struct system_row
{
    // Goes to the script only. The failure messages do not print it, so the label has to identify
    // the row.
    int code;
    double longitude;
    double latitude;
    const char* label;
};

constexpr system_row systems[] = {
    {27700, -2.0, 53.0, "OSGB 1936 British National Grid, transverse Mercator"},
    {32631, 3.0, 52.0, "UTM zone 31 north"},
    {32755, 147.0, -35.0, "UTM zone 55 south"},
    {2193, 174.0, -41.0, "NZGD2000 transverse Mercator"},
    {3006, 15.0, 60.0, "SWEREF99 TM"},
    {2039, 35.0, 32.0, "Israel TM grid"},
    {31467, 9.0, 50.0, "DHDN Gauss-Kruger zone 3"},
    {2154, 3.0, 46.0, "RGF93 Lambert 93, Lambert conic 2SP"},
    {3034, 10.0, 52.0, "ETRS89 Lambert conic Europe"},
    {2227, -122.0, 37.5, "California zone 3 in US survey feet"},
    {2263, -73.9, 40.7, "New York Long Island in US survey feet"},
    {24200, -77.0, 18.2, "Jamaica National Grid, Lambert conic 1SP"},
    {3857, 10.0, 50.0, "web Mercator as Mercator_1SP"},
    {3395, 10.0, 50.0, "World Mercator, Mercator_1SP on WGS 84 with no latitude of origin or offsets"},
    {3002, 119.0, -5.0, "Makassar, Mercator variant A"},
    {3388, 51.0, 42.0, "Caspian Sea Mercator, Mercator variant B"},
    {2056, 8.0, 47.0, "Swiss LV95, Hotine variant B"},
    {29873, 115.0, 4.5, "Borneo RSO, Hotine variant B"},
    {3079, -85.0, 45.0, "Michigan oblique Mercator, Hotine variant A"},
    {3168, 102.0, 4.0, "Kertau RSO, Hotine variant A"},
    {28992, 5.0, 52.0, "Amersfoort RD New, oblique stereographic"},
    {5041, 10.0, 85.0, "UPS north, polar stereographic variant A"},
    {32761, 10.0, -85.0, "UPS south, polar stereographic variant A"},
    {32661, 10.0, 85.0, "UPS north (N,E), polar stereographic variant A"},
    {3413, -30.0, 75.0, "NSIDC sea ice north, true scale at 70 degrees north"},
    {3031, 60.0, -75.0, "Antarctic polar stereographic, true scale at 71 degrees south"},
    {3995, 20.0, 80.0, "Arctic polar stereographic, true scale at 71 degrees north"},
    {3035, 10.0, 52.0, "ETRS89 Lambert azimuthal equal area"},
    {5070, -96.0, 40.0, "CONUS Albers"},
    {3577, 135.0, -25.0, "Australian Albers"},
    {3005, -123.0, 50.0, "BC Albers"},
    {30200, -61.3, 10.5, "Trinidad Cassini in Clarke's links"},
    {3068, 13.4, 52.5, "DHDN Soldner Berlin, Cassini"},
    {5880, -50.0, -10.0, "SIRGAS 2000 Brazil polyconic"},
    {27200, 174.0, -41.0, "New Zealand map grid"},
};

TEST(WktProjectedSystems, ReadFromProjinfoAndProjectAsProjDoes)
{
    constexpr double degree = std::numbers::pi / 180.0;
    for (const system_row& row : systems)
    {
        std::ostringstream longitude, latitude;
        // The default of six digits would turn 13.408333 into 13.4083, metres away on the ground,
        // and the script would then project another point than the map does.
        longitude.precision(12);
        latitude.precision(12);
        longitude << row.longitude;
        latitude << row.latitude;
        std::istringstream reference(Vek::TestSupport::run_python(
            std::string(VEK_SOURCE_DIR) + "/geo2/coordmgr/tests/scripts/wkt1_projection_point.py",
            {std::to_string(row.code), longitude.str(), latitude.str()}));
        double x = 0.0, y = 0.0;
        // Extraction stops right behind the second number, which leaves the stream at the start of
        // the WKT text. The numbers must therefore be read first.
        reference >> x >> y;
        // Stream buffer iterators skip no white space, so quoted names keep their blanks.
        const std::string wkt((std::istreambuf_iterator<char>(reference)), std::istreambuf_iterator<char>());

        wkt::wkt_reader reader;
        coordinate_manager manager;
        // A failed assertion leaves the whole test, so later rows do not run, whereas a coordinate
        // that is off lets the loop go on.
        ASSERT_TRUE(reader.read_crs_text(wkt, manager, false)) << row.label << ": " << reader.error;
        const map_projection* map = manager.projection.map();
        ASSERT_NE(map, nullptr) << row.label;
        const point3 grid = map->apply({row.longitude * degree, row.latitude * degree, 0.0});
        EXPECT_NEAR(grid[0], x, 1e-3) << row.label;
        EXPECT_NEAR(grid[1], y, 1e-3) << row.label;
    }
}
} // namespace
