// Geodesics on a classic ellipsoid: the direct and inverse problems and the intersection of two
// geodesics.
//
// Direct and inverse: Karney's method (J. Geodesy 87 (2013) 43-55) through GeographicLib, accurate to
// 15 nm for every line, nearly antipodal, along the equator, over or at a pole or a micrometre long alike;
// a longitude iteration on the auxiliary sphere does not converge near the antipode of the start, and a
// series in sigma loses the direction of a line a few micrometres long. Bessel's auxiliary sphere with the
// distance and longitude integrals as binomial series in e'2 cos2(alpha0) sin2(sigma) (Vincenty (1975),
// Survey Review 23(176) 88-93; Rainsford (1955), Bulletin Geodesique 38) remains as its building blocks.
// Angles are radians (azimuths clockwise from north, in [0, 2 pi)), lengths the ellipsoid's axis units.
#pragma once

class CEllipsoid;

// Kind 0: the arc length integral of sqrt(1 + e'2 cos2(alpha0) sin2(sigma)) from sigma1 to sigma2, in
// units of b. Kind 1: the integral whose product with (b/a) sin(alpha0) is how much the ellipsoidal
// longitude difference falls short of the auxiliary one. Any other kind gives 0.
double GeodesicSeries(int kind, double secondEccentricitySquared, double aOverB, double cosAlpha0,
                      double sigma1, double sigma2, double tol);

// On the auxiliary sphere: distance sigma and the azimuths at both ends (alpha2 from the second point
// back to the first).
void SphericalInverse(double beta1, double lambda1, double beta2, double lambda2, double& sigma,
                      double& alpha1, double& alpha2);
void SphericalDirect(double beta1, double lambda1, double alpha, double sigma, double& beta2, double& lambda2,
                     double& alpha2);

// alpha2 is the reverse azimuth: from the reached point back towards the start. A line over a pole carries
// on beyond it. tol is not needed, as for the inverse.
void GeodesicDirect(const CEllipsoid& ellipsoid, double lat1, double lon1, double alpha1, double s,
                    double tol, double& lat2, double& lon2, double& alpha2);
// alpha2 is the reverse azimuth at the second point, towards the first. tol is not needed: the method
// is exact to rounding.
void GeodesicInverse(const CEllipsoid& ellipsoid, double lat1, double lon1, double lat2, double lon2,
                     double tol, double& s, double& alpha1, double& alpha2);

namespace Vek::classicgeo
{
// A geodesic through two points; it starts at the first and runs towards the second when direction > 0,
// else from the second towards the first.
struct GeodesicLine
{
    double lat1;
    double lon1;
    double lat2;
    double lon2;
    int direction;
};
} // namespace Vek::classicgeo

// Refines (lat, lon), an approximate crossing, into the intersection of the two geodesics by Newton steps
// on the azimuths seen from each line's start (at most 25). Returns 0.
int GeodesicIntersection(const CEllipsoid& ellipsoid, const Vek::classicgeo::GeodesicLine& lineA,
                         const Vek::classicgeo::GeodesicLine& lineB, double& lat, double& lon);
