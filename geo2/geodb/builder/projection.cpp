/*
 * Builds the map projection of a database's projection record and hands it to the coordinate
 * manager. The record's type number selects a parameter record; a layout table says where its
 * values lie, and these are read into one common set from which the projection is made. The
 * projection gets its authority, name and units before the manager takes it; the correction grid
 * and the component name follow. The manager's system datum and units must be set beforehand,
 * since the ellipsoid and the fallback units come from there. When no projection results, the
 * manager is left unchanged.
 */
#include "geo2/geodb/builder/init.h"

#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/methods/stereographic.h"
#include "geo2/projections/methods/tangent_plane.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t projection_size = 80;
constexpr double radians_per_degree = 1.0 / 57.29577951308232;
constexpr double scale_tolerance = 2.220446049250313e-16;

namespace parameters_id
{
inline constexpr int32_t transverse_mercator = 17;
inline constexpr int32_t mercator = 18;
inline constexpr int32_t lambert = 19;
inline constexpr int32_t oblique_mercator = 20;
inline constexpr int32_t tangent_plane = 21;
inline constexpr int32_t stereographic = 22;
inline constexpr int32_t rectangular = 237;
} // namespace parameters_id

// This type needs no parameter record, so build_projection makes it directly and it appears in
// neither switch below.
constexpr int32_t plate_carree_type = 1000;

// Where the fields of a parameter record lie; a field at -1 is one the record lacks. The parallels are
// angles of degrees, minutes and seconds, the azimuth and the angles plain degrees, the height and the
// radius lengths in the projection's unit.
struct parameter_layout
{
    int32_t id;
    size_t size;
    size_t latitude;
    size_t longitude;
    size_t false_northing;
    size_t false_easting;
    size_t scale;
    // From here on the offsets are signed, so that -1 can mark a lacking field; the fields above
    // are present in every layout.
    int32_t parallel_1 = -1;
    int32_t parallel_2 = -1;
    int32_t azimuth = -1;
    int32_t grid_angle = -1;
    int32_t height = -1;
    int32_t radius = -1;
};

// Values follow the member order of parameter_layout, so the two must change together. In the
// lambert row the latitude lies at 32, the longitude at 48, the false northing at 64, the false
// easting at 72, the scale at 80 and the parallels at 0 and 16, which fills the 88 bytes.
constexpr parameter_layout layouts[] = {
    {parameters_id::transverse_mercator, 64, 4, 20, 40, 48, 56},
    {parameters_id::mercator, 56, 0, 16, 32, 40, 48},
    {parameters_id::lambert, 88, 32, 48, 64, 72, 80, 0, 16},
    {parameters_id::oblique_mercator, 104, 0, 16, 80, 88, 96, -1, -1, 64, 72},
    {parameters_id::tangent_plane, 72, 0, 16, 48, 56, 64, -1, -1, -1, 40, 32},
    {parameters_id::stereographic, 72, 0, 16, 32, 40, 48, 56},
    {parameters_id::rectangular, 104, 0, 16, 32, 40, 48, 56, -1, -1, -1, -1, 88},
};

// The values after conversion: angles in radians, lengths multiplied by the unit's factor, the
// scale as stored. The points hold longitude before latitude and easting before northing, and a
// parameter the record lacks stays 0.
struct projection_parameters
{
    point2 origin;
    point2 false_origin;
    double scale;
    double parallel_1 = 0.0;
    double parallel_2 = 0.0;
    double azimuth = 0.0;
    double grid_angle = 0.0;
    double height = 0.0;
    double radius = 0.0;
};

double field_or_zero(const record_fields& fields, int32_t offset, double factor)
{
    // The offset is tested before the cast, as -1 would turn into a huge size_t.
    return offset >= 0 ? fields.f64(static_cast<size_t>(offset)) * factor : 0.0;
}

std::optional<projection_parameters> read_parameters(const record_index& index, int32_t id, double unit)
{
    // Only the first record of the kind is used; without one there is no projection.
    const auto& records = records_of(index, id);
    if (records.empty())
        return std::nullopt;
    for (const parameter_layout& layout : layouts)
    {
        if (layout.id != id)
            continue;
        const record_fields fields(records.front(), layout.size);
        // The layouts list latitude before longitude and northing before easting; the points are
        // filled the other way round. A false easting of 1000 with a unit factor of 0.3048 becomes
        // 304.8.
        projection_parameters values{
            {fields.dms_angle(layout.longitude) * radians_per_degree,
             fields.dms_angle(layout.latitude) * radians_per_degree},
            {fields.f64(layout.false_easting) * unit, fields.f64(layout.false_northing) * unit},
            fields.f64(layout.scale)};
        // Parallels are stored as degrees, minutes and seconds, so they cannot go through
        // field_or_zero, which reads a plain number.
        if (layout.parallel_1 >= 0)
            values.parallel_1 = fields.dms_angle(static_cast<size_t>(layout.parallel_1)) * radians_per_degree;
        if (layout.parallel_2 >= 0)
            values.parallel_2 = fields.dms_angle(static_cast<size_t>(layout.parallel_2)) * radians_per_degree;
        values.azimuth = field_or_zero(fields, layout.azimuth, radians_per_degree);
        values.grid_angle = field_or_zero(fields, layout.grid_angle, radians_per_degree);
        values.height = field_or_zero(fields, layout.height, unit);
        values.radius = field_or_zero(fields, layout.radius, unit);
        // Lacking fields are 0 here and pass, while a single NaN or infinity rejects the whole
        // set. The check comes after the scaling, so an infinity that arises from the unit factor
        // is caught as well.
        const double all[] = {values.origin[0],       values.origin[1], values.false_origin[0],
                              values.false_origin[1], values.scale,     values.parallel_1,
                              values.parallel_2,      values.azimuth,   values.grid_angle,
                              values.height,          values.radius};
        // No projection can honour a parameter without a value: the set-up keeps no map projection.
        if (!std::all_of(std::begin(all), std::end(all), [](double x) { return std::isfinite(x); }))
        {
            std::fprintf(
                stderr,
                "Vek::geo2::db::build_projection: the parameters of record %d hold a value that is not "
                "a finite number; no map projection is set.\n",
                id);
            return std::nullopt;
        }
        return values;
    }
    // Reached for an identifier that has records but no row in the table.
    return std::nullopt;
}

