#include "classicgeo/shifts/DatumShift.h"

#include "classicgeo/core/Ellipsoid.h"

#include <cmath>
#include <numbers>
#include <ostream>

using Matrix = std::array<double, 9>;
using Vek::classicgeo::kArcSecond;

namespace
{
constexpr Matrix kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return r;
}

Matrix Transpose(const Matrix& m)
{
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

Matrix RotX(double x)
{
    return {1, 0, 0, 0, std::cos(x), -std::sin(x), 0, std::sin(x), std::cos(x)};
}

Matrix RotY(double y)
{
    return {std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y)};
}

Matrix RotZ(double z)
{
    return {std::cos(z), -std::sin(z), 0, std::sin(z), std::cos(z), 0, 0, 0, 1};
}

std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}
} // namespace

namespace Vek::classicgeo
{
bool ToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!in.datum)
        return false;
    in.datum->GeographicToCartesian(in, out);
    return true;
}

bool ToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!in.datum)
        return false;
    in.datum->CartesianToGeographic(in, out);
    return true;
}
} // namespace Vek::classicgeo

using Vek::classicgeo::ToCartesian;
using Vek::classicgeo::ToGeographic;

namespace Vek::classicgeo
{
void FixedHeights::Init(const CEllipsoid* sourceEllipsoid, const CEllipsoid* targetEllipsoid)
{
    // 43 metres, in the axis unit of the side that is held there: a survey in feet holds 141 feet.
    constexpr double kFixedHeightMetres = 43.0;
    const auto fixedHeight = [](const CEllipsoid& e)
    { return kFixedHeightMetres / (e.unitFactor > 0 ? e.unitFactor : 1.0); };
    if (targetEllipsoid && targetEllipsoid->IsBessel1841() != 0)
    {
        source = sourceEllipsoid ? fixedHeight(*sourceEllipsoid) : kFixedHeightMetres;
        target = 0.0;
    }
    else if (sourceEllipsoid && sourceEllipsoid->IsBessel1841() != 0)
    {
        source = 0.0;
        target = targetEllipsoid ? fixedHeight(*targetEllipsoid) : kFixedHeightMetres;
    }
    apply = true;
}
} // namespace Vek::classicgeo

CDatumShift::CDatumShift() : rotation(kIdentity), inverseRotation(kIdentity) {}

int CDatumShift::LoadGrids(const double*)
{
    return 0;
}

int CDatumShift::SetTransformationCode(int)
{
    return 0;
}

int CDatumShift::Init()
{
    return 0;
}

bool CDatumShift::ConvertFromGrid(const CGridPoint&, CGeographicPoint&)
{
    return false;
}

bool CDatumShift::ConvertToGrid(const CGeographicPoint&, CGridPoint&)
{
    return false;
}

bool CDatumShift::IsSource(const CPoint& point) const
{
    return point.datum && point.datum == sourceEllipsoid;
}

bool CDatumShift::IsTarget(const CPoint& point) const
{
    return point.datum && point.datum == targetEllipsoid;
}

std::shared_ptr<CEllipsoid> CDatumShift::OppositeDatum(const CPoint& point) const
{
    if (IsSource(point))
        return targetEllipsoid;
    if (IsTarget(point))
        return sourceEllipsoid;
    return nullptr;
}

void CDatumShift::ResetInverse()
{
    inversePrepared = rotationConvention == 2;
}

bool CDatumShift::SevenParameter(const CCartesianPoint& in, CCartesianPoint& out)
{
    const std::array<double, 3> x{in.x, in.y, in.z};
    std::array<double, 3> r{};
    if (IsSource(in))
    {
        const std::array<double, 3> d{x[0] - rotationPoint[0], x[1] - rotationPoint[1],
                                      x[2] - rotationPoint[2]};
        const auto m = Apply(rotation, d);
        for (int i = 0; i < 3; ++i)
            r[i] = translation[i] + rotationPoint[i] + scale * m[i];
        out.datum = targetEllipsoid;
    }
    else if (IsTarget(in))
    {
        if (!inversePrepared)
            PrepareInverse();
        const std::array<double, 3> d{x[0] - inverseCentre[0], x[1] - inverseCentre[1],
                                      x[2] - inverseCentre[2]};
        const auto m = Apply(inverseRotation, d);
        for (int i = 0; i < 3; ++i)
            r[i] = inverseTranslation[i] + inverseCentre[i] + inverseScale * m[i];
        out.datum = sourceEllipsoid;
    }
    else
    {
        return false;
    }
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    return true;
}

