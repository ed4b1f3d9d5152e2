/*
 * Inverts a shift by repeated forward application: the estimate starts at the input, loses its
 * residual on each pass, and is returned once all three residuals are settled.
 */
#include "geo2/grids/shifts/grid_shift.h"

#include <algorithm>

namespace Vek::geo2
{
namespace
{
constexpr int max_passes = 20;

// Small against the coordinate itself, so that metres and radians converge alike.
bool settled(const point3& residual, const point3& point)
{
    // The negated comparison makes a NaN residual count as unsettled, so a NaN estimate is never
    // returned as a result.
    for (std::size_t k = 0; k < 3; ++k)
        if (!(std::abs(residual[k]) <= 1e-14 * std::max(1.0, std::abs(point[k]))))
            return false;
    return true;
}
} // namespace

point3 grid_shift_inverse::apply(const point3& input) const
{
    point3 estimate = input;
    for (int pass = 0; pass < max_passes; ++pass)
    {
        const point3 image = forward->apply(estimate);
        const point3 residual{image[0] - input[0], image[1] - input[1], image[2] - input[2]};
        if (settled(residual, input))
            return estimate;
        for (std::size_t k = 0; k < 3; ++k)
            estimate[k] -= residual[k];
    }
    throw undefined_result(result_not_defined_message, input);
}
} // namespace Vek::geo2
