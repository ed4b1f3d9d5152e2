// Signed and net areas of rings and ring lists, and whether a point lies in a ring or an area.
#pragma once

#include "cad/area/ring_list.h"

// ½·Σ x_i·(y_{i+1} − y_{i−1}); positive counter-clockwise in a y-up frame, 0 below three points.
double ring_signed_area(const area_ring& ring);

// Outer rings count positive and holes negative, each by the size of its signed area.
double ring_list_area(const ring_list& rings);
bool area_is_non_negative(const ring_list& rings);

bool is_outer_ring(const area_ring& ring);

// On a vertex or an edge, in exact arithmetic.
bool point_on_ring_boundary(const area_point& point, const area_ring& ring);

// Inside by the crossing rule and not on the boundary.
bool point_strictly_inside_ring(const area_point& point, const area_ring& ring);

// Each ring that holds the point toggles the answer; a boundary point counts as held unless the flag
// of its ring's kind (outer ring or hole) excludes it. point_in_area then inverts the answer for a
// list whose net area is negative; point_in_rings does not.
bool point_in_area(const area_point& point, const ring_list& rings, bool outer_boundary_excluded,
                   bool hole_boundary_excluded);
bool point_in_rings(const area_point& point, const ring_list& rings, bool outer_boundary_excluded,
                    bool hole_boundary_excluded);
