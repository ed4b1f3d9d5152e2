// Tangent plane: the local east-north-up plane at the origin of the ellipsoid, lifted to a given height,
// rotated by a grid orientation and scaled.
//
// Method: geographic to geocentric (CEllipsoid) and the topocentric rotation of EPSG Guidance Note 7-2
// (2019), "Geocentric/topocentric conversions" (4.1.2); the grid axes are then turned by the orientation
// alpha and divided by k0, the height with them. Exact both ways (to the geocentric conversion's 1e-4
// axis units). Convergence is alpha and every scale k0 at every point; no correction grid applies.
// Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

class ProjTangent : public CProjection
{
public:
    explicit ProjTangent(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override { return "Tangent Plane"; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    double GetConvergence(const CGeographicPoint&) override { return gridOrientation; }
    // Writes every output given (line and cross scale k0, convergences alpha, arc-to-chord 0) and
    // returns 0xF3 whatever the mode.
    int ComputeLineScale(int mode, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                         double* crossScale, double* convergence1, double* arcToChord1, double* convergence2,
                         double* arcToChord2) override;
    double GetLineScaleFactor(const CGridPoint&, const CGridPoint&) override { return scaleFactor; }
    double GetPointScaleFactor(const CGeographicPoint&) override { return scaleFactor; }
    std::ostream& Print(std::ostream& out) const override;

    double planeHeight = 0.0;
    double gridOrientation = 0.0;
    double sinOrientation = 0.0;
    double cosOrientation = 1.0;
    // [X, Y, Z][east, north, up]: the local unit vectors at the origin by geocentric axis.
    double localAxes[3][3] = {};
    double originX = 0.0;
    double originY = 0.0;
    double originZ = 0.0;
};
