#include "navmath/EigenSolvers.h"

#include <cmath>

namespace
{
// Each threshold is swept until no element reaches it; 100 sweeps are far beyond the 30 or so
// that an order-8 matrix needs down to the final threshold.
constexpr int kMaxJacobiSweeps = 100;
constexpr int kMaxPowerIterations = 1000;

void SetIdentity(int n, double* vectors)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            vectors[i * n + j] = (i == j) ? 1.0 : 0.0;
}

// One plane rotation that annihilates element (l, m), l < m, of the work matrix.
void Rotate(int n, double* a, double* v, int l, int m)
{
    const int ll = Vek::navmath::PackedIndex(l, l), mm = Vek::navmath::PackedIndex(m, m),
              lm = Vek::navmath::PackedIndex(l, m);
    const double x = 0.5 * (a[ll] - a[mm]);
    double y = -1.0;
    if (x != 0.0)
    {
        y = a[lm] / std::sqrt(a[lm] * a[lm] + x * x);
        if (x > 0.0)
            y = -y;
    }
    const double s = y / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - y * y)));
    const double c = std::sqrt(1.0 - s * s);
    const double cs = s * c, c2 = c * c, s2 = s * s;
    for (int i = 0; i < n; ++i)
    {
        if (i != l && i != m)
        {
            const int il = Vek::navmath::PackedIndex(i, l), im = Vek::navmath::PackedIndex(i, m);
            const double ail = a[il], aim = a[im];
            a[il] = ail * c - aim * s;
            a[im] = ail * s + aim * c;
        }
        const double vl = v[l * n + i], vm = v[m * n + i];
        v[l * n + i] = vl * c - vm * s;
        v[m * n + i] = vl * s + vm * c;
    }
    const double all = a[ll], amm = a[mm], alm = a[lm];
    const double cross = 2.0 * alm * cs;
    a[ll] = all * c2 + amm * s2 - cross;
    a[mm] = all * s2 + amm * c2 + cross;
    a[lm] = (all - amm) * cs + alm * (c2 - s2);
}

void MultiplyPacked(int n, const double* a, const double* v, double* w)
{
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += a[Vek::navmath::PackedIndex(i, j)] * v[j];
        w[i] = sum;
    }
}

double Norm(int n, const double* v)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += v[i] * v[i];
    return std::sqrt(sum);
}

// The uniform start vector (or, should it vanish, a unit vector) with the rows 0 .. found-1 of
// vectors projected out; false when every candidate lies in their span.
bool StartVector(int n, const double* vectors, int found, double* v)
{
    for (int candidate = -1; candidate < n; ++candidate)
    {
        for (int i = 0; i < n; ++i)
            v[i] = candidate < 0 ? 1.0 / std::sqrt(static_cast<double>(n)) : (i == candidate ? 1.0 : 0.0);
        for (int k = 0; k < found; ++k)
        {
            double dot = 0.0;
            for (int i = 0; i < n; ++i)
                dot += v[i] * vectors[k * n + i];
            for (int i = 0; i < n; ++i)
                v[i] -= dot * vectors[k * n + i];
        }
        const double norm = Norm(n, v);
        if (norm > 1e-6)
        {
            for (int i = 0; i < n; ++i)
                v[i] /= norm;
            return true;
        }
    }
    return false;
}
} // namespace

bool JacobiEigen(int n, const double* packed, double* values, double* vectors)
{
    if (n < 1 || n > EIGEN_MAX_ORDER || packed == nullptr || values == nullptr || vectors == nullptr)
        return false;
    double a[EIGEN_MAX_PACKED];
    const int size = n * (n + 1) / 2;
    for (int i = 0; i < size; ++i)
        a[i] = packed[i];
    SetIdentity(n, vectors);

    double off = 0.0;
    for (int m = 1; m < n; ++m)
        for (int l = 0; l < m; ++l)
            off += a[Vek::navmath::PackedIndex(l, m)] * a[Vek::navmath::PackedIndex(l, m)];
    if (off == 0.0)
        return false;
    const double norm = std::sqrt(off) * 1.414213562373;
    const double final = norm * 1e-12 / n;
    double threshold = norm;
    int sweeps = 0;
    do
    {
        threshold /= n;
        bool rotated = true;
        while (rotated)
        {
            if (++sweeps > kMaxJacobiSweeps)
                return false;
            rotated = false;
            for (int l = 0; l < n - 1; ++l)
                for (int m = l + 1; m < n; ++m)
                    if (std::fabs(a[Vek::navmath::PackedIndex(l, m)]) >= threshold)
                    {
                        Rotate(n, a, vectors, l, m);
                        rotated = true;
                    }
        }
    } while (threshold > final);

    for (int l = 0; l < n; ++l)
        for (int m = l; m < n; ++m)
            if (a[Vek::navmath::PackedIndex(m, m)] > a[Vek::navmath::PackedIndex(l, l)])
            {
                const int ll = Vek::navmath::PackedIndex(l, l), mm = Vek::navmath::PackedIndex(m, m);
                const double t = a[ll];
                a[ll] = a[mm];
                a[mm] = t;
                for (int i = 0; i < n; ++i)
                {
                    const double u = vectors[l * n + i];
                    vectors[l * n + i] = vectors[m * n + i];
                    vectors[m * n + i] = u;
                }
            }
    for (int k = 0; k < n; ++k)
        values[k] = a[Vek::navmath::PackedIndex(k, k)];
    return true;
}

bool PowerIterationEigen(int n, const double* packed, double* values, double* vectors)
{
    if (n <= 1 || n > EIGEN_MAX_ORDER || packed == nullptr || values == nullptr || vectors == nullptr)
        return false;
    double a[EIGEN_MAX_PACKED];
    const int size = n * (n + 1) / 2;
    for (int i = 0; i < size; ++i)
        a[i] = packed[i];

    double v[EIGEN_MAX_ORDER], w[EIGEN_MAX_ORDER];
    for (int pair = 0; pair < n; ++pair)
    {
        if (!StartVector(n, vectors, pair, v))
            return false;
        double e = 0.0, o = 0.0, t = 0.0;
        bool converged = false;
        for (int iteration = 1; iteration <= kMaxPowerIterations && !converged; ++iteration)
        {
            MultiplyPacked(n, a, v, w);
            t = o;
            o = e;
            e = Norm(n, w);
            if (e == 0.0)
                break;
            for (int i = 0; i < n; ++i)
                v[i] = w[i] / e;
            // Aitken's estimate of the eigenvalue's remaining error.
            const double d = t - 2.0 * o + e;
            converged = iteration >= 4 && d != 0.0 && std::fabs((e - o) * (e - o) / d) < 1e-12;
            if (iteration >= 4 && e == o)
                converged = true;
        }
        values[pair] = e;
        if (e == 0.0 || !converged || std::fabs(Norm(n, v) - 1.0) > 1e-10)
            return false;
        for (int i = 0; i < n; ++i)
            vectors[pair * n + i] = v[i];
        for (int k = 0; k < n; ++k)
            for (int l = 0; l <= k; ++l)
                a[Vek::navmath::PackedIndex(k, l)] -= e * v[k] * v[l];
    }
    return values[n - 1] != 0.0;
}
