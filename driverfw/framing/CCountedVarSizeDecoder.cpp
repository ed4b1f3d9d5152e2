#include "driverfw/framing/CCountedVarSizeDecoder.h"

#include <algorithm>

using Vek::framing::BytesOf;

namespace
{
constexpr uint64_t kNeverSearched = UINT64_MAX;

int LengthLimit(const CCountedVarSizeDecoder::SyncPattern& pattern)
{
    return pattern.maximumLength > 0 ? std::min(pattern.maximumLength, CCountedVarSizeDecoder::kLengthLimit)
                                     : CCountedVarSizeDecoder::kLengthLimit;
}
} // namespace

void CCountedVarSizeDecoder::Reset()
{
    CBaseDecoder::Reset();
    for (Vek::framing::HeldStarts& starts : m_innerStarts)
        starts.Clear();
    m_nState = 0;
    m_nBodyLength = 0;
    m_nPatternIndex = -1;
    m_bRecordFramed = false;
}

void CCountedVarSizeDecoder::SetPattern(const SyncPattern& pattern)
{
    Reset();
    SetPatternList({pattern});
}

void CCountedVarSizeDecoder::SetPatterns(const std::vector<SyncPattern>& patterns)
{
    Reset();
    if (&patterns != &m_patterns)
        SetPatternList(patterns);
    else
        SetPatternList(std::vector<SyncPattern>(patterns));
}

void CCountedVarSizeDecoder::SetPatternList(const std::vector<SyncPattern>& patterns)
{
    m_patterns = patterns;
    m_nSmallestHeaderLength = INT_MAX;
    for (const SyncPattern& pattern : m_patterns)
        m_nSmallestHeaderLength = std::min(m_nSmallestHeaderLength, pattern.minimumHeaderLength);
    m_absentAt.assign(m_patterns.size(), kNeverSearched);
    m_innerStarts.assign(m_patterns.size(), Vek::framing::HeldStarts());
}

int CCountedVarSizeDecoder::FindPatternIndex()
{
    const uint64_t appended = m_buffer.AppendedTotal();
    for (size_t i = 0; i < m_patterns.size(); ++i)
    {
        if (m_absentAt[i] == appended)
            continue;
        const int found = FindSyncPattern(m_patterns[i].syncBytes);
        if (found >= 0)
        {
            m_buffer.SkipGarbage(static_cast<size_t>(found));
            return static_cast<int>(i);
        }
        m_absentAt[i] = appended;
    }
    return -1;
}

void CCountedVarSizeDecoder::DropUnmatchable()
{
    size_t longest = 0;
    for (const SyncPattern& pattern : m_patterns)
        longest = std::max(longest, static_cast<size_t>(pattern.syncBytes.GetSize()));
    m_buffer.KeepLastSkippingGarbage(longest > 0 ? longest - 1 : 0);
}

void CCountedVarSizeDecoder::Resync()
{
    m_buffer.SkipRefused(&Vek::framing::RejectionCounts::badLength, 1);
    m_nState = 0;
    m_nBodyLength = 0;
    m_nPatternIndex = -1;
}

bool CCountedVarSizeDecoder::IsRecordComplete()
{
    m_bRecordFramed = false;
    for (;;)
    {
        switch (m_nState)
        {
        case 0:
            m_nPatternIndex = FindPatternIndex();
            if (m_nPatternIndex == -1)
            {
                DropUnmatchable();
                return false;
            }
            m_nState = 1;
            break;
        case 1:
        {
            if (m_buffer.GetSize() < m_nSmallestHeaderLength)
                return false;
            if (m_patterns.size() > 1)
                m_nPatternIndex = FindPatternIndex();
            if (m_nPatternIndex < 0 || m_nPatternIndex >= static_cast<int>(m_patterns.size()))
            {
                m_nState = 0;
                break;
            }
            const SyncPattern& pattern = m_patterns[static_cast<size_t>(m_nPatternIndex)];
            if (!m_buffer.StartsWith(BytesOf(pattern.syncBytes)))
            {
                m_nState = 0;
                break;
            }
            if (m_buffer.GetSize() < pattern.minimumHeaderLength)
                return false;
            const int total =
                pattern.sizeCallback(m_buffer.GetData(), static_cast<unsigned int>(m_buffer.GetSize()));
            if (total < std::max(1, pattern.minimumHeaderLength) || total > LengthLimit(pattern))
            {
                Resync();
                break;
            }
            m_nBodyLength = total - pattern.minimumHeaderLength;
            m_nState = 2;
            break;
        }
        case 2:
        {
            const InnerRecord inner =
                m_bCutByInnerRecord || (m_innerRecordCheck && m_buffer.GetSize() < GetRecordLength())
                    ? FindInnerRecord()
                    : InnerRecord{};
            if (inner.whole > 0)
            {
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, inner.whole);
                m_nState = 0;
                m_nBodyLength = 0;
                break;
            }
            // A record that is all there may still be a false start joined to the first bytes of a true
            // one that starts inside it: it is framed only once that one is whole, or is none.
            if (m_buffer.GetSize() < GetRecordLength() || (m_bCutByInnerRecord && inner.undecided))
                return false;
            m_nState = 1;
            m_bRecordFramed = true;
            return true;
        }
        default:
            return false;
        }
    }
}

