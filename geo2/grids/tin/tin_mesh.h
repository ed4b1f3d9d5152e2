// The network of a TIN model: points carrying a value in z, and triangles as triples of point indices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Vek::geo2
{
struct tin_vertex
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct tin_mesh
{
    std::vector<tin_vertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Replaces the triangles by a Delaunay triangulation of the vertices in x, y; of vertices within a unit in
// the last place of their own coordinates of each other only one is a corner. With fewer than three
// vertices nothing changes. Throws std::runtime_error when the points cannot be triangulated (all
// collinear or coincident); the mesh then keeps its triangles.
void triangulate(tin_mesh& mesh);
} // namespace Vek::geo2
