#include "navmath/CSymmetricEigen.h"

#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"

#include <cmath>

namespace
{

double ToDegreesIf(double a, bool degrees)
{
    return degrees ? a * NAV_DEG_PER_RAD : a;
}
} // namespace

CSymmetricEigen::CSymmetricEigen(int n, const double* packed, int convention)
{
    Set(n, packed, convention);
}

CSymmetricEigen::CSymmetricEigen(double xx, double xy, double yy, int convention)
{
    Set2x2(xx, xy, yy, convention);
}

CSymmetricEigen::CSymmetricEigen(double xx, double xy, double yy, double xz, double yz, double zz,
                                 int convention)
{
    Set3x3(xx, xy, yy, xz, yz, zz, convention);
}

void CSymmetricEigen::Clear()
{
    n_ = 0;
    stored_ = 0;
    state_ = 0;
    for (double& e : packed_)
        e = 0.0;
    for (double& e : vectors_)
        e = 0.0;
    for (double& e : values_)
        e = 0.0;
}

bool CSymmetricEigen::Set(int n, const double* packed, int convention)
{
    Clear();
    if (n < 2 || n > EIGEN_MAX_ORDER || packed == nullptr)
        return false;
    convention_ = (convention == 1) ? 1 : 0;
    stored_ = n;
    for (int i = 0; i < n * (n + 1) / 2; ++i)
        packed_[i] = packed[i];
    Classify(n);
    return Solve(n, packed_);
}

bool CSymmetricEigen::Set2x2(double xx, double xy, double yy, int convention)
{
    const double packed[3] = {xx, xy, yy};
    return Set(2, packed, convention);
}

bool CSymmetricEigen::Set3x3(double xx, double xy, double yy, double xz, double yz, double zz, int convention)
{
    const double packed[6] = {xx, xy, yy, xz, yz, zz};
    return Set(3, packed, convention);
}

int CSymmetricEigen::Classify(int n)
{
    if (n > stored_)
        n = stored_;
    bool diagonalsDiffer = false, badDiagonal = false, offDiagonal = false;
    double largest = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double d = packed_[Vek::navmath::PackedIndex(k, k)];
        if (std::fabs(d - packed_[Vek::navmath::PackedIndex(k > 0 ? k - 1 : 0, k > 0 ? k - 1 : 0)]) > 1e-10)
            diagonalsDiffer = true;
        if (d < 1e-10)
            badDiagonal = true;
        else if (d > largest)
            largest = d;
        for (int j = 0; j < k; ++j)
        {
            double& e = packed_[Vek::navmath::PackedIndex(k, j)];
            if (std::fabs(e) < 1e-10)
                e = 0.0;
            else
                offDiagonal = true;
        }
    }
    if (!badDiagonal && (diagonalsDiffer || offDiagonal))
    {
        state_ = offDiagonal ? 2 : 1;
        return state_;
    }
    if (largest < 1e-10)
        largest = 1.0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j <= k; ++j)
            packed_[Vek::navmath::PackedIndex(k, j)] = (j == k) ? largest : 0.0;
    state_ = 0;
    return state_;
}

bool CSymmetricEigen::Solve(int n, const double* packed)
{
    if (n < 2 || n > EIGEN_MAX_ORDER || packed == nullptr)
        return false;
    if (state_ == 0)
    {
        for (int k = 0; k < n; ++k)
        {
            for (int i = 0; i < n; ++i)
                V(k, i) = (k == i) ? 1.0 : 0.0;
            values_[k] = packed[0];
        }
    }
    else if (n == 2)
    {
        const double s = packed[0] + packed[2], d = packed[0] - packed[2];
        const double r = std::sqrt(4.0 * packed[1] * packed[1] + d * d);
        values_[0] = (s + r) / 2.0;
        values_[1] = (s - r) / 2.0;
        const double theta = 0.5 * std::atan2(2.0 * packed[1], d);
        V(0, 0) = std::cos(theta), V(0, 1) = std::sin(theta);
        V(1, 0) = -std::sin(theta), V(1, 1) = std::cos(theta);
    }
    else if (state_ == 1)
    {
        for (int k = 0; k < n; ++k)
        {
            for (int i = 0; i < n; ++i)
                V(k, i) = (k == i) ? 1.0 : 0.0;
            values_[k] = packed[Vek::navmath::PackedIndex(k, k)];
        }
        for (int l = 0; l < n - 1; ++l)
        {
            int c = l;
            for (int k = l + 1; k < n; ++k)
                if (values_[k] > values_[c])
                    c = k;
            if (c == l)
                continue;
            const double t = values_[l];
            values_[l] = values_[c];
            values_[c] = t;
            for (int i = 0; i < n; ++i)
            {
                const double u = V(l, i);
                V(l, i) = V(c, i);
                V(c, i) = u;
            }
        }
    }
    else
    {
        double values[EIGEN_MAX_ORDER], vectors[EIGEN_MAX_ORDER * EIGEN_MAX_ORDER];
        if (JacobiEigen(n, packed, values, vectors))
        {
            for (int k = 0; k < n; ++k)
            {
                values_[k] = values[k];
                for (int i = 0; i < n; ++i)
                    V(k, i) = vectors[k * n + i];
            }
        }
        else
            ClearResults(n);
    }
    n_ = n;
    return true;
}

