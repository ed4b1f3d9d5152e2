// Intersection, difference, exclusive or and union of two planar areas given as ring lists.
#pragma once

#include "cad/area/ring_list.h"

// Writes op applied to subject and clip into result, which may be the same object as either operand.
// The result's outer rings run clockwise and its holes counter-clockwise; rings that touch themselves
// are split at the repeated vertex, and rings of fewer than three points are dropped, as are rings whose
// area is within the rounding of their coordinates (slivers the sweep's arithmetic closes where edges
// nearly meet). Throws std::runtime_error "malformed area given as input to area binary operation" when
// the operands cannot be swept consistently, and std::invalid_argument for an unknown operation code;
// the result is then left as it was.
void area_binary_operation(area_operation op, const ring_list& subject, const ring_list& clip,
                           ring_list& result);

ring_list area_intersection(const ring_list& a, const ring_list& b);
ring_list area_difference(const ring_list& a, const ring_list& b);
ring_list area_xor(const ring_list& a, const ring_list& b);
ring_list area_union(const ring_list& a, const ring_list& b);

// False when either list is empty; otherwise whether their intersection holds a ring.
bool areas_intersect(const ring_list& a, const ring_list& b);
