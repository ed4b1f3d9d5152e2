// Planar areas as lists of closed rings, each flagged as an outer ring or a hole.
#pragma once

#include <cstdint>
#include <vector>

struct area_point
{
    double x = 0.0;
    double y = 0.0;
};

// Closed implicitly: the last point joins the first, which is not repeated.
struct area_ring
{
    std::vector<area_point> points;
    bool hole = false;
};

// As an operand of the boolean operations the rings are read with the even-odd rule; hole flags and
// orientation play no part there. Results carry clockwise outer rings and counter-clockwise holes.
using ring_list = std::vector<area_ring>;

using area_operation = uint32_t;
inline constexpr area_operation area_op_intersection = 0;
inline constexpr area_operation area_op_difference = 1; // subject minus clip
inline constexpr area_operation area_op_xor = 2;
inline constexpr area_operation area_op_union = 3;
