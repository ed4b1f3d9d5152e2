// Bringing angles in degrees, grads and radians into their canonical ranges.
#pragma once

// [0, 360) degrees; NaN passes through.
double NormalizeAngle360(double x);
// (-180, 180] degrees.
double NormalizeAngle180(double x);
// [0, 400) grads.
double NormalizeGrad400(double x);
// (-200, 200] grads.
double NormalizeGrad200(double x);
// [0, 2pi).
double NormalizeRad2Pi(double x);
// (-pi, pi].
double NormalizeRadPi(double x);
// Remainder of x by 2pi with the sign of x.
double FmodTwoPi(double x);
// In-place wraps, touching only values outside their range.
double WrapDeg360(double& x);
double WrapDeg180(double& x);
double WrapRadPi(double& x);
double WrapRad2Pi(double& x);
