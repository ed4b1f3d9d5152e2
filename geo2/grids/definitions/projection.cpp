/*
 * Owns a map projection and an optional grid correction, and turns them into one projection
 * operation. Copies are deep, so two definitions do not share either part, while a move exchanges
 * the pointers. The map projection is the required part: without it no operation is built and the
 * type is 0, whatever the correction holds.
 */
#include "geo2/grids/definitions/projection.h"

#include "geo2/operations/transformations/projection_operation.h"

namespace Vek::geo2
{
namespace
{
std::unique_ptr<map_projection> clone_of(const map_projection* value)
{
    if (!value)
        return nullptr;
    auto copy = value->clone();
    // The clone comes back under a more general type. If it turns out not to be a map projection,
    // copy still owns it and frees it, and the caller gets null.
    if (auto* as_map = dynamic_cast<map_projection*>(copy.get()))
    {
        // Ownership has to leave copy before the new pointer takes it, or the clone would be
        // deleted twice.
        copy.release();
        return std::unique_ptr<map_projection>(as_map);
    }
    return nullptr;
}

std::unique_ptr<shift_grid> copy_of(const shift_grid* value)
{
    return value ? std::make_unique<shift_grid>(*value) : nullptr;
}
} // namespace

projection::projection(const projection& other)
    : operation_builder(other), geodetic_item(other), projection_map(clone_of(other.projection_map.get())),
      correction(copy_of(other.correction.get()))
{
}

projection& projection::operator=(const projection& other)
{
    if (this != &other)
    {
        geodetic_item::operator=(other);
        projection_map = clone_of(other.projection_map.get());
        correction = copy_of(other.correction.get());
    }
    return *this;
}

projection& projection::operator=(projection&& other) noexcept
{
    if (this != &other)
    {
        operation_builder::swap(other);
        geodetic_item::operator=(std::move(other));
        // The former map projection and correction pass to other and live until it is destroyed or
        // changed.
        projection_map.swap(other.projection_map);
        correction.swap(other.correction);
    }
    return *this;
}

std::unique_ptr<operation> projection::create_operation() const
{
    if (!projection_map)
        return nullptr;
    const std::string& ellipsoid_name = projection_map->shape.name;
    // The step is also null when the correction's components select no operation; the projection
    // is then built without a shift.
    std::unique_ptr<operation> shift_step = correction ? correction->create_operation() : nullptr;
    if (shift_step)
        shift_step->set_name(ellipsoid_name);
    // shift_step is destroyed when this function returns, so the operation must not keep the raw
    // pointer it receives here.
    auto made = std::make_unique<projection_operation>(projection_map.get(), shift_step.get());
    made->set_name(ellipsoid_name);
    return made;
}

int32_t projection::operation_type() const
{
    return projection_map ? operation_kind::map_projection : 0;
}

void projection::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void projection::set_default_area()
{
    apply_world_area();
}

void projection::set_map_projection(map_projection* value, bool clone)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the object and leave the
    // member dangling.
    if (!clone && value == projection_map.get())
        return;
    // The clone is made before the held projection is freed, so passing map() itself works.
    if (clone)
        projection_map = clone_of(value);
    else
        projection_map.reset(value);
}

void projection::set_grid_shift(const shift_grid* value)
{
    correction = copy_of(value);
}

void projection::clear()
{
    projection_map.reset();
    correction.reset();
}
} // namespace Vek::geo2
