/*
 * Reads a target's position sentence in one pass of a FieldWalk from left to right. Each field
 * that can be read is stored and gets its validity bit, and the getters ask for the same bit. An
 * empty or unreadable field does not stop the walk: Decode still returns 1, so callers must check
 * the result of each getter.
 */
#include "nmea/NmeaTLL.h"

#include "nmea/FieldWalk.h"

#include <algorithm>
#include <cstring>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaTLL, CNmeaBase)

// A name longer than the buffer keeps its first 15 characters, so the buffer always ends in a zero.
int CNmeaTLL::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    // Clears the name of an earlier sentence: BO copied over ALPHA would otherwise read BOPHA.
    std::memset(m_szName, 0, sizeof m_szName);
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanInt(w.Field(), m_nTargetNumber))
        SetValid(0);
    if (w.Next() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(1);
    // Skip() passes the hemisphere field that follows the latitude; Next() would stop on it.
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(2);
    if (w.Skip() > 0)
    {
        std::memcpy(m_szName, w.Field(), static_cast<size_t>(std::min(w.Length(), kNameSize - 1)));
        SetValid(3);
    }
    if (w.Next() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(4);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(5);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cReference))
        SetValid(6);
    return 1;
}

int CNmeaTLL::GetTargetName(char (&name)[kNameSize]) const
{
    if (!IsValid(3))
        return 0;
    // Copies the whole buffer, so the terminating zero comes along.
    std::memcpy(name, m_szName, sizeof m_szName);
    return 1;
}

int CNmeaTLL::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(4, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
