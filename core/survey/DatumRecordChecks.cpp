/*
 * Grades datum records against reference ellipsoids, by their numbers first and then by their
 * names. Grades run from -1 for unusable input over 0 for a mismatch to 2 for a full match, with 1
 * when the numbers fit but the names do not fully. Datum axes are scaled by their unit factor
 * before they are compared, so records in different units can still agree.
 */
#include "core/survey/DatumRecordChecks.h"

#include "core/survey/DmsAngles.h"

#include "core/text/StringFunctions.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84InvF = 298.257223563;
constexpr double kGrs80A = 6378137.0;
constexpr double kGrs80InvF = 298.257222101;
constexpr double kTolerance = 1e-6;

bool Agree(double value, double reference)
{
    // The tolerance is relative, about 6.4 m on an Earth axis. WGS 84 and GRS 80 share the axis
    // and their inverse flattenings differ by some 5e-9 of the value, so only the names can tell
    // them apart. A zero reference yields infinity or NaN, and neither passes.
    return std::fabs((value - reference) / reference) <= kTolerance;
}

bool MatchesEllipsoid(const sDatumEllipsoid& d, double a, double invF)
{
    return Agree(d.semiMajorAxis * d.axisUnitFactor, a) && Agree(d.inverseFlattening, invF);
}

// The record's names are fixed arrays that a foreign writer may have left without a terminator.
std::string Field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

std::string DatumName(const sDatumEllipsoid& d)
{
    return Field(d.datumName, sizeof d.datumName);
}

// 21 characters: the last two bytes of the array hold the datum grid's id on an entry that has a grid.
std::string EllipsoidName(const sDatumEllipsoid& d)
{
    return Field(d.ellipsoidName, sizeof d.ellipsoidName - 2);
}

bool BeginsWith(const std::string& name, const char* text)
{
    return name.compare(0, std::strlen(text), text) == 0;
}

bool Contains(const std::string& name, const std::string& text)
{
    return name.find(text) != std::string::npos;
}

int CheckGrs80Family(const sDatumEllipsoid* datum, bool itrf)
{
    if (!datum)
        return -1;
    if (!MatchesEllipsoid(*datum, kGrs80A, kGrs80InvF))
        return 0;
    const std::string ellipsoid = EllipsoidName(*datum);
    const bool named = BeginsWith(ellipsoid, "GRS") && Contains(ellipsoid, "80");
    // A GRS 80 record whose datum is named ITRF2014 gets 2 with itrf set and 1 without it.
    return named && BeginsWith(DatumName(*datum), "ITRF") == itrf ? 2 : 1;
}
} // namespace

int CheckWgs84(const sDatumEllipsoid* datum)
{
    if (!datum)
        return -1;
    if (!MatchesEllipsoid(*datum, kWgs84A, kWgs84InvF))
        return 0;
    const std::string ellipsoid = EllipsoidName(*datum);
    return BeginsWith(ellipsoid, "WGS") && Contains(ellipsoid, "84") && BeginsWith(DatumName(*datum), "WGS")
               ? 2
               : 1;
}

int CheckGrs80(const sDatumEllipsoid* datum)
{
    return CheckGrs80Family(datum, false);
}

int CheckGrs80Itrf(const sDatumEllipsoid* datum)
{
    return CheckGrs80Family(datum, true);
}

int CheckItrfRealization(const sDatumEllipsoid* datum, std::string realization)
{
    if (!datum)
        return -1;
    const std::string name = DatumName(*datum);
    // Unlike in CheckGrs80Family, a datum name that does not begin with ITRF is a mismatch here,
    // and the ellipsoid's name plays no part.
    if (!MatchesEllipsoid(*datum, kGrs80A, kGrs80InvF) || !BeginsWith(name, "ITRF"))
        return 0;
    return Contains(name, StringRight(realization, 2)) ? 2 : 1;
}

bool SameEllipsoid(const sDatumEllipsoid* a, const sDatumEllipsoid* b)
{
    if (!a || !b)
        return false;
    return MatchesEllipsoid(*a, b->semiMajorAxis * b->axisUnitFactor, b->inverseFlattening);
}

bool SameDatumEllipsoid(const sDatumEllipsoid* a, const sDatumEllipsoid* b)
{
    return SameEllipsoid(a, b) && EllipsoidName(*a) == EllipsoidName(*b) && DatumName(*a) == DatumName(*b);
}

bool IsEarthSemiMajorAxis(const sDatumEllipsoid* datum, bool narrow)
{
    if (!datum)
        return false;
    const double a = datum->semiMajorAxis;
    return narrow ? (a >= 6370000.0 && a <= 6380000.0) : (a >= 6300000.0 && a <= 6400000.0);
}

bool FixEllipsoidAxisUnit(sDatumEllipsoid* datum)
{
    if (!datum)
        return false;
    // An axis already in metres must not be scaled again: 6378137 with a factor of 0.3048 would
    // count as about 1944056. An axis in feet, near 20925646, lies outside the band and keeps its
    // factor.
    if (datum->axisUnitFactor != 1.0 && IsEarthSemiMajorAxis(datum, false))
        datum->axisUnitFactor = 1.0;
    return true;
}

int CompareEllipsoidDefs(sEllipsoidDef a, sEllipsoidDef b)
{
    if (a.semiMajorAxis == 0.0 || a.inverseFlattening == 0.0 || b.semiMajorAxis == 0.0 ||
        b.inverseFlattening == 0.0)
        return -1;
    if (!Agree(a.semiMajorAxis, b.semiMajorAxis) || !Agree(a.inverseFlattening, b.inverseFlattening))
        return 0;
    // The names of b act as the pattern, so the order of the arguments matters: "WGS 84" in a fits
    // "WGS" in b, but not the reverse. An empty name in b fits any name in a.
    return a.name1.compare(0, b.name1.size(), b.name1) == 0 && Contains(a.name2, b.name2) ? 2 : 1;
}

double DmsToDegrees(const sDmsAngle& angle)
{
    return DmsAngleToDegrees(angle);
}

sDmsAngle DegreesToDmsRecord(double degrees, bool longitude)
{
    // Floats just below 60 lie about 0.0000038 apart, which makes this the last one before 60.
    constexpr float kLargestBelowSixty = 59.999996f;
    sDmsAngle dms;
    DegreesToDmsAngle(degrees, !longitude, &dms, kLargestBelowSixty);
    return dms;
}
