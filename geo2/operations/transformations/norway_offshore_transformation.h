// The Norway offshore datum transformation between WGS 84 and ED50 on the Norwegian shelf, and its two
// operations (1991 and 2001 families), which run from WGS 84 to ED50.
#pragma once

#include "geo2/operations/transformations/norway_offshore.h"
#include "geo2/operations/transformations/transformation.h"
#include "geo2/operations/transformations/transformation_operation.h"

namespace Vek::geo2
{
class norway_offshore_transformation : public transformation
{
public:
    explicit norway_offshore_transformation(int32_t variant_value);
    norway_offshore_transformation(const norway_offshore_transformation&) = default;

    // The 2001 family for variants above 1, else the 1991 family.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::norway_offshore; }
    std::unique_ptr<transformation> clone() const override;
    // Null: the transforms live inside the operations.
    std::unique_ptr<transform> create_transform() const override { return nullptr; }
    bool is_identity() const override { return false; }
    int32_t method_code() const override { return -1; }
    std::string own_method_name() const override;
    void update() override {}
};

// Forward applies the reverse transform of the family (WGS 84 to ED50), reverse the forward one.
template <class forward_transform, class reverse_transform>
class norway_offshore_family_operation : public transformation_operation
{
public:
    explicit norway_offshore_family_operation(int32_t variant_value)
        : transformation_operation(operation_kind::norway_offshore, coordinate_type::geocentric_metres, {},
                                   {}),
          to_ed50(variant_value), to_wgs84(variant_value)
    {
    }

    void clear() override {}
    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<norway_offshore_family_operation>(*this);
    }
    const position_item& forward(const position_item& input) override
    {
        return run_forward(input, [this](const point3& p) { return to_ed50.apply(p); });
    }
    const position_item& reverse(const position_item& input) override
    {
        return run_reverse(input, [this](const point3& p) { return to_wgs84.apply(p); });
    }

    reverse_transform to_ed50;
    forward_transform to_wgs84;
};

using norway_offshore_operation =
    norway_offshore_family_operation<norway_offshore_1991, reverse_norway_offshore_1991>;
using norway_offshore_operation_2001 =
    norway_offshore_family_operation<norway_offshore_2001, reverse_norway_offshore_2001>;
} // namespace Vek::geo2
