#include "decoders/TSSxAuto.h"

#include <cstdlib>

namespace
{
// A five-character field: a sign or blank and four digits, in hundredths. Read as an integer, so that a
// garbled field never reads as an exponent, an infinity or a NaN.
double Hundredths(const std::string& line, size_t at)
{
    return static_cast<double>(std::strtol(line.substr(at, 5).c_str(), nullptr, 10)) / 100.0;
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
        m_dHeave = Hundredths(line, 8);
        m_dRoll = Hundredths(line, 14);
        m_dPitch = Hundredths(line, 20);
        m_nAttitudeStatus = line[13] == 'F' || line[13] == ' ' ? 1 : 0;
        m_bMessageDecoded = true;
        break;
    case kTss1WithHeading:
        m_dHeading = Hundredths(line, 1);
        m_dHeave = Hundredths(line, 7);
        m_dRoll = Hundredths(line, 13);
        m_dPitch = Hundredths(line, 19);
        m_nAttitudeStatus = line[12] == 'F' ? 1 : 0;
        m_nHeadingStatus = line[24] == 'F' ? 1 : 0;
        m_bMessageDecoded = true;
        break;
    case kNmeaHeading:
    {
        m_dHeave = m_dRoll = m_dPitch = 0.0;
        m_nHeadingStatus = 0;
        const size_t first = line.find(',');
        const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        m_bMessageDecoded = second != std::string::npos;
        m_dHeading = m_bMessageDecoded
                         ? std::strtod(line.substr(first + 1, second - first - 1).c_str(), nullptr)
                         : 0.0;
        break;
    }
    default:
        break;
    }
    return m_bMessageDecoded;
}
