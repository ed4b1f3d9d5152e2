// Grouping of a flat ring list into polygons, and reversal and orientation of rings.
#pragma once

#include "cad/area/ring_list.h"

#include <vector>

// One list per outer ring, holding that ring followed by the holes assigned to it; the lists go by
// signed area, largest first. A hole goes to the first list (all but the last tested) that holds its
// first point, boundary included, else to the last list. Holes are dropped when there is no outer
// ring; rings without points are skipped.
std::vector<ring_list> group_rings(const ring_list& rings);

// Every ring's hole flag negated and its point order reversed.
ring_list reverse_area(const ring_list& rings);
void reverse_area_in_place(ring_list& rings);

// Outer rings counter-clockwise and holes clockwise; rings below three points stay as they are.
void orient_rings(ring_list& rings);
