/*
 * Gives both exceptions their fixed messages; the operations passed in are not used, only the
 * input point is kept.
 */
#include "geo2/operations/errors/geo_errors.h"

namespace Vek::geo2
{
invalid_transformation::invalid_transformation(const operation&, const point3& input)
    : operation_error(result_not_defined_message, input)
{
}

invalid_sequence::invalid_sequence(const operation*, const operation*)
    : geo_error(unrelated_operations_message)
{
}
} // namespace Vek::geo2
