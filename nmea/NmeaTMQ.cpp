/*
 * Walks the sentence once, storing each readable field and setting its validity bit for the
 * getters. A field that fails leaves its bit unset and the walk goes on.
 */
#include "nmea/NmeaTMQ.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaTMQ, CNmeaBase)

int CNmeaTMQ::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanInt(w.Field(), m_nNumber))
        SetValid(0);
    if (w.Next() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(1);
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(2);
    if (w.Skip() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(3);
    // Next() runs on every pass, even for an empty field, so the index stays in step: i = 2 is
    // field 9, m_dValues[2] and bit 6.
    for (int i = 0; i < 3; ++i)
    {
        if (w.Next() > 0 && ScanDouble(w.Field(), m_dValues[i]))
            SetValid(4 + i);
    }
    return 1;
}

int CNmeaTMQ::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(3, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
