#include "geo2/geodb/builder/init.h"

#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <cmath>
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
inline constexpr int32_t stereographic = 22;
} // namespace parameters_id

// Where the fields of a parameter record lie; a parallel at -1 is one the record lacks.
struct parameter_layout
{
    int32_t id;
    size_t size;
    size_t latitude;
    size_t longitude;
    size_t false_northing;
    size_t false_easting;
    size_t scale;
    int32_t parallel_1;
    int32_t parallel_2;
};

constexpr parameter_layout layouts[] = {
    {parameters_id::transverse_mercator, 64, 4, 20, 40, 48, 56, -1, -1},
    {parameters_id::mercator, 56, 0, 16, 32, 40, 48, -1, -1},
    {parameters_id::lambert, 88, 32, 48, 64, 72, 80, 0, 16},
    {parameters_id::stereographic, 72, 0, 16, 32, 40, 48, -1, -1},
};

struct projection_parameters
{
    point2 origin;
    point2 false_origin;
    double scale;
    double parallel_1 = 0.0;
    double parallel_2 = 0.0;
};

std::optional<projection_parameters> read_parameters(const record_index& index, int32_t id, double unit)
{
    const auto& records = records_of(index, id);
    if (records.empty())
        return std::nullopt;
    for (const parameter_layout& layout : layouts)
    {
        if (layout.id != id)
            continue;
        const record_fields fields(records.front(), layout.size);
        projection_parameters values{
            {fields.dms_angle(layout.longitude) * radians_per_degree, fields.dms_angle(layout.latitude) * radians_per_degree},
            {fields.f64(layout.false_easting) * unit, fields.f64(layout.false_northing) * unit},
            fields.f64(layout.scale)};
        if (layout.parallel_1 >= 0)
            values.parallel_1 = fields.dms_angle(static_cast<size_t>(layout.parallel_1)) * radians_per_degree;
        if (layout.parallel_2 >= 0)
            values.parallel_2 = fields.dms_angle(static_cast<size_t>(layout.parallel_2)) * radians_per_degree;
        return values;
    }
    return std::nullopt;
}

int32_t parameters_of_type(int32_t type)
{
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
    case 18:
        return parameters_id::stereographic;
    default:
        return 0;
    }
}

// The projection of the type; null for a type that is not built here.
map_projection* make_projection(int32_t type, const datum_ellipsoid& shape, const projection_parameters& p)
{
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
        return new lambert_conic_conformal_2sp(shape, p.origin, p.false_origin, p.scale, p.parallel_1, p.parallel_2);
    case 7:
        // The variant with a latitude of origin and a scale factor both given is not built here.
        if (p.origin[1] == 0.0 || std::abs(p.scale - 1.0) <= scale_tolerance)
            return new mercator(shape, p.origin, p.false_origin, p.scale);
        return nullptr;
    case 8:
        return new cassini_soldner(shape, p.origin, p.false_origin, p.scale);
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
        return new lambert_conic_conformal_2sp_michigan(shape, p.origin, p.false_origin, p.scale, p.parallel_1,
                                                        p.parallel_2);
    case 23:
        return new transverse_mercator_south(shape, p.origin, p.false_origin, p.scale);
    default:
        return nullptr;
    }
}
} // namespace

void build_projection(const record_index& index, coordinate_manager* manager)
{
    if (manager == nullptr)
        return;
    const geodetic_datum* system = manager->system_datum();
    const auto& projections = records_of(index, record_id::projection);
    if (system == nullptr || projections.empty())
        return;
    const unit_of_measure length = resolve_unit_of_measure(manager->length_unit, unit_kind::length);
    const record_fields record(projections.front(), projection_size);
    unit_of_measure unit(record.f64(8), unit_kind::unknown);
    if (unit.is_equivalent(length) || std::abs(record.f64(8)) <= scale_tolerance)
        unit = length;
    const int32_t type = record.i32(0);
    const auto parameters = read_parameters(index, parameters_of_type(type), unit.factor);
    if (!parameters)
        return;
    map_projection* map = make_projection(type, system->ellipsoid, *parameters);
    if (map == nullptr)
        return;
    map->name = without_trailing_space(record.text(16, 60));
    manager->projection.set_map_projection(map, false);
    manager->set_component_name(component::projection, map->name);
}
} // namespace Vek::geo2::db
