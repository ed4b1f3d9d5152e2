/*
 * Reads one magnetic heading, setting its valid bit only when the scan for a value with the letter
 * M succeeds.
 */
#include "nmea/NmeaHDM.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaHDM, CNmeaBase)

int CNmeaHDM::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanValueWithLetter(w.Field(), m_dHeading, 'M'))
        SetValid(0);
    return 1;
}
