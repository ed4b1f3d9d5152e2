// Ellipsoids and "Datum Shift" records for the datum shift tests.
#pragma once

#include "classicgeo/core/Ellipsoid.h"
#include "database/geodetic/DatumShiftReversal.h"

#include <memory>

namespace Vek::classicgeo::testing
{
inline std::shared_ptr<CEllipsoid> MakeEllipsoid(const char* name, double a, double rf)
{
    return std::make_shared<CEllipsoid>(name, a, rf, 1.0, 1.0);
}

// Rotations in arc-seconds; sign 1 the coordinate frame convention.
inline sDatumShiftParams ShiftRecord(double dX, double dY, double dZ, double rX = 0, double rY = 0,
                                     double rZ = 0, double ppm = 0, int convention = 0, int sign = 0)
{
    sDatumShiftParams r{};
    r.rotationConvention = sign; // the flags field: bit 0 the rotation sign
    r.method = convention;       // the rotation convention field
    r.dX = dX;
    r.dY = dY;
    r.dZ = dZ;
    r.rX = rX;
    r.rY = rY;
    r.rZ = rZ;
    r.scale = ppm;
    return r;
}
} // namespace Vek::classicgeo::testing
