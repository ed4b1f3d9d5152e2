// Longitude normalisation, angle wrapping and packed sexagesimal input shared by the classic geodesy.
#pragma once

namespace Vek::classicgeo
{
// Latitudes closer to a pole than this (pi/2 - 2e-5 rad) are treated as the pole itself.
constexpr double kPoleLimit = 1.5707763267948966;
// 0.1 mm on a sphere of radius 6,371,007 m, in radians.
constexpr double kAngleTolerance = 1.5696105811844188e-11;
} // namespace Vek::classicgeo

// Brings a longitude (radians) beyond +-(pi + 1e-8) back by one turn when it lies within +-3 pi; any
// other value, NaN included, is returned as it is.
double NormaliseLongitude(double longitude);

// Adds 2 pi once when negative, then subtracts 2 pi once when at least 2 pi.
void WrapAngleTwoPi(double& angle);
// Adds 2 pi once when at most -pi, then subtracts 2 pi once when above pi.
void WrapAnglePi(double& angle);

// Degrees from degrees, minutes and seconds packed as DD.MMSS (the seconds may carry decimals);
// negative values are converted symmetrically.
double DmsToDegrees(double packed);