int32_t parameters_of_type(int32_t type)
{
    // Several methods share one kind of record: types 8 and 19 are the Cassini-Soldner and Albers
    // projections and still read the lambert one. A new type has to be added here and in
    // make_projection, as a missing entry in either leaves the manager without a projection.
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
        return parameters_id::transverse_mercator;
    case 5:
    case 6:
    case 8:
    case 19:
    case 20:
    case 21:
    case 22:
        return parameters_id::lambert;
    case 7:
    case 11:
    case 17:
        return parameters_id::mercator;
    case 9:
    case 13:
        return parameters_id::oblique_mercator;
    case 12:
        return parameters_id::tangent_plane;
    case 10:
    case 14:
    case 18:
        return parameters_id::stereographic;
    case 15:
    case 16:
        return parameters_id::rectangular;
    default:
        // No layout has the identifier 0, so read_parameters gives nothing for such a type.
        return 0;
    }
}

// The projection of the type; null for a type that is not built here.
map_projection* make_projection(int32_t type, const datum_ellipsoid& shape, const projection_parameters& p)
{
    // The caller owns the result. Parameters the chosen method does not use are not passed on,
    // such as the two parallels for type 5.
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
        return new transverse_mercator(shape, p.origin, p.false_origin, p.scale);
    case 5:
        return new lambert_conic_conformal_1sp(shape, p.origin, p.false_origin, p.scale);
    case 6:
        return new lambert_conic_conformal_2sp(shape, p.origin, p.false_origin, p.scale, p.parallel_1,
                                               p.parallel_2);
    case 7:
        // With a latitude of 0 or a scale of 1 the values are passed as they are. A latitude of
        // 0.5 radians with a scale of 0.9996 goes to the variant C form instead, which is derived
        // from the scale.
        if (p.origin[1] == 0.0 || std::abs(p.scale - 1.0) <= scale_tolerance)
            return new mercator(shape, p.origin, p.false_origin, p.scale);
        return new mercator(mercator::variant_c_from_scale(shape, p.origin, p.false_origin, p.scale));
    case 8:
        return new cassini_soldner(shape, p.origin, p.false_origin, p.scale);
    case 9:
        return new hotine_oblique_mercator(shape, p.origin, p.false_origin[0], p.false_origin[1], p.scale,
                                           p.azimuth, p.grid_angle);
    case 10:
        // A parallel of exactly 0 counts as no parallel and leads to the same class as type 14.
        if (p.parallel_1 == 0.0)
            return new stereographic(shape, p.origin, p.false_origin, p.scale);
        // With a scale of 1 the parallel defines the projection and the origin gives only its
        // longitude; with another scale, say 0.994, the scale and the whole origin are used and
        // the parallel is dropped.
        if (std::abs(p.scale - 1.0) <= scale_tolerance)
            return new polar_stereographic(shape, p.origin[0], p.parallel_1, p.false_origin);
        return new polar_stereographic(shape, p.origin, p.false_origin, p.scale);
    case 12:
        return new tangent_plane(shape, p.origin, p.false_origin, p.scale, p.height, p.grid_angle);
    case 13:
        // Type 13 passes the false origin as a point where type 9 passes two numbers. That selects
        // another constructor, so the two cases must not be merged.
        return new hotine_oblique_mercator(shape, p.origin, p.false_origin, p.scale, p.azimuth, p.grid_angle);
    case 14:
        return new stereographic(shape, p.origin, p.false_origin, p.scale);
    case 15:
    case 16:
        // The radius is not used here; build_projection sets it afterwards through
        // set_sphere_radius.
        return new equidistant_cylindrical_spherical(shape, p.origin, p.parallel_1, p.false_origin, p.scale);
    case 11:
        return new new_zealand_map_grid(shape, p.origin, p.false_origin, p.scale);
    case 17:
        return new american_polyconic(shape, p.origin, p.false_origin, p.scale);
    case 18:
        return new lambert_azimuthal_equal_area(shape, p.origin, p.false_origin, p.scale);
    case 19:
        return new albers_equal_area(shape, p.origin, p.false_origin, p.scale, p.parallel_1, p.parallel_2);
    case 20:
        return new lambert_conic_conformal_1sp_west(shape, p.origin, p.false_origin, p.scale);
    case 21:
        return new lambert_conic_conformal_2sp_belgium(shape, p.origin, p.false_origin, p.scale, p.parallel_1,
                                                       p.parallel_2);
    case 22:
        return new lambert_conic_conformal_2sp_michigan(shape, p.origin, p.false_origin, p.scale,
                                                        p.parallel_1, p.parallel_2);
    case 23:
        return new transverse_mercator_south(shape, p.origin, p.false_origin, p.scale);
    default:
        return nullptr;
    }
}
// A sphere of the record's radius is the system datum's own unless that is a sphere of the same radius.
void set_sphere_radius(map_projection& map, const datum_ellipsoid& shape, double radius)
{
    // Only a true sphere can match, marked by an inverse flattening of 0. With a semi-major axis
    // of 6371000, a radius of 6371000.00005 changes nothing, while 6371007 is set on the
    // projection.
    if (shape.semi_major_axis > 0.0 && shape.inverse_flattening() == 0.0 &&
        std::abs(shape.semi_major_axis - radius) <= 0.0001)
        return;
    map.set_value(projection_parameter_id_t::radius_of_auxiliary_sphere, radius, true);
}

