// The abstract base of the classic map projections: converts between geographic coordinates on one
// ellipsoid and grid coordinates (northing, easting).
//
// Angles are radians, lengths grid units. A projection shares ownership of its ellipsoid and is itself
// held by shared pointers (grid points refer to it), so it is always made through std::make_shared.
// After Init no operation changes the object; it is used by one thread at a time. A point a projection
// cannot convert (a pole at infinity, a grid position outside its image) leaves the output of GeoToGrid or
// GridToGeo as it was.
#pragma once

#include <iosfwd>
#include <memory>

class CEastNorthGrid;
class CEllipsoid;
class CGeographicPoint;
class CGridPoint;

class CProjection : public std::enable_shared_from_this<CProjection>
{
public:
    explicit CProjection(std::shared_ptr<CEllipsoid> ellipsoid);
    virtual ~CProjection();
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    virtual void Refresh(CGeographicPoint&) {}
    virtual void Init() {}
    virtual const char* GetName() const = 0;
    virtual int GetZone() const { return -999; }
    virtual int IsConformal() const { return 0; }
    virtual int IsLocalGrid() const { return 0; }
    // Applies the correction grid of the grid coordinates; without a usable grid the point stays.
    virtual void ApplyGridShift(CGridPoint& point, bool forward);
    // The projection's own conversion, then the correction grid on the grid coordinates.
    CGridPoint& GeoToGrid(const CGeographicPoint& in, CGridPoint& out);
    // The correction grid taken off a copy of the grid coordinates, then the projection's own conversion.
    CGeographicPoint& GridToGeo(const CGridPoint& in, CGeographicPoint& out);
    // Owned; a grid whose open failed is kept and never applied.
    void SetCorrectionGrid(std::unique_ptr<CEastNorthGrid> grid);
    const CEastNorthGrid* GetCorrectionGrid() const { return correctionGrid.get(); }
    virtual CGridPoint& ToLocalGrid(CGridPoint& point) { return point; }
    virtual CGridPoint& FromLocalGrid(CGridPoint& point) { return point; }
    // Radians from grid north to true north, positive when true north points west of grid north. The
    // defaults here are numerical, through the projection's own GeoToGrid and GridToGeo.
    virtual double GetConvergence(const CGeographicPoint& point);
    // Mode bits: 0x01 line scale, 0x02 scale across the line at its middle, 0x10 convergence at p1, 0x20
    // arc-to-chord correction at p1 (with its convergence), 0x80 both at p2. Returns which outputs were
    // written: 0x01, 0x02, 0x30 (at p1), 0xC0 (at p2). A line shorter than about 198 m gets the scale of a
    // 200 m line through its middle on its bearing. Null outputs are skipped.
    virtual int ComputeLineScale(int mode, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                                 double* crossScale, double* convergence1, double* arcToChord1,
                                 double* convergence2, double* arcToChord2);
    // Grid length over geodesic length; 1.0 when it cannot be computed.
    virtual double GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2);
    // Grid length over geodesic length along the meridian through the point; NaN where the projection
    // refuses a point 100 m north or south of it.
    virtual double GetPointScaleFactor(const CGeographicPoint& point);
    virtual std::ostream& Print(std::ostream& out) const;

    double latitudeOfOrigin = 0.0;
    double longitudeOfOrigin = 0.0;
    double falseEasting = 0.0;
    double falseNorthing = 0.0;
    double scaleFactor = 1.0;
    std::shared_ptr<CEllipsoid> ellipsoid;

private:
    // Whether the forward of a reverse answer lands on the grid position it came from.
    bool GoesBackTo(const CGeographicPoint& answer, double easting, double northing);

    std::unique_ptr<CEastNorthGrid> correctionGrid;

protected:
    // Whether GridToGeo holds an answer of Unproject to a forward back onto the grid position.
    virtual bool ConfirmsReverse() const { return true; }
    virtual CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) = 0;
    virtual CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) = 0;
    // Writes a computed grid position with the input's height and this projection as its projection.
    CGridPoint& StoreGrid(double northing, double easting, double height, CGridPoint& out);
    // Writes a computed position; the longitude goes through CGeographicPoint::SetLongitude.
    CGeographicPoint& StoreGeographic(double latitude, double longitude, double height,
                                      CGeographicPoint& out);
};

std::ostream& operator<<(std::ostream& out, const CProjection& projection);
