/*
 * Decodes a fix that can carry a mode letter for each of several satellite systems. The talker
 * letters choose the constellation number, the base class reads time and position, and the
 * remaining fields follow in order under their own bits. GetBestMode then ranks the stored modes
 * with CompareFixQuality.
 */
#include "nmea/NmeaGNS.h"

#include "nmea/FieldWalk.h"
#include "nmea/FixQuality.h"

#include <algorithm>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaGNS, CNmeaBase)

namespace
{
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

int CNmeaGNS::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    // Index 0 is the leading '$', so the talker letters stand at 1 and 2; raising their case lets
    // "gl" match as "GL".
    const char t1 = Upper(sentence.GetChar(1));
    const char t2 = Upper(sentence.GetChar(2));
    if (t1 == 'G' && t2 == 'L')
        m_nConstellation = 28;
    else if (t1 == 'G' && t2 == 'A')
        m_nConstellation = 29;
    else if (t1 == 'G' && t2 == 'P')
        m_nConstellation = 27;

    FieldWalk w(sentence);
    DecodeTimeAndPosition(w, m_nHours, m_nMinutes, m_dSeconds, m_dLatitude, m_dLongitude);
    if (w.Skip() > 0)
    {
        const char* modes = w.Field();
        // Later letters are ignored, since the getters know only indices 0 to 2.
        for (int i = 0; i < std::min(w.Length(), 3); ++i)
            m_nModes[i] = CharToMode(modes[i]);
        SetValid(3);
    }
    if (w.Next() > 0 && ScanInt(w.Field(), m_nSatellites))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dHdop))
        SetValid(5);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dAltitude))
        SetValid(6);
    // Next() is enough here, as no unit field follows the altitude, unlike in GGA.
    const int separation = w.Next();
    if (separation > 0 && ScanDouble(w.Field(), m_dGeoidSeparation))
        SetValid(7);
    m_bSeparationUnread = separation > 0 && !IsValid(7);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dAge))
        SetValid(8);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nStationId))
        SetValid(9);
    char status = 0;
    if (w.Next() > 0 && ScanChar(w.Field(), status))
    {
        m_nNavStatus = CharToNavStatus(status);
        SetValid(10);
    }
    return 1;
}

int CNmeaGNS::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}

int CNmeaGNS::GetMode(int index, int& mode) const
{
    // Checked before the array is indexed; bit 3 covers all the modes together.
    if (index < 0 || index > 2)
        return 0;
    return Get(3, m_nModes[index], mode);
}

int CNmeaGNS::GetBestMode(int& mode) const
{
    if (!IsValid(3))
        return 0;
    const int m0 = m_nModes[0];
    const int m1 = m_nModes[1];
    const int m2 = m_nModes[2];
    // A result of 1 favours the first argument, 2 the second and 0 neither; any other value means
    // the two could not be ranked.
    switch (CompareFixQuality(m0, m1))
    {
    case 1:
        // m1 is already beaten, so only m2 is left to compare; m2 also wins a tie.
        mode = CompareFixQuality(m0, m2) == 1 ? m0 : m2;
        return 1;
    case 2:
        mode = CompareFixQuality(m1, m2) == 1 ? m1 : m2;
        return 1;
    case 0:
        // m0 and m1 are equal, so m0 stands for both and gives way only to a better m2.
        mode = CompareFixQuality(m0, m2) == 2 ? m2 : m0;
        return 1;
    default:
        if (CompareFixQuality(m0, m2) == 2)
        {
            mode = m2;
            return 1;
        }
        // Here the output is written although the result is 0, unlike the case of a clear bit 3
        // above.
        mode = -1;
        return 0;
    }
}
