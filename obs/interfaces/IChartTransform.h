// What the position and navigation channels ask of a datum transformation; the classic geodesy implements it.
#pragma once

namespace Vek::obs
{
class IChartTransform
{
public:
    virtual ~IChartTransform() = default;

    // Transforms the point in place; -999 when the vertical step failed and the plain datum
    // transformation was used instead.
    virtual int Transform(double point[3], int kind, int code2, int code3, int code4, int code5) = 0;
    // Computes and keeps the grid convergence at the point in the chosen system.
    virtual int GetGridConvergence(const double point[3], int system, int code2, int code3) = 0;
    // The last convergence kept for the system, degrees or radians; 0 for another code.
    virtual double GetLastGridConvergence(int system, bool radians) const = 0;
};
} // namespace Vek::obs
