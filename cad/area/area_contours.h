// The partial result rings that the area sweep grows at both ends and joins as it meets them.
#pragma once

#include "cad/area/ring_list.h"

#include <cstdint>
#include <vector>

namespace Vek::cad::detail
{

inline constexpr int32_t no_contour = -1;

// The one failure of the boolean operations: the sweep met an edge state that a consistent pair of
// operands cannot produce.
[[noreturn]] void throw_malformed_area();

// Contours and their vertices live in two arrays for one sweep and are named by index. A contour that
// is merged into another keeps pointing at the one that now stands for it (its proxy), which holds the
// joined vertex chain; the proxies are resolved with path halving, so a merge costs no walk over the
// whole contour list.
class contour_store
{
public:
    // A new contour holding the single vertex (x, y), standing for itself.
    int32_t start_contour(double x, double y);

    // Put a vertex at the left or right end of the chain that the contour stands for. These and the
    // merges throw the malformed-area error when handed no contour.
    void add_vertex_left(int32_t contour, double x, double y);
    void add_vertex_right(int32_t contour, double x, double y);

    // Join p's chain to the left (right) end of q's and mark q's proxy a hole (an outer contour).
    void merge_contour_left(int32_t p, int32_t q);
    void merge_contour_right(int32_t p, int32_t q);

    // The closed chains with three or more vertices, newest contour first, each with its hole flag.
    ring_list rings() const;

private:
    struct contour_vertex
    {
        double x;
        double y;
        int32_t next; // towards the right end
    };

    struct output_contour
    {
        int32_t left;
        int32_t right;
        int32_t proxy;
        bool hole;
    };

    int32_t new_vertex(double x, double y, int32_t next);
    // p's chain joined at the left or right end of q's; q's proxy then stands for both.
    void join(int32_t p, int32_t q, bool at_left);
    int32_t proxy_of(int32_t contour);
    int32_t proxy_of(int32_t contour) const;

    std::vector<contour_vertex> m_vertices;
    std::vector<output_contour> m_contours;
};

} // namespace Vek::cad::detail
