// The shoelace sum of a closed chain of points with x and y members.
#pragma once

#include <cstddef>

namespace Vek::cad
{

// ½·Σ x_i·(y_{i+1} − y_{i−1}), indices cyclic: positive counter-clockwise in a y-up frame, 0 below
// three points.
template <typename Points> double shoelace_area(const Points& p)
{
    const size_t n = p.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i].x * (p[(i + 1) % n].y - p[(i + n - 1) % n].y);
    return 0.5 * sum;
}

} // namespace Vek::cad
