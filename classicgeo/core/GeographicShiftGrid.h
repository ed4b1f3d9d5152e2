// What a datum's ellipsoid needs of a geographic shift grid it owns (the HARN grid of a datum).
#pragma once

namespace Vek::classicgeo
{
class GeographicShiftGrid
{
public:
    virtual ~GeographicShiftGrid() = default;
    // The shift method the grid was loaded for (3 for a HARN grid), negative when it is not usable.
    virtual int Status() const = 0;
    // Shift a latitude and longitude (radians) forward or back; false, the position unchanged, when it lies
    // outside the grid or cannot be shifted.
    virtual bool Forward(double& latitude, double& longitude) const = 0;
    virtual bool Inverse(double& latitude, double& longitude) const = 0;
};
} // namespace Vek::classicgeo
