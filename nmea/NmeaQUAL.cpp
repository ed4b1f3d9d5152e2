#include "nmea/NmeaQUAL.h"

#include "nmea/FieldWalk.h"
#include "nmea/NmeaTables.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaQUAL, CNmeaBase)

int CNmeaQUAL::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    if (sentence.GetTalkerKind() == kTalkerProprietary)
        DecodeProprietary(sentence);
    else if (sentence.GetTalkerKind() == kTalkerGQ)
        DecodeGq(sentence);
    return 1;
}

// Field 1 is passed over. Value 3 comes from field 5 only when there is one: a sentence ending at field 4
// has its checksum behind it, whose digits are no value.
void CNmeaQUAL::DecodeProprietary(const CNmea0183& sentence)
{
    FieldWalk w(sentence);
    w.First();
    DecodeValues0To2(w);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nValue3))
        SetValid(3);
}

void CNmeaQUAL::DecodeValues0To2(FieldWalk& walk)
{
    if (walk.Next() > 0 && ScanDouble(walk.Field(), m_dValue0))
        SetValid(0);
    if (walk.Next() > 0 && ScanDouble(walk.Field(), m_dValue1))
        SetValid(1);
    if (walk.Next() > 0 && ScanDouble(walk.Field(), m_dValue2))
        SetValid(2);
}

void CNmeaQUAL::DecodeGq(const CNmea0183& sentence)
{
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanInt(w.Field(), m_nValue3))
        SetValid(3);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValue4))
        SetValid(4);
    DecodeValues0To2(w);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nValue5))
        SetValid(5);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValue6))
        SetValid(6);
}
