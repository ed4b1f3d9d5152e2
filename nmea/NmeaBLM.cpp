/*
 * Decodes a time, two reals and two integers, each under its own validity bit. The getters for the
 * time and the reals hand out a whole group or nothing.
 */
#include "nmea/NmeaBLM.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaBLM, CNmeaBase)

int CNmeaBLM::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dReal1))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dReal2))
        SetValid(2);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nInteger1))
        SetValid(3);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nInteger2))
        SetValid(4);
    return 1;
}

int CNmeaBLM::GetTimeMs(int& hours, int& minutes, int& seconds, int& milliseconds) const
{
    // The qualifier is needed: this method's name hides the base version.
    return CNmeaBase::GetTimeMs(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds, milliseconds);
}

int CNmeaBLM::GetReals(double& real1, double& real2) const
{
    // Both bits are tested before either output is written, so one missing real leaves both
    // outputs alone.
    if (!IsValid(1) || !IsValid(2))
        return 0;
    real1 = m_dReal1;
    real2 = m_dReal2;
    return 1;
}
