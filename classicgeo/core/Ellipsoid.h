// The reference ellipsoid of one datum: derived quantities, radii of curvature and the conversion
// between geographic and geocentric coordinates.
//
// Axes are kept in the current survey unit of the unit library (unitFactor metres per axis unit);
// angles are radians. Geographic to geocentric is the closed formula (EPSG Guidance Note 7-2, 4.1.1).
// Geocentric to geographic iterates the latitude from the Bowring-style start
// phi = atan(Z / p / (1 - e2 a / r)) until it moves less than 2e-11 rad and the height less than 1e-4
// axis units, at most 50 rounds: on WGS 84 it agrees with an exact solution to well under 0.1 mm from
// the geocentre to far above the surface. Within 0.032 axis units of the polar axis (p^2 < 0.001) the
// result is the pole (or the geocentre) with longitude 0 and the height along the axis.
//
// An ellipsoid is shared: points, projections and the process-wide default hold it through shared
// pointers, so it lives as long as anything refers to it. Ellipsoids are not copied.
#pragma once

#include "classicgeo/core/GeographicShiftGrid.h"
#include "classicgeo/shifts/PrimeMeridian.h"

#include "core/survey/DatumRecordChecks.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

class CGeographicPoint;
class CCartesianPoint;

class CEllipsoid : public std::enable_shared_from_this<CEllipsoid>
{
public:
    // Axes a and b in `unit` metres per unit, kept in the survey unit.
    CEllipsoid(const char* name, double semiMajorAxis, double semiMinorAxis, double unit);
    // Axis a in axisUnit metres per unit, inverse flattening (0 for a sphere); surveyUnit 0 means the
    // current survey unit.
    CEllipsoid(const char* name, double semiMajorAxis, double inverseFlattening, double axisUnit,
               double surveyUnit);
    // From a "Datum Ellipsoid" header record: its ellipsoid name without trailing blanks.
    explicit CEllipsoid(const sDatumEllipsoid& record);
    ~CEllipsoid();

    CEllipsoid(const CEllipsoid&) = delete;
    CEllipsoid& operator=(const CEllipsoid&) = delete;

    void SetName(const char* name);
    // Null when the ellipsoid has no name.
    const char* GetName() const { return name ? name->c_str() : nullptr; }
    std::ostream& Print(std::ostream& out) const;
    // Writes each failed check to standard output; a sphere fails on both eccentricities.
    bool Validate() const;

    // -1 when a value is missing, 0 other parameters, 1 the parameters, 2 parameters and name.
    int IsWGS84() const;
    int IsGRS80() const;
    int IsInternational1924() const;
    int IsClarke1866() const;
    int IsBessel1841() const;
    int IsAiry1830() const;
    int IsAiryModified1849() const;

    // s = sin(latitude).
    double LatitudeFunctionW(double s) const;
    double PrimeVerticalRadius(double s) const;
    double MeridianRadius(double s) const;
    double LatitudeFunctionV(double x) const;

    // Radians and axis units; longitudes count from the datum's own meridian.
    void GeographicToCartesian(double latitude, double longitude, double height, double& x, double& y,
                               double& z) const;
    void CartesianToGeographic(double x, double y, double z, double& latitude, double& longitude,
                               double& height) const;
    // The point forms bind the output to this ellipsoid and keep its name. The ellipsoid must be held by
    // a shared pointer (as every ellipsoid of the engine is), else the output is left without a datum.
    void GeographicToCartesian(const CGeographicPoint& geographic, CCartesianPoint& cartesian) const;
    void CartesianToGeographic(const CCartesianPoint& cartesian, CGeographicPoint& geographic) const;

    void ApplyHarnGrid(CGeographicPoint& point, bool forward) const;
    void ApplyPrimeMeridian(CGeographicPoint& point, bool toGreenwich) const;

    void SetHarnGrid(std::unique_ptr<Vek::classicgeo::GeographicShiftGrid> grid)
    {
        harnGrid = std::move(grid);
    }
    void SetPrimeMeridian(std::unique_ptr<CPrimeMeridian> meridian) { primeMeridian = std::move(meridian); }
    const CPrimeMeridian* GetPrimeMeridian() const { return primeMeridian.get(); }

    std::optional<std::string> name;
    double semiMajorAxis = 0.0;
    double semiMinorAxis = 0.0;
    double eccentricitySquared = 0.0;
    double secondEccentricitySquared = 0.0;
    double flattening = 0.0;
    double unitFactor = 1.0;
    std::unique_ptr<Vek::classicgeo::GeographicShiftGrid> harnGrid;
    std::unique_ptr<CPrimeMeridian> primeMeridian;

private:
    void DeriveFromInverseFlattening(double inverseFlattening);
    void DeriveEccentricities();
    int CompareWith(double axis, double inverseFlattening, const char* word, const char* year) const;
};
