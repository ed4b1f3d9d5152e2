// A local site or construction system tied to a projected system by the engineering grid it owns; it
// builds the engineering datum operation that applies that grid.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/operations/datums/datum_item.h"
#include "geo2/operations/datums/datums_item.h"
#include "geo2/projections/methods/local_grids.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
class engineering_datum : public operation_builder,
                          public geodetic_item,
                          public datum_item,
                          public datums_item
{
public:
    engineering_datum() : engineering_datum(std::string()) {}
    explicit engineering_datum(const std::string& name_text);
    // Owns a clone of the transform when it is an engineering grid; any other gives no grid.
    engineering_datum(const std::string& name_text, const transform* grid_transform);
    // Named after the grid, and owning a clone of it.
    explicit engineering_datum(const engineering_grid& grid_value);
    // The copy owns a clone of the grid, no operation and default references; a move takes them all.
    engineering_datum(const engineering_datum& other);
    engineering_datum& operator=(const engineering_datum& other);
    engineering_datum(engineering_datum&&) noexcept = default;
    engineering_datum& operator=(engineering_datum&& other) noexcept;

    // An operation over the grid, which rejects every position when there is none.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::engineering_datum; }
    void set_default_unit() override;
    void set_default_area() override;

    // With clone false the datum takes the given grid itself; the grid it holds already stays as it is
    // either way, since cloning it after letting it go would read freed memory.
    void set_engineering_grid(engineering_grid* grid_value, bool clone);
    void release_engineering_grid() { grid.reset(); }
    const engineering_grid* held_grid() const { return grid.get(); }

    // Reference points in the given length unit, which becomes the datum's; the grid gets metres.
    void define_one_point(const point3& local, const point3& global, const point3& local_scales,
                          const point3& global_scales, double local_azimuth, double global_azimuth,
                          const unit_of_measure& length_unit);
    void define_two_points(const point3& local_1, const point3& local_2, const point3& global_1,
                           const point3& global_2, const unit_of_measure& length_unit);

    // Whether the coordinate manager runs this datum's operation after the vertical datums' operations.
    bool after_vertical = true;

private:
    engineering_grid& grid_in_unit(const unit_of_measure& length_unit);
    point3 in_metres(const point3& p) const;

    std::unique_ptr<engineering_grid> grid;
};
} // namespace Vek::geo2
