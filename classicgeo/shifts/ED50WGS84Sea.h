// WGS 84 to ED50 in the North Sea through ED87: a seven-parameter step between WGS 84 and ED87, then
// the fourth-order ED87-ED50 polynomial south of 62 degrees and a seven-parameter step north of 65,
// blended in between (or a polynomial-only and an alternative northern mode, by shift id). A position
// that needs the polynomial outside the North Sea area it was fitted on is refused.
#pragma once

#include "classicgeo/shifts/DatumShift.h"

class CED50WGS84Sea : public CDatumShift
{
public:
    static constexpr int kInterpolated = 1;
    static constexpr int kPolynomialOnly = 2;
    static constexpr int kAlternativeNorth = 3;

    CED50WGS84Sea();
    int SetTransformationCode(int shiftId) override;
    // 0 when the ED50 (International 1924) or the WGS 84 datum is not recognised; the conversions then
    // refuse every point.
    int Init() override;

    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    // ED50 geographic to WGS 84 geocentric.
    bool GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    // WGS 84 geocentric to ED50 geographic.
    bool CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    bool CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

    // ED87 to ED50 (radians), or back without iteration when reverse.
    static void Polynomial(double& latitude, double& longitude, bool reverse);

private:
    bool Ready() const { return ed50Ellipsoid && wgs84Ellipsoid; }
    // False where the polynomial is asked for outside the area it was fitted on; the first such position
    // is logged with the reason.
    bool PolynomialHolds(double latitude, double longitude);
    bool IsWgsSide(const CPoint& point) const;
    // An ED87 geocentric point through the northern step of the mode, back onto ED50.
    void NorthReverse(const CCartesianPoint& ed87, CGeographicPoint& ed50);
    void NorthForward(const CGeographicPoint& ed50, CGeographicPoint& ed87);

    std::shared_ptr<CEllipsoid> ed87Ellipsoid;
    std::shared_ptr<CEllipsoid> wgs84Ellipsoid;
    std::shared_ptr<CEllipsoid> ed50Ellipsoid;
    CDatumShift wgsStep;
    CDatumShift northShift;
    CDatumShift alternativeShift;
    bool refusalLogged = false;
};
