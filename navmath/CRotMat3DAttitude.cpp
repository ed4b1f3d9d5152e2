// The attitude-convention members of CRotMat3D: building attitude matrices from (roll, pitch,
// heading) in the four rotation orders, their derivatives, and recovering the angles.
#include "navmath/AngleNormalize.h"
#include "navmath/AttitudeAngles.h"
#include "navmath/CRotMat3D.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"

#include <cmath>

namespace
{
// The middle angle is taken as a right angle (gimbal lock) only when the cosine of the middle
// angle, read from the two matrix elements beside its sine, is at rounding level; above it the
// recovery below stays exact, so no attitude is snapped to the lock.
constexpr double kGimbalLockCos = 1e-13;

// The three factors of a rotation order, left to right: vector rotations about x (pitch), y (roll)
// and z (minus heading), replaced by its derivative for the selected angle.
void Factors(CRotMat3D f[3], int selector, double r, double p, double h, int type)
{
    CRotMat3D x, y, z;
    // Each angle occurs in one factor only, so replacing that factor by its derivative
    // differentiates the whole product. Selector 0 keeps all three as plain rotations.
    if (selector == 1)
        x.AxisRotationActiveDerivative(1, p, true);
    else
        x.SetAxisRotationActive(1, p, true);
    if (selector == 2)
        y.AxisRotationActiveDerivative(2, r, true);
    else
        y.SetAxisRotationActive(2, r, true);
    // The factor turns by -h, so the chain rule brings in the factor -1.
    if (selector == 3)
        z.AxisRotationActiveDerivative(3, -h, true).Scale(-1.0);
    else
        z.SetAxisRotationActive(3, -h, true);
    // The default branch stands for type 3; callers check the type before they get here.
    switch (type)
    {
    case 0:
        f[0] = z, f[1] = x, f[2] = y;
        break;
    case 1:
        f[0] = z, f[1] = y, f[2] = x;
        break;
    case 2:
        f[0] = y, f[1] = x, f[2] = z;
        break;
    default:
        f[0] = x, f[1] = y, f[2] = z;
        break;
    }
}

void ProductOfFactors(CRotMat3D& out, int selector, double r, double p, double h, int type)
{
    CRotMat3D f[3];
    Factors(f, selector, r, p, h, type);
    out.Multiply(f[0], f[1]).PostMultiply(f[2]);
}

// Roll, pitch and heading (radians) of the attitude matrix a of a type. The outer angle comes
// from the row or column that holds the middle angle's sine, the middle angle from the same line
// with the outer angle removed, and the heading from the matrix with the outer rotation taken
// out, so that the triple rebuilds the matrix to rounding even close to the lock.
void RecoverAngles(const double a[3][3], int type, double h0, double& r, double& p, double& h)
{
    switch (type)
    {
    case 0:
        // The row is (-cos p sin r, sin p, cos p cos r), so this length is |cos p|.
        if (std::hypot(a[2][0], a[2][2]) < kGimbalLockCos)
        {
            const bool up = a[2][1] > 0.0;
            p = up ? NAV_HALF_PI : -NAV_HALF_PI;
            // At the lock only r - h (pitch up) or r + h (pitch down) can be read from the matrix.
            // With pitch 90, roll 30 and heading 50 the atan2 gives -20, and a hint of 10 yields
            // roll -10 with heading 10, which is the same matrix.
            r = std::atan2(a[0][2], a[0][0]) + (up ? h0 : -h0);
            h = h0;
        }
        else
        {
            // Both arguments carry the factor cos p, which is taken as positive, so the pitch
            // comes out within a quarter turn. A matrix built with a pitch beyond 90 degrees
            // therefore returns as its alternative triple.
            r = std::atan2(-a[2][0], a[2][2]);
            const double sr = std::sin(r), cr = std::cos(r);
            // The second argument reduces to cos p (cr * cr + sr * sr) = cos p, without a square
            // root or a division.
            p = std::atan2(a[2][1], cr * a[2][2] - sr * a[2][0]);
            // Taking the roll out of the first two rows leaves -sin h and cos h free of the factor
            // cos p, so the heading does not lose accuracy as the pitch nears 90 degrees.
            h = std::atan2(-(a[1][0] * cr + a[1][2] * sr), a[0][0] * cr + a[0][2] * sr);
            WrapRad2Pi(h);
        }
        // At the lock, adding or subtracting the hint can carry the roll out of its range.
        WrapRadPi(r);
        break;
    case 1:
        // The row is (-sin r, cos r sin p, cos r cos p): roll is now the middle angle and the
        // length is |cos r|.
        if (std::hypot(a[2][1], a[2][2]) < kGimbalLockCos)
        {
            // The element is -sin r, so a positive value means a roll of -90 degrees.
            const bool plus = a[2][0] > 0.0;
            r = plus ? -NAV_HALF_PI : NAV_HALF_PI;
            // At roll -90 the two elements are sin(h - p) and cos(h - p), and at +90 they are
            // sin(h + p) and cos(h + p). Solving for p with h set to the hint gives the two forms.
            p = plus ? std::atan2(-a[0][1], a[1][1]) + h0 : std::atan2(a[0][1], a[1][1]) - h0;
            h = h0;
        }
        else
        {
            p = std::atan2(a[2][1], a[2][2]);
            const double sp = std::sin(p), cp = std::cos(p);
            // With the pitch removed, the second argument is cos r itself.
            r = std::atan2(-a[2][0], sp * a[2][1] + cp * a[2][2]);
            // Removing the pitch from the second and third columns leaves sin h and cos h.
            h = std::atan2(a[0][1] * cp - a[0][2] * sp, a[1][1] * cp - a[1][2] * sp);
            WrapRad2Pi(h);
        }
        WrapRadPi(p);
        break;
    case 2:
        // In types 2 and 3 the heading is applied first, so the line free of it is the third
        // column, here (cos p sin r, -sin p, cos p cos r).
        if (std::hypot(a[0][2], a[2][2]) < kGimbalLockCos)
        {
            const bool plus = a[1][2] > 0.0;
            p = plus ? -NAV_HALF_PI : NAV_HALF_PI;
            // At pitch -90 the elements give h - r, at +90 they give h + r; the hint supplies h
            // and the roll takes up the rest.
            r = plus ? std::atan2(-a[0][1], a[0][0]) + h0 : std::atan2(a[0][1], a[0][0]) - h0;
            h = h0;
        }
        else
        {
            r = std::atan2(a[0][2], a[2][2]);
            const double sr = std::sin(r), cr = std::cos(r);
            p = std::atan2(-a[1][2], sr * a[0][2] + cr * a[2][2]);
            // The roll stands leftmost in this order, so it is removed by combining the first and
            // third rows rather than columns.
            h = std::atan2(cr * a[0][1] - sr * a[2][1], cr * a[0][0] - sr * a[2][0]);
            WrapRad2Pi(h);
        }
        WrapRadPi(r);
        break;
    default:
        // The column is (sin r, -cos r sin p, cos r cos p), with roll as the middle angle, so a
        // positive a[0][2] below means a roll of +90 degrees.
        if (std::hypot(a[1][2], a[2][2]) < kGimbalLockCos)
        {
            const bool plus = a[0][2] > 0.0;
            r = plus ? NAV_HALF_PI : -NAV_HALF_PI;
            // The atan2 is p - h at roll +90 and p + h at roll -90.
            p = std::atan2(a[2][1], a[1][1]) + (plus ? h0 : -h0);
            h = h0;
        }
        else
        {
            p = std::atan2(-a[1][2], a[2][2]);
            const double sp = std::sin(p), cp = std::cos(p);
            r = std::atan2(a[0][2], cp * a[2][2] - sp * a[1][2]);
            // Combining the second and third rows takes out the pitch and leaves -sin h and cos h.
            h = std::atan2(-(cp * a[1][0] + sp * a[2][0]), cp * a[1][1] + sp * a[2][1]);
            WrapRad2Pi(h);
        }
        WrapRadPi(p);
        break;
    }
}

// Shared by the direct and the transposed readings. On entry third must hold a usable heading in
// the caller's unit, because it is the hint for the lock even when a reference is given.
bool GetAnglesOf(const double a[3][3], double& first, double& second, double& third, const double* refFirst,
                 const double* refSecond, const double* refThird, int type, bool radians)
{
    if (!Vek::navmath::IsAttitudeType(type))
        return false;
    const double k = radians ? 1.0 : NAV_RAD_PER_DEG;
    double r = 0.0, p = 0.0, h = 0.0;
    RecoverAngles(a, type, third * k, r, p, h);
    // Only the first reference present is used. With none, the triple stays as recovered, with its
    // middle angle within a quarter turn.
    if (refFirst != nullptr)
        NearestByFirstAngle(r, p, h, *refFirst * k, type);
    else if (refSecond != nullptr)
        NearestBySecondAngle(r, p, h, *refSecond * k, type);
    else if (refThird != nullptr)
        NearestByThirdAngle(r, p, h, *refThird * k, type);
    // The outputs are written after the references have been read, so a reference may point to one
    // of the output variables.
    first = r / k;
    second = p / k;
    // At the lock the heading is the hint itself, bit for bit.
    third = (h == third * k) ? third : h / k;
    return true;
}
} // namespace

