// What an operation may ask of the coordinate manager that holds it: its other operations, conversions
// into another datum, and the owner-wide error policies.
#pragma once

#include "geo2/operations/errors/error_policy.h"
#include "geo2/operations/positions/position_item.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
// An abstract interface through which an operation reaches other operations and shared policies
// without knowing the class that holds them. operation.h includes this header and stores a plain
// owner pointer that starts out null, so the operation type is only declared here: that breaks the
// include cycle and is enough for the pointers the searches return. The stored pointer does not
// keep the owner alive.
class operation;

class operation_owner
{
public:
    virtual ~operation_owner() = default;

    virtual operation* find_operation(int32_t kind, coordinate_type_t type, int32_t datum_index) = 0;
    virtual operation* find_operation_by_name(int32_t kind, coordinate_type_t type,
                                              const std::string& datum_name) = 0;
    virtual operation* find_operation_with_position(coordinate_type_t type, int32_t datum_index) = 0;
    virtual operation* find_operation_with_position_by_name(coordinate_type_t type,
                                                            const std::string& datum_name) = 0;
    virtual operation* find_operation_by_kind(int32_t kind, int32_t datum_index) = 0;
    virtual operation* find_operation_by_kind_and_name(int32_t kind, const std::string& datum_name) = 0;
    // Nothing is returned, so the converted position comes back in the item itself; a caller that
    // still needs the input must copy it first.
    virtual void convert_position(position_item& item, int32_t target_datum_index,
                                  coordinate_type_t wanted_type) = 0;
    virtual void convert_position_by_name(position_item& item, const std::string& target_datum_name,
                                          coordinate_type_t wanted_type) = 0;
    virtual void set_calculation_policy(int32_t mode) = 0;
    virtual const error_policy& calculation_policy() const = 0;
    virtual void set_input_policy(int32_t mode) = 0;
    virtual const error_policy& input_policy() const = 0;
};
} // namespace Vek::geo2
