// A local site grid over another projection: the wrapped projection's grid coordinates shifted, rotated
// and scaled separately in easting, northing and height, defined by one common point and an azimuth
// (mode 1) or by two common points (mode 2).
//
// Geographic positions go through the wrapped projection first. Convergence gains the rotation and
// scales the mean of the easting and northing scales; line scales are computed on the two points brought
// back into the wrapped projection's grid, so the local scale enters once. The local grid owns the
// wrapped projection (it may have none: conversions then give zeros). Angles radians, lengths grid
// units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <cstdint>
#include <memory>

namespace Vek::classicgeo
{
// One side of a local grid definition: the common point, a second point along the defining azimuth at
// the defining distance (the first point again when there is none), and the scales.
struct LocalGridDefinition
{
    double easting = 0.0, northing = 0.0, height = 0.0;
    double secondEasting = 0.0, secondNorthing = 0.0, secondHeight = 0.0;
    double distance = 0.0;
    double azimuth = 0.0;
    // The rotation on the local side, the height difference on the global side.
    double rotationOrHeightDifference = 0.0;
    double scaleEasting = 1.0, scaleNorthing = 1.0, scaleHeight = 1.0;
};
} // namespace Vek::classicgeo

class CLocalGrid : public CProjection
{
public:
    explicit CLocalGrid(std::shared_ptr<CEllipsoid> ellipsoid);
    explicit CLocalGrid(std::shared_ptr<CProjection> wrapped);

    // A scale of 0 becomes 1; then the reciprocals, the rotation's sine and cosine and the mean scale.
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override { return projection ? projection->IsConformal() : 0; }
    int IsLocalGrid() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    // The wrapped projection confirms its own answers; the local grid's shift and turn are exact.
    bool ConfirmsReverse() const override { return false; }
    // Global to local in place; the point then belongs to this local grid.
    CGridPoint& ToLocalGrid(CGridPoint& point) override;
    // Local to global in place; the point still names this local grid as its projection.
    CGridPoint& FromLocalGrid(CGridPoint& point) override;
    double GetConvergence(const CGeographicPoint& point) override;
    int ComputeLineScale(int mode, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                         double* crossScale, double* convergence1, double* arcToChord1, double* convergence2,
                         double* arcToChord2) override;
    double GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) override;
    double GetPointScaleFactor(const CGeographicPoint& point) override;
    std::ostream& Print(std::ostream& out) const override;

    // The wrapped projection; the local grid keeps owning it.
    std::shared_ptr<CProjection> GetProjection() const { return projection; }

    // The set-up operations leave Init to the caller. Scales of 0 leave a scale as it is.
    void SetPointAndAzimuthLocal(double easting, double northing, double height, double azimuth,
                                 double scaleE, double scaleN, double scaleH);
    void SetPointAndAzimuthLocal(double easting, double northing, double height, double azimuth,
                                 double scale);
    void SetPointAndAzimuthGlobal(double easting, double northing, double height, double azimuth,
                                  double scaleE, double scaleN, double scaleH);
    void SetPointAndAzimuthGlobal(double easting, double northing, double height, double azimuth,
                                  double scale);
    void SetTwoPointsLocal(double e1, double n1, double h1, double e2, double n2, double h2);
    void SetTwoPointsGlobal(double e1, double n1, double h1, double e2, double n2, double h2);
    Vek::classicgeo::LocalGridDefinition GetLocalDefinition() const;
    Vek::classicgeo::LocalGridDefinition GetGlobalDefinition() const;
    void ToLocal(double& easting, double& northing, double& height) const;
    void FromLocal(double& easting, double& northing, double& height) const;
    void Reset();

    int32_t mode = 0;
    double localNorthing = 0.0, localEasting = 0.0, localHeight = 0.0;
    double globalNorthing = 0.0, globalEasting = 0.0, globalHeight = 0.0;
    double localDistance = 0.0;
    double localAzimuth = 0.0;
    double rotation = 0.0;
    double globalDistance = 0.0;
    double globalAzimuth = 0.0;
    double globalHeightDifference = 0.0;
    double scaleNorthing = 1.0, scaleEasting = 1.0, scaleHeight = 1.0;
    double inverseScaleNorthing = 1.0, inverseScaleEasting = 1.0, inverseScaleHeight = 1.0;
    double sinRotation = 0.0, cosRotation = 1.0;
    double meanScale = 1.0;
    std::shared_ptr<CProjection> projection;

private:
    // A copy of a local grid point in the wrapped projection's grid, belonging to it.
    CGridPoint ToWrappedGrid(const CGridPoint& point);
};
