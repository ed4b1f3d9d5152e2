// The Gauss conformal sphere of an ellipsoid at an origin latitude, on which the oblique stereographic
// projection works.
//
// Method: Gauss's conformal double projection (Thomas, Conformal Projections in Geodesy and Cartography,
// USC&GS Special Publication 251, 1952): R = sqrt(M N) at the origin, n = sqrt(1 + e'2 cos4(phi0)),
// sin(chi0) = sin(phi0) / n, and the sphere's isometric latitude n times the ellipsoid's plus a constant
// that maps phi0 to chi0; Lambda = n lambda. Exact (closed form forward, iterated back to 1.6e-11 rad);
// latitudes beyond pi/2 - 2e-5 pass unchanged, pole to pole.
// Angles are radians.
#pragma once

#include <memory>

class CEllipsoid;

class CConformalSphere
{
public:
    CConformalSphere(std::shared_ptr<CEllipsoid> ellipsoid, double originLatitude);

    void ToSphere(double lat, double lon, double& chi, double& sphereLon) const;
    void FromSphere(double chi, double sphereLon, double& lat, double& lon) const;
    double PrimeVerticalRadius(double lat) const;

    double GetRadius() const { return radius; }

    std::shared_ptr<CEllipsoid> ellipsoid;
    double radius = 0.0;
    double exponent = 1.0;
    double constant = 0.0;
};
