// The node range of one grid axis: first and last node, step and the tolerated overshoot.
#pragma once

namespace Vek::geo2
{
struct grid_limits
{
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    // How far outside its extent, in steps, a position is still snapped onto the grid.
    double outside_factor = 0.0;
};
} // namespace Vek::geo2
