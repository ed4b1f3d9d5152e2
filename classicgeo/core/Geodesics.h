// Geodesics on a classic ellipsoid: the direct and inverse problems and the intersection of two
// geodesics, solved on the auxiliary sphere of reduced latitudes.
//
// Method: Bessel's auxiliary sphere with the distance and longitude integrals summed as binomial series
// in e'2 cos2(alpha0) sin2(sigma) (up to 20 terms, each integral of sin^2n done by its recurrence), the
// inverse iterating the auxiliary longitude as in Vincenty (1975), Survey Review 23(176) 88-93, and
// Rainsford (1955), Bulletin Geodesique 38. With tol 1.5696105811844187e-14 the distances agree with an
// exact solution (Karney 2013) to a few hundredths of a millimetre and the angles to 1e-12 rad, except
// near the antipode of the start: there the longitude iteration stops after 25 rounds and returns its
// last values, which stay finite and bounded by half a meridian but are not the geodesic.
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

// alpha2 is the reverse azimuth: from the reached point back towards the start.
void GeodesicDirect(const CEllipsoid& ellipsoid, double lat1, double lon1, double alpha1, double s,
                    double tol, double& lat2, double& lon2, double& alpha2);
// alpha2 is the reverse azimuth at the second point, towards the first.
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
