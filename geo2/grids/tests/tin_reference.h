// The scipy reference network of the TIN tests: random points, Qhull's triangles and linear interpolation.
#pragma once

#include "geo2/grids/tin/tin_mesh.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace Vek::geo2::grid_tests
{
struct tin_query
{
    double x = 0.0;
    double y = 0.0;
    double value = 0.0; // NaN outside the convex hull
};

struct tin_reference
{
    tin_mesh mesh; // the points and scipy's triangles
    std::vector<tin_query> queries;
};

// A network of the points, without triangles.
tin_mesh points_only(std::vector<tin_vertex> vertices);

// Runs tests/scripts/tin_reference.py with the seed, the point count and the extents.
tin_reference scipy_tin(int seed, int count, double x0, double x1, double y0, double y1);

// Every triangle as its sorted corner triple, so that two triangulations compare regardless of order
// and orientation.
std::set<std::array<uint32_t, 3>> triangle_set(const tin_mesh& mesh);
} // namespace Vek::geo2::grid_tests