// The manager's angular unit when it names one of a real size, else the degree.
unit_of_measure angle_unit_of(const coordinate_manager& manager)
{
    const unit_of_measure angle = resolve_unit_of_measure(manager.angular_unit, unit_kind::angle);
    // A unit without a name counts as unset, even if its factor is usable.
    if (angle.factor > 1.5696105811844188e-11 && !angle.name.empty())
        return angle;
    return unit_of_measure_degree();
}

// The easting and northing difference files of the record's correction grid model when its switch is on.
std::unique_ptr<shift_grid> model_correction_grid(const record_fields& record,
                                                  const shift_model_lookup& models)
{
    const int16_t code = record.i16(76);
    // The look-up itself is tested before the call below, because calling an empty std::function
    // throws.
    if (code < 1 || record.i16(78) <= 0 || !models)
        return nullptr;
    const shift_model_description* description = models(model_id::from_code(code));
    if (description == nullptr || description->name.empty())
        return nullptr;
    auto grid = std::make_unique<shift_projected>();
    // The file names come from the model's name and not from its file name: "abc" gives "abcE.BIN"
    // and "abcN.BIN".
    grid->first_file = description->name + "E.BIN";
    grid->second_file = description->name + "N.BIN";
    grid->x_factor = grid->y_factor = grid->z_factor = -1.0;
    grid->no_data = -999.0;
    return grid;
}
} // namespace

void build_projection(const record_index& index, coordinate_manager* manager,
                      const shift_model_lookup& models)
{
    if (manager == nullptr)
        return;
    const geodetic_datum* system = manager->system_datum();
    const auto& projections = records_of(index, record_id::projection);
    if (system == nullptr || projections.empty())
        return;
    const unit_of_measure length = resolve_unit_of_measure(manager->length_unit, unit_kind::length);
    const record_fields record(projections.front(), projection_size);
    // The factor at 8 comes without a unit name. If it matches the manager's length unit, or is 0,
    // that unit takes its place and brings its name and kind along; a factor of 0.3048 under a
    // manager in metres stays a unit of unknown kind.
    unit_of_measure unit(record.f64(8), unit_kind::unknown);
    if (unit.is_equivalent(length) || std::abs(record.f64(8)) <= scale_tolerance)
        unit = length;
    const int32_t type = record.i32(0);
    std::unique_ptr<map_projection> map;
    if (type == plate_carree_type)
        map = std::make_unique<plate_carree>();
    else if (const auto parameters = read_parameters(index, parameters_of_type(type), unit.factor))
    {
        // The reset takes ownership of the raw pointer; a null one leads to the return below.
        map.reset(make_projection(type, system->ellipsoid, *parameters));
        if (map && (type == 15 || type == 16))
            set_sphere_radius(*map, system->ellipsoid, parameters->radius);
    }
    if (!map)
        return;
    std::unique_ptr<shift_grid> correction;
    // Type 14 has its own correction, and a model named in the record is ignored for it.
    if (type == 14)
        correction = std::make_unique<shift_rdnaptrans>();
    else
        correction = model_correction_grid(record, models);
    map->authority = {"EPSG", map->method_code()};
    map->name = without_trailing_space(record.text(16, 60));
    map->set_length_unit(unit);
    map->set_angle_unit(angle_unit_of(*manager));
    // The name is copied first because the release below ends this function's hold on the
    // projection.
    const std::string name = map->name;
    manager->projection.set_map_projection(map.release(), false);
    manager->set_correction_grid(correction.get());
    manager->set_component_name(component::projection, name);
}
} // namespace Vek::geo2::db