CRotMat3D& CRotMat3D::SetFromAngles(double first, double second, double third, int type, bool radians)
{
    if (!Vek::navmath::IsAttitudeType(type))
        return *this;
    const double r = Vek::navmath::ToRadiansUnless(first, radians),
                 p = Vek::navmath::ToRadiansUnless(second, radians),
                 h = Vek::navmath::ToRadiansUnless(third, radians);
    const double sr = std::sin(r), cr = std::cos(r), sp = std::sin(p), cp = std::cos(p);
    const double sh = std::sin(h), ch = std::cos(h);
    switch (type)
    {
    // In types 0 and 1 the third row does not contain the heading. With roll and pitch zero and
    // heading 90 degrees, all four types map forward (0, 1, 0) to east (1, 0, 0).
    case 0:
        m[0][0] = ch * cr + sh * sp * sr, m[0][1] = cp * sh, m[0][2] = ch * sr - cr * sh * sp;
        m[1][0] = ch * sp * sr - cr * sh, m[1][1] = ch * cp, m[1][2] = -ch * cr * sp - sh * sr;
        m[2][0] = -cp * sr, m[2][1] = sp, m[2][2] = cp * cr;
        break;
    case 1:
        m[0][0] = ch * cr, m[0][1] = ch * sp * sr + cp * sh, m[0][2] = ch * cp * sr - sh * sp;
        m[1][0] = -cr * sh, m[1][1] = ch * cp - sh * sp * sr, m[1][2] = -ch * sp - cp * sh * sr;
        m[2][0] = -sr, m[2][1] = cr * sp, m[2][2] = cp * cr;
        break;
    // In types 2 and 3 it is the third column that does not contain the heading. RecoverAngles
    // depends on these element positions and signs, so both must change together.
    case 2:
        m[0][0] = ch * cr - sh * sp * sr, m[0][1] = ch * sp * sr + cr * sh, m[0][2] = cp * sr;
        m[1][0] = -cp * sh, m[1][1] = ch * cp, m[1][2] = -sp;
        m[2][0] = -ch * sr - cr * sh * sp, m[2][1] = ch * cr * sp - sh * sr, m[2][2] = cp * cr;
        break;
    default:
        m[0][0] = ch * cr, m[0][1] = cr * sh, m[0][2] = sr;
        m[1][0] = ch * sp * sr - cp * sh, m[1][1] = ch * cp + sh * sp * sr, m[1][2] = -cr * sp;
        m[2][0] = -ch * cp * sr - sh * sp, m[2][1] = ch * sp - cp * sh * sr, m[2][2] = cp * cr;
        break;
    }
    return *this;
}

