/*
 * Frames and decodes a binary telegram with a start byte, a length, a body, a checksum and an end
 * byte. Decode passes three functions to the shared framing: one sizes the telegram, one checks
 * its sum, one reads its fields. The last two work on a copy in m_telegram. Step runs one decode
 * and gives the decoder to the sink.
 */
#include "decoders/Hpr400Binary.h"

#include "driverfw/framing/ByteOrder.h"

#include <algorithm>

namespace
{
constexpr size_t kBodyStart = 5;
constexpr size_t kChecksumAt = 63;
} // namespace

CSimradUsblHpr400Binary::CSimradUsblHpr400Binary()
{
    SetPattern(&kStart, 1);
    Reset();
}

void CSimradUsblHpr400Binary::Reset()
{
    CBaseDecoder::Reset();
    m_telegram.fill(0);
}

int CSimradUsblHpr400Binary::GetBytesToRead()
{
    // Asks for a single byte, then the rest of the header, then the rest of the telegram, so that
    // a read need not run into the next one. The result stays at least 1 even when a whole
    // telegram or more is held.
    const int held = m_buffer.GetSize();
    if (held == 0)
        return 1;
    return held < kHeaderLength ? kHeaderLength - held : std::max(1, kMessageLength - held);
}

bool CSimradUsblHpr400Binary::Decode(SYSTEMTIME* dataTime, bool)
{
    return DecodeSizedMessages(
        "CSimradUsblHpr400Binary::Decode",
        [](std::span<const BYTE> held) -> int64_t
        {
            if (held.size() < static_cast<size_t>(kHeaderLength))
                return 0;
            // A length other than the one body size this telegram has means the start byte was a data
            // byte; a telegram without its end byte was cut short by the next.
            if (Vek::framing::FieldReader(held, false).U16(1) != kBodyLength)
                return -1;
            if (held.size() < static_cast<size_t>(kMessageLength))
                return 0;
            return held[kMessageLength - 1] == kEnd ? int64_t{kMessageLength} : kCutShort;
        },
        [this](std::span<const BYTE> telegram)
        {
            // ValidateChecksum reads m_telegram and not the span, so the copy has to come before
            // it.
            std::copy_n(telegram.begin(), kMessageLength, m_telegram.begin());
            return ValidateChecksum(false);
        },
        [&](std::span<const BYTE> telegram)
        {
            // Copied again so that the fields come from this telegram whether or not the check has
            // run.
            std::copy_n(telegram.begin(), kMessageLength, m_telegram.begin());
            const Vek::framing::FieldReader body(
                std::span<const BYTE>(m_telegram).subspan(kBodyStart, kBodyLength), false);
            // Offsets count from the body: 0 is telegram byte 5, and 8 is byte 13.
            m_nTransponder = body.U16(0);
            m_nReplyStatus = body.U8(7);
            m_fX = body.F32(8);
            m_fY = body.F32(12);
            m_fZ = body.F32(16);
            m_fHeading = body.F32(36);
            m_fRoll = body.F32(40);
            m_fPitch = body.F32(44);
            m_dataTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            // A status other than 0 refuses the telegram, though its fields are already stored.
            return m_nReplyStatus == 0;
        });
}

bool CSimradUsblHpr400Binary::ValidateChecksum(bool ignore) const
{
    // Sums bytes 0 to 62, start byte included. The total is at most 63 * 255 = 16065, so the cast
    // to 16 bits loses nothing.
    unsigned sum = 0;
    for (size_t i = 0; i < kChecksumAt; ++i)
        sum += m_telegram[i];
    const uint16_t stored = Vek::framing::FieldReader(m_telegram, false).U16(kChecksumAt);
    return static_cast<uint16_t>(sum) == stored || ignore;
}

Vek::decoders::UsblFix CSimradUsblHpr400Binary::Fix() const
{
    return {m_nTransponder, m_fX, m_fY, m_fZ, m_fHeading, m_fRoll, m_fPitch};
}

std::unique_ptr<CBaseDecoder>
CSimradUsblHpr400Binary::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CSimradUsblHpr400Binary>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CSimradUsblHpr400Binary::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                                   const Vek::framing::StreamDecodeOptions& options,
                                   Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked: base must be a decoder of this class, such as Make gives.
    auto& decoder = static_cast<CSimradUsblHpr400Binary&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    // The sink gets the decoder itself and not a set of values, so the reset has to wait until
    // after the hand-over.
    sink.UsblTarget(decoder);
    sink.Navigation(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
