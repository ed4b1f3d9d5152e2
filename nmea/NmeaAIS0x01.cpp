/*
 * Decodes an AIS position report by walking its fields in order, most of them hexadecimal numbers,
 * into members with one validity bit each. Every step calls Next before it scans, so a field that
 * does not scan leaves its bit clear and the later fields stay in step. Once the message id
 * agrees, Decode returns 1 even if no field could be read, so a caller must ask each getter.
 */
#include "nmea/NmeaAIS0x01.h"

#include "nmea/AisFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x01, CNmeaBase)

namespace
{
// Position fields count 1/10000 of a minute.
double AisDegrees(int value)
{
    // A value of 4500000 is 450 minutes, which is 7.5 degrees.
    return value / 10000.0 / 60.0;
}
} // namespace

int CNmeaAIS0x01::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    int value = 0;
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nMmsi))
        SetValid(0);
    if (w.Next() > 0 && ScanHexInt(w.Field(), value))
    {
        // The rate of turn is a signed byte; -128 means no rate.
        m_nRateOfTurn = value > 127 ? value - 256 : value;
        // 255 becomes -1 and is valid; 128 becomes -128 and leaves the bit clear, as does anything
        // above 255.
        if (m_nRateOfTurn >= -127 && m_nRateOfTurn <= 127)
            SetValid(1);
    }
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField4))
        SetValid(2);
    if (w.Next() > 0 && ScanHexInt(w.Field(), value))
    {
        m_dLongitude = AisDegrees(value);
        SetValid(3);
    }
    if (w.Next() > 0 && ScanHexInt(w.Field(), value))
    {
        m_dLatitude = AisDegrees(value);
        SetValid(4);
    }
    if (w.Next() > 0 && ScanHexInt(w.Field(), value))
    {
        m_dSpeed = LowWordTenths(value);
        SetValid(5);
    }
    if (w.Next() > 0 && ScanHexInt(w.Field(), value))
    {
        m_dCourse = LowWordTenths(value);
        SetValid(6);
    }
    // 511 means no heading.
    if (w.Next() > 0 && ScanHexInt(w.Field(), value) && (value & 0xFFFF) < 360)
    {
        m_dHeading = value & 0xFFFF;
        SetValid(7);
    }
    // A value of 60 or more is stored too, but without its bit.
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nTimeStamp) && m_nTimeStamp < 60)
        SetValid(8);
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField11))
        SetValid(9);
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField12))
        SetValid(10);
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField13))
        SetValid(11);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cField14))
        SetValid(12);
    return 1;
}

int CNmeaAIS0x01::GetRateOfTurn(double& rate) const
{
    if (!IsValid(1))
        return 0;
    rate = m_nRateOfTurn;
    return 1;
}
