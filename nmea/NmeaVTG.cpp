/*
 * Reads four lettered values through the shared helper, then the mode from the same walk, which
 * therefore must come second.
 */
#include "nmea/NmeaVTG.h"

#include "nmea/LetteredValues.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaVTG, CNmeaBase)

int CNmeaVTG::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    SetValidBits(ScanLetteredValues(w, m_dValues, "TMNK", 4));
    if (w.Skip() > 0 && ScanChar(w.Field(), m_cMode))
        SetValid(4);
    return 1;
}
