// A datum shift between the two ellipsoids of a system pair; the base class is the seven-parameter
// similarity transformation of geocentric coordinates, which the other shift classes replace.
//
// The direction follows the datum of the input point: a point on the source ellipsoid goes forward and
// comes out on the target, a point on the target goes back. A point on any other ellipsoid is refused:
// the conversions then return false and leave the output as it was.
#pragma once

#include "classicgeo/core/Points.h"
#include "database/geodetic/DatumShiftReversal.h"

#include <array>
#include <iosfwd>
#include <memory>

class CEllipsoid;

namespace Vek::classicgeo
{
// Heights at which a seven-parameter shift is evaluated on each side, the replaced difference being added
// back: 43 m (in the axis unit of that datum) opposite a Bessel 1841 datum, 0 on the Bessel side.
struct FixedHeights
{
    bool apply = false;
    double source = 0.0;
    double target = 0.0;

    void Init(const CEllipsoid* sourceEllipsoid, const CEllipsoid* targetEllipsoid);
};
} // namespace Vek::classicgeo

class CDatumShift
{
public:
    CDatumShift();
    virtual ~CDatumShift() = default;
    CDatumShift(const CDatumShift&) = default;
    CDatumShift& operator=(const CDatumShift&) = default;

    // projectionBlock: the seven projection parameters of the set-up.
    virtual int LoadGrids(const double* projectionBlock);
    virtual int SetTransformationCode(int shiftId);
    virtual int Init();
    virtual void Refresh(double) {}
    virtual bool ConvertFromGrid(const CGridPoint& grid, CGeographicPoint& geographic);
    virtual bool ConvertToGrid(const CGeographicPoint& geographic, CGridPoint& grid);
    virtual bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out);
    virtual bool GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out);
    virtual bool CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out);
    virtual bool CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out);

    void InverseCartesian(const double vector[3], CCartesianPoint& out);
    // The exact reverse direction; returns the rotation point mode.
    int PrepareInverse();
    int IsIdentity() const;

    void SetEllipsoids(std::shared_ptr<CEllipsoid> source, std::shared_ptr<CEllipsoid> target);
    // Translations, rotation convention, sign, unit and scale of a "Datum Shift" record.
    void SetParameters(const sDatumShiftParams& record);
    void SetRotationPoint(int kind, double x0, double y0, double z0);
    void SetRotationPoint(const sDatumShiftAccumulator& extension);
    int SetTranslation(double dX, double dY, double dZ);
    void SetRotation(int convention, int sign, int unit, double rX, double rY, double rZ);
    void SetRotation(int sign, int unit, double rX, double rY, double rZ);
    // Radians.
    void SetRotation(int sign, double rX, double rY, double rZ);
    void SetScale(double value);
    void SetScalePpm(double ppm);
    // factor turns the record's rotation unit into radians, negated for the coordinate frame sign.
    void BuildRotation(double factor, double rX, double rY, double rZ);
    std::ostream& Print(std::ostream& out) const;

    int GetMethodState() const { return methodState; }
    double GetScale() const { return scale; }
    int GetWorkingSpace() const { return workingSpace; }
    void SetWorkingSpace(int value) { workingSpace = value; }
    const std::shared_ptr<CEllipsoid>& GetSourceEllipsoid() const { return sourceEllipsoid; }
    const std::shared_ptr<CEllipsoid>& GetTargetEllipsoid() const { return targetEllipsoid; }

protected:
    bool IsSource(const CPoint& point) const;
    bool IsTarget(const CPoint& point) const;
    // The other datum of the pair for a point on one of them, else null.
    std::shared_ptr<CEllipsoid> OppositeDatum(const CPoint& point) const;
    // The seven-parameter transformation itself, whatever a subclass makes of the conversions.
    bool SevenParameter(const CCartesianPoint& in, CCartesianPoint& out);
    bool SevenParameterGeographic(const CGeographicPoint& in, CGeographicPoint& out);
    bool SevenParameterAtFixedHeight(const CGeographicPoint& in, CGeographicPoint& out,
                                     const Vek::classicgeo::FixedHeights& heights);
    void ResetInverse();

    std::shared_ptr<CEllipsoid> sourceEllipsoid;
    std::shared_ptr<CEllipsoid> targetEllipsoid;
    int methodState = 0;
    int workingSpace = 0;
    int rotationConvention = 0;
    int rotationUnit = 0;
    int rotationSign = 0;
    int rotationPointMode = 0;
    std::array<double, 9> rotation{};
    std::array<double, 9> inverseRotation{};
    double scale = 1.0;
    std::array<double, 3> rotationAngles{};
    std::array<double, 3> translation{};
    std::array<double, 3> rotationPoint{};
    int inversePrepared = 0;
    double inverseScale = 1.0;
    std::array<double, 3> inverseTranslation{};
    std::array<double, 3> inverseCentre{};
};

namespace Vek::classicgeo
{
// One arc-second in radians.
constexpr double kArcSecond = 4.84813681109536e-6;

// Geographic <-> geocentric on the point's own datum; false for a point without one.
bool ToCartesian(const CGeographicPoint& in, CCartesianPoint& out);
bool ToGeographic(const CCartesianPoint& in, CGeographicPoint& out);
} // namespace Vek::classicgeo
