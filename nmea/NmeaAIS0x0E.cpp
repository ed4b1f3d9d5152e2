/*
 * Decodes a message of numbers, two texts and a letter, once StartDecode and AisIdAgrees have
 * accepted it. The texts are stored whenever their field is not empty, but count as valid only if
 * they are not pure fill.
 */
#include "nmea/NmeaAIS0x0E.h"

#include "nmea/AisFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x0E, CNmeaBase)

namespace
{
constexpr char kAisFill = '@';
constexpr int kNameLength = 20;
constexpr int kCallSignLength = 7;

bool IsAllFill(const CString& text, int length)
{
    // Matches only fill of the full width: seven '@' are fill for a call sign, six are not.
    return text == CString(kAisFill, length);
}
} // namespace

// Fields 5 and 6 are hexadecimal like the other numbers of the AIS sentences.
int CNmeaAIS0x0E::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField2))
        SetValid(0);
    if (w.Next() > 0)
    {
        m_strName = w.Text();
        if (!IsAllFill(m_strName, kNameLength))
            SetValid(1);
    }
    if (w.Next() > 0)
    {
        m_strCallSign = w.Text();
        if (!IsAllFill(m_strCallSign, kCallSignLength))
            SetValid(2);
    }
    // Bit 3 belongs to no value, so this field takes bit 4, as its getter does.
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField5))
        SetValid(4);
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField6))
        SetValid(5);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cField7))
        SetValid(6);
    return 1;
}
