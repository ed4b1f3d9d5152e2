/*
 * Takes the first three fields and field 13, and steps over those between.
 */
#include "nmea/NmeaVNYCM.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaVNYCM, CNmeaBase)

int CNmeaVNYCM::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    // A first field of five characters or fewer is not read.
    if (w.First() > 5 && ScanDouble(w.Field(), m_dValues[0]))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValues[1]))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValues[2]))
        SetValid(2);
    // Nine steps lead from field 3 to field 12, so the Next() below stands on 13.
    for (int field = 4; field < 13; ++field)
        w.Next();
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValues[3]))
        SetValid(3);
    return 1;
}
