#include "geo2/geodb/builder/init.h"

#include "geo2/projections/methods/transverse_mercator.h"

#include <cmath>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t projection_size = 80;
constexpr size_t transverse_mercator_size = 64;
constexpr double radians_per_degree = 1.0 / 57.29577951308232;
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
    if (unit.is_equivalent(length) || std::abs(record.f64(8)) <= 2.220446049250313e-16)
        unit = length;
    const double u = unit.factor;
    const int32_t type = record.i32(0);
    const auto& parameters = records_of(index, record_id::transverse_mercator);
    if (type < 1 || type > 4 || parameters.empty())
        return;
    const record_fields tm(parameters.front(), transverse_mercator_size);
    const point2 origin{tm.dms_angle(20) * radians_per_degree, tm.dms_angle(4) * radians_per_degree};
    const point2 false_origin{tm.f64(48) * u, tm.f64(40) * u};
    auto* map = new transverse_mercator(system->ellipsoid, origin, false_origin, tm.f64(56));
    map->name = without_trailing_space(record.text(16, 60));
    manager->projection.set_map_projection(map, false);
    manager->set_component_name(component::projection, map->name);
}
} // namespace Vek::geo2::db
