/*
 * Computes convergence, scale factors, origins and geodesics for the map grid of the system datum,
 * and sets or clears the projection and grids behind them. Points given in any supported kind are
 * first converted to geographic radians through convert_point, whose result is read from the
 * shared member output. Convergence and scale are cached together and reused while the requested
 * point lies near the stored input. The projection supplies the base values, and an engineering
 * grid, if held, adds its rotation and scales. Without a projection the neutral values 0 and 1 are
 * returned.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/text/FormatString.h"
#include "geo2/projections/math/geodesics.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Vek::geo2
{
namespace
{
// Marks values not computed in the caches and results that could not be found.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr std::pair<double, double> no_scale{1.0, 1.0};
constexpr std::pair<double, double> no_geodesic{not_a_number, not_a_number};
// The input position stands for a point this many of its tolerances away, for the grid quantities.
constexpr double cache_reach = 1000000.0;

geo_point horizontal(const point3& p)
{
    return {p[0], p[1]};
}
} // namespace

// The manager holds one projection and one engineering datum, both tied to the system datum, so
// this and the three lookups below give null for another index.
const geo2::projection* coordinate_manager::projection_of_datum(int32_t datum_index) const
{
    return datum_index == system_index ? &projection : nullptr;
}

const map_projection* coordinate_manager::map_projection_of_datum(int32_t datum_index) const
{
    return datum_index == system_index ? projection.map() : nullptr;
}

const geo2::engineering_datum* coordinate_manager::engineering_datum_of_datum(int32_t datum_index) const
{
    return datum_index == system_index ? &engineering : nullptr;
}

const engineering_grid* coordinate_manager::engineering_grid_of_datum(int32_t datum_index) const
{
    return datum_index == system_index ? engineering.held_grid() : nullptr;
}

void coordinate_manager::set_correction_grid(const shift_grid* grid)
{
    if (grid != projection.grid_shift())
        projection.set_grid_shift(grid);
}

void coordinate_manager::set_engineering_grid(engineering_grid* grid, bool clone)
{
    // Tested before the release, since passing the held grid again would otherwise drop it before
    // it could be set. A null grid only releases the present one.
    if (grid != engineering.held_grid())
    {
        engineering.release_engineering_grid();
        if (grid)
            engineering.set_engineering_grid(grid, clone);
    }
}

void coordinate_manager::clear_projection()
{
    // The reference is reset along with the projection, and likewise with the engineering grid
    // below, so that it does not outlive the parts it was set with.
    grid_system_reference = authorized_alias_item();
    projection.clear();
}

void coordinate_manager::clear_engineering_datum()
{
    grid_system_reference = authorized_alias_item();
    engineering.release_engineering_grid();
}

const map_projection* coordinate_manager::set_utm_projection(int32_t zone, bool north)
{
    ensure_system_datum();
    const geodetic_datum* datum = system_datum();
    // Checked before clear_projection, so without a system datum the present projection stays and
    // is returned.
    if (!datum)
        return projection.map();
    clear_projection();
    // Zones are 6 degrees wide: zone 1 gives -177, zone 31 gives 3 and zone 60 gives 177. A zone
    // outside 1 to 60 is not refused but gets the meridian 0.
    const double central_meridian = zone >= 1 && zone <= 60 ? (zone - 1) * 6.0 - 177.0 : 0.0;
    // The origin is taken in radians, hence the division. The false northing of 10000000 in the
    // south keeps northings positive below the equator.
    auto* utm = new transverse_mercator(datum->ellipsoid, {central_meridian / degrees_per_radian, 0.0},
                                        {500000.0, north ? 0.0 : 10000000.0}, 0.9996);
    utm->set_length_unit(unit_of_measure_meter());
    utm->set_angle_unit(unit_of_measure_degree());
    utm->set_scale_unit(unit_of_measure_unity());
    utm->name = FormatString("UTM zone %d%s", zone, north ? "N" : "S");
    // Zone 33 gives 16033 in the north and 16133 in the south.
    utm->authority = geo2::authority("EPSG", (north ? 16000 : 16100) + zone);
    // The object is handed over without a further copy, so the projection owns it and the returned
    // pointer must not be deleted by the caller.
    projection.set_map_projection(utm, false);
    return utm;
}

// Kinds with a bit in 0xF000 are answered in length units, the others in angular units. Stored
// values are divided by the factor of the kind: with a factor of 0.3048, a false easting of 500000
// becomes about 1640420.
point3 coordinate_manager::origin(coordinate_type_t kind) const
{
    const map_projection* map = projection.map();
    const engineering_grid* grid = engineering.held_grid();
    if (kind & 0xF000)
    {
        const double f = 1.0 / length_factor(kind);
        // A length kind without the projected bit refers to the engineering grid, so the grid's
        // point comes before the false origin; without a grid the map's origin is used.
        if (!(kind & coordinate_type::projected) && grid)
            return {grid->global_point_1[0] * f, grid->global_point_1[1] * f, 0.0};
        if (map)
            return {map->false_origin[0] * f, map->false_origin[1] * f, 0.0};
        return {0.0, 0.0, 0.0};
    }
    const double f = 1.0 / angular_factor(kind);
    if (map)
        return {map->origin[0] * f, map->origin[1] * f, 0.0};
    // Without a projection, the prime meridian of the system datum is the origin of longitudes.
    if (const geodetic_datum* datum = system_datum())
        return {datum->prime_meridian.longitude * f, 0.0, 0.0};
    return {0.0, 0.0, 0.0};
}

// Adds the grid rotation and brings the sum into the range from -pi, included, to pi, excluded.
double coordinate_manager::wrap_rotation(const engineering_grid& grid, double angle)
{
    constexpr double pi = std::numbers::pi;
    double a = grid.rotation_angle() + angle;
    if (a < -pi || a >= pi)
    {
        a += pi;
        // A sum of 3.5 is 6.6416 after the shift by pi; taking off one full turn of 6.2832 leaves
        // 0.3584, and shifting back gives -2.7832. A sum of exactly pi becomes -pi.
        a = a - std::floor(a / (2.0 * pi)) * (2.0 * pi) - pi;
    }
    return a;
}

// Expects geographic radians, as refresh_grid_caches passes them. Without a projection the result
// is 0, even if an engineering grid with a rotation is held.
double coordinate_manager::convergence_of(const point3& geographic) const
{
    const map_projection* map = projection.map();
    if (!map)
        return 0.0;
    const double c = map->convergence(horizontal(geographic));
    const engineering_grid* grid = engineering.held_grid();
    return grid ? wrap_rotation(*grid, c) : c;
}

double coordinate_manager::line_convergence_of(const point3& first, const point3& second) const
{
    const map_projection* map = projection.map();
    if (!map)
        return 0.0;
    const double c = map->line_convergence(horizontal(first), horizontal(second));
    const engineering_grid* grid = engineering.held_grid();
    return grid ? wrap_rotation(*grid, c) : c;
}

std::pair<double, double> coordinate_manager::scale_factors_of(const point3& geographic) const
{
    const map_projection* map = projection.map();
    if (!map)
        return no_scale;
    auto k = map->scale_factors(horizontal(geographic));
    if (const engineering_grid* grid = engineering.held_grid())
    {
        const point3 s = local_grid_base::normalised(grid->combined_scales);
        // The two factors are scaled separately, because the grid may have a different scale on
        // each axis.
        k.first *= s[0];
        k.second *= s[1];
    }
    return k;
}

double coordinate_manager::line_scale_factor_of(const point3& first, const point3& second) const
{
    const map_projection* map = projection.map();
    if (!map)
        return 1.0;
    double k = map->line_scale_factor(horizontal(first), horizontal(second));
    if (const engineering_grid* grid = engineering.held_grid())
    {
        const point3 s = local_grid_base::normalised(grid->combined_scales);
        // A line has one factor, so the two axis scales are merged as their root mean square,
        // whatever the direction of the line: scales of 1 and 7 give 5.
        k *= std::sqrt((s[0] * s[0] + s[1] * s[1]) / 2.0);
    }
    return k;
}

// The point has to be in internal units already, as input is; kind must be the internal type that
// to_internal_units returned.
bool coordinate_manager::grid_caches_hold(const point3& point, coordinate_type_t kind) const
{
    return input.is_defined() && input.is_near_scaled(point, cache_reach) && input.index == system_index &&
           input.type == kind;
}

// Takes the point as the caller gave it and does its own conversion to internal units, so an
// already converted point must not be passed.
void coordinate_manager::refresh_grid_caches(const point3& point, coordinate_type_t kind)
{
    point3 internal = point;
    const coordinate_type_t internal_type = to_internal_units(adjust_kind(system_index, kind), internal);
    convert_point(internal, system_index, internal_type, coordinate_type::geographic_radians);
    // If the conversion did not end at the system datum in geographic radians, output may hold
    // something else, so both caches are unset instead of being filled from it.
    if (!output.is_defined() || !output.matches_index(system_index, coordinate_type::geographic_radians))
    {
        convergence_cache = not_a_number;
        scale_cache = {not_a_number, not_a_number};
        return;
    }
    convergence_cache = convergence_of(output.coordinate);
    scale_cache = scale_factors_of(output.coordinate);
}

double coordinate_manager::convergence_at(const point3& point, coordinate_type_t kind)
{
    point3 internal = point;
    const coordinate_type_t internal_type = to_internal_units(adjust_kind(system_index, kind), internal);
    // The refresh gets the original point and kind, not the converted copies, which would be
    // converted twice.
    if (std::isnan(convergence_cache) || !grid_caches_hold(internal, internal_type))
        refresh_grid_caches(point, kind);
    // Still NaN after a failed refresh, in which case the neutral 0 is returned.
    return std::isnan(convergence_cache) ? 0.0 : convergence_cache;
}

std::pair<double, double> coordinate_manager::scale_factors_at(const point3& point, coordinate_type_t kind)
{
    point3 internal = point;
    const coordinate_type_t internal_type = to_internal_units(adjust_kind(system_index, kind), internal);
    // Both values have to be NaN to count as unset; one valid factor is enough to keep the pair.
    const bool unset = std::isnan(scale_cache.first) && std::isnan(scale_cache.second);
    if (unset || !grid_caches_hold(internal, internal_type))
        refresh_grid_caches(point, kind);
    if (std::isnan(scale_cache.first) && std::isnan(scale_cache.second))
        return no_scale;
    return scale_cache;
}

// Computes nothing and does not check the position: it gives the value last stored, or 0 if there
// is none. cached_scale_factors does the same with a pair of ones.
double coordinate_manager::cached_convergence() const
{
    return std::isnan(convergence_cache) ? 0.0 : convergence_cache;
}

std::pair<double, double> coordinate_manager::cached_scale_factors() const
{
    return std::isnan(scale_cache.first) && std::isnan(scale_cache.second) ? no_scale : scale_cache;
}

// On false, geographic is left untouched. The result is copied out of output, so a later
// conversion cannot change it.
bool coordinate_manager::system_geographic(const point3& point, coordinate_type_t kind, point3& geographic)
{
    point3 internal = point;
    const coordinate_type_t internal_type = to_internal_units(adjust_kind(system_index, kind), internal);
    convert_point(internal, system_index, internal_type, coordinate_type::geographic_radians);
    if (!output.is_defined() || !output.matches_index(system_index, coordinate_type::geographic_radians))
        return false;
    geographic = output.coordinate;
    return true;
}

std::pair<double, double> coordinate_manager::geodesic_direct_at(const point3& point, coordinate_type_t kind,
                                                                 double distance, double azimuth)
{
    point3 geographic{};
    // The datum is tested first, which spares the conversion when there is no ellipsoid to compute
    // on. Failure gives a pair of NaN, to be tested with isnan.
    if (!system_datum() || !system_geographic(point, kind, geographic))
        return no_geodesic;
    return geodesic_direct_from(geographic, distance, azimuth);
}

std::pair<double, double> coordinate_manager::geodesic_direct_from(const point3& geographic, double distance,
                                                                   double azimuth) const
{
    const geodetic_datum* datum = system_datum();
    if (!datum)
        return no_geodesic;
    const geo_point reached = geodesic_direct(datum->ellipsoid, horizontal(geographic), distance, azimuth);
    return {reached[0], reached[1]};
}

std::pair<double, double> coordinate_manager::geodesic_inverse_at(const point3& first, const point3& second,
                                                                  coordinate_type_t kind)
{
    point3 a{};
    point3 b{};
    // Both points pass through the same output member one after the other, which works because
    // each result is copied into a or b before the next conversion.
    if (!system_geographic(first, kind, a) || !system_geographic(second, kind, b))
        return no_geodesic;
    return geodesic_inverse_of(a, b);
}

// Takes geographic points as they stand, without conversion, which allows a datum other than the
// system datum. The pair holds distance, then azimuth.
std::pair<double, double> coordinate_manager::geodesic_inverse_of(const point3& first, const point3& second,
                                                                  int32_t datum_index) const
{
    const geodetic_datum* datum =
        datum_index == datum_code::system ? system_datum() : geodetic_datum_at(datum_index);
    if (!datum)
        return no_geodesic;
    const geodesic_line line = geodesic_inverse(datum->ellipsoid, horizontal(first), horizontal(second));
    return {line.distance, line.azimuth};
}
} // namespace Vek::geo2
