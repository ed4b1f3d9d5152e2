// Positions bound to the ellipsoid they refer to: geographic, geocentric and grid points with their
// common base.
//
// Latitude and longitude are radians, heights and geocentric coordinates axis units of the datum, grid
// coordinates grid units. A point shares ownership of its datum and (grid points) its projection, so
// neither can go away while a point refers to it; points made without one take the process-wide
// default (DefaultSlots.h) current at construction. Points are mutable values used on one thread.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

class CEllipsoid;
class CProjection;
class CCartesianPoint;
class CGridPoint;

class CPoint
{
public:
    void SetName(const char* text);
    const char* GetName() const { return name ? name->c_str() : nullptr; }
    // True when the point has both a name and a datum.
    bool IsValid() const { return name.has_value() && datum != nullptr; }
    std::ostream& Print(std::ostream& out) const;

    std::optional<std::string> name;
    std::shared_ptr<CEllipsoid> datum;

protected:
    CPoint();
    explicit CPoint(std::shared_ptr<CEllipsoid> ellipsoid) : datum(std::move(ellipsoid)) {}
};

class CGeographicPoint : public CPoint
{
public:
    CGeographicPoint() = default;
    explicit CGeographicPoint(std::shared_ptr<CEllipsoid> ellipsoid) : CPoint(std::move(ellipsoid)) {}
    // The longitude passes NormaliseLongitude.
    CGeographicPoint(double latitude, double longitude, double height);
    explicit CGeographicPoint(const CCartesianPoint& cartesian);
    explicit CGeographicPoint(const CGridPoint& grid);
    CGeographicPoint& operator=(const CCartesianPoint& cartesian);
    // Unprojects with the grid point's projection; without one only the name and datum are taken.
    CGeographicPoint& operator=(const CGridPoint& grid);

    void Set(double lat, double lon, double h, std::shared_ptr<CEllipsoid> ellipsoid);
    // Keeps the old longitude when the value stays beyond +-3 pi after normalisation.
    void SetLongitude(double value);
    void ApplyHarnGrid(bool forward);
    std::ostream& Print(std::ostream& out) const;

    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
};

class CCartesianPoint : public CPoint
{
public:
    CCartesianPoint() = default;
    explicit CCartesianPoint(std::shared_ptr<CEllipsoid> ellipsoid) : CPoint(std::move(ellipsoid)) {}
    CCartesianPoint(double x, double y, double z);
    explicit CCartesianPoint(const CGeographicPoint& geographic);
    CCartesianPoint& operator=(const CGeographicPoint& geographic);

    // Turn (x, y) about the polar axis by the datum's prime meridian, when it has one other than 0.
    void RotateToGreenwich();
    void RotateFromGreenwich();
    std::ostream& Print(std::ostream& out) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CGridPoint : public CPoint
{
public:
    CGridPoint();
    explicit CGridPoint(std::shared_ptr<CEllipsoid> ellipsoid);
    explicit CGridPoint(std::shared_ptr<CProjection> projection);
    // Easting first.
    CGridPoint(double easting, double northing, double height);
    // Projects with this point's projection; without one only the name, height and datum are taken.
    CGridPoint& operator=(const CGeographicPoint& geographic);

    void SetProjection(std::shared_ptr<CProjection> value) { projection = std::move(value); }
    void ApplyGridShift(bool forward);
    // Leaves the stream in fixed notation with 4 decimals.
    std::ostream& Print(std::ostream& out) const;

    double northing = 0.0;
    double easting = 0.0;
    double height = 0.0;
    std::shared_ptr<CProjection> projection;
};
