/*
 * Decodes a position, then its time, status and mode, each under its own validity bit, so a
 * missing time does not cost the position.
 */
#include "nmea/NmeaGLL.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaGLL, CNmeaBase)

int CNmeaGLL::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(0);
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(1);
    // The time follows the position in this sentence and so takes bit 2, which GetTime must pass
    // on.
    if (w.Skip() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(2);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(3);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cMode))
        SetValid(4);
    return 1;
}

int CNmeaGLL::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(2, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
