// The map grid of a coordinate manager: UTM set-up by zone, the origin in several units, convergence and
// scale factors against GeographicLib's TransverseMercatorProj, geodesics against GeodSolve, the caches
// and the wrap of an engineering grid's rotation.
#include "CoordinateManagerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

// Runs the Python script with the command words and input lines, and returns one row of numbers
// for each output line. A row ends at the first field that is not a number, so callers check the
// number of rows before they index into them.
std::vector<std::vector<double>> geographiclib(const std::vector<std::string>& command,
                                               const std::vector<std::string>& lines)
{
    std::vector<std::string> arguments = command;
    // The separator keeps the command and its own options, such as "-k", apart from the input
    // lines that follow.
    arguments.push_back("--");
    arguments.insert(arguments.end(), lines.begin(), lines.end());
    std::istringstream output(Vek::TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/geo2/coordmgr/tests/scripts/geographiclib_lines.py", arguments));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(output, line);)
    {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double v = 0; fields >> v;)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The order matters. set_utm_projection needs a system datum and returns null without one, and the
// operations are built last, when datum and projection are both in place.
coordinate_manager wgs84_utm(int32_t zone, bool north)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.set_utm_projection(zone, north);
    manager.build_operations();
    return manager;
}

TEST(CoordinateManagerMapGrid, UtmZonesAreNamedAndPlacedByTheirNumber)
{
    struct row
    {
        int32_t zone;
        bool north;
        const char* name;
        double central_meridian;
        double false_northing;
        // The code is 16000 plus the zone in the north and 16100 plus the zone in the south: 31N
        // gives 16031 and 32S gives 16132.
        int32_t code;
    };
    // A valid zone has its central meridian at 6 * zone - 183 degrees, so 31 gives 3 and 32 gives
    // 9. Zones 0 and 61 lie outside 1 to 60: they still get a name and a code from their number,
    // but the meridian stays at 0 instead of -183 or 183.
    for (const row& r :
         {row{31, true, "UTM zone 31N", 3.0, 0.0, 16031}, row{32, false, "UTM zone 32S", 9.0, 1e7, 16132},
          row{0, true, "UTM zone 0N", 0.0, 0.0, 16000}, row{61, true, "UTM zone 61N", 0.0, 0.0, 16061}})
    {
        const coordinate_manager manager = wgs84_utm(r.zone, r.north);
        const map_projection* map = manager.projection.map();
        ASSERT_NE(map, nullptr) << r.name;
        EXPECT_EQ(map->name, r.name);
        // The origin is stored in radians with the longitude first, hence the conversion before
        // the comparison.
        EXPECT_NEAR(map->origin[0] * degrees_per_radian, r.central_meridian, 1e-12) << r.name;
        EXPECT_EQ(map->false_origin[1], r.false_northing) << r.name;
        EXPECT_EQ(map->authority.code, r.code) << r.name;
        EXPECT_EQ(map->authority.name, "EPSG") << r.name;
    }
    // With no datum there is nothing to put the projection on, and the set-up reports this with a
    // null pointer.
    coordinate_manager empty;
    EXPECT_EQ(empty.set_utm_projection(31, true), nullptr);
}

// The argument of origin selects the units of the answer: 0x1004 gives grid metres, 0x2004 the
// same grid in feet of 0.3048 m, and 0x0202 degrees. The false easting of 500000 m therefore comes
// back as about 1640419.95 ft.
TEST(CoordinateManagerMapGrid, TheOriginFollowsTheKindWord)
{
    const coordinate_manager north = wgs84_utm(31, true);
    const coordinate_manager south = wgs84_utm(31, false);
    EXPECT_EQ(north.origin(0x1004), (point3{500000.0, 0.0, 0.0}));
    EXPECT_EQ(south.origin(0x1004), (point3{500000.0, 10000000.0, 0.0}));
    const point3 feet = south.origin(0x2004);
    EXPECT_NEAR(feet[0], 500000.0 / 0.3048, 1e-6);
    EXPECT_NEAR(feet[1], 10000000.0 / 0.3048, 1e-6);
    // In degrees the origin is the natural one, the central meridian 3 of zone 31, and not the
    // false easting.
    const point3 degrees = north.origin(0x0202);
    EXPECT_NEAR(degrees[0], 3.0, 1e-12);
}

TEST(CoordinateManagerMapGrid, ConvergenceAndScaleAgreeWithTransverseMercatorProj)
{
    coordinate_manager manager = wgs84_utm(31, true);
    // Longitude first, then latitude, all between 0 and 6 degrees east and so inside zone 31. The
    // tool reads latitude first, which is why the loop below swaps the two.
    const std::vector<std::array<double, 2>> points{{2.0, 52.0}, {5.0, 60.0}, {0.1, 45.5}, {5.9, 70.0}};
    std::vector<std::string> lines;
    for (const auto& p : points)
        lines.push_back(std::to_string(p[1]) + " " + std::to_string(p[0]));
    // The scale 0.9996 and the central meridian 3 repeat the UTM zone 31 set-up. Each output row
    // holds easting, northing, convergence in degrees and scale.
    const auto expected =
        geographiclib({"TransverseMercatorProj", "-k", "0.9996", "-l", "3", "-p", "10"}, lines);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const point3 p{points[i][0], points[i][1], 0.0};
        EXPECT_NEAR(manager.convergence_at(p, 0x0202) * degrees_per_radian, expected[i][2], 1e-7) << i;
        EXPECT_NEAR(manager.scale_factors_at(p, 0x0202).first, expected[i][3], 1e-8) << i;
        // This reads what scale_factors_at has just stored, so it has to come straight after that
        // call for the same point.
        EXPECT_NEAR(manager.cached_scale_factors().second, expected[i][3], 1e-8) << i;
        // The same point as grid metres: the caches are computed again for the other kind word.
        const point3 grid{expected[i][0] + 500000.0, expected[i][1], 0.0};
        // The tool counts its easting from the central meridian, without a false easting, so
        // 500000 is added to get the manager's grid metres. The convergence must be the same
        // whichever way the point is given.
        EXPECT_NEAR(manager.convergence_at(grid, 0x1004) * degrees_per_radian, expected[i][2], 1e-7) << i;
    }
}

