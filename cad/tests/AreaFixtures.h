// Small rings and ring lists that the area tests build their cases from.
#pragma once

#include "cad/area/ring_list.h"

#include <initializer_list>
#include <utility>

namespace AreaTest
{

inline area_ring Ring(std::initializer_list<std::pair<double, double>> points, bool hole = false)
{
    area_ring ring;
    for (const auto& [x, y] : points)
        ring.points.push_back({x, y});
    ring.hole = hole;
    return ring;
}

// Counter-clockwise unless reversed.
inline area_ring Square(double x0, double y0, double x1, double y1, bool reversed = false, bool hole = false)
{
    return reversed ? Ring({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, hole)
                    : Ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole);
}

} // namespace AreaTest
