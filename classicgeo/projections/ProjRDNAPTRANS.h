// The Dutch RD projection: the oblique stereographic of the Bessel ellipsoid (pseudo-RD) followed by the
// RD correction of the installed correction library (RdCorrectionLibrary.h).
//
// Without a library, or without one of its two conversion entry points, the correction is skipped
// silently and the projection converts between geographic and pseudo-RD coordinates. Convergence and
// point scale are those of the stereographic alone.
#pragma once

#include "classicgeo/projections/ProjStereo.h"
#include "classicgeo/projections/RdCorrectionLibrary.h"

class ProjRDNAPTRANS : public ProjStereo
{
public:
    explicit ProjRDNAPTRANS(std::shared_ptr<CEllipsoid> ellipsoid);

    // Forward: pseudo-RD to RD; backward: RD to pseudo-RD, on the point's easting and northing.
    void ApplyGridShift(CGridPoint& point, bool forward) override;
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    // The correction is the outside library's, which may lack one direction: that one goes uncorrected.
    bool ConfirmsReverse() const override { return false; }

    std::shared_ptr<const Vek::classicgeo::RdCorrectionLibrary> library;
    Vek::classicgeo::RdTransformFunction TransformBESSEL2RD = nullptr;
    Vek::classicgeo::RdTransformFunction TransformRD2BESSEL = nullptr;
    Vek::classicgeo::RdTransformFunction TransformPSEUDORD2RD = nullptr;
    Vek::classicgeo::RdTransformFunction TransformRD2PSEUDORD = nullptr;
};
