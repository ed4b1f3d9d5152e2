// The reference ellipsoid as a value: semi-axes, flattening and eccentricities computed once when it is
// made, and the radii the projections and datum operations evaluate per point.
//
// Lengths in metres, angles in radians. The radii of curvature are the closed forms of EPSG Guidance
// Note 7-2 (section 1.3.2); the quarter meridian is the series in e2 to the e8 term (below 0.1 mm on the
// Earth's ellipsoids); the authalic radius is exact and gives a for a sphere. A sphere is an ellipsoid
// with b = a and every derived value 0. Nothing here checks that a is positive: the undefined ellipsoid
// of the look-ups has a = b = -1, and callers test for it.
#pragma once

namespace Vek::geo2
{
class ellipsoid
{
public:
    // WGS 84.
    ellipsoid();
    // An inverse flattening that is not greater than 0 (NaN included) gives a sphere of radius a.
    ellipsoid(double a, double inverse_flattening);
    ellipsoid(const ellipsoid&) = default;
    ellipsoid& operator=(const ellipsoid&) = default;
    virtual ~ellipsoid() = default;

    // Semi-axes within 0.1 mm.
    bool operator==(const ellipsoid& other) const;
    // Both semi-axes strictly within the tolerance (metres).
    bool is_near(const ellipsoid& other, double tolerance) const;

    double meridian_radius(double phi) const;
    double meridian_radius_from_sin(double s) const;
    double prime_vertical_radius(double phi) const;
    double prime_vertical_radius_from_sin(double s) const;
    double parallel_radius(double phi) const;
    double parallel_radius_from_sin(double s) const;
    // N/M.
    double curvature_ratio(double phi) const;
    double curvature_ratio_from_sin(double s) const;
    // sqrt(1 - e2 sin2 phi).
    double w_from_sin(double s) const;
    // sqrt(1 + e'2 cos2 phi).
    double v_from_cos(double c) const;
    // sqrt(M N).
    double gaussian_radius(double phi) const;
    double gaussian_radius_from_sin(double s) const;
    // The normal section's radius in the direction alpha (Euler).
    double azimuth_radius(double phi, double alpha) const;
    // The distance from the centre to the surface point.
    double geocentric_radius(double phi) const;
    // R / (R + h) with R the Gaussian radius: the scale from height h down to the ellipsoid.
    double elevation_factor(double phi, double h) const;
    // Equator to pole along a meridian.
    double quarter_meridian() const;
    // (a + b) / 2.
    double average_axis() const;
    // (2a + b) / 3.
    double mean_radius() const;
    // The radius of the sphere of the same surface area.
    double authalic_radius() const;
    // The radius of the sphere of the same volume.
    double volumetric_radius() const;
    // ((a^1.5 + b^1.5) / 2)^(2/3), within 0.1 mm of the exact rectifying radius on the Earth's ellipsoids.
    double rectifying_radius() const;
    // 1/f, 0 for a sphere.
    double inverse_flattening() const;

    double semi_major_axis;
    double semi_minor_axis;
    double flattening;
    double eccentricity;
    double second_eccentricity;
    double eccentricity_squared;
    double second_eccentricity_squared;
};

ellipsoid ellipsoid_from_axes(double a, double b);
ellipsoid ellipsoid_from_eccentricity(double a, double e2);

// a when the inverse flattening is 0.
double semi_minor_axis_from_inverse_flattening(double a, double inverse_flattening);
// 0 when a equals b.
double inverse_flattening_from_axes(double a, double b);
double flattening_from_axes(double a, double b);
// A sphere's eccentricities (an inverse flattening not greater than 0) are 0, as the constructor has them.
double eccentricity_from_inverse_flattening(double inverse_flattening, bool squared);
double second_eccentricity_from_inverse_flattening(double inverse_flattening, bool squared);
} // namespace Vek::geo2
