/*
 * Runs a Python script for reference data, parses what it prints into a mesh and a list of
 * queries, and brings triangles into a form that can be compared. The script's output is a run of
 * tagged records separated by white space.
 */
#include "geo2/grids/tests/tin_reference.h"

#include "testsupport/Programs.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace Vek::geo2::grid_tests
{
tin_mesh points_only(std::vector<tin_vertex> vertices)
{
    tin_mesh mesh;
    mesh.vertices = std::move(vertices);
    return mesh;
}

tin_reference scipy_tin(int seed, int count, double x0, double x1, double y0, double y1)
{
    const std::string text =
        TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/tin_reference.py",
                                {std::to_string(seed), std::to_string(count), std::to_string(x0),
                                 std::to_string(x1), std::to_string(y0), std::to_string(y1)});
    tin_reference result;
    std::istringstream lines(text);
    std::string tag;
    // "v" is followed by x, y, z and "t" by three vertex indices. Any other tag starts a query of
    // x, y and value.
    while (lines >> tag)
        if (tag == "v")
        {
            tin_vertex v;
            lines >> v.x >> v.y >> v.z;
            result.mesh.vertices.push_back(v);
        }
        else if (tag == "t")
        {
            std::array<uint32_t, 3> t{};
            lines >> t[0] >> t[1] >> t[2];
            result.mesh.triangles.push_back(t);
        }
        else
        {
            tin_query q;
            // Read as text first, because stream extraction into a double does not accept "nan".
            std::string value;
            lines >> q.x >> q.y >> value;
            q.value = value == "nan" ? std::numeric_limits<double>::quiet_NaN() : std::stod(value);
            result.queries.push_back(q);
        }
    return result;
}

std::set<std::array<uint32_t, 3>> triangle_set(const tin_mesh& mesh)
{
    std::set<std::array<uint32_t, 3>> set;
    // Each triangle is taken by value, so sorting leaves the mesh alone: {2, 0, 1} is stored as
    // {0, 1, 2}.
    for (auto t : mesh.triangles)
    {
        std::sort(t.begin(), t.end());
        set.insert(t);
    }
    return set;
}
} // namespace Vek::geo2::grid_tests
