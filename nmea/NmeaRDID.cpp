#include "nmea/NmeaRDID.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaRDID, CNmeaBase)

// A field that does not read as a number stays 0 and invalid rather than passing as a zero.
int CNmeaRDID::Decode(const CNmea0183& sentence)
{
    m_dReals[0] = m_dReals[1] = m_dReals[2] = 0.0;
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    for (int i = 0; i < 3; ++i)
    {
        const int length = i == 0 ? w.First() : w.Next();
        double value = 0.0;
        if (length > 0 && ScanDouble(w.Field(), value))
        {
            m_dReals[i] = value;
            SetValid(i);
        }
    }
    return static_cast<int>(GetValidity());
}
