#include "nmea/NmeaADNavHeartBeat.h"

#include "nmea/SentenceFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaADNavigationADQ1HeartBeat, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaADNavigationHeartBeat, CNmeaBase)

namespace
{
constexpr int kHighestBeat = 100;

// Reads the beat from the walk's field on; false when it is above the highest. Only a beat read is
// compared, so the beat of an earlier sentence never refuses one whose field does not scan.
bool TakeBeat(const FieldWalk& walk, int& member, bool& read)
{
    int beat = 0;
    read = ScanInt(walk.Field(), beat);
    if (!read)
        return true;
    member = beat;
    return beat <= kHighestBeat;
}
} // namespace

int CNmeaADNavigationADQ1HeartBeat::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0)
        return 0;
    bool read = false;
    if (!TakeBeat(w, m_nValue, read))
        return 0;
    if (read)
        SetValid(0);
    return w.Next() > 0 ? 1 : 0;
}

int CNmeaADNavigationHeartBeat::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || FieldText(w) != "ADQ2" || w.Next() <= 0 || FieldText(w) != "HB" || w.Next() <= 0 ||
        w.Next() <= 0)
        return 0;
    bool read = false;
    if (!TakeBeat(w, m_nValue, read))
        return 0;
    if (read)
        SetValid(1);
    return w.Next() > 0 ? 1 : 0;
}
