/*
 * Unpacks one fixed-length telegram: Decode checks the length, end byte and reply bit, then builds
 * the angles and distances from 6-bit groups, and Fix hands the stored values on. Decode does not
 * test the checksum itself; ValidateChecksum is a separate call on the same buffered bytes.
 */
#include "decoders/Hpr300Binary.h"

namespace
{
constexpr double kDegreesPerStep = 360.0 / 4096.0;
constexpr size_t kChecksumAt = 30;

// Roll and pitch are signed: the upper half of the turn is below zero.
double SignedAngle(double angle)
{
    // 270 becomes -90, while exactly 180 stays.
    return angle > 180.0 ? angle - 360.0 : angle;
}
} // namespace

void CSimradUsblHpr300Binary::Reset()
{
    CTerminatedDecoder::Reset();
    m_nTransponder = 0;
    m_dRoll = m_dPitch = m_dHeading = m_dX = m_dY = m_dZ = 0.0;
}

double CSimradUsblHpr300Binary::Angle(BYTE high, BYTE low)
{
    // Groups 16 and 0 make 1024 steps, which is 90 degrees.
    const int value = (high & 63) * 64 + (low & 63);
    return high > 63 ? -(4096 - value) * kDegreesPerStep : value * kDegreesPerStep;
}

double CSimradUsblHpr300Binary::Distance(BYTE top, BYTE middle, BYTE low)
{
    const int value = (top & 15) * 4096 + (middle & 63) * 64 + (low & 63);
    // A bit above the low four of top marks a negative value in two's complement: bytes 31, 63 and
    // 56 make 65528, so the result is -8 * 0.125 = -1 metre.
    return top > 15 ? -(65536 - value) * 0.125 : value * 0.125;
}

bool CSimradUsblHpr300Binary::Decode(SYSTEMTIME* dataTime, bool)
{
    const std::span<const BYTE> t = m_buffer.Span();
    if (t.size() != kMessageLength || t[kMessageLength - 1] != static_cast<BYTE>(GetTerminator()))
        return false;
    // A telegram without a reply holds no fix.
    if ((t[17] & 1) != 0)
        return false;
    m_dRoll = SignedAngle(Angle(t[1], t[2]));
    m_dPitch = SignedAngle(Angle(t[3], t[4]));
    m_dHeading = Angle(t[5], t[6]);
    m_nTransponder = t[7];
    m_dX = Distance(t[8], t[9], t[10]);
    m_dY = Distance(t[11], t[12], t[13]);
    m_dZ = Distance(t[14], t[15], t[16]);
    SetMessageTime(dataTime);
    m_bMessageDecoded = true;
    return true;
}

bool CSimradUsblHpr300Binary::ValidateChecksum(bool ignore) const
{
    if (ignore)
        return true;
    const std::span<const BYTE> t = m_buffer.Span();
    if (t.size() <= kChecksumAt)
        return false;
    BYTE sum = 0;
    // With 32 bytes, i runs from 1 to 29, leaving out the first byte, the checksum and the end
    // byte.
    for (size_t i = 1; i + 2 < t.size(); ++i)
        sum ^= t[i];
    return sum == t[kChecksumAt];
}

Vek::decoders::UsblFix CSimradUsblHpr300Binary::Fix() const
{
    return {m_nTransponder, m_dX, m_dY, m_dZ, m_dHeading, m_dRoll, m_dPitch};
}
