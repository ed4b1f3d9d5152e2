#include "driverfw/framing/CBaseDecoder.h"

#include <algorithm>
#include <utility>

using Vek::framing::BytesOf;

void CBaseDecoder::Reset()
{
    m_bMessageDecoded = false;
    m_buffer.RemoveAll();
}

void CBaseDecoder::ResetKeepingBytes()
{
    Vek::framing::DecoderBuffer pending = std::move(m_buffer);
    Reset();
    m_buffer = std::move(pending);
}

int CBaseDecoder::AppendData(const unsigned char* bytes, int count)
{
    if (bytes != nullptr && count > 0)
        m_buffer.Append(bytes, static_cast<size_t>(count));
    return m_buffer.GetSize();
}

int CBaseDecoder::AppendData(const unsigned char* bytes, int count, const SYSTEMTIME& time)
{
    m_buffer.StampArrival(time);
    return AppendData(bytes, count);
}

SYSTEMTIME CBaseDecoder::FrontTime(const SYSTEMTIME* dataTime) const
{
    if (const SYSTEMTIME* arrival = m_buffer.FrontArrival())
        return *arrival;
    return dataTime != nullptr ? *dataTime : SYSTEMTIME{};
}

int CBaseDecoder::SearchBuffer(const CByteArray& sequence, bool fromEnd) const
{
    const std::span<const uint8_t> pattern = BytesOf(sequence);
    const std::span<const uint8_t> held = m_buffer.Span();
    if (pattern.empty() || held.size() < pattern.size())
        return -1;
    if (!fromEnd)
        return static_cast<int>(Vek::framing::FindBytes(held, pattern));
    const auto found = std::find_end(held.begin(), held.end(), pattern.begin(), pattern.end());
    return found == held.end() ? -1 : static_cast<int>(found - held.begin());
}

int CBaseDecoder::FindSyncPattern(const CByteArray& sequence) const
{
    return static_cast<int>(Vek::framing::FindBytes(m_buffer.Span(), BytesOf(sequence)));
}

bool CBaseDecoder::RemoveLeadingBytes(int count)
{
    if (count < 0 || count > m_buffer.GetSize())
        return false;
    m_buffer.RemoveLeading(static_cast<size_t>(count));
    return true;
}
