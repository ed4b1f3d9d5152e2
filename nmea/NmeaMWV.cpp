/*
 * Reads wind angle, reference, speed, unit and status under bits 0 to 4, and converts the speed
 * only when asked. The true wind builds on the knots conversion, so it needs a known unit as well.
 */
#include "nmea/NmeaMWV.h"

#include "navmath/RelativeVector.h"
#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaMWV, CNmeaBase)

int CNmeaMWV::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanDouble(w.Field(), m_dAngle))
        SetValid(0);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cReference))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dSpeed))
        SetValid(2);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cUnit))
        SetValid(3);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(4);
    return 1;
}

// A speed whose unit letter is missing or unknown converts to nothing: taken as sent, metres a second
// would be handed out as knots.
int CNmeaMWV::GetConverted(double fromKmh, double fromMps, double fromKnots, double& out) const
{
    if (!IsValid(2) || !IsValid(3))
        return 0;
    double factor = 0.0;
    if (m_cUnit == 'K')
        factor = fromKmh;
    else if (m_cUnit == 'M')
        factor = fromMps;
    else if (m_cUnit == 'N')
        factor = fromKnots;
    else
        return 0;
    out = m_dSpeed * factor;
    return 1;
}

int CNmeaMWV::GetSpeedKnots(double& knots) const
{
    // Kilometres an hour are divided here, 18.52 giving 10 knots, so the first factor passed to
    // GetConverted below is never applied.
    if (IsValid(2) && IsValid(3) && m_cUnit == 'K')
    {
        knots = m_dSpeed / 1.852;
        return 1;
    }
    return GetConverted(1.0, 1.9438444924406046, 1.0, knots);
}

int CNmeaMWV::GetSpeedMps(double& mps) const
{
    return GetConverted(0.2777777777777778, 1.0, 0.5144444444444445, mps);
}

int CNmeaMWV::GetSpeedKmh(double& kmh) const
{
    // A speed of 10 in unit M comes out as 36.
    return GetConverted(1.0, 3.6, 1.852, kmh);
}

int CNmeaMWV::GetTrueWind(double shipSpeed, double shipCourse, double shipHeading, double& speed,
                          double& direction) const
{
    if (!(IsValid(4) && m_cStatus == 'A' && IsValid(1) && IsValid(2)))
        return 0;
    if (!GetSpeedKnots(speed))
        return 0;
    // The speed output may already be written at this point, so callers must use the outputs only
    // when 1 is returned.
    if (!IsValid(0))
        return 0;
    direction = m_dAngle;
    // A true angle is handed out as sent, and the ship's values play no part.
    if (m_cReference == 'T')
        return 1;
    if (m_cReference != 'R')
        return 0;
    // The wind speed is copied first because the call below takes speed as its result.
    const double windKnots = speed;
    RelativeVector(shipSpeed, shipCourse, shipHeading, 0.0, windKnots, m_dAngle, speed, direction, true);
    return 1;
}
