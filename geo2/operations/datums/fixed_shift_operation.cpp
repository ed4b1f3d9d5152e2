/*
 * Adds the shift going forward and subtracts it in reverse, leaving the input in one endpoint and
 * the result in the other. An item that does not match the entry endpoint goes to the input
 * policy, and its answer is stored at the opposite end. The searches disregard the coordinate type
 * they are given.
 */
#include "geo2/operations/datums/fixed_shift_operation.h"

namespace Vek::geo2
{
// With one datum at both ends the source and target tests look at the same reference, so forward
// and reverse accept the same items and the call alone decides the sign.
fixed_shift_operation::fixed_shift_operation(const point3& shift_value, const std::string& datum_name,
                                             int32_t datum_index)
    : fixed_shift_operation(shift_value, datum_name, datum_name, datum_index, datum_index)
{
}

fixed_shift_operation::fixed_shift_operation(const point3& shift_value, const std::string& source_name,
                                             const std::string& target_name, int32_t source_index,
                                             int32_t target_index)
    : operation(coordinate_type::any, coordinate_type::any, source_name, target_name,
                operation_kind::fixed_shift),
      shift(shift_value)
{
    // The base constructor takes only names, so the indices have to be set afterwards.
    set_indices(source_index, target_index, false);
}

const position_item& fixed_shift_operation::forward(const position_item& input)
{
    if (!matches_source(input))
        return reject_input(input, target);
    const point3& p = input.coordinate;
    source.store(p, input.validity);
    // With a shift of {10, -5, 2} the point {100, 200, 50} becomes {110, 195, 52}, and reverse
    // leads back to it.
    target.store({p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]}, input.validity);
    return target;
}

const position_item& fixed_shift_operation::reverse(const position_item& input)
{
    if (!matches_target(input))
        return reject_input(input, source);
    const point3& p = input.coordinate;
    target.store(p, input.validity);
    source.store({p[0] - shift[0], p[1] - shift[1], p[2] - shift[2]}, input.validity);
    return source;
}

operation* fixed_shift_operation::find(int32_t kind_code, coordinate_type_t, int32_t datum_index)
{
    return find_by_kind_index(kind_code, datum_index);
}

operation* fixed_shift_operation::find_by_name(int32_t kind_code, coordinate_type_t,
                                               const std::string& datum_name)
{
    return kind == kind_code && (datum_name == source.name || datum_name == target.name) ? this : nullptr;
}

operation* fixed_shift_operation::find_by_kind_index(int32_t kind_code, int32_t datum_index)
{
    return kind == kind_code && (datum_index == source.index || datum_index == target.index) ? this : nullptr;
}
} // namespace Vek::geo2
