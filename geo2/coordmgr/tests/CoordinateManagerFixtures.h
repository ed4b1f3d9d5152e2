// Set-ups the coordinate manager tests share: datums on named ellipsoids, a seven-parameter Helmert from
// ED50 to WGS 84, UTM zone 31 north on WGS 84, and PROJ's cs2cs as the reference for conversions.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/projections/methods/transverse_mercator.h"
#include "testsupport/Programs.h"

#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Vek::geo2::fixtures
{
inline constexpr double degree = std::numbers::pi / 180.0;

inline geodetic_datum datum_on(const std::string& name, const datum_ellipsoid& shape)
{
    return geodetic_datum(name, shape, datum_meridian_greenwich());
}

// Position vector rotations, as PROJ's +towgs84 reads them.
inline const char* ed50_towgs84 = "-89.5,-93.8,-123.1,0,0,-0.156,1.2";

inline transformation_matrix* ed50_to_wgs84()
{
    return new transformation_matrix({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, unit_of_measure_meter(),
                                     unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
                                     rotation_convention::position_vector, matrix_form::helmert_ra);
}

inline transverse_mercator* utm_31_north()
{
    return new transverse_mercator(datum_ellipsoid_wgs_84(), {3 * degree, 0.0}, {500000.0, 0.0}, 0.9996);
}

// ED50 and WGS 84 (the system datum, projected to UTM 31N) joined by the Helmert, built.
inline void build_ed50_utm(coordinate_manager& manager)
{
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_transformation("ED50", "WGS 84", ed50_to_wgs84(), false);
    manager.projection.set_map_projection(utm_31_north(), false);
    manager.build_operations();
}

// The manager's answer for each point given in the source datum's degrees: projected metres on the target
// datum, and the validity of each.
struct grid_answer
{
    point3 grid{};
    validity_t status = 0;
};
inline std::vector<grid_answer> grid_answers(coordinate_manager& manager, const std::vector<point3>& points,
                                             const std::string& source_datum, const std::string& target_datum)
{
    std::vector<grid_answer> answers(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        manager.set_position(points[i], source_datum, coordinate_type::geographic_degrees);
        manager.get_position(answers[i].grid, target_datum,
                             coordinate_type::projected | coordinate_type::metres, answers[i].status);
    }
    return answers;
}

// cs2cs's answer for each point, x y z in the target's units.
inline std::vector<point3> cs2cs(const std::string& source, const std::string& target,
                                 const std::vector<point3>& points)
{
    std::vector<std::string> arguments{source, target};
    for (const point3& p : points)
    {
        std::ostringstream text;
        text.precision(12);
        text << p[0] << ',' << p[1] << ',' << p[2];
        arguments.push_back(text.str());
    }
    std::istringstream output(Vek::TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/geo2/coordmgr/tests/scripts/cs2cs_points.py", arguments));
    std::vector<point3> results;
    for (point3 r; output >> r[0] >> r[1] >> r[2];)
        results.push_back(r);
    return results;
}
} // namespace Vek::geo2::fixtures
