// Decoder of the 106-byte binary telegram of Nautronics acoustic tracking systems: one transponder fix
// with its time and the transceiver's heading, roll and pitch.
#pragma once

#include "decoders/SingleUsblFix.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"

#include <array>
#include <cstdint>
#include <memory>

class CNautronicsBinary : public CPatternDecoder, public Vek::decoders::SingleUsblFix
{
public:
    static constexpr int kMessageLength = 106;
    // The length byte counts the bytes after it.
    static constexpr BYTE kLength = 104;
    static constexpr BYTE kStart = 0x02;

    // The fields of a telegram; angles in radians.
    struct Message
    {
        uint8_t nSOH = 0;
        uint8_t nLength = 0;
        uint8_t nIndentity = 0;
        uint16_t nSequence = 0;
        uint8_t nBeaconNumber = 0;
        uint16_t nMillisecond = 0;
        uint16_t nYear = 0;
        uint8_t nMonth = 0;
        uint8_t nDay = 0;
        uint8_t nHour = 0;
        uint8_t nMinute = 0;
        uint8_t nSecond = 0;
        double dXCoordinate = 0.0;
        double dYCoordinate = 0.0;
        double dDepth = 0.0;
        double dPitch = 0.0;
        double dRoll = 0.0;
        double dHeave = 0.0;
        double dHeading = 0.0;
        double dSlantRange = 0.0;
        double dTemperature = 0.0;
        int32_t nTransmission = 0;
        int32_t nReception = 0;
        int16_t nFilterQuality = 0;
        double dStandardDeviation = 0.0;
        uint8_t nChecksum = 0;
    };

    CNautronicsBinary();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one telegram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the next telegram of the buffer (with a valid checksum while checksums are validated) and
    // keeps the bytes after it. Its time is that of the call that first held its start byte; with
    // useMessageTime the telegram's time of day on the date nearest to it.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override;
    // The 8-bit sum of bytes 1 to 105 is zero; a mismatch passes when ignore.
    bool ValidateChecksum(bool ignore) const;

    Message m_Message;
    // The last telegram framed, whole.
    std::array<BYTE, kMessageLength> m_telegram{};

protected:
    // The angles in degrees.
    Vek::decoders::UsblFix Fix() const override;
    SYSTEMTIME FixTime() const override { return m_dataTime; }
};
