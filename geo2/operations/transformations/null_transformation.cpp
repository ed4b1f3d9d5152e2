/*
 * Passes coordinates through unchanged, both as an operation that records them at its two
 * endpoints and as a transformation that creates that operation or an identity transform.
 */
#include "geo2/operations/transformations/null_transformation.h"

namespace Vek::geo2
{
null_transformation_operation::null_transformation_operation(coordinate_type_t type)
    : transformation_operation(operation_kind::null_transformation, type, {}, {})
{
}

std::unique_ptr<operation> null_transformation_operation::clone() const
{
    return std::make_unique<null_transformation_operation>(*this);
}

const position_item& null_transformation_operation::forward(const position_item& input)
{
    // Both endpoints are filled whichever way the operation runs, so they agree afterwards;
    // forward returns target and reverse returns source. The reference points into this object,
    // and the next call overwrites it.
    source.store(input.coordinate);
    target.store(input.coordinate);
    return target;
}

const position_item& null_transformation_operation::reverse(const position_item& input)
{
    source.store(input.coordinate);
    target.store(input.coordinate);
    return source;
}

null_transformation::null_transformation(int32_t type_value)
    : transformation(transformation_kind_code::none, type_value, 0.0, 0.0, 0.0, 1.0)
{
}

std::unique_ptr<operation> null_transformation::create_operation() const
{
    return std::make_unique<null_transformation_operation>(static_cast<coordinate_type_t>(coordinate_type()));
}

std::unique_ptr<transformation> null_transformation::clone() const
{
    return std::make_unique<null_transformation>(*this);
}

std::unique_ptr<transform> null_transformation::create_transform() const
{
    return std::make_unique<identity>();
}
} // namespace Vek::geo2
