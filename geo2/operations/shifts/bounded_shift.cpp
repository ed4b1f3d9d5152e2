/*
 * Finds the innermost rectangle in a tree of named shifts that holds a point, and copies and
 * merges such trees. A lookup tests the root with its limits included, then follows the first
 * child that holds the point strictly inside, bringing an angular x within a turn of the limits
 * beforehand. Copies go through the virtual clone, so sub-shifts keep their concrete types, and
 * names decide what a merge adds. The tests need ordered limits, which set_bounds provides.
 */
#include "geo2/operations/shifts/bounded_shift.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr double turn_radians = 2.0 * std::numbers::pi;

// Moves x by one turn at most. With limits -10 and 40 and a turn of 360, 355 lies above 350 and
// becomes -5; a NaN fails both comparisons and comes back unchanged.
double wrap_once(double x, double lower, double upper, double turn)
{
    if (x < upper - turn)
        return x + turn;
    if (x > lower + turn)
        return x - turn;
    return x;
}

// One turn in the angle unit of the type: radians, degrees or grad.
double turn_of(coordinate_type_t type)
{
    if (type & coordinate_type::degrees)
        return 360.0;
    if (type & coordinate_type::grad)
        return 400.0;
    return turn_radians;
}

std::unique_ptr<bounded_shift> clone_shift(const bounded_shift& shift)
{
    auto copy = shift.clone();
    if (auto* as_shift = dynamic_cast<bounded_shift*>(copy.get()))
    {
        // Released only once the cast has succeeded, so the object has one owner throughout; after
        // a failed cast, copy still destroys it.
        copy.release();
        return std::unique_ptr<bounded_shift>(as_shift);
    }
    return nullptr;
}
} // namespace

bounded_shift::bounded_shift(const bounded_shift& other) : transform(other)
{
    // Inside a constructor the virtual call runs this class's assign, not an override.
    assign(other);
}

void bounded_shift::assign(const bounded_shift& other)
{
    if (this == &other)
        return;
    shift_source_type = other.shift_source_type;
    shift_target_type = other.shift_target_type;
    first_value = other.first_value;
    second_value = other.second_value;
    lower_x = other.lower_x;
    lower_y = other.lower_y;
    upper_x = other.upper_x;
    upper_y = other.upper_y;
    name = other.name;
    // The name must be set before this, because the merge skips entries named like this shift.
    merge_sub_shifts(other.sub_shift_list);
}

bool bounded_shift::covers(const point3&) const
{
    return false;
}

double bounded_shift::wrapped_x(double x) const
{
    if (shift_source_type & 0x0F00)
        return wrap_once(x, lower_x, upper_x, turn_of(shift_source_type));
    return x;
}

bool bounded_shift::contains(const point3& value) const
{
    const double x = wrapped_x(value[0]);
    return lower_x <= x && x <= upper_x && lower_y <= value[1] && value[1] <= upper_y;
}

bool bounded_shift::contains_strictly(const point3& value) const
{
    const double x = wrapped_x(value[0]);
    return lower_x < x && x < upper_x && lower_y < value[1] && value[1] < upper_y;
}

void bounded_shift::set_bounds(double x1, double x2, double, double y1, double y2, double)
{
    lower_x = std::min(x1, x2);
    upper_x = std::max(x1, x2);
    lower_y = std::min(y1, y2);
    upper_y = std::max(y1, y2);
}

bounded_shift* bounded_shift::find(const std::string& name_text)
{
    if (name == name_text)
        return this;
    for (const auto& sub : sub_shift_list)
        if (bounded_shift* found = sub->find(name_text))
            return found;
    return nullptr;
}

bounded_shift* bounded_shift::find_containing(const point3& value)
{
    if (!contains(value))
        return nullptr;
    for (const auto& sub : sub_shift_list)
        if (sub->contains_strictly(value))
            return sub->find_containing(value);
    return this;
}

bounded_shift* bounded_shift::add_sub_shift(const bounded_shift& shift)
{
    // Searches this shift and its descendants, not its parents; an existing entry keeps its own
    // limits.
    if (bounded_shift* existing = find(shift.name))
        return existing;
    auto copy = clone_shift(shift);
    if (!copy)
        return nullptr;
    sub_shift_list.push_back(std::move(copy));
    return sub_shift_list.back().get();
}

void bounded_shift::merge_sub_shifts(const shift_list& list)
{
    for (const auto& shift : list)
    {
        // Entries added earlier in this loop are found too, so the first of two equal names stays.
        if (!shift || find(shift->name))
            continue;
        if (auto copy = clone_shift(*shift))
            sub_shift_list.push_back(std::move(copy));
    }
}

point3 bounded_shift::wrap_into_limits(const point3& value, double lower, double upper)
{
    return {wrap_once(value[0], lower, upper, turn_radians), value[1], value[2]};
}

double bounded_shift::wrap_into_limits_by_type(double value, double lower, double upper,
                                               coordinate_type_t type)
{
    if ((type & coordinate_type::geographic_radians) == coordinate_type::geographic_radians)
        return wrap_once(value, lower, upper, turn_radians);
    if ((type & coordinate_type::geographic_degrees) == coordinate_type::geographic_degrees)
        return wrap_once(value, lower, upper, 360.0);
    return value;
}

double bounded_shift::snap_to_limits(double value, double lower, double upper, double factor,
                                     double tolerance)
{
    // With factor 0.5 and tolerance 0.01 the reach is 0.005: -0.004 snaps to a lower limit of 0,
    // -0.006 stays.
    const double reach = factor * tolerance;
    if (value < lower && lower - value <= reach)
        return lower;
    if (value > upper && value - upper <= reach)
        return upper;
    return value;
}
} // namespace Vek::geo2
