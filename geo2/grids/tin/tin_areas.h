// The boundary areas of a TIN model: rings of x, y points, some of them holes, and the test whether a
// position lies inside an area.
#pragma once

#include "geo2/grids/interpolation/grid_values.h"

#include <vector>

namespace Vek::geo2
{
struct tin_ring
{
    std::vector<vertex<double>> points;
    bool hole = false;
};

using tin_area = std::vector<tin_ring>;

// Inside an outer ring and not inside a hole. A position on a ring's boundary counts as inside that ring
// when with_boundary is true; on a hole's boundary it then stays in the area.
bool area_contains(const tin_area& area, double x, double y, bool with_boundary);

// The area of the rings, holes subtracted.
double area_size(const tin_area& area);
} // namespace Vek::geo2
