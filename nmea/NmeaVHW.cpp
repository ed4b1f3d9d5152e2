/*
 * Leaves the walk to ScanLetteredValues, whose result sets several validity bits at once; the
 * letters follow the order of m_dValues.
 */
#include "nmea/NmeaVHW.h"

#include "nmea/LetteredValues.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaVHW, CNmeaBase)

int CNmeaVHW::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    SetValidBits(ScanLetteredValues(w, m_dValues, "TMNK", 4));
    return 1;
}