CRotMat3D& CRotMat3D::SetFromAnglesTransposed(double first, double second, double third, int type,
                                              bool radians)
{
    // Without this test an unknown type would still transpose the matrix already held.
    if (!Vek::navmath::IsAttitudeType(type))
        return *this;
    return SetFromAngles(first, second, third, type, radians).Transpose();
}

CRotMat3D& CRotMat3D::SetFromAnglesByProducts(double first, double second, double third, int type,
                                              bool radians)
{
    if (Vek::navmath::IsAttitudeType(type))
        ProductOfFactors(*this, 0, Vek::navmath::ToRadiansUnless(first, radians),
                         Vek::navmath::ToRadiansUnless(second, radians),
                         Vek::navmath::ToRadiansUnless(third, radians), type);
    return *this;
}

CRotMat3D& CRotMat3D::SetFromAnglesTransposedByProducts(double first, double second, double third, int type,
                                                        bool radians)
{
    if (!Vek::navmath::IsAttitudeType(type))
        return *this;
    CRotMat3D f[3];
    Factors(f, 0, Vek::navmath::ToRadiansUnless(first, radians),
            Vek::navmath::ToRadiansUnless(second, radians), Vek::navmath::ToRadiansUnless(third, radians),
            type);
    CRotMat3D t;
    // The transpose of a product reverses its order: the result is f[2]' f[1]' f[0]', with ' for
    // the transpose, so the loop runs downwards.
    t.SetTransposeOf(f[2]);
    for (int i = 1; i >= 0; --i)
        t.PostMultiplyTransposed(f[i]);
    return Assign(t);
}

