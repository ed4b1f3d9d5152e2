// Ellipsoidal transverse Mercator with its UTM and orientation variants.
//
// Method: Krueger's series (Krueger 1912; the n-series of EPSG Guidance Note 7-2 (2019) 3.5.3.1),
// third order, with the coefficients re-expanded in the flattening f and summed by Clenshaw's recurrence;
// the conformal latitude and its inverse by sixth-order series in n (Karney 2011), exact to the last bit. On
// WGS 84 the grid coordinates agree with an exact transverse Mercator to 0.1 mm up to 20 degrees of longitude
// from the central meridian and to 1 mm up to 35; the inverse returns latitude and longitude to 1e-9 degree
// over the same range. The analytic convergence and point scale are the Redfearn series to the seventh power
// of the longitude difference: within 4 degrees of the central meridian good to 1e-8 degree and 1e-9, at 6
// degrees to 1e-7 degree and 1e-8. Points more than 90 degrees of longitude from the central meridian are
// carried over a pole: the north one for variants 1 and 3, the south one otherwise. The inverse takes grid
// positions at and beyond a pole back to the far meridian with latitudes within +-90 degrees. Angles radians,
// lengths grid units. Variant 0 plain, 1 UTM north, 2 UTM south, 3 north orientated, 4 south orientated (grid
// axes point west and south; Init negates the stored false origin once).
#pragma once

#include "classicgeo/projections/Projection.h"

#include <array>
#include <cstdint>

class ProjTM : public CProjection
{
public:
    explicit ProjTM(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override;
    // The UTM zone of the central meridian, -999 when it is not the middle of a 6 degree zone.
    int GetZone() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    // Its reverse is the forward's own inverse wherever its series converge, on the far hemisphere over
    // either pole, where GeoToGrid carries the far hemisphere over one of them alone.
    bool ConfirmsReverse() const override { return false; }
    double GetConvergence(const CGeographicPoint& point) override;
    double GetPointScaleFactor(const CGeographicPoint& point) override;

    int32_t variant = 0;
    double e = 0.0;
    double M0 = 0.0;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0, c5 = 0.0, c6 = 0.0, c7 = 0.0;

protected:
    // The conformal latitude from the latitude and back, each in one series summed per point.
    std::array<double, 6> geodeticToConformal{};
    std::array<double, 6> conformalToGeodetic{};

    // (latitude, longitude difference) -> (northing along the meridian, easting across), unscaled.
    void ForwardCore(double lat, double dLon, double& north, double& east) const;
    // (x along the meridian, y across) -> (latitude, longitude difference).
    void InverseCore(double x, double y, double& lat, double& dLon) const;
    // A point more than 90 degrees of longitude from the central meridian: the longitude difference is
    // reflected and the latitude carried over the pole that the variant chooses.
    void FoldFarHemisphere(double& lat, double& dLon) const;
    // The series terms of the convergence and point scale at a point.
    void ScaleTerms(const CGeographicPoint& point, double& dLon, bool& far, double& t2, double& d,
                    double& g) const;
};
