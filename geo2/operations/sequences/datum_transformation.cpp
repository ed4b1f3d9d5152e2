/*
 * Runs an item through the steps between two datums, feeding each result to the next step, and
 * stops at the first step with a suitable defined position on the target datum. If none has one,
 * the item keeps what the last step gave.
 */
#include "geo2/operations/sequences/datum_transformation.h"

namespace Vek::geo2
{
void datum_transformation::convert(position_item& item, int32_t target_datum_index,
                                   coordinate_type_t wanted_type)
{
    for (const auto& step : operations)
    {
        item.set_value(step->convert(item));
        if (step->has_defined_position(target_datum_index, wanted_type))
        {
            item.set_value(step->defined_position(target_datum_index, wanted_type));
            return;
        }
        // A geocentric request cannot stop here: the passes of the target's own chain skip steps
        // that add neither grid nor height bits.
        if (!(wanted_type & coordinate_type::geocentric) &&
            step->has_defined_position(target_datum_index, coordinate_type::geographic_radians))
        {
            item.set_value(step->defined_position(target_datum_index, coordinate_type::geographic_radians));
            return;
        }
    }
}

position_item datum_transformation::convert_point(const point3& value, coordinate_type_t type,
                                                  int32_t target_datum_index, coordinate_type_t wanted_type)
{
    position_item item;
    if (!operations.empty())
    {
        item.name = operations.front()->source.name;
        item.index = operations.front()->source.index;
    }
    item.set_type(type);
    item.store(value);
    convert(item, target_datum_index, wanted_type);
    return item;
}
} // namespace Vek::geo2
