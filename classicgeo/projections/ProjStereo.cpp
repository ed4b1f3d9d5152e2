/*
 * Maps the ellipsoid to the plane in one of two ways, chosen by variant: by a conformal sphere
 * fitted at latitudeOfOrigin, or by a radius and an angle about a pole. Init derives the constants
 * that the conversions, the convergence and the point scale share. It must run after the
 * parameters are set and before any of these, since the sphere is null until then. A point without
 * an image leaves the output untouched.
 */
#include "classicgeo/projections/ProjStereo.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/LatitudeFunctions.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>
#include <ostream>

using Vek::classicgeo::kPoleLimit;
using Vek::classicgeo::ReduceLongitudeDifference;

namespace
{
constexpr double kPi = std::numbers::pi;
} // namespace

ProjStereo::ProjStereo(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
    e = std::sqrt(ellipsoid->eccentricitySquared);
}

void ProjStereo::Init()
{
    conformalSphere = std::make_unique<CConformalSphere>(ellipsoid, latitudeOfOrigin);
    if (variant == 0)
    {
        // The origin itself is sent through the sphere at longitude difference 0, so that chi0 is
        // measured exactly as the chi of later points.
        double sphereLon = 0.0;
        conformalSphere->ToSphere(latitudeOfOrigin, 0.0, chi0, sphereLon);
        sinChi0 = std::sin(chi0);
        cosChi0 = std::cos(chi0);
        return;
    }
    // For e = 0 the root is 1 and this is the semi-major axis.
    polarRadius =
        ellipsoid->semiMajorAxis / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
    if (std::fabs(standardParallel) < kPoleLimit)
    {
        const double tc = PolarStereoT(standardParallel, e, variant == 1);
        // Chosen so that the rho of Project at this parallel equals the parallel's true radius,
        // which makes the point scale there 1. The given scaleFactor is overwritten. At the pole
        // both the cosine and tc vanish, so there the given one is kept.
        scaleFactor = std::cos(standardParallel) * conformalSphere->PrimeVerticalRadius(standardParallel) /
                      (2.0 * tc * polarRadius);
    }
}

const char* ProjStereo::GetName() const
{
    switch (variant)
    {
    case 1:
        return "North Polar Stereographic";
    case 2:
        return "South Polar Stereographic";
    default:
        return "Oblique Stereographic";
    }
}

double ProjStereo::ObliqueDenominator(double chi, double sphereLon) const
{
    // This is 1 plus the cosine of the angular distance from the origin on the sphere: 2 at the
    // origin, 1 at 90 degrees from it, and 0 at the opposite point, where the projection runs to
    // infinity.
    return 1.0 + sinChi0 * std::sin(chi) + cosChi0 * std::cos(chi) * std::cos(sphereLon);
}

