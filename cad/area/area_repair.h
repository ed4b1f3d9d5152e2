// Mitred offsetting of areas and the cleaning that snaps near vertices onto edges and resolves overlaps.
#pragma once

#include "cad/area/ring_list.h"

// Orients the rings (outer counter-clockwise), moves every edge of each ring of three or more points
// to its right by the distance with mitred corners, and unions the list with itself to resolve the
// overlaps. A positive distance grows outer rings and shrinks holes. Repeated points and vertices where
// a ring turns straight back (a zero-width spike, whose mitre would lie at infinity) are dropped before
// the move. On an error of the union the list is left as it was.
void offset_area(ring_list& rings, double distance);

// Puts every vertex of any ring that lies closer than the tolerance to an edge, and farther than it
// from both ends of that edge, into that edge, ordered along it. Rings without points are skipped.
void insert_nearby_vertices(ring_list& rings, double tolerance);

// insert_nearby_vertices, then removal of vertices whose triangle with their neighbours has no area
// within the rounding of their coordinates (rings keep at least three points), then the union of the list
// with itself. On an error of the union the list is left as it was.
void clean_area(ring_list& rings, double tolerance);