bool CSymmetricEigen::Resolve(int n, const double* packed)
{
    if (n == n_ && packed != nullptr)
        return Solve(n, packed);
    if (n == n_ && packed == nullptr)
        return true;
    if (n == n_ - 1 && n >= 2 && packed == nullptr)
    {
        for (int j = 0; j <= n; ++j)
            packed_[Vek::navmath::PackedIndex(n, j)] = 0.0;
        for (int i = 0; i <= n; ++i)
            V(n, i) = V(i, n) = 0.0;
        values_[n] = 0.0;
        stored_ = n;
        return Solve(n, packed_);
    }
    return false;
}

bool CSymmetricEigen::Reconstruct(int n)
{
    if (n != n_ || n < 2)
        return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += values_[k] * V(k, i) * V(k, j);
            packed_[Vek::navmath::PackedIndex(i, j)] = sum;
        }
    return true;
}

void CSymmetricEigen::ClearResults(int n)
{
    if (n > EIGEN_MAX_ORDER)
        n = EIGEN_MAX_ORDER;
    for (int k = 0; k < n; ++k)
    {
        values_[k] = 0.0;
        for (int i = 0; i < n; ++i)
            V(k, i) = 0.0;
    }
}

double CSymmetricEigen::PrincipalAngle(bool degrees) const
{
    const double s0 = n_ >= 2 ? std::sqrt(std::fabs(values_[0])) : 0.0;
    const double s1 = n_ >= 2 ? std::sqrt(std::fabs(values_[1])) : 0.0;
    if (s0 * 1e-6 > std::fabs(s0 - s1))
        return 0.0;
    double a = (n_ == 2 || n_ == 3) ? std::atan2(Vector(0, 1), Vector(0, 0)) : 0.0;
    if (convention_ == 0)
        a = NAV_HALF_PI - a;
    if (a < 0.0)
        a += NAV_TWO_PI;
    else if (a >= NAV_TWO_PI)
        a -= NAV_TWO_PI;
    if (std::fabs(a) < 1e-6)
        return 0.0;
    return ToDegreesIf(a, degrees);
}

double CSymmetricEigen::AxisAngle(int kind, bool degrees) const
{
    double a = 0.0;
    if (kind == 1 && (n_ == 2 || n_ == 3))
        a = std::atan2(Vector(0, 1), Vector(0, 0));
    else if (kind == 2 && n_ == 3)
        a = std::asin(Vek::navmath::ClampUnit(Vector(0, 2)));
    else if (kind == 3 && n_ == 3)
    {
        const double alpha = std::atan2(Vector(1, 1), Vector(1, 0));
        const double beta = std::atan2(Vector(0, 1), Vector(0, 0));
        const double g = std::cos(std::asin(Vek::navmath::ClampUnit(Vector(1, 2))));
        const double d = alpha - (beta + NAV_HALF_PI);
        a = std::copysign(std::acos(Vek::navmath::ClampUnit(std::cos(d) * g)), d);
    }
    return ToDegreesIf(a, degrees);
}

double CSymmetricEigen::MajorAxisElevation(bool degrees) const
{
    if (n_ != 3)
        return 0.0;
    double a = std::asin(Vek::navmath::ClampUnit(Vector(0, 2)));
    WrapRadPi(a);
    if (std::fabs(a) < 1e-6)
        return 0.0;
    return ToDegreesIf(a, degrees);
}

double CSymmetricEigen::AxisRatio() const
{
    if (n_ < 2)
        return 0.0;
    const double divisor = std::sqrt(std::fabs(values_[1]));
    if (divisor == 0.0)
        return 0.0;
    return std::sqrt(std::fabs(values_[0])) / divisor;
}

double CSymmetricEigen::RootTrace() const
{
    double trace = 0.0;
    for (int k = 0; k < stored_; ++k)
        trace += packed_[Vek::navmath::PackedIndex(k, k)];
    return std::sqrt(trace);
}
