/*
 * Reads the time and seven error figures of a GST sentence, giving each its own valid bit: 0 for
 * the time, 1 to 7 for the figures.
 */
#include "nmea/NmeaGST.h"

#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaGST, CNmeaBase)

int CNmeaGST::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() < 5)
        return 0;
    if (ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    if (w.Next() <= 0)
        return 0;
    double* v = m_dValues;
    if (Scan(w.Field(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]}) ==
        7)
    {
        for (int bit = 1; bit <= 7; ++bit)
            SetValid(bit);
        return 1;
    }
    for (int i = 0; i < 7; ++i)
    {
        // The walk already stands on the first figure, so only later rounds advance. A field that
        // is empty or does not scan sets no bit, and the loop goes on.
        if ((i == 0 || w.Next() > 0) && ScanDouble(w.Field(), v[i]))
            SetValid(i + 1);
    }
    return 1;
}

int CNmeaGST::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
