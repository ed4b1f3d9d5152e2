/*
 * Fills, combines and applies 3 x 3 matrices that act on column vectors from the left. The
 * multiply members compute into a local array and then copy it into m, because Product still reads
 * its operands while it writes. Axis rotations start from the identity, their derivatives from
 * zero, and a helper then fills the four elements of the plane that turns. The members here that
 * change the matrix return the object, so calls can be chained.
 */
#include "navmath/CRotMat3D.h"

#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The array out must be separate from a and b, since later elements need operand rows and columns
// that are still unchanged.
void Product(double out[3][3], const double a[3][3], const double b[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

void Transposed(double out[3][3], const double a[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[j][i];
}

void Copy(double out[3][3], const double a[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][j];
}

// Writes the frame rotation of an axis (or its transpose for the vector rotation).
void WriteAxisRotation(double m[3][3], int axis, double s, double c, bool active)
{
    // Reversing the turn changes only the sign of the sine, as the cosine is even.
    if (active)
        s = -s;
    // Only the turning plane is written, so the caller must have set the identity first. An axis
    // outside 1 to 3 leaves that identity in place.
    switch (axis)
    {
    case 1:
        m[1][1] = c, m[1][2] = s, m[2][1] = -s, m[2][2] = c;
        break;
    case 2:
        m[0][0] = c, m[0][2] = -s, m[2][0] = s, m[2][2] = c;
        break;
    // At 90 degrees the frame rotation takes (0, 1, 0) to (1, 0, 0), and the vector rotation takes
    // (1, 0, 0) to (0, 1, 0).
    case 3:
        m[0][0] = c, m[0][1] = s, m[1][0] = -s, m[1][1] = c;
        break;
    default:
        break;
    }
}

void WriteAxisRotationDerivative(double m[3][3], int axis, double s, double c, bool active)
{
    // The sine terms have become cosines here, so the reversed turn negates c, while the diagonal
    // -s is the same for both directions.
    if (active)
        c = -c;
    switch (axis)
    {
    case 1:
        m[1][1] = m[2][2] = -s, m[1][2] = c, m[2][1] = -c;
        break;
    case 2:
        m[0][0] = m[2][2] = -s, m[0][2] = -c, m[2][0] = c;
        break;
    case 3:
        m[0][0] = m[1][1] = -s, m[0][1] = c, m[1][0] = -c;
        break;
    default:
        break;
    }
}
} // namespace

CRotMat3D::CRotMat3D()
{
    SetIdentity();
}

CRotMat3D& CRotMat3D::SetIdentity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = (i == j) ? 1.0 : 0.0;
    return *this;
}

CRotMat3D& CRotMat3D::SetZero()
{
    for (auto& row : m)
        for (double& e : row)
            e = 0.0;
    return *this;
}

CRotMat3D& CRotMat3D::SetOnes()
{
    for (auto& row : m)
        for (double& e : row)
            e = 1.0;
    return *this;
}

// The swap is its own inverse: (1, 2, 3) becomes (2, 1, -3), and a second application restores it.
CRotMat3D& CRotMat3D::SetEnuNedSwap()
{
    SetZero();
    m[0][1] = 1.0;
    m[1][0] = 1.0;
    m[2][2] = -1.0;
    return *this;
}

CRotMat3D& CRotMat3D::Scale(double factor)
{
    for (auto& row : m)
        for (double& e : row)
            e *= factor;
    return *this;
}

CRotMat3D& CRotMat3D::Assign(const CRotMat3D& other)
{
    if (&other != this)
        Copy(m, other.m);
    return *this;
}

CRotMat3D& CRotMat3D::SetFromArray(const double values[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = values[3 * i + j];
    return *this;
}

CRotMat3D& CRotMat3D::SetTransposeOf(const CRotMat3D& other)
{
    // The local array lets Transpose pass this same object as the source.
    double t[3][3];
    Transposed(t, other.m);
    Copy(m, t);
    return *this;
}

CRotMat3D& CRotMat3D::SetTransposeOfArray(const double values[9])
{
    // Element m[0][1] comes from values[3]. The array must not be this matrix's own storage,
    // because elements are overwritten one by one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = values[3 * j + i];
    return *this;
}

CRotMat3D& CRotMat3D::Transpose()
{
    return SetTransposeOf(*this);
}

CRotMat3D& CRotMat3D::Multiply(const CRotMat3D& a, const CRotMat3D& b)
{
    double t[3][3];
    Product(t, a.m, b.m);
    Copy(m, t);
    return *this;
}

// On a column vector p now acts first and the former matrix after it.
CRotMat3D& CRotMat3D::PostMultiply(const CRotMat3D& p)
{
    double t[3][3];
    Product(t, m, p.m);
    Copy(m, t);
    return *this;
}

// Here p acts last, on the result of the former matrix.
CRotMat3D& CRotMat3D::PreMultiply(const CRotMat3D& p)
{
    double t[3][3];
    Product(t, p.m, m);
    Copy(m, t);
    return *this;
}

// For a rotation p the transpose is the inverse, so this undoes an earlier PostMultiply(p) to
// rounding.
CRotMat3D& CRotMat3D::PostMultiplyTransposed(const CRotMat3D& p)
{
    double pt[3][3], t[3][3];
    Transposed(pt, p.m);
    Product(t, m, pt);
    Copy(m, t);
    return *this;
}

CRotMat3D& CRotMat3D::PreMultiplyTransposed(const CRotMat3D& p)
{
    double pt[3][3], t[3][3];
    Transposed(pt, p.m);
    Product(t, pt, m);
    Copy(m, t);
    return *this;
}

void CRotMat3D::Apply(sPoint3D& point) const
{
    Apply(point.x, point.y, point.z);
}

void CRotMat3D::Apply(double& x, double& y, double& z) const
{
    // All three results need the old coordinates, so these are saved before x is overwritten.
    const double px = x, py = y, pz = z;
    x = m[0][0] * px + m[0][1] * py + m[0][2] * pz;
    y = m[1][0] * px + m[1][1] * py + m[1][2] * pz;
    z = m[2][0] * px + m[2][1] * py + m[2][2] * pz;
}

bool CRotMat3D::Equals(const CRotMat3D& other) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - other.m[i][j]) > 1e-12)
                return false;
    return true;
}

