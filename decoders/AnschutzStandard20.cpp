#include "decoders/AnschutzStandard20.h"

CAnschutzStandard20::CAnschutzStandard20()
{
    SetPattern(&kStx, 1);
}

bool CAnschutzStandard20::ChecksumMatches(std::span<const BYTE> telegram)
{
    BYTE computed = 0x3F;
    for (size_t i = 1; i <= 15; ++i)
        computed = static_cast<BYTE>(computed ^ (telegram[i] & 0x3F));
    return (telegram[16] & 0x3F) == computed;
}

bool CAnschutzStandard20::ValidateChecksum(bool ignore) const
{
    if (m_buffer.GetSize() != kTelegramSize)
        return false;
    return ChecksumMatches(m_buffer.Span()) || ignore;
}

bool CAnschutzStandard20::Decode(SYSTEMTIME* dataTime, bool)
{
    m_bMessageDecoded = false;
    for (;;)
    {
        if (!SyncToPattern() || m_buffer.GetSize() < kTelegramSize)
            return false;
        const std::span<const BYTE> telegram = m_buffer.Span();
        // A start without its end byte in place is a telegram cut short, or a data byte.
        if (telegram[kTelegramSize - 1] != kEtx)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, 1);
            continue;
        }
        // A corrupt telegram, or an STX and ETX that other bytes formed: a telegram cut short may hold the
        // next one, so only the STX is passed over.
        if (m_bValidateChecksum && !ChecksumMatches(telegram))
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            continue;
        }
        m_dataTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
        const int counts = ((telegram[1] << 6) & 0xFFF) | (telegram[2] & 0x3F);
        m_dHeading = counts * kDegreesPerCount;
        RemoveLeadingBytes(kTelegramSize);
        m_bMessageDecoded = true;
        return true;
    }
}

std::unique_ptr<CBaseDecoder> CAnschutzStandard20::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CAnschutzStandard20>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CAnschutzStandard20::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                               const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CAnschutzStandard20&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Navigation(decoder);
    sink.HandOver();
    return true;
}
