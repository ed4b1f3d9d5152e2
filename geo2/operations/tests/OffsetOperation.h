// A small concrete operation for the base tests: adds an offset forward, subtracts it in reverse, and
// counts its computations.
#pragma once

#include "geo2/operations/base/operation.h"

namespace Vek::geo2::fixtures
{
// Forward and reverse only supply the arithmetic; the base's run functions decide whether to call
// it or to answer from the stored endpoints. The counter inside the lambdas therefore tells a real
// computation from a reused result.
class offset_operation : public operation
{
public:
    offset_operation(coordinate_type_t source_type, coordinate_type_t target_type, std::string source_name,
                     std::string target_name, point3 offset_value = {1, 2, 3},
                     int32_t kind_code = operation_kind::fixed_shift)
        : operation(source_type, target_type, std::move(source_name), std::move(target_name), kind_code),
          offset(offset_value)
    {
    }

    // Sets the offset to zero but leaves the stored endpoints and the counter alone.
    void clear() override { offset = {}; }
    // Copies the whole object, so a clone starts with the counter value of its original.
    std::unique_ptr<operation> clone() const override { return std::make_unique<offset_operation>(*this); }
    const position_item& forward(const position_item& input) override
    {
        return run_forward(input,
                           [this](const point3& p)
                           {
                               ++computed;
                               return point3{p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]};
                           });
    }
    const position_item& reverse(const position_item& input) override
    {
        return run_reverse(input,
                           [this](const point3& p)
                           {
                               ++computed;
                               return point3{p[0] - offset[0], p[1] - offset[1], p[2] - offset[2]};
                           });
    }

    // The exact inverse pair of sums makes expected values easy to work out by hand: {10, 0, 30}
    // becomes {11, 2, 33}.
    point3 offset;
    int computed = 0;
};
} // namespace Vek::geo2::fixtures
