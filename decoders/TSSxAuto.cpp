#include "decoders/TSSxAuto.h"

#include <charconv>
#include <cmath>

namespace
{
// A five-character field: a sign or blank and four digits (five for a heading above 99.99°), in
// hundredths. Anything else (blanks where digits belong, a garbled byte, a NUL) is no value rather than
// the 0 a C conversion would make of it.
bool Hundredths(const std::string& line, size_t at, double& out)
{
    const char sign = line[at];
    const bool fiveDigits = sign >= '0' && sign <= '9';
    if (!fiveDigits && sign != ' ' && sign != '+' && sign != '-')
        return false;
    int value = 0;
    for (size_t i = fiveDigits ? at : at + 1; i < at + 5; ++i)
    {
        if (line[i] < '0' || line[i] > '9')
            return false;
        value = value * 10 + (line[i] - '0');
    }
    out = (sign == '-' ? -value : value) / 100.0;
    return true;
}

// The heading of an HDT sentence: the whole first field as a finite number of degrees.
bool FirstFieldDegrees(const std::string& line, double& out)
{
    const size_t first = line.find(',');
    const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const char* begin = line.data() + first + 1;
    const char* end = line.data() + second;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (begin == end || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

void CTSSxAuto::Reset()
{
    CTerminatedDecoder::Reset();
    m_nFormat = kNone;
    m_dHeading = m_dHeave = m_dRoll = m_dPitch = 0.0;
    m_nAttitudeStatus = m_nHeadingStatus = 0;
}

CTSSxAuto::Format CTSSxAuto::AutoDetectFormat(const std::string& line)
{
    if (line.empty() || (line[0] != '$' && line[0] != ':') || line.back() != '\n')
        return kNone;
    if (line[0] == '$')
        return line.size() >= 6 && line.compare(3, 3, "HDT") == 0 ? kNmeaHeading : kNone;
    if (line.size() < kTssLength)
        return kNone;
    return line[6] == ' ' ? kTss1WithHeading : kTss1;
}

bool CTSSxAuto::Decode(SYSTEMTIME* dataTime, bool)
{
    m_bMessageDecoded = false;
    const std::string line = MessageText();
    m_nFormat = AutoDetectFormat(line);
    SetMessageTime(dataTime);
    switch (m_nFormat)
    {
    case kTss1:
        m_dHeading = 0.0;
        m_bMessageDecoded =
            Hundredths(line, 8, m_dHeave) && Hundredths(line, 14, m_dRoll) && Hundredths(line, 20, m_dPitch);
        m_nAttitudeStatus = line[13] == 'F' || line[13] == ' ' ? 1 : 0;
        break;
    case kTss1WithHeading:
        m_bMessageDecoded = Hundredths(line, 1, m_dHeading) && Hundredths(line, 7, m_dHeave) &&
                            Hundredths(line, 13, m_dRoll) && Hundredths(line, 19, m_dPitch);
        m_nAttitudeStatus = line[12] == 'F' ? 1 : 0;
        m_nHeadingStatus = line[24] == 'F' ? 1 : 0;
        break;
    case kNmeaHeading:
        m_dHeave = m_dRoll = m_dPitch = 0.0;
        m_nHeadingStatus = 0;
        m_dHeading = 0.0;
        m_bMessageDecoded = FirstFieldDegrees(line, m_dHeading);
        break;
    default:
        break;
    }
    return m_bMessageDecoded;
}