CCountedVarSizeDecoder::InnerRecord CCountedVarSizeDecoder::FindInnerRecord()
{
    const size_t index = static_cast<size_t>(m_nPatternIndex);
    const SyncPattern& pattern = m_patterns[index];
    const std::span<const uint8_t> held = m_buffer.Span();
    const size_t end = std::min(held.size(), static_cast<size_t>(GetRecordLength()));
    // A record trickled a few bytes a datagram would otherwise have the bytes behind its start searched, and
    // every chance record among them tested, again for each datagram.
    const Vek::framing::HeldStarts::Before inner = m_innerStarts[index].FirstWholeBefore(
        m_buffer, held, end, BytesOf(pattern.syncBytes), static_cast<size_t>(pattern.minimumHeaderLength),
        [&pattern](std::span<const uint8_t> rest)
        {
            const int total = pattern.sizeCallback(rest.data(), static_cast<unsigned int>(rest.size()));
            return total < std::max(1, pattern.minimumHeaderLength) || total > LengthLimit(pattern)
                       ? size_t{0}
                       : static_cast<size_t>(total);
        },
        [this, held](size_t offset, size_t length)
        { return !m_innerRecordCheck || m_innerRecordCheck(held.subspan(offset, length)); });
    return {inner.whole < end ? inner.whole : 0, inner.undecided};
}

bool CCountedVarSizeDecoder::CutAtInnerRecord()
{
    if (!m_bRecordFramed)
        return false;
    const size_t inner = FindInnerRecord().whole;
    if (inner == 0)
        return false;
    return DropFramedBytes(static_cast<int>(inner));
}

int CCountedVarSizeDecoder::GetRecordLength() const
{
    if (m_nPatternIndex < 0 || m_nPatternIndex >= static_cast<int>(m_patterns.size()))
        return 0;
    return m_patterns[static_cast<size_t>(m_nPatternIndex)].minimumHeaderLength + m_nBodyLength;
}

bool CCountedVarSizeDecoder::RemoveRecord()
{
    if (!m_bRecordFramed)
        return false;
    m_bRecordFramed = false;
    RemoveLeadingBytes(GetRecordLength());
    m_nBodyLength = 0;
    return true;
}

bool CCountedVarSizeDecoder::PassOverRecord()
{
    if (!m_bRecordFramed)
        return false;
    m_bRecordFramed = false;
    m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, static_cast<size_t>(GetRecordLength()));
    m_nBodyLength = 0;
    return true;
}

bool CCountedVarSizeDecoder::RefuseRecord(uint64_t Vek::framing::RejectionCounts::*reason)
{
    if (!m_bRecordFramed)
        return false;
    m_bRecordFramed = false;
    m_buffer.SkipRefused(reason, 1);
    m_nBodyLength = 0;
    return true;
}

bool CCountedVarSizeDecoder::DropFramedBytes(int count)
{
    if (!m_bRecordFramed || count < 1 || count > GetRecordLength())
        return false;
    m_bRecordFramed = false;
    m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, static_cast<size_t>(count));
    m_nBodyLength = 0;
    return true;
}

int CCountedVarSizeDecoder::GetBytesToRead()
{
    int missing = 1;
    if (m_nState == 1 && m_nPatternIndex >= 0 && m_nPatternIndex < static_cast<int>(m_patterns.size()))
        missing = m_patterns[static_cast<size_t>(m_nPatternIndex)].minimumHeaderLength - m_buffer.GetSize();
    else if (m_nState == 2)
        missing = GetRecordLength() - m_buffer.GetSize();
    return std::max(1, missing);
}
