#include "driverfw/framing/CPatternDecoder.h"

#include "core/log/VLog.h"

void CPatternDecoder::SetPattern(const unsigned char* bytes, int count)
{
    m_pattern.RemoveAll();
    for (int i = 0; bytes != nullptr && i < count; ++i)
        m_pattern.Add(bytes[i]);
}

bool CPatternDecoder::SyncToPattern()
{
    const int patternLength = static_cast<int>(m_pattern.GetSize());
    if (m_buffer.GetSize() < patternLength)
        return false;
    const int found = FindSyncPattern(m_pattern);
    if (found >= 0)
    {
        m_buffer.SkipGarbage(static_cast<size_t>(found));
        return true;
    }
    m_buffer.KeepLastSkippingGarbage(static_cast<size_t>(patternLength - 1));
    return false;
}

bool CPatternDecoder::DecodeSizedMessages(const char* decoderName, const FrameAtFront& frame,
                                          const MessageTest& checksumMatches, const MessageTest& decode)
{
    while (SyncToPattern())
    {
        const int64_t size = frame(m_buffer.Span());
        if (size == 0)
            return false;
        if (size < 0)
        {
            m_buffer.SkipRefused(size == kCutShort ? &Vek::framing::RejectionCounts::cut
                                                   : &Vek::framing::RejectionCounts::badLength,
                                 1);
            continue;
        }
        const std::span<const uint8_t> message = m_buffer.Span().first(static_cast<size_t>(size));
        if (m_bValidateChecksum && !checksumMatches(message))
        {
            VLog::Log(VLog::Error, "%s Checksum validation failed. Aborting decoding", decoderName);
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            continue;
        }
        if (decode(message))
        {
            RemoveLeadingBytes(static_cast<int>(size));
            m_bMessageDecoded = true;
            return true;
        }
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, static_cast<size_t>(size));
    }
    return false;
}
