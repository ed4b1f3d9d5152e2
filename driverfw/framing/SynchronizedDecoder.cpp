#include "driverfw/framing/SynchronizedDecoder.h"

#include <algorithm>

using Vek::framing::BytesOf;

void SynchronizedDecoder::Reset()
{
    m_nSyncState = 0;
    CBaseDecoder::Reset();
}

bool SynchronizedDecoder::MatchesSyncPattern()
{
    return m_buffer.StartsWith(BytesOf(GetSyncPattern()));
}

bool SynchronizedDecoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const CByteArray& pattern = GetSyncPattern();
    const int patternLength = static_cast<int>(pattern.GetSize());
    const int recordSize = GetRecordSize();
    // A record must at least hold its pattern and a byte, or framing would make no progress.
    if (recordSize < std::max(1, patternLength))
    {
        m_buffer.RemoveAll();
        return false;
    }
    bool decoded = false;
    for (;;)
    {
        switch (m_nSyncState)
        {
        case 0:
        {
            const int found = FindSyncPattern(pattern);
            if (found < 0)
            {
                m_buffer.KeepLastSkippingGarbage(static_cast<size_t>(patternLength - 1));
                return decoded;
            }
            m_buffer.SkipGarbage(static_cast<size_t>(found));
            m_nSyncState = 1;
            break;
        }
        case 1:
        case 2:
            if (m_buffer.GetSize() >= patternLength && !MatchesSyncPattern())
            {
                m_nSyncState = 0;
                break;
            }
            if (m_buffer.GetSize() < recordSize)
                return decoded;
            decoded = DecodeRecord(dataTime, useMessageTime) || decoded;
            m_nSyncState = 2;
            RemoveLeadingBytes(recordSize);
            break;
        default:
            return decoded;
        }
    }
}

int SynchronizedDecoder::GetBytesToRead()
{
    const int patternLength = static_cast<int>(GetSyncPattern().GetSize());
    switch (m_nSyncState)
    {
    case 0:
        return patternLength;
    case 1:
        return GetRecordSize() - patternLength;
    case 2:
        return GetRecordSize();
    default:
        return 0;
    }
}
