// An operation owner for the tests: finds operations in a conversion table and holds owner-wide policies,
// as the coordinate manager does.
#pragma once

#include "geo2/operations/base/operation_owner.h"
#include "geo2/operations/sequences/conversion_tables.h"

namespace Vek::geo2::fixtures
{
// The searches by index pass straight to the table, while the searches by name find nothing; a
// test that needs names derives from this class and overrides them, as named_owner does. The
// pointers returned are raw and do not keep an operation alive, so the owner has to outlive the
// steps that use it.
class table_owner : public operation_owner
{
public:
    operation* find_operation(int32_t kind, coordinate_type_t type, int32_t datum_index) override
    {
        return table.find(kind, type, datum_index);
    }
    operation* find_operation_by_name(int32_t, coordinate_type_t, const std::string&) override
    {
        return nullptr;
    }
    operation* find_operation_with_position(coordinate_type_t type, int32_t datum_index) override
    {
        return table.find_position(type, datum_index);
    }
    operation* find_operation_with_position_by_name(coordinate_type_t, const std::string&) override
    {
        return nullptr;
    }
    operation* find_operation_by_kind(int32_t kind, int32_t datum_index) override
    {
        return table.find_by_kind_index(kind, datum_index);
    }
    operation* find_operation_by_kind_and_name(int32_t, const std::string&) override { return nullptr; }
    // The datum index is ignored: the table gets the item and the wanted type only.
    void convert_position(position_item& item, int32_t, coordinate_type_t wanted_type) override
    {
        table.convert(item, wanted_type);
    }
    // Does nothing, so the item keeps its old type and coordinate, and the caller gets no sign of
    // it.
    void convert_position_by_name(position_item&, const std::string&, coordinate_type_t) override {}
    void set_calculation_policy(int32_t mode) override { calculation.set_mode(mode); }
    const error_policy& calculation_policy() const override { return calculation; }
    void set_input_policy(int32_t mode) override { input.set_mode(mode); }
    const error_policy& input_policy() const override { return input; }

    conversion_table table;
    // Both policies start as not set, until a test chooses a mode.
    error_policy calculation{policy_mode::not_set};
    error_policy input{policy_mode::not_set};
};
} // namespace Vek::geo2::fixtures
