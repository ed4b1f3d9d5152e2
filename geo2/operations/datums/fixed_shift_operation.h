// Adds a constant shift between two endpoints of any type, matched by datum alone.
#pragma once

#include "geo2/operations/base/operation.h"

namespace Vek::geo2
{
class fixed_shift_operation : public operation
{
public:
    fixed_shift_operation(const point3& shift_value, const std::string& datum_name, int32_t datum_index);
    fixed_shift_operation(const point3& shift_value, const std::string& source_name,
                          const std::string& target_name, int32_t source_index, int32_t target_index);

    void clear() override { shift = {}; }
    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<fixed_shift_operation>(*this);
    }
    // No reuse test: a shift costs less than the comparison.
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    operation* find(int32_t kind_code, coordinate_type_t type, int32_t datum_index) override;
    operation* find_by_name(int32_t kind_code, coordinate_type_t type,
                            const std::string& datum_name) override;
    operation* find_by_kind_index(int32_t kind_code, int32_t datum_index) override;
    bool matches_source(const position_item& item) const override { return source.same_reference(item); }
    bool matches_target(const position_item& item) const override { return target.same_reference(item); }

    point3 shift;
};
} // namespace Vek::geo2
