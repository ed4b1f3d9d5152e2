/*
 * Keeps a mode and a message apart until apply needs them: the mode picks the answer, and the
 * message, filled beforehand by set_invalid_input or set_message, becomes the text of the
 * exception.
 */
#include "geo2/operations/errors/error_policy.h"

#include "geo2/operations/base/operation.h"
#include "geo2/operations/errors/geo_errors.h"

#include <limits>

namespace Vek::geo2
{
void error_policy::set_mode(int32_t mode_value)
{
    stored_mode = mode_value;
    // Order matters: a message set before this call is lost, and a later throw then says only
    // "Unknown error".
    stored_message.clear();
}

void error_policy::set_invalid_input(const position_item& input, const position_item& expected,
                                     const operation& rejecting)
{
    stored_message = "Invalid Input in operation: " + operation::kind_name(rejecting.kind) +
                     ", input: " + input.text() + ", expected: " + expected.text();
}

point3 error_policy::apply(const point3& value, bool height_only) const
{
    point3 result = value;
    if (stored_mode == policy_mode::not_a_number)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (size_t i = height_only ? 2 : 0; i < 3; ++i)
            result[i] = nan;
    }
    else if (stored_mode == policy_mode::raise)
        throw geo_error(stored_message.empty() ? "Unknown error" : stored_message);
    return result;
}
} // namespace Vek::geo2
