/*
 * Clones the owner's geodetic datum operations for the two ends of a step and runs points through
 * them. The fetch has to come first: the setters skip a side that is not held, and derive then
 * returns false. Fetching looks up by name, but choosing a side afterwards goes by index alone.
 */
#include "geo2/operations/transformations/endpoint_datums.h"

namespace Vek::geo2
{
namespace
{
void fetch_one(std::unique_ptr<operation>& held, operation_owner& owner, const position_item& endpoint)
{
    // A held clone is kept even if the endpoint's name has changed since; only clear() makes room
    // for another.
    if (held)
        return;
    if (operation* found = owner.find_operation_by_name(operation_kind::geodetic_datum,
                                                        coordinate_type::geographic_radians, endpoint.name))
    {
        // Cloning keeps the index, name and positions set here away from the owner's operation.
        held = found->clone();
        if (endpoint.index >= 0)
            held->set_index(endpoint.index);
    }
}
} // namespace

void endpoint_datums::fetch(const operation& step)
{
    if (!step.owner)
        return;
    fetch_one(source_datum, *step.owner, step.source);
    fetch_one(target_datum, *step.owner, step.target);
}

void endpoint_datums::clear()
{
    source_datum.reset();
    target_datum.reset();
}

void endpoint_datums::clear_positions()
{
    for (const auto& held : {source_datum.get(), target_datum.get()})
        if (held)
            held->clear_positions();
}

void endpoint_datums::set_names(const position_item& source, const position_item& target)
{
    if (source_datum)
        source_datum->set_name(source.name);
    if (target_datum)
        target_datum->set_name(target.name);
}

void endpoint_datums::set_indices(const position_item& source, const position_item& target)
{
    if (source_datum)
        source_datum->set_index(source.index);
    if (target_datum)
        target_datum->set_index(target.index);
}

operation* endpoint_datums::of(const position_item& wanted, bool source_first) const
{
    // Otherwise an unset index of -1 would match a datum operation that also has -1.
    if (wanted.index < 0)
        return nullptr;
    operation* first = source_first ? source_datum.get() : target_datum.get();
    operation* second = source_first ? target_datum.get() : source_datum.get();
    if (first && first->index() == wanted.index)
        return first;
    if (second && second->index() == wanted.index)
        return second;
    return nullptr;
}

bool endpoint_datums::derive(position_item& item, const position_item& wanted, bool forward_step) const
{
    // Forward tries the target first, reverse the source; this matters only when both have the
    // same index.
    operation* datum = of(wanted, !forward_step);
    if (!datum)
        return false;
    item.set_value(forward_step ? datum->forward(item) : datum->reverse(item));
    return true;
}
} // namespace Vek::geo2
