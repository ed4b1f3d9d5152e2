#include "classicgeo/core/InterpolationKernels.h"

#include <cmath>
#include <vector>

using Vek::classicgeo::kNoValue;

namespace
{
bool BadCell(double dx, double dy)
{
    return !(dx > 0.0) || !(dy > 0.0);
}
} // namespace

double InterpolateBilinear(double a, double b, double c, double d, double u, double dx, double v, double dy)
{
    if (BadCell(dx, dy))
        return kNoValue;
    const double t = u / dx, s = v / dy;
    return a + (b - a) * t + (c - a) * s + (a - b - c + d) * t * s;
}

double InterpolateTriangle(double a, double b, double c, double u, double dx, double v, double dy)
{
    if (BadCell(dx, dy))
        return kNoValue;
    const double t = u / dx, s = v / dy;
    if (t + s > 1.5)
        return kNoValue;
    if (t + s < 1.0)
        return (1.0 - t - s) * a + t * b + s * c;
    const double w = ((dx - u) * dx + v * dy) / (dx * dx + dy * dy);
    return (1.0 - w) * b + w * c;
}

double InterpolateLinear(double a, double b, double u, double d, double w, double dw)
{
    if (!(d > 0.0) || !(dw > 0.0) || w / dw > 0.5)
        return kNoValue;
    return (1.0 - u / d) * a + (u / d) * b;
}

double InterpolateNearest(double a, double u, double dx, double v, double dy)
{
    if (BadCell(dx, dy) || u / dx + v / dy > 0.5)
        return kNoValue;
    return a;
}

double InterpolateDiagonal(double a, double d, double u, double dx, double v, double dy)
{
    if (BadCell(dx, dy))
        return kNoValue;
    const double t = u / dx, s = v / dy;
    if (t - s > 0.5 || s - t > 0.5)
        return kNoValue;
    const double w = (u * dx + v * dy) / (dx * dx + dy * dy);
    return (1.0 - w) * a + w * d;
}

void ComputeSplineSecondDerivatives(std::size_t n, const double* y, double* m)
{
    if (n == 0)
        return;
    if (n == 4)
    {
        ComputeSplineSecondDerivatives4(y, m);
        return;
    }
    std::vector<double> g(n, 0.0);
    m[0] = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        g[i] = -1.0 / (g[i - 1] + 4.0);
        m[i] = (m[i - 1] - 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1])) * g[i];
    }
    m[n - 1] = 0.0;
    for (std::size_t i = n - 1; i-- > 1;)
        m[i] = g[i] * m[i + 1] + m[i];
}

void ComputeSplineSecondDerivatives4(const double y[4], double m[4])
{
    m[0] = 0.0;
    m[3] = 0.0;
    m[1] = 0.2 * (8.0 * y[0] - 18.0 * y[1] + 12.0 * y[2] - 2.0 * y[3]);
    m[2] = 0.2 * (8.0 * y[3] - 18.0 * y[2] + 12.0 * y[1] - 2.0 * y[0]);
}

double EvaluateCubicSpline(std::size_t n, double x, const double* y, const double* m)
{
    if (n == 0 || std::isnan(x))
        return kNoValue;
    if (n == 1)
        return y[0];
    const double last = static_cast<double>(n - 1);
    if (x <= 0.0)
        return y[0] + (y[1] - y[0] - m[1] / 6.0) * x;
    if (x >= last)
        return y[n - 1] - (y[n - 2] - y[n - 1] - m[n - 2] / 6.0) * (x - last);
    const std::size_t i = static_cast<std::size_t>(std::floor(x));
    const double h = x - static_cast<double>(i);
    return y[i] + h * (y[i + 1] - y[i] - m[i] / 3.0 - m[i + 1] / 6.0) + h * h * m[i] / 2.0 +
           h * h * h * (m[i + 1] - m[i]) / 6.0;
}

double EvaluateCubicSpline4(double x, const double y[4], const double m[4])
{
    return EvaluateCubicSpline(4, x, y, m);
}

void ComputeBicubicCoefficients(double dx, double dy, const double z[16], double c[16])
{
    static constexpr int kWeights[16][16] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {-3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1, 0, 0, 0, 0},
        {2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, -3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1},
        {0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1},
        {-3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0},
        {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2},
        {-6, 6, -6, 6, -4, -2, 2, 4, -3, 3, 3, -3, -2, -1, -1, -2},
        {2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0},
        {-6, 6, -6, 6, -3, -3, 3, 3, -4, 4, 2, -2, -2, -2, -1, -1},
        {4, -4, 4, -4, 2, 2, -2, -2, 2, -2, -2, 2, 1, 1, 1, 1},
    };
    // The cell's corners (0, 0), (1, 0), (1, 1), (0, 1) in the window.
    static constexpr int kCorners[4] = {5, 6, 10, 9};
    double x[16];
    for (int i = 0; i < 4; ++i)
    {
        const int j = kCorners[i];
        x[i] = z[j];
        x[4 + i] = (z[j + 1] - z[j - 1]) / (2.0 * dx) * dx;
        x[8 + i] = (z[j + 4] - z[j - 4]) / (2.0 * dy) * dy;
        x[12 + i] = (z[j + 5] - z[j - 3] - z[j + 3] + z[j - 5]) / (4.0 * dx * dy) * (dx * dy);
    }
    for (int r = 0; r < 16; ++r)
    {
        double sum = 0.0;
        for (int k = 0; k < 16; ++k)
            sum += kWeights[r][k] * x[k];
        c[r] = sum;
    }
}

double EvaluateBicubic(double t, double u, const double c[16])
{
    double result = 0.0;
    for (int i = 3; i >= 0; --i)
        result = t * result + (((c[4 * i + 3] * u + c[4 * i + 2]) * u + c[4 * i + 1]) * u + c[4 * i]);
    return result;
}

double InterpolateCubicConvolution(double t, double u, const double z[16])
{
    const auto weights = [](double q, double w[4])
    {
        const double q2 = q * q, q3 = q2 * q;
        w[0] = -q3 / 2.0 + q2 - q / 2.0;
        w[1] = 1.5 * q3 - 2.5 * q2 + 1.0;
        w[2] = -1.5 * q3 + 2.0 * q2 + q / 2.0;
        w[3] = q3 / 2.0 - q2 / 2.0;
    };
    double wt[4], wu[4];
    weights(t, wt);
    weights(u, wu);
    double result = 0.0;
    for (int r = 0; r < 4; ++r)
    {
        double row = 0.0;
        for (int k = 0; k < 4; ++k)
            row += wt[k] * z[4 * r + k];
        // Row r holds the nodes at offset 2 - r along u, whose weight is wu[3 - r].
        result += wu[3 - r] * row;
    }
    return result;
}

double InterpolatePlane(double x, double y, const double p0[3], const double p1[3], const double p2[3],
                        bool* ok)
{
    const double x0 = p0[0], y0 = p0[1], z0 = p0[2];
    const double x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const double x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const double g = (y1 - y2) * x0 + (y2 - y0) * x1 + (y0 - y1) * x2;
    if (ok)
        *ok = g != 0.0;
    if (g == 0.0)
        return kNoValue;
    const double alpha = (z2 - z0) * y1 + (z1 - z2) * y0 + (z0 - z1) * y2;
    const double beta = (x1 - x2) * z0 + (x2 - x0) * z1 + (x0 - x1) * z2;
    return -(alpha / g) * x - (beta / g) * y + (x0 * alpha + y0 * beta + z0 * g) / g;
}
