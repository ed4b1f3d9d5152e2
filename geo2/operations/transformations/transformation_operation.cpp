/*
 * Lets an operation with geocentric endpoints take geographic positions, and hands out positions
 * held by the geodetic datum operations. Each datum operation is looked up through the owner by
 * index, and its result goes to the base class's convert. A missing datum operation ends in
 * undefined_result.
 */
#include "geo2/operations/transformations/transformation_operation.h"

#include "geo2/operations/errors/geo_errors.h"

namespace Vek::geo2
{
transformation_operation::transformation_operation(int32_t kind_code, coordinate_type_t type,
                                                   std::string source_name, std::string target_name)
    : operation(type, type, std::move(source_name), std::move(target_name), kind_code)
{
}

const position_item& transformation_operation::convert(const position_item& item)
{
    if (!(item.type & coordinate_type::geographic))
        return operation::convert(item);
    return convert_through_datum(item, true);
}

const position_item& transformation_operation::convert_through_datum(const position_item& item,
                                                                     bool to_geocentric)
{
    // The datum operation holds the other form of the position it converted last, which need not be this
    // one: convert this one first (a repeated one is answered from what it holds).
    operation& datum = datum_operation(item.index);
    if (to_geocentric)
        datum.forward(item);
    else
        datum.reverse(item);
    const coordinate_type_t type =
        to_geocentric ? coordinate_type::geocentric_metres : coordinate_type::geographic_radians;
    // The base version is named explicitly: the virtual convert would send a geographic position
    // back through the datum.
    return operation::convert(datum.defined_position(item.index, type));
}

const position_item& transformation_operation::geocentric_position_of(int32_t datum_index)
{
    return position_of(datum_index, coordinate_type::geocentric_metres);
}

const position_item& transformation_operation::geographic_position_of(int32_t datum_index)
{
    return position_of(datum_index, coordinate_type::geographic_radians);
}

operation& transformation_operation::datum_operation(int32_t datum_index) const
{
    operation* found = owner_find_by_kind(operation_kind::geodetic_datum, datum_index);
    // Throwing here lets the callers use the reference without a null test.
    if (!found)
        throw undefined_result(result_not_defined_message, {});
    return *found;
}

const position_item& transformation_operation::position_of(int32_t datum_index, coordinate_type_t type)
{
    // Nothing is converted first, unlike in convert_through_datum: this reads what the datum
    // operation already holds for the index.
    return operation::convert(datum_operation(datum_index).defined_position(datum_index, type));
}
} // namespace Vek::geo2
