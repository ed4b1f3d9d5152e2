// Decoder of the text telegram of Nautronics acoustic tracking systems, one CR-terminated line per
// Decode: the fix time and the tagged beacon, attitude, heading, position and depth values.
#pragma once

#include "decoders/SingleUsblFix.h"
#include "driverfw/framing/CTerminatedDecoder.h"

#include <cstdint>

class CNautronicsAscii : public CTerminatedDecoder, public Vek::decoders::SingleUsblFix
{
public:
    CNautronicsAscii() = default;

    void Reset() override;
    void Dump() override {}
    // Decodes the buffered line; with useMessageTime its time of day on the date nearest to dataTime.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    char GetTerminator() override { return '\r'; }

    uint16_t m_wHours = 0;
    uint16_t m_wMinutes = 0;
    uint16_t m_wSeconds = 0;
    uint16_t m_wMilliSeconds = 0;
    uint16_t m_wBeaconId = 0;
    uint16_t m_wError = 0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    double m_dHeading = 0.0;
    double m_dXCoordinate = 0.0;
    double m_dYCoordinate = 0.0;
    double m_dDepth = 0.0;

protected:
    // The angles as received.
    Vek::decoders::UsblFix Fix() const override;
    SYSTEMTIME FixTime() const override { return m_dataTime; }
};
