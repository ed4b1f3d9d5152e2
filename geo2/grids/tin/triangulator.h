// Delaunay triangulation of a flat list of x, y coordinates by a radial sweep around a seed triangle:
// an advancing convex hull found through a pseudo-angle lookup, and edge flips driven by a stack.
#pragma once

#include "platform/memory/huge_pages.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace Vek::geo2
{
class triangulator
{
public:
    static constexpr uint32_t none = 0xFFFFFFFFu;

    // Point i is (points[2i], points[2i + 1]); at least three points. Throws std::runtime_error.
    explicit triangulator(std::span<const double> coordinates);

    std::span<const double> points;
    // Three point indices per triangle, in creation order.
    huge_vector<uint32_t> corner_points;
    // The twin half-edge of every half-edge (corner k to the next corner of its triangle), none on the hull.
    huge_vector<uint32_t> opposite;

private:
    struct seed_triangle
    {
        std::array<uint32_t, 3> corners{none, none, none}; // turning clockwise
        // The centre of their circle from the first corner, and the square of its radius.
        double centre_x = 0.0, centre_y = 0.0;
        double squared_radius = std::numeric_limits<double>::max();
    };
    // The first triangle: the point nearest (cx, cy), its nearest neighbour and the point that makes the
    // smallest circle with them; nothing, with the reason in refused, when there is none.
    std::optional<seed_triangle> choose_seed(double cx, double cy, const char*& refused) const;
    // Whether the sweep can start from the seed: no point lies inside its circle, and the distances from
    // its centre still tell the points near it apart.
    bool usable(const seed_triangle& seed) const;
    void add_triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t na, uint32_t nb, uint32_t nc);
    void link(uint32_t a, uint32_t b);
    uint32_t legalise(uint32_t a);
    uint32_t key(double x, double y) const;
    // Point i as given.
    double gx(uint32_t i) const { return points[2 * static_cast<std::size_t>(i)]; }
    double gy(uint32_t i) const { return points[2 * static_cast<std::size_t>(i) + 1]; }
    // Point i of the sweep.
    double px(uint32_t i) const { return swept[i].x; }
    double py(uint32_t i) const { return swept[i].y; }
    bool orient(double x, double y, uint32_t q, uint32_t r) const;

    struct place
    {
        double x = 0.0, y = 0.0;
    };
    // The points in the order of the sweep, numbered by that order, so that the points a step reads lie
    // together in memory whatever order they were given in.
    huge_vector<place> swept;
    huge_vector<uint32_t> hull_before;
    huge_vector<uint32_t> hull_after;
    huge_vector<uint32_t> hull_triangle;
    uint32_t hull_first = 0;
    std::vector<uint32_t> hull_lookup;
    double sweep_centre[2] = {0.0, 0.0};
    uint32_t lookup_size = 0;
    std::vector<uint32_t> flip_stack;
};
} // namespace Vek::geo2
