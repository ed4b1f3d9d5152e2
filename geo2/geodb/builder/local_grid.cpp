/*
 * Builds the manager's engineering datum from the first local grid record of a database; further
 * records are not read. The number at the head of the record chooses between a one-point and a
 * two-point definition, and for any other number the manager stays unchanged. The system datum,
 * the vertical datum and the projection name are read from the manager, so they have to be set
 * before this runs.
 */
#include "geo2/geodb/builder/init.h"

#include "geo2/projections/methods/local_grids.h"

#include <cmath>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t local_grid_size = 176;
constexpr int32_t one_point = 1001;
constexpr int32_t two_points = 1002;
constexpr double tolerance = 2.220446049250313e-16;
constexpr double radians_per_degree = 1.0 / 57.29577951308232;
const std::string construction_grid = "Local Construction Grid";

// A scale x of zero means 1, and a scale y of zero means the scale x.
point3 scales_at(const record_fields& fields, size_t offset)
{
    double x = fields.f64(offset);
    double y = fields.f64(offset + 8);
    // The order matters, since y takes the x already corrected: stored scales of 0 and 0 give 1
    // and 1, and 0.9996 and 0 give 0.9996 twice.
    if (std::abs(x) <= tolerance)
        x = 1.0;
    if (std::abs(y) <= tolerance)
        y = x;
    return {x, y, 1.0};
}
} // namespace

void set_local_grid(const record_index& index, coordinate_manager* manager)
{
    if (manager == nullptr)
        return;
    const auto& records = records_of(index, record_id::local_grid);
    if (records.empty())
        return;
    const record_fields fields(records.front(), local_grid_size);
    // Heights above a vertical datum already carry the reference; the grid's own heights would count twice.
    const bool heights_zero = manager->vertical_datum_by_code(manager->system_datum_index()) != nullptr;
    const double h1 = heights_zero ? 0.0 : fields.f64(96);
    const double h2 = heights_zero ? 0.0 : fields.f64(144);
    const point3 first{fields.f64(80), fields.f64(88), h1};
    const point3 second{fields.f64(128), fields.f64(136), h2};
    engineering_grid grid;
    // The two kinds share the record's offsets but not their meaning: the value at 104 is a
    // rotation in degrees for one point and a coordinate of another point for two points.
    switch (fields.i32(0))
    {
    case one_point:
        grid.define_one_point(first, second, scales_at(fields, 112), scales_at(fields, 160),
                              fields.f64(104) * radians_per_degree, fields.f64(152) * radians_per_degree);
        break;
    case two_points:
        grid.define_two_points(first, {fields.f64(104), fields.f64(112), h1}, second,
                               {fields.f64(152), fields.f64(160), h2});
        break;
    default:
        return;
    }
    grid.authority = {"EPSG", grid.method_code()};
    std::string name = without_trailing_space(fields.text(16, 64));
    manager->engineering = engineering_datum(name, &grid);
    const std::string projection_name = manager->component_name(component::projection, true);
    // Only the component name is extended; the engineering datum above keeps the record's own
    // name.
    if (name == construction_grid && !manager->system_datum_name().empty() && !projection_name.empty())
        name = manager->system_datum_name() + " / " + projection_name + " + " + name;
    manager->set_component_name(component::engineering_datum, name);
}
} // namespace Vek::geo2::db
