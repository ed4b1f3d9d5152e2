/*
 * Finds fixed-length messages by their two sync bytes and keeps a copy of the last one, from which
 * the field getters read. Decode either frames a stream or checks a packet, then copies the
 * message but leaves it in the buffer. The owner then calls EndMessage to remove it; the copy
 * stays readable after that.
 */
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
    // The length does not depend on the header, so the callback ignores the bytes and returns the
    // fixed size.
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
    else
    {
        // A message cut short by the start of a whole one that ends the packet is counted as cut.
        if (const size_t cut = CutMessageLength())
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, cut);
        if (m_buffer.GetSize() < m_size)
        {
            // A packet holds a whole message or is refused: it can never be completed.
            if (!m_buffer.IsEmpty())
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut,
                                     static_cast<size_t>(m_buffer.GetSize()));
            Reset();
            return false;
        }
    }
    ReadMessage();
    return true;
}

// With 52-byte messages, a 72-byte packet has its last whole message at 72 - 52 = 20; sync bytes
// found there make the first 20 bytes the cut part. A lead of 52 bytes or more gives 0, as it
// could itself hold a whole message. Only the first sync byte is required in front, because the
// cut part may be one byte long.
size_t SeapathBinaryParser::CutMessageLength() const
{
    const std::span<const uint8_t> held = m_buffer.Span();
    const auto size = static_cast<size_t>(m_size);
    const uint8_t sync[2] = {kHeader1, m_header2};
    if (held.size() <= size || !m_buffer.StartsWith(std::span(sync, 1)))
        return 0;
    const ptrdiff_t at = Vek::framing::FindBytes(held, sync, held.size() - size);
    return at > 0 && static_cast<size_t>(at) == held.size() - size && static_cast<size_t>(at) < size
               ? static_cast<size_t>(at)
               : 0;
}

DelayedHeave SeapathBinaryParser::GetDelayedHeave() const
{
    // In a 44-byte message offset 40 is the status word and 42 the checksum, so the size must be
    // checked before these offsets are read.
    if (m_size != SeapathBinary26::Parser::kMessageSize)
        return {};
    const Vek::framing::FieldReader fields = Fields();
    return {true, fields.I32(40), fields.U16(44), fields.I16(46)};
}

void SeapathBinaryParser::EndMessage(uint64_t Vek::framing::RejectionCounts::*reason)
{
    // The minimum keeps the removal within the buffer when it holds less than a message.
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
