// What an operation does with an input that is not its own, or with a computation that gives no result:
// pass the input on, give NaN, or throw. Whatever it gives is never a result: the operation stores it
// marked rejected, so that it does not count as defined.
#pragma once

#include "geo2/operations/positions/position_item.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
class operation;

namespace policy_mode
{
// An owner-wide policy in this mode defers to the operation's own.
inline constexpr int32_t not_set = 0;
inline constexpr int32_t pass_through = 1;
inline constexpr int32_t not_a_number = 2;
inline constexpr int32_t raise = 3;
} // namespace policy_mode

class error_policy
{
public:
    explicit error_policy(int32_t mode_value = policy_mode::pass_through) : stored_mode(mode_value) {}
    virtual ~error_policy() = default;

    // Empties the message too.
    void set_mode(int32_t mode_value);
    int32_t mode() const { return stored_mode; }
    void set_message(std::string text) { stored_message = std::move(text); }
    const std::string& message() const { return stored_message; }
    void set_invalid_input(const position_item& input, const position_item& expected,
                           const operation& rejecting);

    // The point to store in place of a result. Mode 2 gives NaN (only the height with height_only),
    // mode 3 throws geo_error, every other mode the point unchanged.
    point3 apply(const point3& value, bool height_only) const;

private:
    int32_t stored_mode;
    std::string stored_message;
};
} // namespace Vek::geo2
