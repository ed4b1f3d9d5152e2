#include "driverfw/framing/CPatternDecoder.h"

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
        RemoveLeadingBytes(found);
        return true;
    }
    m_buffer.KeepLast(static_cast<size_t>(patternLength - 1));
    return false;
}