bool CDatumShift::SevenParameterGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!OppositeDatum(in))
        return false;
    CGeographicPoint copy = in;
    copy.ApplyHarnGrid(false);
    CCartesianPoint cartesian(copy.datum), shifted;
    ToCartesian(copy, cartesian);
    SevenParameter(cartesian, shifted);
    ToGeographic(shifted, out);
    out.ApplyHarnGrid(true);
    return true;
}

bool CDatumShift::SevenParameterAtFixedHeight(const CGeographicPoint& in, CGeographicPoint& out,
                                              const Vek::classicgeo::FixedHeights& heights)
{
    CGeographicPoint copy = in;
    double d = 0.0;
    if (heights.apply && OppositeDatum(copy))
    {
        const double fixed = IsSource(copy) ? heights.source : heights.target;
        d = copy.height - fixed;
        copy.height = fixed;
    }
    if (!SevenParameterGeographic(copy, out))
        return false;
    out.height += d;
    return true;
}

bool CDatumShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    return SevenParameter(in, out);
}

bool CDatumShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    CCartesianPoint shifted;
    if (!CartesianToCartesian(in, shifted))
        return false;
    ToGeographic(shifted, out);
    out.ApplyHarnGrid(true);
    return true;
}

bool CDatumShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!OppositeDatum(in))
        return false;
    CGeographicPoint copy = in;
    copy.ApplyHarnGrid(false);
    CCartesianPoint cartesian;
    ToCartesian(copy, cartesian);
    return CartesianToCartesian(cartesian, out);
}

bool CDatumShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!OppositeDatum(in))
        return false;
    CGeographicPoint copy = in;
    copy.ApplyHarnGrid(false);
    CCartesianPoint cartesian, shifted;
    ToCartesian(copy, cartesian);
    if (!CartesianToCartesian(cartesian, shifted))
        return false;
    ToGeographic(shifted, out);
    out.ApplyHarnGrid(true);
    return true;
}

void CDatumShift::InverseCartesian(const double vector[3], CCartesianPoint& out)
{
    std::array<double, 3> r{-vector[0], -vector[1], -vector[2]};
    if (rotationConvention != 2 && rotationPointMode == 0)
    {
        if (!inversePrepared)
            PrepareInverse();
        const auto m = Apply(inverseRotation, {vector[0], vector[1], vector[2]});
        for (int i = 0; i < 3; ++i)
            r[i] = -m[i] * inverseScale;
    }
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    out.datum = targetEllipsoid;
}

int CDatumShift::PrepareInverse()
{
    inversePrepared = 1;
    inverseScale = 1.0 / scale;
    if (rotationPointMode == 0)
    {
        const auto m = Apply(inverseRotation, translation);
        for (int i = 0; i < 3; ++i)
        {
            inverseTranslation[i] = -m[i] / scale;
            inverseCentre[i] = 0.0;
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            inverseTranslation[i] = -translation[i];
            inverseCentre[i] = rotationPoint[i] + translation[i];
        }
    }
    return rotationPointMode;
}

int CDatumShift::IsIdentity() const
{
    for (int i = 0; i < 3; ++i)
        if (translation[i] != 0.0 || rotationAngles[i] != 0.0)
            return 0;
    return scale == 1.0;
}

void CDatumShift::SetEllipsoids(std::shared_ptr<CEllipsoid> source, std::shared_ptr<CEllipsoid> target)
{
    sourceEllipsoid = std::move(source);
    targetEllipsoid = std::move(target);
}

void CDatumShift::SetParameters(const sDatumShiftParams& record)
{
    // The record's fields by their set-up meaning: flags bit 0 the rotation sign, the method field the
    // rotation convention.
    if (record.method >= 0 && record.method <= 2)
        rotationConvention = record.method;
    rotationSign = record.rotationConvention & 1;
    if (record.rotationUnit == 0 || record.rotationUnit == 1)
        rotationUnit = record.rotationUnit;
    SetTranslation(record.dX, record.dY, record.dZ);
    double factor = rotationUnit == 0 ? kArcSecond : 1e-6;
    if (rotationSign == 1)
        factor = -factor;
    BuildRotation(factor, record.rX, record.rY, record.rZ);
    SetScalePpm(record.scale);
    rotationPointMode = 0;
    rotationPoint = {};
    inverseCentre = {};
    ResetInverse();
}

