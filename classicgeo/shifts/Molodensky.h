// The Molodensky datum shift: geographic increments from the difference of the two ellipsoids and the
// translation of the shift record. Positions whose increments the formulas cannot give (at and near a pole)
// are refused.
#pragma once

#include "classicgeo/shifts/GeographicShift.h"

class CMolodensky : public Vek::classicgeo::GeographicShift
{
public:
    // Forms: 0 abridged, 1 standard, 3 the mean of the abridged increments at the start and at the
    // once-shifted position (the form a shift made by the factory uses).
    static constexpr int kAbridged = 0;
    static constexpr int kStandard = 1;
    static constexpr int kAveragedAbridged = 3;

    int SetTransformationCode(int shiftId) override;
    int Init() override;
    void SetForm(int form) { methodState = form; }

    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    struct Increments
    {
        double latitude, longitude, height;
    };
    Increments Abridged(const CEllipsoid& ellipsoid, double term, double lat, double lon) const;
    Increments Standard(const CEllipsoid& ellipsoid, const double coefficients[4], double lat, double lon,
                        double h) const;

    double deltaA = 0.0;
    double deltaF = 0.0;
    // (a/b) df, (b/a) df, (e2/a) da and a da of the source, then of the target ellipsoid.
    double sourceCoefficients[4] = {};
    double targetCoefficients[4] = {};
    double arcFactor = 1.0;
    double sourceTerm = 0.0;
    double targetTerm = 0.0;
};
