// Differences, means, interpolation and rates of angles in degrees.
#pragma once

// a - b brought once into [-180, 180].
double DeltaAngle(double a, double b);
// Mean of two bearings on the short arc, in [0, 360).
double MeanAngle360(double a, double b);
// Mean of two angles on the short arc, in (-180, 180].
double MeanAngle180(double a, double b);
// From a towards b on the short arc by the fraction t, in [0, 360) for inputs in that range.
double AngleLerp360(double t, double a, double b);
// Rate of change from b to a over c, in (-180, 180]; 0 when c is 0.
double AngleRate180(double a, double b, double c);
// True when b lies within tolerance of a, either way round.
bool BearingWithin(double a, double b, double tolerance);
// True when b and c lie on opposite sides of a within a half turn.
bool AnglesStraddle(const double* a, const double* b, const double* c);
// One period added to a negative a, one taken from an a at or above the period; a when p is 0.
double WrapOnce(double a, double p);
double Mean2(double a, double b);
double Difference(double a, double b);
