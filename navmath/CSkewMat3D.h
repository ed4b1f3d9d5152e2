// A rotation about the vertical combined with a horizontal offset of length a x b along a skew angle.
#pragma once

#include "navmath/CRotMat3D.h"

class CSkewMat3D : public CRotMat3D
{
public:
    CSkewMat3D() = default;
    CSkewMat3D(double a, double b, double c, bool radians);

    // Rotation about z by the skew angle c and offset (a b sin c, a b cos c, 0).
    CSkewMat3D& Set(double a, double b, double c, bool radians);
    void SetAndApply(sPoint3D& point, double a, double b, double c, bool radians);
    void SetAndApply(double& x, double& y, double& z, double a, double b, double c, bool radians);
    // Set with the length negated, then adds the offset.
    void SetReverseAndApply(sPoint3D& point, double a, double b, double c, bool radians);
    void SetReverseAndApply(double& x, double& y, double& z, double a, double b, double c, bool radians);
    void AddOffset(sPoint3D& point) const;
    void AddOffset(double& x, double& y, double& z) const;
    void SubtractOffset(sPoint3D& point) const;
    void SubtractOffset(double& x, double& y, double& z) const;
    // Copies a row-major matrix and an offset in and derives scale and angle from the offset.
    void SetFromParts(const double matrix[9], const double offset[3], const double& a);
    void SetLength(const double& a);
    void GetParams(double& a, double& b, double& c, bool radians) const;
    const sPoint3D& Offset() const { return t_; }

private:
    void DeriveScaleAndAngle();

    sPoint3D t_;
    double a_ = 0.0;
    double b_ = 0.0;
    double c_ = 0.0;
};

// out = M lever + reference, M the attitude matrix of (roll, pitch, heading, type).
void LeverArmToLevel(sPoint3D& out, const sPoint3D& reference, const sPoint3D& lever, double roll,
                     double pitch, double heading, int type, bool radians);
// Moves the reference by (b - a) e along the skew angle and by d - c vertically, then adds the
// lever arm turned by the attitude.
void SkewOffsetAndLeverArm(sPoint3D& out, sPoint3D& reference, const sPoint3D& lever, double a, double b,
                           double c, double d, double e, double skewAngle, double roll, double pitch,
                           double heading, int type, bool radians);
