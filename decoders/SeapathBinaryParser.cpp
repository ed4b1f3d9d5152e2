#include "decoders/SeapathBinaryParser.h"

#include <algorithm>

namespace Vek::Decode::Kongsberg
{
namespace
{
constexpr int kMinimumHeaderLength = 3;
} // namespace

SeapathBinaryParser::SeapathBinaryParser(uint8_t header2, int size) : m_header2(header2), m_size(size)
{
    SyncPattern pattern;
    pattern.syncBytes.Add(kHeader1);
    pattern.syncBytes.Add(header2);
    pattern.minimumHeaderLength = kMinimumHeaderLength;
    pattern.maximumLength = size;
    pattern.sizeCallback = [size](const unsigned char*, unsigned int) { return size; };
    SetPattern(pattern);
    Reset();
}

bool SeapathBinaryParser::Decode(SYSTEMTIME*, bool)
{
    if (!packetized)
    {
        if (!IsRecordComplete())
            return false;
    }
    else if (m_buffer.GetSize() < m_size)
    {
        // A packet holds a whole message or is refused: it can never be completed.
        if (!m_buffer.IsEmpty())
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut,
                                 static_cast<size_t>(m_buffer.GetSize()));
        Reset();
        return false;
    }
    ReadMessage();
    return true;
}

DelayedHeave SeapathBinaryParser::GetDelayedHeave() const
{
    if (m_size != SeapathBinary26::Parser::kMessageSize)
        return {};
    const Vek::framing::FieldReader fields = Fields();
    return {true, fields.I32(40), fields.U16(44), fields.I16(46)};
}

void SeapathBinaryParser::EndMessage(uint64_t Vek::framing::RejectionCounts::*reason)
{
    const auto size = static_cast<size_t>(std::min(m_size, m_buffer.GetSize()));
    if (reason != nullptr)
        m_buffer.SkipRefused(reason, size);
    else
        RemoveLeadingBytes(static_cast<int>(size));
    m_buffer.SkipGarbage(static_cast<size_t>(m_buffer.GetSize()));
    Reset();
}

void SeapathBinaryParser::ReadMessage()
{
    const std::span<const uint8_t> held = m_buffer.Span();
    if (held.size() < static_cast<size_t>(m_size))
        return;
    std::copy_n(held.begin(), m_size, m_message.begin());
}
} // namespace Vek::Decode::Kongsberg
