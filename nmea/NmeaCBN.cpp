/*
 * Decodes a time, two numbers, a position and four reals, each under its own validity bit. The
 * walk must step through unused fields as well, since each step counts from the one before.
 */
#include "nmea/NmeaCBN.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaCBN, CNmeaBase)

// Fields 1 and 3 are passed over; bit 1 belongs to no value.
int CNmeaCBN::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    // Only places the walk on field 1, so that Next() reaches the time in field 2.
    w.First();
    if (w.Next() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    w.Next();
    if (w.Next() > 0 && ScanInt(w.Field(), m_nField4))
        SetValid(2);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dField5))
        SetValid(3);
    if (w.Next() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(4);
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(5);
    for (int i = 0; i < 4; ++i)
    {
        // The walk stands on the longitude in field 8: the first pass skips its hemisphere letter
        // to field 10, the others take 11 to 13.
        const int length = i == 0 ? w.Skip() : w.Next();
        if (length > 0 && ScanDouble(w.Field(), m_dValues[i]))
            SetValid(6 + i);
    }
    return 1;
}

int CNmeaCBN::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
