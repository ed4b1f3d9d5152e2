/*
 * Decodes a tracked target by walking its fifteen fields in order, then serves the status as text
 * and the time as three parts. Decode fails only when StartDecode refuses the sentence or the
 * formatter is not TTM; single fields may still be absent. Getters therefore depend on the bits
 * set here.
 */
#include "nmea/NmeaTTM.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaTTM, CNmeaBase)

int CNmeaTTM::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence) || !sentence.IsSentence("TTM"))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanInt(w.Field(), m_nTargetNumber))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dDistance))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dBearing))
        SetValid(2);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cBearingUnit))
        SetValid(3);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dSpeed))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dCourse))
        SetValid(5);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cCourseUnit))
        SetValid(6);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dCpa))
        SetValid(7);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dTcpa))
        SetValid(8);
    // The tenth field takes bit 14, so from here bits and fields part: fields 11 to 15, name to
    // acquisition, use bits 9 to 13.
    if (w.Next() > 0 && ScanChar(w.Field(), m_cUnits))
        SetValid(14);
    // Drops the name of an earlier target even when this sentence sends none.
    m_strName.Empty();
    if (w.Next() > 0)
    {
        m_strName = w.Text();
        SetValid(9);
    }
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(10);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cReference))
        SetValid(11);
    // A time needs at least six characters, two each for hours, minutes and seconds.
    if (w.Next() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(12);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cAcquisition))
        SetValid(13);
    return 1;
}

int CNmeaTTM::GetStatusText(CString& text) const
{
    // Without a status the text is left untouched; a letter not listed below still succeeds, as
    // "Unknown".
    if (!IsValid(10))
        return 0;
    switch (m_cStatus)
    {
    case 'L':
        text = "Lost";
        break;
    case 'Q':
        text = "Querying";
        break;
    case 'T':
        text = "Tracking";
        break;
    default:
        text = "Unknown";
    }
    return 1;
}

int CNmeaTTM::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(12, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
