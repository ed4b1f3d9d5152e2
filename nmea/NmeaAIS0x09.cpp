/*
 * Decodes one AIS sentence in field order, once StartDecode and AisIdAgrees have accepted it. Each
 * value that can be read sets its own validity bit, which its getter tests. A field that is empty
 * or unreadable leaves its bit clear, and the walk goes on to the next.
 */
#include "nmea/NmeaAIS0x09.h"

#include "nmea/AisFields.h"

#include <cstring>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x09, CNmeaBase)

int CNmeaAIS0x09::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField2))
        SetValid(0);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cField3))
        SetValid(1);
    if (w.Next() > 0)
    {
        // Sized to the field first, because the memcpy below writes exactly w.Length() bytes.
        m_payload.SetSize(w.Length());
        std::memcpy(m_payload.GetData(), w.Field(), static_cast<size_t>(w.Length()));
        SetValid(2);
    }
    if (w.Next() > 0 && ScanChar(w.Field(), m_cField5))
        SetValid(3);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nField6))
        SetValid(4);
    return 1;
}

int CNmeaAIS0x09::GetPayload(CByteArray& payload) const
{
    if (!IsValid(2))
        return 0;
    payload.SetSize(m_payload.GetSize());
    if (m_payload.GetSize() > 0)
        std::memcpy(payload.GetData(), m_payload.GetData(), static_cast<size_t>(m_payload.GetSize()));
    return 1;
}