CRotMat3D& CRotMat3D::AnglesDerivative(int selector, double first, double second, double third, int type,
                                       bool radians)
{
    // The selector does not follow the parameter order: 1 is pitch, passed second, and 2 is roll,
    // passed first. Selector 0 is refused because it would give the plain matrix.
    if (Vek::navmath::IsAttitudeType(type) && selector >= 1 && selector <= 3)
        ProductOfFactors(*this, selector, Vek::navmath::ToRadiansUnless(first, radians),
                         Vek::navmath::ToRadiansUnless(second, radians),
                         Vek::navmath::ToRadiansUnless(third, radians), type);
    return *this;
}

CRotMat3D& CRotMat3D::AnglesTransposedDerivative(int selector, double first, double second, double third,
                                                 int type, bool radians)
{
    // The test is repeated here so that a refused call does not transpose the old contents.
    if (Vek::navmath::IsAttitudeType(type) && selector >= 1 && selector <= 3)
        AnglesDerivative(selector, first, second, third, type, radians).Transpose();
    return *this;
}

void CRotMat3D::RotateByAngles(sPoint3D& point, double first, double second, double third, int type,
                               bool radians)
{
    RotateByAngles(point.x, point.y, point.z, first, second, third, type, radians);
}

void CRotMat3D::RotateByAngles(double& x, double& y, double& z, double first, double second, double third,
                               int type, bool radians)
{
    // The object is left holding the attitude matrix. The type must be 0 to 3, otherwise the point
    // is turned by whatever matrix was there before.
    SetFromAngles(first, second, third, type, radians).Apply(x, y, z);
}

void CRotMat3D::RotateByAnglesInverse(sPoint3D& point, double first, double second, double third, int type,
                                      bool radians)
{
    RotateByAnglesInverse(point.x, point.y, point.z, first, second, third, type, radians);
}

void CRotMat3D::RotateByAnglesInverse(double& x, double& y, double& z, double first, double second,
                                      double third, int type, bool radians)
{
    // The transpose undoes the rotation, so the same angles bring a level vector back to vessel
    // coordinates.
    SetFromAngles(first, second, third, type, radians).Transpose().Apply(x, y, z);
}

bool CRotMat3D::GetAngles(double& first, double& second, double& third, const double* refFirst,
                          const double* refSecond, const double* refThird, int type, bool radians) const
{
    return GetAnglesOf(m, first, second, third, refFirst, refSecond, refThird, type, radians);
}

bool CRotMat3D::GetAngles(double& first, double& second, double& third, int type, bool radians) const
{
    return GetAngles(first, second, third, nullptr, nullptr, nullptr, type, radians);
}

// The reference only chooses between the two triples; the heading kept at the lock is still the
// incoming third, so callers set both, as ConvertAngles does.
bool CRotMat3D::GetAngles(double& first, double& second, double& third, double refThird, int type,
                          bool radians) const
{
    return GetAngles(first, second, third, nullptr, nullptr, &refThird, type, radians);
}

bool CRotMat3D::GetAnglesTransposed(double& first, double& second, double& third, const double* refFirst,
                                    const double* refSecond, const double* refThird, int type,
                                    bool radians) const
{
    // Transposing a copy keeps this object const and lets both readings share the same formulas.
    CRotMat3D t;
    t.SetTransposeOf(*this);
    return GetAnglesOf(t.m, first, second, third, refFirst, refSecond, refThird, type, radians);
}

bool CRotMat3D::GetAnglesTransposed(double& first, double& second, double& third, int type,
                                    bool radians) const
{
    return GetAnglesTransposed(first, second, third, nullptr, nullptr, nullptr, type, radians);
}

bool CRotMat3D::GetAnglesTransposed(double& first, double& second, double& third, double refThird, int type,
                                    bool radians) const
{
    return GetAnglesTransposed(first, second, third, nullptr, nullptr, &refThird, type, radians);
}

void CRotMat3D::GetTilt(double& tilt, double& azimuth, bool radians) const
{
    // Rounding can put the element a hair beyond 1 in magnitude.
    const double c = std::fmax(-1.0, std::fmin(1.0, m[2][2]));
    tilt = NormalizeRadPi(std::acos(c));
    // With x before y, atan2 measures from the y axis towards x, as a compass bearing does. Both
    // angles are in radians until the conversion below.
    azimuth = NormalizeRad2Pi(std::atan2(-m[0][2], -m[1][2]));
    if (!radians)
    {
        tilt *= NAV_DEG_PER_RAD;
        azimuth *= NAV_DEG_PER_RAD;
    }
}
