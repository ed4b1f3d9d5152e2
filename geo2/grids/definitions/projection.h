// The definition a projected coordinate system keeps: one map projection and, optionally, a grid
// correction applied in projected coordinates, from which it builds the projection operation.
#pragma once

#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/items/bases/geodetic_item.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/projections/base/map_projection.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
class projection : public operation_builder, public geodetic_item
{
public:
    projection() = default;
    explicit projection(std::string name_text) : geodetic_item(std::move(name_text)) {}
    // The map projection is cloned and the grid shift copied.
    projection(const projection& other);
    projection(projection&& other) noexcept = default;
    projection& operator=(const projection& other);
    projection& operator=(projection&& other) noexcept;
    ~projection() override = default;

    // Null without a map projection; otherwise the projection operation, followed by the grid shift's
    // operation when there is one, named after the projection's ellipsoid.
    std::unique_ptr<operation> create_operation() const override;
    // The map projection kind when one is set, else 0.
    int32_t operation_type() const override;
    void set_default_unit() override;
    void set_default_area() override;

    // Without clone the projection itself is stored and owned from now on; storing the held one again
    // changes nothing.
    void set_map_projection(map_projection* value, bool clone);
    void set_grid_shift(const shift_grid* value);
    void clear();
    void clear_map_projection() { projection_map.reset(); }
    void clear_grid_shift() { correction.reset(); }

    map_projection* map() const { return projection_map.get(); }
    shift_grid* grid_shift() const { return correction.get(); }

private:
    std::unique_ptr<map_projection> projection_map;
    std::unique_ptr<shift_grid> correction;
};
} // namespace Vek::geo2
