/*
 * Joins the steps of one datum into a chain and walks an item along it towards the wanted kind of
 * coordinates. prepare comes first: it closes gaps by reusing operations the chain already holds,
 * then numbers the nodes in the linked order. convert compares kind and height bits to choose a
 * direction, and the chosen pass runs only the steps whose added bits have to be gained or given
 * up. The item is changed in place and keeps its name.
 */
#include "geo2/operations/sequences/datum_conversion.h"

#include "geo2/operations/errors/geo_errors.h"

#include <algorithm>

namespace Vek::geo2
{
namespace
{
// The kind of the operation that joins a step ending in one type to a step starting in another; -1 when
// none can.
int32_t missing_kind(coordinate_type_t previous_target, coordinate_type_t next_source)
{
    // A start in radians is joined by what the previous step ended in: geocentric_metres (0x1011)
    // before geographic_radians (0x0112) gives geodetic_datum.
    if (next_source & coordinate_type::radians)
    {
        if (!(previous_target & coordinate_type::metres))
            return -1;
        if (previous_target & coordinate_type::geocentric)
            return operation_kind::geodetic_datum;
        if (previous_target & coordinate_type::projected)
            return operation_kind::map_projection;
        return -1;
    }
    // From here the previous type plays no part: a start in projected_metres asks for
    // map_projection whatever came before.
    if (!(next_source & coordinate_type::metres))
        return -1;
    if (next_source & coordinate_type::projected)
        return operation_kind::map_projection;
    if (next_source & coordinate_type::geocentric)
        return operation_kind::geodetic_datum;
    return -1;
}

// The kind and height bits a step adds.
coordinate_type_t added_bits(const operation* step)
{
    // From 0x0112 to 0x1014 this gives 0x04. The mask omits the geocentric and geographic bits, so
    // a step from 0x0112 to 0x1011 gives 0 and both passes skip it.
    return static_cast<coordinate_type_t>((step->target.type & ~step->source.type) & 0x3C);
}
} // namespace

bool datum_conversion::insert_missing(const operation* previous, const operation* next)
{
    if (!previous || !next)
        return false;
    if (previous->connects(next) || previous->target.type == next->source.type)
        return true;
    const int32_t kind = missing_kind(previous->target.type, next->source.type);
    if (kind < 0)
        return false;
    operation* found = find_by_kind_index(kind, next->index());
    // A pair that lacks one of its own members cannot be joined by it.
    if (!found || found == previous || found == next)
        return false;
    auto shared = std::find_if(operations.begin(), operations.end(),
                               [found](const auto& s) { return s.get() == found; });
    auto position =
        std::find_if(operations.begin(), operations.end(), [next](const auto& s) { return s.get() == next; });
    if (position == operations.end())
        return false;
    // This adds a second reference to the same operation, not a copy, so both places in the chain
    // share its stored positions.
    operations.insert(position, *shared);
    return true;
}

void datum_conversion::link()
{
    // The size is read on each turn because an insertion lengthens the list. If A, B becomes A, M,
    // B at i = 1, the next turn tests M against B.
    for (size_t i = 1; i < operations.size(); ++i)
        if (!insert_missing(operations[i - 1].get(), operations[i].get()))
            throw invalid_sequence(operations[i - 1].get(), operations[i].get());
}

bool datum_conversion::prepare()
{
    link();
    int32_t next_free = 0;
    for (const auto& step : operations)
        next_free = step->number_nodes(next_free);
    return next_free > 0;
}

int32_t datum_conversion::kind_step(coordinate_type_t a, coordinate_type_t b)
{
    // Heights count only when the kinds agree: 0x0112 to 0x1014 gives 4 - 2 = 2, while 0x1014 to
    // 0x1024 gives 0x20 - 0x10 = 16.
    const int32_t mask = (a & 0x0F) != (b & 0x0F) ? 0x0F : 0xF0;
    return (b & mask) - (a & mask);
}

bool datum_conversion::applies_forward(coordinate_type_t item_type, coordinate_type_t wanted_type,
                                       const operation* step)
{
    if (!step || item_type == wanted_type)
        return false;
    const coordinate_type_t g = added_bits(step);
    return g != 0 && !(item_type & g) && (wanted_type & g);
}

bool datum_conversion::applies_backward(coordinate_type_t item_type, coordinate_type_t wanted_type,
                                        const operation* step)
{
    if (!step || item_type == wanted_type)
        return false;
    const coordinate_type_t g = added_bits(step);
    return g != 0 && (item_type & g) && !(wanted_type & g);
}

void datum_conversion::forward_pass(position_item& item, coordinate_type_t wanted_type)
{
    for (const auto& step : operations)
    {
        if (!applies_forward(item.type, wanted_type, step.get()))
            continue;
        // The item takes the type of the result, so the following steps are tested against the new
        // type and not the one it came with.
        item.set_value(step->forward(item));
        if (item.matches_index(datum_index, wanted_type))
            return;
    }
}

void datum_conversion::backward_pass(position_item& item, coordinate_type_t wanted_type)
{
    // Runs from the end, so that the step applied last on the way forward is undone first.
    for (auto step = operations.rbegin(); step != operations.rend(); ++step)
    {
        if (!applies_backward(item.type, wanted_type, step->get()))
            continue;
        item.set_value((*step)->reverse(item));
        if (item.matches_index(datum_index, wanted_type))
            return;
    }
}

void datum_conversion::convert(position_item& item, coordinate_type_t wanted_type)
{
    if ((item.type & coordinate_type::geocentric) || operations.empty())
        return;
    // The projected and engineering bits decide first, the height bits only when those agree.
    // 0x0112 to 0x1024 gives 4 and goes forward; 0x1024 to 0x1014 gives 0x10 - 0x20 = -16 and goes
    // backward. Between radians and degrees the difference is 0, and the item stays as it is.
    const int32_t mask = (item.type & 0x0C) == (wanted_type & 0x0C) ? 0x30 : 0x0C;
    const int32_t d = (wanted_type & mask) - (item.type & mask);
    if (d > 0)
        forward_pass(item, wanted_type);
    else if (d < 0)
        backward_pass(item, wanted_type);
}

position_item datum_conversion::convert_point(const point3& value, int32_t index, coordinate_type_t type,
                                              coordinate_type_t wanted_type)
{
    position_item item({}, index, type, value);
    // The chain may end short of the wanted type, so the type of the returned item tells what was
    // reached.
    convert(item, wanted_type);
    return item;
}

void datum_conversion::set_position(const point3& value, int32_t index, coordinate_type_t type)
{
    if (index == datum_index)
        set_position_item(position_item({}, index, type, value));
}

void datum_conversion::set_position_item(const position_item& item)
{
    if (item.index != datum_index)
        return;
    for (const auto& step : operations)
    {
        // Clearing comes first, so that values from an earlier position do not remain beside the
        // new one.
        step->clear_positions();
        step->set_position(item);
    }
}
} // namespace Vek::geo2
