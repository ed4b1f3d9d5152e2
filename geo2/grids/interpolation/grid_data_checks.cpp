/*
 * Brings the mask and the range bounds into the scaled unit. Each normalise() multiplies the
 * stored values in place, so a second call would scale them again.
 */
#include "geo2/grids/interpolation/grid_data_checks.h"

#include <algorithm>
#include <utility>

namespace Vek::geo2
{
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
        // A negative scale reverses the bounds: 2 and 5 scaled by -1 give -2 and -5, which
        // unswapped would accept nothing.
        if (stored_minimum[k] > stored_maximum[k])
            std::swap(stored_minimum[k], stored_maximum[k]);
    }
}
} // namespace Vek::geo2
