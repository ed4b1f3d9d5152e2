/*
 * Leaves the whole walk to one shared scan, which gets the letters T, M, N, M and returns the
 * valid bits.
 */
#include "nmea/NmeaMWD.h"

#include "nmea/LetteredValues.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaMWD, CNmeaBase)

int CNmeaMWD::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    SetValidBits(ScanLetteredValues(w, m_dValues, "TMNM", 4));
    return 1;
}
