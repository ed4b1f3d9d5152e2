// Interpolation of values and angles between two samples, cosine blending and periodic folding.
#pragma once

// Samples (x0, y0) and (x1, y1), query abscissa x; two values closer than 1e-10 count as equal.
double Lerp(double t, double a, double b);
double Interpolate(double x0, double x1, double y0, double y1, double x);
// Interpolate, clamped into the range of y0 and y1 unless extrapolating.
double InterpolateBetween(double x0, double x1, double y0, double y1, double x, bool extrapolate);
double InterpolateClamped(double x0, double x1, double y0, double y1, double x);
// Writes y and returns true when the interpolated value lies within the range of y0 and y1.
bool InterpolateInRange(double x0, double x1, double y0, double y1, double x, double& y);
// As InterpolateInRange, false and nothing written when x lies outside [x0, x1].
bool InterpolateWithin(double x0, double x1, double y0, double y1, double x, double& y);
double InterpolateCosine(double x0, double x1, double y0, double y1, double x);
// 1 at distance 0 falling by a half cosine to 0 at the width.
double CosineTaper(double width, double distance);
double SimpsonMean(double a, double b, double c);

// Angles in degrees on the short arc, clamped, into (-180, 180] or [0, 360).
double InterpolateAngle180(double x0, double x1, double a0, double a1, double x);
double InterpolateAngle360(double x0, double x1, double a0, double a1, double x);
// Angles in units of which a full turn holds 360/|f| (degrees for f = 1 or 0); -1 marks a missing
// angle. The result is not normalised.
double InterpolateAngleScaled(double x0, double x1, double a0, double a1, double x, double f);
// x moved by at most one period into the window [lo, hi) ([lo, hi] closed at the top for lo < 0),
// else the fallback.
double FoldIntoWindow(double x, double lo, double hi, double fallback);
