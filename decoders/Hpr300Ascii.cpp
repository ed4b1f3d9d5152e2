#include "decoders/Hpr300Ascii.h"

#include "core/text/TextFields.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kFields = 9;

CSimradUsblHpr300Ascii::Reply ReplyOf(CString text)
{
    text.MakeUpper();
    if (text == "OK")
        return CSimradUsblHpr300Ascii::kOk;
    if (text == "NRY")
        return CSimradUsblHpr300Ascii::kNoReply;
    if (text == "MRY")
        return CSimradUsblHpr300Ascii::kMultipleReply;
    if (text == "REJ")
        return CSimradUsblHpr300Ascii::kRejected;
    return CSimradUsblHpr300Ascii::kUnknownReply;
}
} // namespace

void CSimradUsblHpr300Ascii::Reset()
{
    CTerminatedDecoder::Reset();
    m_wTransponder = 0;
    m_nReply = kUnknownReply;
    m_dHeading = m_dRange = m_dBearing = m_dDepth = m_dAccuracy = 0.0;
}

bool CSimradUsblHpr300Ascii::Decode(SYSTEMTIME* dataTime, bool)
{
    const std::string line = MessageText();
    if (line.size() < kMinimumLength || line.compare(line.size() - 2, 2, "\r\n") != 0)
        return false;
    CStringArray fields;
    if (SplitTextAnyOf(line.c_str(), fields, " ", false, true) < kFields)
        return false;
    m_wTransponder = static_cast<uint16_t>(std::strtol(fields[0], nullptr, 10));
    m_nReply = ReplyOf(fields[3]);
    m_dHeading = std::strtod(fields[4], nullptr);
    m_dRange = std::strtod(fields[5], nullptr);
    m_dBearing = std::strtod(fields[6], nullptr);
    m_dDepth = std::strtod(fields[7], nullptr);
    m_dAccuracy = std::strtod(fields[8], nullptr);
    SetMessageTime(dataTime);
    m_bMessageDecoded = m_nReply == kOk;
    return m_bMessageDecoded;
}

CString CSimradUsblHpr300Ascii::GetUsblTargetName(int)
{
    CString name;
    name.Format("%d", m_wTransponder);
    return name;
}

double CSimradUsblHpr300Ascii::GetTargetX(int)
{
    return m_dRange * std::sin(m_dBearing * kRadiansPerDegree);
}

double CSimradUsblHpr300Ascii::GetTargetY(int)
{
    return m_dRange * std::cos(m_dBearing * kRadiansPerDegree);
}
