/*
 * Turns one blank-separated line into a transponder fix. Decode checks the line and stores its
 * fields in members as it goes, and the target getters work out the offsets from those members on
 * request, so they describe a fix only after Decode gave true.
 */
#include "decoders/Hpr300Ascii.h"

#include "core/text/FiniteNumber.h"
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
    // Capitals first, so that "ok" matches too.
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
    // The length test comes first: it keeps size() - 2 from wrapping round on a very short line.
    if (line.size() < kMinimumLength || line.compare(line.size() - 2, 2, "\r\n") != 0)
        return false;
    CStringArray fields;
    if (SplitTextAnyOf(line.c_str(), fields, " ", false, true) < kFields)
        return false;
    m_wTransponder = static_cast<uint16_t>(std::strtol(fields[0], nullptr, 10));
    m_nReply = ReplyOf(fields[3]);
    // A heading, range, bearing, depth or accuracy without a finite number refuses the telegram: a 0 or a
    // NaN would be published as the transponder's place.
    double* const values[] = {&m_dHeading, &m_dRange, &m_dBearing, &m_dDepth, &m_dAccuracy};
    // Fields 4 to 8 fill the values in this order, which is why nine fields are demanded above.
    for (int i = 0; i < 5; ++i)
        if (!ReadFiniteNumber(static_cast<const char*>(fields[i + 4]), *values[i]))
            return false;
    SetMessageTime(dataTime);
    // A reply other than OK still leaves its numbers and time stored, but gives false.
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
    // The bearing turns from Y towards X: range 100 at bearing 30 gives X 50 and Y about 86.6.
    return m_dRange * std::sin(m_dBearing * kRadiansPerDegree);
}

double CSimradUsblHpr300Ascii::GetTargetY(int)
{
    return m_dRange * std::cos(m_dBearing * kRadiansPerDegree);
}
