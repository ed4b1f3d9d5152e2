/*
 * Runs a map projection both ways between geographic radians and projected metres, with an
 * optional correction on the map side. forward projects and then corrects; reverse takes the
 * correction off and then unprojects. Results are kept in source and target and returned by
 * reference, so the next computed call overwrites them. The operation owns its copies of the
 * projection, the inverse and the correction, and hands owner, name, index and clearing on to the
 * correction.
 */
#include "geo2/operations/transformations/projection_operation.h"

#include "geo2/operations/errors/geo_errors.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// A coordinate that is not a number is no place: a projection's formulas can turn it into one (the
// stereographic into its origin, the azimuthal ones into a pole), so it is refused before them.
void refuse_not_a_number(const point3& coordinate)
{
    // Infinities are refused as well as NaN. The third value is not tested.
    if (!std::isfinite(coordinate[0]) || !std::isfinite(coordinate[1]))
        throw undefined_result(result_not_defined_message, coordinate);
}
} // namespace

projection_operation::projection_operation(const transform* projection, const operation* correction)
    : operation(coordinate_type::geographic_radians, coordinate_type::projected_metres, {}, {},
                operation_kind::map_projection)
{
    // Both setters clone, so the caller keeps its objects. A null projection is accepted, but
    // forward and reverse then throw until one is set.
    set_projection(projection);
    set_correction(correction);
}

projection_operation::projection_operation(const projection_operation& other)
    : operation(other), to_map(other.to_map ? other.to_map->clone() : nullptr),
      from_map(other.from_map ? other.from_map->clone() : nullptr),
      correction_step(other.correction_step ? other.correction_step->clone() : nullptr)
{
}

void projection_operation::clear()
{
    to_map.reset();
    from_map.reset();
    correction_step.reset();
}

std::unique_ptr<operation> projection_operation::clone() const
{
    return std::make_unique<projection_operation>(*this);
}

const position_item& projection_operation::forward(const position_item& input)
{
    if (!to_map)
        throw invalid_transformation(*this, input.coordinate);
    // A non-null answer ends the call here, before anything is projected or stored.
    if (const position_item* answered = screen_input(input, true))
        return *answered;
    refuse_not_a_number(input.coordinate);
    source.store(input.coordinate, input.validity);
    target.store(to_map->apply(input.coordinate), input.validity);
    // The correction reads the plain projected position from target, and its result replaces it
    // there.
    if (correction_step)
        target = correction_step->forward(target);
    return target;
}

const position_item& projection_operation::reverse(const position_item& input)
{
    if (!from_map)
        throw invalid_transformation(*this, input.coordinate);
    if (const position_item* answered = screen_input(input, false))
        return *answered;
    refuse_not_a_number(input.coordinate);
    // Stored before the correction runs, because the correction takes target as its input. target
    // keeps the map position as given; the uncorrected one goes only into projected.
    target.store(input.coordinate, input.validity);
    point3 projected = input.coordinate;
    if (correction_step)
        projected = correction_step->reverse(target).coordinate;
    source.store(from_map->apply(projected), input.validity);
    return source;
}

void projection_operation::set_owner(operation_owner* new_owner)
{
    operation::set_owner(new_owner);
    if (correction_step)
        correction_step->set_owner(new_owner);
}

void projection_operation::clear_positions()
{
    operation::clear_positions();
    if (correction_step)
        correction_step->clear_positions();
}

void projection_operation::set_name(const std::string& datum_name)
{
    operation::set_name(datum_name);
    if (correction_step)
        correction_step->set_name(datum_name);
}

void projection_operation::set_index(int32_t datum_index)
{
    operation::set_index(datum_index);
    if (correction_step)
        correction_step->set_index(datum_index);
}

int32_t projection_operation::number_nodes(int32_t n)
{
    // Returns the next free number. Without a correction, n = 4 gives nodes 4 and 5 and returns 6;
    // with one, the correction numbers itself from 5 and what it returns becomes second_node.
    first_node = n;
    second_node = correction_step ? correction_step->number_nodes(n + 1) : n + 1;
    return second_node + 1;
}

bool projection_operation::matches_source(const position_item& item) const
{
    return (item.type & coordinate_type::geographic) && source.same_reference(item);
}

bool projection_operation::matches_target(const position_item& item) const
{
    return (item.type & coordinate_type::projected) && target.same_reference(item);
}

void projection_operation::set_projection(const transform* projection)
{
    // Needed for more than speed: if projection were the object's own to_map, the assignment below
    // would destroy it before inverse() is called on it.
    if (projection && projection == to_map.get())
        return;
    to_map = projection ? projection->clone() : nullptr;
    from_map = projection ? projection->inverse() : nullptr;
    forget_results();
}

void projection_operation::set_correction(const operation* correction)
{
    if (correction && correction == correction_step.get())
        return;
    correction_step = correction ? correction->clone() : nullptr;
    // set_owner reaches only the correction present at the time, so a new one must be given the
    // current owner here.
    if (correction_step)
        correction_step->set_owner(owner);
    forget_results();
}
} // namespace Vek::geo2
