#include "geo2/grids/interpolation/grid_data_checks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vek::geo2
{
namespace
{
constexpr double mask_tolerance = 1e-4;
} // namespace

bool grid_mask_check::accepts(const vertex<double>& value) const
{
    return accepts(value.x) && accepts(value.y);
}

bool grid_mask_check::accepts(double value) const
{
    return !(std::abs(stored_mask - value) <= mask_tolerance);
}

void grid_mask_check::assign(const grid_mask_check& other)
{
    stored_scale = other.stored_scale;
    stored_mask = other.stored_mask;
}

void grid_mask_check::normalise()
{
    if (stored_scale == 0.0)
        stored_scale = 1.0;
    stored_mask *= stored_scale;
}

bool grid_min_max_check::accepts(const vertex<double>& value) const
{
    return stored_minimum[0] <= value.x && value.x <= stored_maximum[0] && stored_minimum[1] <= value.y &&
           value.y <= stored_maximum[1];
}

bool grid_min_max_check::accepts(double value) const
{
    return stored_minimum[0] <= value && value <= stored_maximum[0];
}

void grid_min_max_check::assign(const grid_min_max_check& other)
{
    *this = other;
}

void grid_min_max_check::normalise()
{
    for (std::size_t k = 0; k < 2; ++k)
    {
        if (stored_scale[k] == 0.0)
            stored_scale[k] = 1.0;
        stored_minimum[k] *= stored_scale[k];
        stored_maximum[k] *= stored_scale[k];
        if (stored_minimum[k] > stored_maximum[k])
            std::swap(stored_minimum[k], stored_maximum[k]);
    }
}
} // namespace Vek::geo2
