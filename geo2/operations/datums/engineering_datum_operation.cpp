/*
 * Converts between grid and engineering coordinates with two transforms, one for each direction,
 * that are always set and cleared together. Both directions pass through run, which picks the
 * endpoints and the transform, rejects or reuses where it can, and relabels both endpoints before
 * it returns.
 */
#include "geo2/operations/datums/engineering_datum_operation.h"

namespace Vek::geo2
{
engineering_datum_operation::engineering_datum_operation(const transform* grid_transform)
    : operation(coordinate_type::projected_metres, coordinate_type::engineering_metres, {}, {},
                operation_kind::engineering_datum)
{
    set_transform(grid_transform);
}

engineering_datum_operation::engineering_datum_operation(const engineering_datum_operation& other)
    : operation(other)
{
    take(other.to_local.get());
}

void engineering_datum_operation::clear()
{
    to_local.reset();
    from_local.reset();
}

std::unique_ptr<operation> engineering_datum_operation::clone() const
{
    return std::make_unique<engineering_datum_operation>(*this);
}

void engineering_datum_operation::set_transform(const transform* grid_transform)
{
    // Handing back the pointer from forward_transform must stop here, because clear would destroy
    // that transform before take could clone it. Null does not stop here: it removes both
    // transforms and drops the stored results.
    if (grid_transform && grid_transform == to_local.get())
        return;
    clear();
    forget_results();
    take(grid_transform);
}

void engineering_datum_operation::take(const transform* grid_transform)
{
    if (grid_transform)
    {
        to_local = grid_transform->clone();
        from_local = grid_transform->inverse();
    }
}

bool engineering_datum_operation::matches_source(const position_item& item) const
{
    // The masked bits must equal projected exactly, while the target test below accepts an item as
    // soon as an engineering bit is set.
    return (item.type & 0x0C) == coordinate_type::projected && source.same_reference(item);
}

bool engineering_datum_operation::matches_target(const position_item& item) const
{
    return (item.type & coordinate_type::engineering) && target.same_reference(item);
}

const position_item& engineering_datum_operation::run(const position_item& input, bool forward_step)
{
    position_item& from = forward_step ? source : target;
    position_item& to = forward_step ? target : source;
    const transform* step = forward_step ? to_local.get() : from_local.get();
    // Without a grid there is no engineering position: passing the grid values on would relabel them.
    if (!step || !(forward_step ? matches_source(input) : matches_target(input)))
        reject_input(input, to);
    else if (forward_step ? source_differs(input.coordinate) : target_differs(input.coordinate))
    {
        from.store(input.coordinate, input.validity);
        to.store(step->apply(input.coordinate), input.validity);
    }
    else
        ++reused_results;
    // The labels are set on every path, reuse included, because the reuse test compares
    // coordinates only and a repeated point may come with other type flags. A forward input of
    // type T leaves T on the source and T plus the engineering bit on the target; in reverse the
    // source gets the input's type without that bit.
    const coordinate_type_t local = static_cast<coordinate_type_t>(input.type | coordinate_type::engineering);
    const coordinate_type_t grid = static_cast<coordinate_type_t>(input.type & ~coordinate_type::engineering);
    source.set_type(forward_step ? input.type : grid);
    target.set_type(forward_step ? local : input.type);
    return to;
}

const position_item& engineering_datum_operation::forward(const position_item& input)
{
    return run(input, true);
}

const position_item& engineering_datum_operation::reverse(const position_item& input)
{
    return run(input, false);
}
} // namespace Vek::geo2
