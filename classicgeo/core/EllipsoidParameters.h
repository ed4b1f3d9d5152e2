// Conversions between ellipsoid parameters, and UTM zone arithmetic (degrees).
#pragma once

// (1 - 1/rf) a; a when rf is 0.
double SemiMinorAxis(double a, double rf);
// a / (a - b) and (a - b) / a; 0 for a sphere.
double InverseFlattening(double a, double b);
double Flattening(double a, double b);
// e2 = (2 - 1/rf) / rf, as e2 when wantSquared is non-zero, else e; 1.0 when rf is 0.
double FirstEccentricity(double rf, int wantSquared);
// e'2 = e2 / (1 - e2), as e'2 or e'.
double SecondEccentricity(double rf, int wantSquared);

// The UTM zone whose central meridian is cm degrees (zones 61 to 90 continue past 177 up to 357);
// -999 when cm is below -180, above 360, more than 0.001 from a whole degree or not a zone centre.
int UtmZoneFromCentralMeridian(double cm);
// The central meridian of zones 1 to 60; -999.0 for any other zone.
double UtmCentralMeridian(int zone);
