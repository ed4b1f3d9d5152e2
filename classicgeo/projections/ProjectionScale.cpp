// The numerical convergence and scale factors of CProjection, through its own GeoToGrid and GridToGeo.
#include "classicgeo/projections/Projection.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Geodesics.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"

#include "platform/unit/Unit.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// 6 m north on a sphere of radius 6,371,007 m.
constexpr double kNorthStep = 9.417663487106513e-7;
// 100 m on the same sphere.
constexpr double kScaleStep = 1.5696105811844187e-5;
// 0.1 micrometre on the same sphere.
constexpr double kGeodesicTolerance = 1.5696105811844187e-14;

// The angle from grid north to true north, given how a step north moved in the grid.
double ConvergenceFromStep(double dEast, double dNorth)
{
    const double tol = MetersToUnits(0.0001);
    if (std::fabs(dEast) < tol)
        return std::atan2(0.0, dNorth);
    if (std::fabs(dNorth) < tol)
        return -std::atan2(dEast, 0.0);
    return -std::atan2(dEast, dNorth);
}

// A grid point to geographic with its own projection (this one when it has none).
CGeographicPoint ToGeographic(const CGridPoint& point, CProjection& fallback)
{
    CGeographicPoint geographic(point.datum);
    geographic.name = point.name;
    CProjection& projection = point.projection ? *point.projection : fallback;
    projection.GridToGeo(point, geographic);
    return geographic;
}
} // namespace

double CProjection::GetConvergence(const CGeographicPoint& point)
{
    CGridPoint here(point.datum), north(point.datum);
    GeoToGrid(point, here);
    CGeographicPoint step(point);
    step.latitude += kNorthStep;
    GeoToGrid(step, north);
    return ConvergenceFromStep(north.easting - here.easting, north.northing - here.northing);
}

double CProjection::GetPointScaleFactor(const CGeographicPoint& point)
{
    CGeographicPoint south(point), north(point);
    south.latitude -= kScaleStep;
    north.latitude += kScaleStep;
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    CGridPoint p1(kNoValue, kNoValue, 0.0), p2(kNoValue, kNoValue, 0.0);
    GeoToGrid(south, p1);
    GeoToGrid(north, p2);
    const double gridDistance = std::hypot(p2.easting - p1.easting, p2.northing - p1.northing);
    // An end the projection refused leaves no scale to give.
    if (!std::isfinite(gridDistance))
        return kNoValue;
    // The two geographic ends are exact: taking them back through GridToGeo would measure the inverse's
    // truncation instead (2.8e-5 for Cassini 15 degrees from its meridian).
    double s = 0.0, azimuth12 = 0.0, azimuth21 = 0.0;
    GeodesicInverse(*ellipsoid, south.latitude, south.longitude, north.latitude, north.longitude,
                    kGeodesicTolerance, s, azimuth12, azimuth21);
    return s == 0.0 ? kNoValue : gridDistance / s;
}

double CProjection::GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2)
{
    double scale = 1.0;
    return CProjection::ComputeLineScale(1, p1, p2, &scale, nullptr, nullptr, nullptr, nullptr, nullptr) &
                   0x01
               ? scale
               : 1.0;
}

int CProjection::ComputeLineScale(int mode, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                                  double* crossScale, double* convergence1, double* arcToChord1,
                                  double* convergence2, double* arcToChord2)
{
    if (mode == 0)
        return 0;
    const double dE = p2.easting - p1.easting;
    const double dN = p2.northing - p1.northing;
    if (dE == 0.0 && dN == 0.0)
        return 0;
    const double gridDistance = std::hypot(dE, dN);
    const double bearing = std::atan2(dE, dN);
    const double d100 = MetersToUnits(100.0);
    const bool wantLine = (mode & 0x01) != 0;
    const bool shortLine = wantLine && 2.0 * d100 - MetersToUnits(2.0) > gridDistance;

    // The convergence at a grid point from the step north of its geographic position.
    const auto convergenceAt = [this](const CGridPoint& p, const CGeographicPoint& g)
    {
        CGeographicPoint step(g);
        step.latitude += kNorthStep;
        step.longitude = NormaliseLongitude(step.longitude);
        CGridPoint moved(p);
        GeoToGrid(step, moved);
        return ConvergenceFromStep(moved.easting - p.easting, moved.northing - p.northing);
    };

    int flags = 0;
    double gamma1 = 0.0, gamma2 = 0.0;
    const CGeographicPoint g1 = ToGeographic(p1, *this);
    if (mode & 0x30)
    {
        gamma1 = convergenceAt(p1, g1);
        if (convergence1)
            *convergence1 = gamma1;
        flags = 0x30;
    }
    if (mode & 0x80)
    {
        gamma2 = convergenceAt(p2, ToGeographic(p2, *this));
        if (convergence2)
            *convergence2 = gamma2;
        flags |= 0xC0;
    }

    if ((wantLine && !shortLine) || (mode & 0xA0))
    {
        const CGeographicPoint g2 = ToGeographic(p2, *this);
        double s = 0.0, azimuth12 = 0.0, azimuth21 = 0.0;
        GeodesicInverse(*ellipsoid, g1.latitude, g1.longitude, g2.latitude, g2.longitude, kGeodesicTolerance,
                        s, azimuth12, azimuth21);
        if (lineScale)
            *lineScale = s == 0.0 ? 1.0 : gridDistance / s;
        flags |= 0x01;
        if ((mode & 0x20) && arcToChord1)
        {
            *arcToChord1 = bearing - azimuth12 + gamma1;
            WrapAnglePi(*arcToChord1);
        }
        if ((mode & 0x80) && arcToChord2)
        {
            *arcToChord2 = bearing - azimuth21 - std::numbers::pi + gamma2;
            WrapAnglePi(*arcToChord2);
        }
    }

    if (shortLine || (mode & 0x02))
    {
        CGridPoint middle(p1);
        middle.easting = p1.easting + dE / 2.0;
        middle.northing = p1.northing + dN / 2.0;
        // The scale of a 200 m line through the middle on the given bearing.
        const auto scaleAlong = [&](double direction)
        {
            CGridPoint a(middle), b(middle);
            a.easting -= d100 * std::sin(direction);
            a.northing -= d100 * std::cos(direction);
            b.easting += d100 * std::sin(direction);
            b.northing += d100 * std::cos(direction);
            const CGeographicPoint ga = ToGeographic(a, *this), gb = ToGeographic(b, *this);
            double s = 0.0, azimuth12 = 0.0, azimuth21 = 0.0;
            GeodesicInverse(*ellipsoid, ga.latitude, ga.longitude, gb.latitude, gb.longitude,
                            kGeodesicTolerance, s, azimuth12, azimuth21);
            return s == 0.0 ? 1.0 : 2.0 * d100 / s;
        };
        if (shortLine)
        {
            if (lineScale)
                *lineScale = scaleAlong(bearing);
            flags |= 0x01;
        }
        if (mode & 0x02)
        {
            if (crossScale)
                *crossScale = scaleAlong(bearing + std::numbers::pi / 2.0);
            flags |= 0x02;
        }
    }
    return flags;
}
