// Ellipsoidal stereographic projection: oblique through the Gauss conformal sphere, or polar.
//
// Method: EPSG Guidance Note 7-2 (2019), "Oblique Stereographic" (3.4.2.1, the double projection of
// Roussilhe and Schreiber) and "Polar Stereographic" variants A and B (3.4.3; Snyder, Map Projections:
// A Working Manual, eqs. 21-33 to 21-40). Closed forms forward; the inverse iterates the conformal
// latitude to 1.6e-11 rad, so a round trip returns the point within 1e-13 degree. The convergence and
// point scale are the analytic ones of the same formulas.
// Variant 0 oblique, 1 north polar, 2 south polar. For the polar variants the factory sets the latitude
// of origin to the pole and a standard parallel short of the pole replaces the scale factor in Init
// (variant B). A polar projection measures every point from its own pole, beyond the equator too; the other
// pole lies at infinity and does not convert (the output is left as it was). Angles radians, lengths grid
// units.
#pragma once

#include "classicgeo/core/ConformalSphere.h"
#include "classicgeo/projections/Projection.h"

#include <cstdint>
#include <memory>

class ProjStereo : public CProjection
{
public:
    explicit ProjStereo(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    double GetConvergence(const CGeographicPoint& point) override;
    double GetPointScaleFactor(const CGeographicPoint& point) override;
    std::ostream& Print(std::ostream& out) const override;

    int32_t variant = 0;
    double e = 0.0;
    double standardParallel = 0.0;
    double chi0 = 0.0;
    std::unique_ptr<CConformalSphere> conformalSphere;
    double sinChi0 = 0.0;
    double cosChi0 = 1.0;
    double polarRadius = 0.0;

private:
    // The denominator 1 + sin chi0 sin chi + cos chi0 cos chi cos Lambda of the oblique formulas.
    double ObliqueDenominator(double chi, double sphereLon) const;
};
