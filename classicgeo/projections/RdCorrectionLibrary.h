// The RD correction library that the RD projection loads: the four entry points that convert between
// Bessel, pseudo-RD and RD coordinates. No such library ships here, so none is installed by default and
// the projection then works as the plain oblique stereographic; a program or test that has one installs
// it for the process.
#pragma once

#include <memory>

namespace Vek::classicgeo
{
// (x easting, y northing) in metres -> (xOut, yOut); the caller presets the outputs to the inputs. The
// return value carries nothing the caller reads.
using RdTransformFunction = int (*)(double x, double y, double* xOut, double* yOut);

struct RdCorrectionLibrary
{
    RdTransformFunction TransformBESSEL2RD = nullptr;
    RdTransformFunction TransformRD2BESSEL = nullptr;
    RdTransformFunction TransformPSEUDORD2RD = nullptr;
    RdTransformFunction TransformRD2PSEUDORD = nullptr;
};

// The library installed for this process, or null; a projection holds what it got until it goes.
std::shared_ptr<const RdCorrectionLibrary> LoadRdCorrectionLibrary();
// Installs (or with null removes) the library that later RD projections load; returns the previous one.
std::shared_ptr<const RdCorrectionLibrary>
InstallRdCorrectionLibrary(std::shared_ptr<const RdCorrectionLibrary> library);
} // namespace Vek::classicgeo
