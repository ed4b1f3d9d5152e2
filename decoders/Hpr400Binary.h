// Decoder of the 66-byte binary position telegram of Simrad HPR 400 USBL systems: one transponder fix
// and the transceiver's heading, roll and pitch.
#pragma once

#include "decoders/SingleUsblFix.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"

#include <array>
#include <cstdint>
#include <memory>

class CSimradUsblHpr400Binary : public CPatternDecoder, public Vek::decoders::SingleUsblFix
{
public:
    static constexpr int kMessageLength = 66;
    static constexpr int kHeaderLength = 5;
    static constexpr uint16_t kBodyLength = 58;
    static constexpr BYTE kStart = 0x55;
    static constexpr BYTE kEnd = 0xAA;

    CSimradUsblHpr400Binary();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one telegram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the next telegram of the buffer and keeps the bytes after it; true for one with a valid
    // reply (and, while checksums are validated, a valid checksum). Its time is that of the call that
    // first held its start byte.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override;
    // The stored checksum against the 16-bit sum of the 63 bytes before it; a mismatch passes when ignore.
    bool ValidateChecksum(bool ignore) const;

    // The last telegram framed, whole.
    std::array<BYTE, kMessageLength> m_telegram{};
    uint16_t m_nTransponder = 0;
    BYTE m_nReplyStatus = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fHeading = 0.0f;
    float m_fRoll = 0.0f;
    float m_fPitch = 0.0f;

protected:
    Vek::decoders::UsblFix Fix() const override;
    SYSTEMTIME FixTime() const override { return m_dataTime; }
};
