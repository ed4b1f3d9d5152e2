#include "nmea/NmeaDBT.h"

#include "nmea/LetteredValues.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaDBT, CNmeaBase)

// Feet carry a lower-case f, fathoms an upper-case F.
int CNmeaDBT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    SetValidBits(ScanLetteredValues(w, m_dValues, "fMF", 3));
    return 1;
}
