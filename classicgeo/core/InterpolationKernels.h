// Interpolation of a value inside one cell of a regular grid: bilinear with fall-backs for cells that
// lack nodes, natural cubic spline, bicubic, Keys cubic convolution, and a plane through three points.
//
// A cell has its base node A at (0, 0), B at (dx, 0), C at (0, dy) and D at (dx, dy); u and v are the
// point's offsets from A in the units of dx and dy, t = u/dx and s = v/dy its fractions. -999 is the
// result for no value: a non-positive cell size or a point too far from the available nodes.
// References: bicubic, Press et al., Numerical Recipes (2nd ed.) 3.6 (bcucof); cubic convolution,
// Keys (1981), IEEE Trans. ASSP 29(6) with a = -1/2; the spline is the natural spline at unit spacing.
#pragma once

#include <cstddef>

namespace Vek::classicgeo
{
constexpr double kNoValue = -999.0;
} // namespace Vek::classicgeo

double InterpolateBilinear(double a, double b, double c, double d, double u, double dx, double v, double dy);
// From A, B and C; between the hypotenuse and half a cell beyond it, the point is projected onto it.
double InterpolateTriangle(double a, double b, double c, double u, double dx, double v, double dy);
// Between A (offset 0) and B (offset d) along one axis; w, dw the offset and cell size across, at most
// half a cell (w is expected non-negative).
double InterpolateLinear(double a, double b, double u, double d, double w, double dw);
// A, when t + s is at most 0.5.
double InterpolateNearest(double a, double u, double dx, double v, double dy);
// Between A and D along the diagonal, at most half a cell off it.
double InterpolateDiagonal(double a, double d, double u, double dx, double v, double dy);

// Second derivatives of the natural cubic spline through y[0..n-1] at x = 0..n-1.
void ComputeSplineSecondDerivatives(std::size_t n, const double* y, double* m);
// Linear with the end slopes outside [0, n - 1].
double EvaluateCubicSpline(std::size_t n, double x, const double* y, const double* m);
void ComputeSplineSecondDerivatives4(const double y[4], double m[4]);
double EvaluateCubicSpline4(double x, const double y[4], const double m[4]);

// z[4r + k] is the node at offset k - 1 along the first axis and r - 1 along the second; the cell is the
// one between offsets 0 and 1 on both.
void ComputeBicubicCoefficients(double dx, double dy, const double z[16], double c[16]);
// t along the first axis, u along the second.
double EvaluateBicubic(double t, double u, const double c[16]);
// Within each row the nodes at offsets -1, 0, 1, 2 along t; the rows are the offsets 2, 1, 0, -1 along u.
double InterpolateCubicConvolution(double t, double u, const double z[16]);

// z of the plane through the three points at (x, y). Collinear points span no plane: the result is -999
// and ok, when given, is set false.
double InterpolatePlane(double x, double y, const double p0[3], const double p1[3], const double p2[3],
                        bool* ok = nullptr);
