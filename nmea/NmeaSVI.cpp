/*
 * Decodes two texts, nine numbers and an integer in field order, where field n owns validity bit n
 * - 1.
 */
#include "nmea/NmeaSVI.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaSVI, CNmeaBase)

// An empty text field keeps the text of the sentence before, unflagged.
int CNmeaSVI::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0)
    {
        m_strText1 = w.Text();
        SetValid(0);
    }
    if (w.Next() > 0)
    {
        m_strText2 = w.Text();
        SetValid(1);
    }
    for (int i = 0; i < kValues; ++i)
    {
        // A number that fails to convert does not stop the walk; the next is still read from its
        // own field.
        if (w.Next() > 0 && ScanDouble(w.Field(), m_dValues[i]))
            SetValid(2 + i);
    }
    if (w.Next() > 0 && ScanInt(w.Field(), m_nField12))
        SetValid(11);
    return 1;
}

int CNmeaSVI::GetFieldValue(int field, double& value) const
{
    if (field < 3 || field > 2 + kValues)
        return 0;
    // Field 3 is bit 2 and element 0; field 11 is bit 10 and element 8.
    return Get(field - 1, m_dValues[field - 3], value);
}