CGridPoint& ProjStereo::Project(const CGeographicPoint& in, CGridPoint& out)
{
    const double dLon = ReduceLongitudeDifference(in.longitude - longitudeOfOrigin);
    if (variant == 0)
    {
        double chi = 0.0, sphereLon = 0.0;
        conformalSphere->ToSphere(in.latitude, dLon, chi, sphereLon);
        // The sphere's longitude is n times the ellipsoid's: within a few tenths of a degree of the
        // meridian opposite the origin it passes half a turn and would land on the other side's points.
        if (std::fabs(sphereLon) > kPi)
            return out;
        const double b = 2.0 * conformalSphere->radius * scaleFactor / ObliqueDenominator(chi, sphereLon);
        out.easting = falseEasting + b * std::cos(chi) * std::sin(sphereLon);
        out.northing =
            falseNorthing + b * (cosChi0 * std::sin(chi) - sinChi0 * std::cos(chi) * std::cos(sphereLon));
    }
    else
    {
        // The pole opposite the projection's lies at infinity.
        if (variant == 1 ? in.latitude <= -kPi / 2.0 : in.latitude >= kPi / 2.0)
            return out;
        const double rho = 2.0 * PolarStereoT(in.latitude, e, variant == 1) * polarRadius * scaleFactor;
        Vek::classicgeo::PlaceAboutPole(rho, dLon, variant == 1, falseEasting, falseNorthing, out.easting,
                                        out.northing);
    }
    out.height = in.height;
    out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& ProjStereo::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    // Here x runs north and y east, the reverse of the usual plane axes.
    const double x = in.northing - falseNorthing;
    const double y = in.easting - falseEasting;
    const double rho = std::sqrt(x * x + y * y);
    double lat = latitudeOfOrigin;
    double dLon = 0.0;
    // At rho = 0 the oblique formulas would take atan2 of two zeros and give chi = 0, the equator,
    // whatever the origin. This close to the centre the origin's own latitude and longitude are
    // returned.
    if (std::fabs(rho) > 1e-4)
    {
        if (variant == 0)
        {
            // The angular distance from the origin on the sphere: rho = 2 * radius * scaleFactor
            // gives atan(1) = 45 degrees and so c = 90 degrees.
            const double c = 2.0 * std::atan(rho / (2.0 * conformalSphere->radius * scaleFactor));
            // chi = asin(cos c sin chi0 + x sin c cos chi0 / rho), taken with its cosine so that it keeps
            // its precision next to the poles.
            const double east = y * std::sin(c);
            // All legs carry a common factor rho, which atan2 ignores while it is positive; this
            // saves dividing x and y by it.
            const double north = rho * cosChi0 * std::cos(c) - x * sinChi0 * std::sin(c);
            const double chi =
                std::atan2(rho * std::cos(c) * sinChi0 + x * std::sin(c) * cosChi0, std::hypot(east, north));
            const double sphereLon = std::atan2(east, north);
            conformalSphere->FromSphere(chi, sphereLon, lat, dLon);
        }
        else
        {
            // Half the angle between the point and the pole in conformal latitude. For rho = 2 *
            // polarRadius * scaleFactor it is 45 degrees, which puts the point on the equator.
            const double chiP = std::atan(rho / (2.0 * polarRadius * scaleFactor));
            if (variant == 1)
            {
                lat = InverseConformalLatitude(kPi / 2.0 - 2.0 * chiP, e);
                // In the north polar grid the central meridian runs from the pole towards smaller
                // northings, hence -x; in the south polar one it runs towards larger northings.
                dLon = std::atan2(y, -x);
            }
            else
            {
                lat = InverseConformalLatitude(-kPi / 2.0 + 2.0 * chiP, e);
                dLon = std::atan2(y, x);
            }
        }
    }
    out.latitude = lat;
    out.SetLongitude(longitudeOfOrigin + dLon);
    out.height = in.height;
    return out;
}

double ProjStereo::GetConvergence(const CGeographicPoint& point)
{
    const double dLon = ReduceLongitudeDifference(point.longitude - longitudeOfOrigin);
    // Polar meridians are straight lines through the pole, so the convergence is the longitude
    // difference itself, with the sign turned for the south.
    if (variant == 1)
        return dLon;
    if (variant == 2)
        return -dLon;
    double chi = 0.0, sphereLon = 0.0;
    conformalSphere->ToSphere(point.latitude, dLon, chi, sphereLon);
    return std::atan2(std::sin(sphereLon) * (sinChi0 + std::sin(chi)),
                      std::cos(sphereLon) * (1.0 + sinChi0 * std::sin(chi)) + std::cos(chi) * cosChi0);
}

double ProjStereo::GetPointScaleFactor(const CGeographicPoint& point)
{
    const double parallelRadius =
        std::cos(point.latitude) * conformalSphere->PrimeVerticalRadius(point.latitude);
    // Grid radius over true radius of the same parallel. As the projection is conformal, this
    // ratio along the parallel holds in every direction.
    if (variant != 0)
        return 2.0 * PolarStereoT(point.latitude, e, variant == 1) * polarRadius * scaleFactor /
               parallelRadius;
    const double dLon = ReduceLongitudeDifference(point.longitude - longitudeOfOrigin);
    double chi = 0.0, sphereLon = 0.0;
    conformalSphere->ToSphere(point.latitude, dLon, chi, sphereLon);
    // Product of two scales: ellipsoid to sphere, exponent * radius * cos chi over the true
    // parallel radius, and sphere to plane, 2 * scaleFactor over the denominator. The second is
    // just scaleFactor at the origin, where the denominator is 2.
    return 2.0 * conformalSphere->exponent * conformalSphere->radius * scaleFactor * std::cos(chi) /
           (ObliqueDenominator(chi, sphereLon) * parallelRadius);
}

std::ostream& ProjStereo::Print(std::ostream& out) const
{
    char angle[32];
    CProjection::Print(out);
    out << "Standard parallel:    " << FormatAngleDms(1, standardParallel, angle, sizeof angle) << "\n";
    return out;
}
