// The transformation that changes nothing, and its operation: what joins two datums that share their
// geocentric frame.
#pragma once

#include "geo2/operations/transformations/transformation.h"
#include "geo2/operations/transformations/transformation_operation.h"

namespace Vek::geo2
{
class null_transformation_operation : public transformation_operation
{
public:
    explicit null_transformation_operation(coordinate_type_t type);

    void clear() override {}
    std::unique_ptr<operation> clone() const override;
    // Both endpoints take the input, defined; no endpoint test and no reuse test.
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
};

class null_transformation : public transformation
{
public:
    explicit null_transformation(int32_t type_value = 0);

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::null_transformation; }
    std::unique_ptr<transformation> clone() const override;
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override { return true; }
    // Whatever its status: the system puts it wherever two datums share their frame.
    bool is_automatic() const override { return true; }
    void update() override {}
};
} // namespace Vek::geo2