void CDatumShift::SetRotationPoint(int kind, double x0, double y0, double z0)
{
    if (kind == 0)
    {
        rotationPointMode = 0;
        rotationPoint = {};
        inverseCentre = {};
    }
    else if (kind == 1)
    {
        rotationPointMode = 1;
        rotationPoint = {x0, y0, z0};
        for (int i = 0; i < 3; ++i)
            inverseCentre[i] = translation[i] + rotationPoint[i];
    }
    ResetInverse();
}

void CDatumShift::SetRotationPoint(const sDatumShiftAccumulator& extension)
{
    SetRotationPoint(extension.mode == 1 ? 1 : 0, extension.totalX, extension.totalY, extension.totalZ);
}

int CDatumShift::SetTranslation(double dX, double dY, double dZ)
{
    translation = {dX, dY, dZ};
    inverseTranslation = {-dX, -dY, -dZ};
    return rotationConvention == 2;
}

void CDatumShift::SetRotation(int convention, int sign, int unit, double rX, double rY, double rZ)
{
    if (convention >= 0 && convention <= 4)
        rotationConvention = convention;
    SetRotation(sign, unit, rX, rY, rZ);
}

void CDatumShift::SetRotation(int sign, int unit, double rX, double rY, double rZ)
{
    if (sign == 0 || sign == 1)
        rotationSign = sign;
    if (unit == 0 || unit == 1)
        rotationUnit = unit;
    const double factor = rotationUnit == 0 ? kArcSecond : 1e-6;
    BuildRotation(rotationSign == 1 ? -factor : factor, rX, rY, rZ);
}

void CDatumShift::SetRotation(int sign, double rX, double rY, double rZ)
{
    if (sign == 0 || sign == 1)
        rotationSign = sign;
    BuildRotation(rotationSign == 1 ? -1.0 : 1.0, rX, rY, rZ);
}

void CDatumShift::SetScale(double value)
{
    if (value != 0.0)
        scale = value;
    inverseScale = rotationConvention == 2 ? 2.0 - scale : 1.0 / scale;
    ResetInverse();
}

void CDatumShift::SetScalePpm(double ppm)
{
    SetScale(ppm * 1e-6 + 1.0);
}

void CDatumShift::BuildRotation(double factor, double rX, double rY, double rZ)
{
    rotationAngles = {factor * rX, factor * rY, factor * rZ};
    const auto [x, y, z] = rotationAngles;
    ResetInverse();
    const Matrix small{1, -z, y, z, 1, -x, -y, x, 1};
    switch (rotationConvention)
    {
    case 1:
    {
        const double d = 1.0 + x * x + y * y + z * z;
        rotation = small;
        inverseRotation = {(1 + x * x) / d, (x * y + z) / d, (x * z - y) / d,
                           (x * y - z) / d, (1 + y * y) / d, (y * z + x) / d,
                           (x * z + y) / d, (y * z - x) / d, (1 + z * z) / d};
        return;
    }
    case 2:
        rotation = small;
        break;
    case 3:
        rotation = Multiply(Multiply(RotX(x), RotY(y)), RotZ(z));
        break;
    case 4:
        rotation = Multiply(Multiply(RotZ(z), RotX(x)), RotY(y));
        break;
    default:
        rotation = Multiply(Multiply(RotZ(z), RotY(y)), RotX(x));
        break;
    }
    inverseRotation = Transpose(rotation);
}

std::ostream& CDatumShift::Print(std::ostream& out) const
{
    const auto name = [](const std::shared_ptr<CEllipsoid>& e)
    { return e && e->GetName() ? e->GetName() : ""; };
    out << "Datumshift From " << name(sourceEllipsoid) << " To " << name(targetEllipsoid) << std::endl;
    out << " dX: " << translation[0] << " dY: " << translation[1] << " dZ: " << translation[2] << "\n";
    out << (rotationSign == 0 ? "Position Vector Rotation: " : "Coordinate Frame Rotation: ");
    const double toSeconds = 180.0 / std::numbers::pi * 3600.0 * (rotationSign == 1 ? -1.0 : 1.0);
    out << " RX: " << rotationAngles[0] * toSeconds << "\""
        << " RY: " << rotationAngles[1] * toSeconds << "\""
        << " RZ: " << rotationAngles[2] * toSeconds << "\""
        << "\n";
    out << "scale: " << (scale - 1.0) * 1e6 << " ppm" << std::endl;
    return out;
}
