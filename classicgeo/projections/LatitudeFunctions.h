// Auxiliary latitudes of the ellipsoid (isometric, conformal, authalic) and their inverses, shared by
// the classic projections.
//
// Formulas of Snyder, Map Projections: A Working Manual (USGS PP 1395, 1987), eqs. 3-1 to 3-18 and
// 15-9, 21-33; e is the first eccentricity, angles radians. The inverse isometric and conformal
// latitudes solve for tan phi by Newton's method to full precision (within the 1.6e-11 rad of the
// fixed-point iteration); the inverse authalic latitude is a series in the third flattening. The first six
// functions and the authalic pair return their argument when its magnitude is below 1e-8.
#pragma once

#include <array>

double IsometricLatitudeSphere(double phi);
double IsometricLatitude(double phi, double e);
double InverseIsometricLatitudeSphere(double psi);
double InverseIsometricLatitude(double psi, double e);
double ConformalLatitude(double phi, double e);
double InverseConformalLatitude(double chi, double e);
// Exact for mode < 6, the series of Snyder 3-18 for mode >= 6.
double AuthalicLatitude(double phi, double e, int mode);
// The series of Snyder 3-18 for mode > 5, else Vek::classicgeo::AuthalicToGeodeticSeries.
double InverseAuthalicLatitude(double beta, double e, int mode);
double AuthalicQ(double phi, double e);
double AuthalicQFromSine(double sinPhi, double e);
double AuthalicQPole(double e);
// AuthalicQPole(e) - AuthalicQ(phi, e), full precision next to the north pole where both are nearly equal.
double AuthalicQFromNorthPole(double phi, double e);
// Snyder 15-9, measured from the north pole or from the south one (phi's own hemisphere does not
// choose: a point beyond the equator is measured from the projection's pole like any other); infinite at
// the other pole.
double PolarStereoT(double phi, double e, bool fromNorthPole);
double ConicT(double phi, double sinPhi, double e);
// pi - x for x >= 0, -pi - x otherwise.
double ReflectLongitude(double x);
// Carries a latitude over the pole (beyond pi/2 - 2e-5 it is returned unchanged).
double FoldLatitudeOverPole(double x, int variant);

namespace Vek::classicgeo
{
// tan chi of the conformal latitude from tan phi: sinh of the isometric latitude written without a
// difference of nearly equal logarithms (Karney, J. Geodesy 85 (2011) eq. 7), so it keeps full precision
// from the equator to the poles.
double ConformalTan(double tanPhi, double e);
// tan phi from tan chi: the inverse of ConformalTan by Newton's method (Karney 2011 eqs. 19-21), which
// reaches full precision in two or three rounds where the fixed-point iteration needs five.
double GeodeticTan(double tanChi, double e);

// phi - chi = sum of d[j] sin(2(j+1) chi): the coefficients of the sixth-order series in the third
// flattening n (Karney 2011 eq. 36), good to the last bit for any terrestrial ellipsoid.
std::array<double, 6> ConformalToGeodeticSeries(double n);
// chi - phi = sum of b[j] sin(2(j+1) phi), the forward series of the same order (Karney 2011 eq. 35).
std::array<double, 6> GeodeticToConformalSeries(double n);
// phi - beta = sum of d[j] sin(2(j+1) beta): the authalic latitude back to the latitude by the sixth-order
// series in n (Karney, "On auxiliary latitudes", Survey Review 2023), good to the last bit on the Earth and
// well conditioned at the poles.
std::array<double, 6> AuthalicToGeodeticSeries(double n);
// sum of d[j] sin(2(j+1) x) by Clenshaw's recurrence from sin 2x and cos 2x.
double SumSineSeries(const std::array<double, 6>& d, double sin2x, double cos2x);
// InverseIsometricLatitude by a ConformalToGeodeticSeries that the caller keeps, in place of solving per
// point; an argument below 1e-8 in magnitude is returned unchanged in the same way.
double InverseIsometricLatitudeBySeries(const std::array<double, 6>& series, double psi);
} // namespace Vek::classicgeo
