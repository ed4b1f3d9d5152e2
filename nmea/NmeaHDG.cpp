/*
 * Reads a sensor heading and its two signed corrections under separate valid bits, then adds them
 * up on request.
 */
#include "nmea/NmeaHDG.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaHDG, CNmeaBase)

int CNmeaHDG::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanDouble(w.Field(), m_dHeading))
        SetValid(0);
    if (w.Next() > 0 && ScanEastWest(w.Field(), m_dDeviation))
        SetValid(1);
    if (w.Skip() > 0 && ScanEastWest(w.Field(), m_dVariation))
        SetValid(2);
    return 1;
}

int CNmeaHDG::GetTrueHeading(double& heading) const
{
    double magnetic = 0.0;
    if (!GetMagneticHeading(magnetic))
        return 0;
    // Nothing is wrapped: heading 358, deviation 3 east and variation 2 east give 363.
    return GetSum(0, magnetic, 2, m_dVariation, heading);
}