CRotMat3D& CRotMat3D::SetAxisRotation(int axis, double theta, bool radians)
{
    SetIdentity();
    // A zero angle gives the exact identity, whatever the axis.
    if (theta == 0.0)
        return *this;
    theta = Vek::navmath::ToRadiansUnless(theta, radians);
    const double s = std::sin(theta);
    WriteAxisRotation(m, std::abs(axis), axis < 0 ? -s : s, std::cos(theta), false);
    return *this;
}

CRotMat3D& CRotMat3D::SetAxisRotationActive(int axis, double theta, bool radians)
{
    SetIdentity();
    if (theta == 0.0)
        return *this;
    theta = Vek::navmath::ToRadiansUnless(theta, radians);
    const double s = std::sin(theta);
    WriteAxisRotation(m, std::abs(axis), axis < 0 ? -s : s, std::cos(theta), true);
    return *this;
}

CRotMat3D& CRotMat3D::AxisRotationDerivative(int axis, double theta, bool radians)
{
    // The constant 1 on the axis differentiates to 0, hence the zero background. A zero angle has
    // no shortcut here, because its cosine terms are 1.
    SetZero();
    theta = Vek::navmath::ToRadiansUnless(theta, radians);
    const double c = std::cos(theta);
    WriteAxisRotationDerivative(m, std::abs(axis), std::sin(theta), axis < 0 ? -c : c, false);
    return *this;
}

CRotMat3D& CRotMat3D::AxisRotationActiveDerivative(int axis, double theta, bool radians)
{
    SetZero();
    theta = Vek::navmath::ToRadiansUnless(theta, radians);
    const double c = std::cos(theta);
    WriteAxisRotationDerivative(m, std::abs(axis), std::sin(theta), axis < 0 ? -c : c, true);
    return *this;
}

CRotMat3D& CRotMat3D::SetEcefToEnu(double latitude, double longitude, bool radians)
{
    const double phi = Vek::navmath::ToRadiansUnless(latitude, radians);
    const double lambda = Vek::navmath::ToRadiansUnless(longitude, radians);
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    // The rows are the east, north and up unit vectors in ECEF coordinates. At latitude 0 and
    // longitude 0 they are (0, 1, 0), (0, 0, 1) and (1, 0, 0).
    m[0][0] = -sl, m[0][1] = cl, m[0][2] = 0.0;
    m[1][0] = -sp * cl, m[1][1] = -sp * sl, m[1][2] = cp;
    m[2][0] = cp * cl, m[2][1] = cp * sl, m[2][2] = sp;
    return *this;
}

CRotMat3D& CRotMat3D::SetEcefToLocal(double latitude, double longitude, double convergence, bool radians)
{
    SetEcefToEnu(latitude, longitude, radians);
    const double gamma = Vek::navmath::ToRadiansUnless(convergence, radians);
    if (gamma != 0.0)
    {
        // Multiplying from the left turns the finished east-north-up axes: with gamma at 90
        // degrees, an eastward (1, 0) comes out as (0, 1). The vertical row is unaffected.
        CRotMat3D r;
        const double s = std::sin(gamma), c = std::cos(gamma);
        r.m[0][0] = c, r.m[0][1] = -s, r.m[1][0] = s, r.m[1][1] = c;
        PreMultiply(r);
    }
    return *this;
}
