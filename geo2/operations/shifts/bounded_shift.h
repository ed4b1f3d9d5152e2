// The base of the shifts that apply only inside a rectangle (grid and TIN shifts): the limits, the types
// read and written, and a tree of named sub-shifts whose most specific member covering a point one query
// finds.
#pragma once

#include "geo2/operations/transforms/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
class bounded_shift;
using shift_list = std::vector<std::unique_ptr<bounded_shift>>;

class bounded_shift : public transform
{
public:
    bounded_shift() = default;
    explicit bounded_shift(std::string name_text) : name(std::move(name_text)) {}
    // Copies everything but the sub-shifts, then merges the other's sub-shifts in.
    bounded_shift(const bounded_shift& other);
    bounded_shift& operator=(const bounded_shift& other)
    {
        assign(other);
        return *this;
    }

    coordinate_type_t source_type() const override { return shift_source_type; }
    coordinate_type_t target_type() const override { return shift_target_type; }
    uint32_t tag() const override { return make_tag("bdst"); }

    // Adds the other's sub-shifts to its own; never removes one.
    virtual void assign(const bounded_shift& other);
    // Whether the shift can compute the point; the concrete shifts decide.
    virtual bool covers(const point3& value) const;
    // Makes the shift ready to compute the point, which it may move onto its grid; the concrete shifts
    // decide.
    virtual bool prepare_at(point3&) { return false; }
    // Inside the limits, the limits included; an angular x is first wrapped by one turn of its unit.
    virtual bool contains(const point3& value) const;
    virtual bool contains_strictly(const point3& value) const;
    // The increments belong to the grid shifts.
    virtual void set_bounds(double x1, double x2, double x_increment, double y1, double y2,
                            double y_increment);

    // Depth first, this shift included.
    bounded_shift* find(const std::string& name_text);
    // The innermost sub-shift strictly containing the point, else this one; null outside.
    bounded_shift* find_containing(const point3& value);
    // The shift of that name already in the tree, or a clone of the given one appended.
    bounded_shift* add_sub_shift(const bounded_shift& shift);
    void merge_sub_shifts(const shift_list& list);
    void clear_sub_shifts() { sub_shift_list.clear(); }
    const shift_list& sub_shifts() const { return sub_shift_list; }

    // One turn of 2 pi towards the limits.
    static point3 wrap_into_limits(const point3& value, double lower, double upper);
    // The same on a value, a turn of 2 pi for geographic radians, 360 for geographic degrees.
    static double wrap_into_limits_by_type(double value, double lower, double upper, coordinate_type_t type);
    // A value outside the limits by at most factor times tolerance becomes the limit.
    static double snap_to_limits(double value, double lower, double upper, double factor, double tolerance);

    coordinate_type_t shift_source_type = 0;
    coordinate_type_t shift_target_type = 0;
    // Kept for the concrete shifts; this class only copies them.
    double first_value = 0.0;
    double second_value = 0.0;
    double lower_x = 0.0;
    double lower_y = 0.0;
    double upper_x = 0.0;
    double upper_y = 0.0;
    std::string name;

private:
    double wrapped_x(double x) const;

    shift_list sub_shift_list;
};
} // namespace Vek::geo2
