/*
 * Decodes the Phins sentences that need more than the shared list of values: heave and the status
 * word. The attitude class looks at the start of the text and sends a heave sentence to
 * DecodeHeave, anything else to the base decoder.
 */
#include "nmea/NmeaPhins.h"

#include "nmea/FieldScan.h"
#include "nmea/SentenceFields.h"

#include <cstring>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaPhinsATT, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsPOS, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsSPD, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsSTDPOS, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsSTDSPD, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsSTDHRP, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaPhinsSTATUS, CNmeaBase)

namespace
{
constexpr const char kHeavePrefix[] = "$PIXSE,HEAVE_";
}

int CNmeaPhinsATT::Decode(const CNmea0183& sentence)
{
    // sizeof counts the closing null, so one less compares the 13 characters of the prefix and
    // ignores what follows them.
    if (std::strncmp(sentence.GetText().GetString(), kHeavePrefix, sizeof kHeavePrefix - 1) != 0)
        return CNmeaPhinsValues::Decode(sentence);
    if (!StartDecode(sentence))
        return 0;
    return DecodeHeave(sentence);
}

int CNmeaPhinsATT::DecodeHeave(const CNmea0183& sentence)
{
    FieldWalk w(sentence);
    if (w.First() <= 0 || w.Next() <= 0 || w.Next() <= 0)
        return 0;
    double heave = 0.0;
    // The heave is field 4; a failed read leaves the earlier heave and its flag in place.
    if (w.Next() > 0 && ScanDouble(FieldText(w), heave))
    {
        m_dHeave = heave;
        m_bHeaveValid = true;
    }
    return 1;
}

int CNmeaPhinsATT::GetHeave(double& heave) const
{
    if (!m_bHeaveValid)
        return 0;
    heave = m_dHeave;
    return 1;
}

int CNmeaPhinsSTATUS::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    w.First();
    unsigned status = 0;
    // Without a readable hex field the earlier status stays, and the result is still 1.
    if (w.Next() > 0 && Scan(FieldText(w), "%X", {&status}) == 1)
        m_nStatus = status;
    return 1;
}