TEST(CoordinateManagerMapGrid, GeodesicsAgreeWithGeodSolve)
{
    coordinate_manager manager = wgs84_utm(31, true);
    // With -i the tool reads two points as latitude and longitude and prints both azimuths and
    // then the distance. Without it, the input is a point, an azimuth and a distance, and the
    // output starts with the latitude and longitude reached.
    const auto inverse = geographiclib({"GeodSolve", "-i", "-p", "6"}, {"52 2 61 5"});
    const auto direct = geographiclib({"GeodSolve", "-p", "6"}, {"52 2 30 100000"});
    ASSERT_EQ(inverse.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    const auto line = manager.geodesic_inverse_at({2.0, 52.0, 0.0}, {5.0, 61.0, 0.0}, 0x0202);
    // The inverse answers the distance first and the azimuth second, in radians. In the tool's row
    // these are fields 2 and 0.
    EXPECT_NEAR(line.first, inverse[0][2], 1e-3);
    EXPECT_NEAR(line.second * degrees_per_radian, inverse[0][0], 1e-8);
    const auto reached =
        manager.geodesic_direct_at({2.0, 52.0, 0.0}, 0x0202, 100000.0, 30.0 / degrees_per_radian);
    // The point reached is returned in radians with the longitude first, while the tool prints the
    // latitude first. That is why the indices are crossed here.
    EXPECT_NEAR(reached.second * degrees_per_radian, direct[0][0], 1e-9);
    EXPECT_NEAR(reached.first * degrees_per_radian, direct[0][1], 1e-9);

    coordinate_manager empty;
    // Without a datum there is no ellipsoid to compute on. The answer is then NaN, so callers have
    // to test with isnan, as a comparison with NaN is false.
    EXPECT_TRUE(std::isnan(empty.geodesic_direct_from({0.0, 0.0, 0.0}, 1.0, 0.0).first));
    EXPECT_TRUE(std::isnan(empty.geodesic_inverse_of({0.0, 0.0, 0.0}, {0.1, 0.0, 0.0}).first));
}

// Convergence 0 and scale 1 leave a bearing or a length unchanged, so a manager that was never set
// up can still be asked.
TEST(CoordinateManagerMapGrid, FreshCachesAnswerNeutralValues)
{
    const coordinate_manager manager;
    EXPECT_EQ(manager.cached_convergence(), 0.0);
    EXPECT_EQ(manager.cached_scale_factors(), (std::pair<double, double>{1.0, 1.0}));
    EXPECT_EQ(manager.convergence_of({0.1, 0.9, 0.0}), 0.0);
    EXPECT_EQ(manager.line_scale_factor_of({0.1, 0.9, 0.0}, {0.2, 0.9, 0.0}), 1.0);
}

TEST(CoordinateManagerMapGrid, AnEngineeringRotationWrapsIntoAHalfTurnEitherSide)
{
    engineering_grid grid;
    // Both entries get the same value, so the result does not depend on which of them is used.
    grid.rotation = {3.0, 3.0};
    EXPECT_NEAR(coordinate_manager::wrap_rotation(grid, 0.5), 3.5 - 2 * std::numbers::pi, 1e-15);
    EXPECT_NEAR(coordinate_manager::wrap_rotation(grid, -0.5), 2.5, 1e-15);
    grid.rotation = {-3.0, -3.0};
    EXPECT_NEAR(coordinate_manager::wrap_rotation(grid, -0.5), 2 * std::numbers::pi - 3.5, 1e-15);
}

// Index 0 is the system datum and index 1 the ED50 added after it. The projection belongs to the
// system datum, so the second index gets null although the datum exists.
TEST(CoordinateManagerMapGrid, FormsOfADatumAnswerOnlyForTheSystemDatum)
{
    coordinate_manager manager = wgs84_utm(31, true);
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    EXPECT_NE(manager.map_projection_of_datum(0), nullptr);
    EXPECT_EQ(manager.map_projection_of_datum(1), nullptr);
    EXPECT_EQ(manager.projection_of_datum(1), nullptr);
    manager.clear_projection();
    EXPECT_EQ(manager.projection.map(), nullptr);
}

TEST(CoordinateManagerMapGrid, AnEngineeringGridTurnsAndScalesTheGrid)
{
    coordinate_manager manager = wgs84_utm(31, true);
    // The pointer stays in use after the hand-over: the expected local coordinates below are
    // computed with the same grid object that the manager was given.
    auto* grid = new engineering_grid();
    grid->define_origin_scale({430000.0, 5760000.0, 0.0}, 1.0, 0.25);
    manager.set_engineering_grid(grid, false);
    manager.build_operations();
    const int32_t system = manager.current_system_datum_index();
    // The mask leaves just the engineering bits, so other kinds that are available do not disturb
    // the comparison.
    EXPECT_EQ(manager.available_kinds(1) & coordinate_type::engineering, coordinate_type::engineering);
    // The position is set once in degrees and then read back twice, as map grid with 0x1004 and as
    // engineering grid with 0x1008. A status of 0 would mean that no valid coordinates came back,
    // so it is asserted before they are used.
    manager.set_position({2.0, 52.0, 0.0}, system, coordinate_type::geographic_degrees);
    point3 projected{};
    point3 local{};
    validity_t status = 0;
    manager.get_position(projected, system, 0x1004, status);
    ASSERT_NE(status, 0);
    manager.get_position(local, system, 0x1008, status);
    ASSERT_NE(status, 0);
    // The engineering grid works on top of the map grid, so applying it by hand to the projected
    // point has to give the manager's local coordinates.
    const point3 expected = grid->apply(projected);
    EXPECT_NEAR(local[0], expected[0], 1e-6);
    EXPECT_NEAR(local[1], expected[1], 1e-6);
    // A second manager without the engineering grid supplies the bare UTM convergence. The grid's
    // rotation of 0.25 rad is added to it in full. Unlike convergence_at, convergence_of takes its
    // point in radians.
    const double plain =
        wgs84_utm(31, true).convergence_of({2.0 / degrees_per_radian, 52.0 / degrees_per_radian, 0.0});
    EXPECT_NEAR(manager.convergence_of({2.0 / degrees_per_radian, 52.0 / degrees_per_radian, 0.0}),
                plain + 0.25, 1e-12);
}
} // namespace
