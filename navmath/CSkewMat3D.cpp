#include "navmath/CSkewMat3D.h"

#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"

#include <cmath>

CSkewMat3D::CSkewMat3D(double a, double b, double c, bool radians)
{
    Set(a, b, c, radians);
}

CSkewMat3D& CSkewMat3D::Set(double a, double b, double c, bool radians)
{
    SetAxisRotation(3, c, radians);
    t_ = {0.0, a * b, 0.0};
    Apply(t_);
    a_ = a;
    b_ = b;
    c_ = radians ? c : c * NAV_RAD_PER_DEG;
    return *this;
}

void CSkewMat3D::SetAndApply(sPoint3D& point, double a, double b, double c, bool radians)
{
    Set(a, b, c, radians);
    AddOffset(point);
}

void CSkewMat3D::SetAndApply(double& x, double& y, double& z, double a, double b, double c, bool radians)
{
    Set(a, b, c, radians);
    AddOffset(x, y, z);
}

void CSkewMat3D::SetReverseAndApply(sPoint3D& point, double a, double b, double c, bool radians)
{
    SetAndApply(point, -a, b, c, radians);
}

void CSkewMat3D::SetReverseAndApply(double& x, double& y, double& z, double a, double b, double c,
                                    bool radians)
{
    SetAndApply(x, y, z, -a, b, c, radians);
}

void CSkewMat3D::AddOffset(sPoint3D& point) const
{
    AddOffset(point.x, point.y, point.z);
}

void CSkewMat3D::AddOffset(double& x, double& y, double& z) const
{
    x += t_.x;
    y += t_.y;
    z += t_.z;
}

void CSkewMat3D::SubtractOffset(sPoint3D& point) const
{
    SubtractOffset(point.x, point.y, point.z);
}

void CSkewMat3D::SubtractOffset(double& x, double& y, double& z) const
{
    x -= t_.x;
    y -= t_.y;
    z -= t_.z;
}

void CSkewMat3D::SetFromParts(const double matrix[9], const double offset[3], const double& a)
{
    SetFromArray(matrix);
    t_ = {offset[0], offset[1], offset[2]};
    SetLength(a);
}

void CSkewMat3D::SetLength(const double& a)
{
    a_ = a;
    DeriveScaleAndAngle();
}

void CSkewMat3D::DeriveScaleAndAngle()
{
    if (a_ == 0.0)
    {
        b_ = 0.0;
        c_ = 0.0;
        return;
    }
    b_ = std::sqrt((t_.x * t_.x + t_.y * t_.y) / (a_ * a_));
    c_ = NormalizeRad2Pi(std::atan2(t_.x, t_.y));
}

void CSkewMat3D::GetParams(double& a, double& b, double& c, bool radians) const
{
    a = a_;
    b = b_;
    c = radians ? c_ : c_ * NAV_DEG_PER_RAD;
}

void LeverArmToLevel(sPoint3D& out, const sPoint3D& reference, const sPoint3D& lever, double roll,
                     double pitch, double heading, int type, bool radians)
{
    CRotMat3D m;
    m.SetFromAngles(roll, pitch, heading, type, radians);
    out = lever;
    m.Apply(out);
    out.x += reference.x;
    out.y += reference.y;
    out.z += reference.z;
}

void SkewOffsetAndLeverArm(sPoint3D& out, sPoint3D& reference, const sPoint3D& lever, double a, double b,
                           double c, double d, double e, double skewAngle, double roll, double pitch,
                           double heading, int type, bool radians)
{
    CRotMat3D skew;
    skew.SetAxisRotation(3, skewAngle, radians);
    sPoint3D t{0.0, (b - a) * e, 0.0};
    skew.Apply(t);
    reference.x += t.x;
    reference.y += t.y;
    reference.z += (d - c) + t.z;
    LeverArmToLevel(out, reference, lever, roll, pitch, heading, type, radians);
}
