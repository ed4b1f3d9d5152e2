/*
 * Turns datum, spheroid, prime meridian and engineering grid elements into their objects.
 * read_datum walks its children and passes them to the spheroid reader and to the two
 * transformation readers, which share one output. Each reader first finds its element with
 * container_element and rejects a wrong keyword. Ellipsoid axes are converted to metres and angles
 * to radians, while a unit is kept beside the ellipsoid and the meridian.
 */
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <cmath>

namespace Vek::geo2::wkt
{
namespace
{
constexpr double degrees_per_radian = 57.29577951308232;

// A unit of measure takes a kind only when it knows one, so an unknown kind never erases a known one.
void take_unit(unit_item& item, const unit_of_measure& unit)
{
    item.unit = unit;
    item.validate_unit();
}

// A missing name is not an error here: the number is then that of an empty parameter.
double parameter_number(const wkt_parameter_list& list, const std::string& name)
{
    return list.get_or_empty(name).number();
}
} // namespace

bool wkt_reader::read_datum(const wkt_object& given, geodetic_datum& datum,
                            std::unique_ptr<transformation>& transformation_out)
{
    transformation_out.reset();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_datum))
        return append_error("Not of type datum");
    // An element without values leaves the name the caller set.
    if (node.value_count() > 0)
        datum.identity.name = node.name();
    read_datum_authority(node, datum);
    for (const wkt_object& child : node.children())
    {
        if (child.is_keyword(kw_spheroid))
        {
            datum_ellipsoid shape;
            if (!read_spheroid(child, shape))
                return false;
            datum.ellipsoid = shape;
        }
        else if (child.is_keyword(kw_towgs84))
        {
            std::unique_ptr<transformation_matrix> matrix;
            if (!read_towgs84(child, matrix))
                return false;
            // TOWGS84 and CONCAT_MT fill the same output, so the later of the two in the text
            // wins.
            transformation_out = std::move(matrix);
        }
        else if (child.is_keyword(kw_concat_mt))
        {
            std::unique_ptr<transformation_grid> grid;
            if (!read_grid_transformation(child, grid))
                return false;
            transformation_out = std::move(grid);
        }
    }
    return true;
}

bool wkt_reader::read_spheroid(const wkt_object& given, datum_ellipsoid& target)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_spheroid))
        return append_error("Not of type spheroid. ");
    if (node.value_count() < 3)
        return append_error("Not enough parameters in ellipsoid. ");
    authority code;
    // The authority is read now but applied after target has been assigned, since that assignment
    // replaces the whole object.
    const bool coded = read_child_authority(node, code);
    unit_of_measure unit = unit_of_measure_meter();
    if (const wkt_object* found = node.child(kw_unit))
        read_wkt_unit(*found, unit);
    const double a = node.double_value(1);
    // This value has two meanings: up to 1000 it is the inverse flattening, above that the
    // semi-minor axis. With a = 6378137, 298.257 is an inverse flattening and 6356752.3 an axis,
    // while 7000000 is refused as longer than a. Zero stands for a sphere, and 0.5 is refused.
    const double v = node.double_value(2);
    // An axis that is no length, or a flattening that leaves no ellipsoid, would give every point a
    // meaningless position rather than none.
    if (!(std::isfinite(a * unit.factor) && a > 0.0))
        return append_error("Semi-major axis " + node.value(1) + " of ellipsoid " + node.name() +
                            " is not a positive length. ");
    if (!(std::isfinite(v * unit.factor) && (v == 0.0 || (v > 1.0 && (v <= 1000.0 || v <= a)))))
        return append_error("Inverse flattening " + node.value(2) + " of ellipsoid " + node.name() +
                            " gives no ellipsoid. ");
    // An axis is a length and is scaled to metres; an inverse flattening is a ratio and is passed
    // as written.
    const ellipsoid shape =
        v > 1000.0 ? ellipsoid_from_axes(a * unit.factor, v * unit.factor) : ellipsoid(a * unit.factor, v);
    target = datum_ellipsoid(node.name(), shape);
    take_unit(target, unit);
    if (coded)
        target.authority = code;
    return true;
}

// angular_unit is only stored with the meridian and does not scale the longitude: 9 degrees
// becomes 9 / 57.2958 = 0.15708 radians even in a system that uses grads.
bool wkt_reader::read_prime_meridian(const wkt_object& given, datum_meridian& target,
                                     const unit_of_measure& angular_unit)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_primem))
        return append_error("Not of type meridian. ");
    if (node.value_count() < 2)
        return append_error("Not enough parameters in meridian. ");
    authority code;
    const bool coded = read_child_authority(node, code);
    // The longitude is written in degrees whatever the system's angular unit.
    target = datum_meridian(node.name(), node.double_value(1) / degrees_per_radian);
    take_unit(target, angular_unit);
    if (coded)
        target.authority = code;
    return true;
}

bool wkt_reader::read_engineering_grid(const wkt_object& given, engineering_grid& grid)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_param_mt) || node.name() != proj_engineering)
        return append_error("Not of type param_mt and name of engineering grid. ");
    wkt_parameter_list list;
    if (!read_parameters(node, list))
        return false;
    if (list.size() < 2)
        return append_error("Not enough parameters in engineering grid. ");
    const auto number = [&](const std::string& name) { return parameter_number(list, name); };
    const point3 local{number(param_x_local), number(param_y_local), number(param_z_local)};
    const point3 global{number(param_x_global), number(param_y_global), number(param_z_global)};
    // The x of the local end point decides the form: when it is present, two point pairs define
    // the grid; otherwise one pair with scales and angles does.
    if (list.contains(param_x_local_to))
    {
        grid.define_two_points(local, {number(param_x_local_to), number(param_y_local_to), 0.0}, global,
                               {number(param_x_global_to), number(param_y_global_to), 0.0});
    }
    else
    {
        // A given local rotation replaces both azimuths: 30 yields the angles 0 and 0.5236.
        // Otherwise azimuths of 90 and 45 yield 1.5708 and 0.7854.
        const bool rotated = list.contains(param_local_rotation);
        const double first = rotated ? 0.0 : number(param_azimuth_local) / degrees_per_radian;
        const double second =
            (rotated ? number(param_local_rotation) : number(param_azimuth_global)) / degrees_per_radian;
        grid.define_one_point(local, global, {number(param_x_scale), number(param_y_scale), 1.0},
                              {1.0, 1.0, 1.0}, first, second);
    }
    return true;
}
} // namespace Vek::geo2::wkt
