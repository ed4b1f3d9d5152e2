/*
 * Reads two attitude sentences and one position sentence field by field, and hands the results out
 * through getters tied to valid bits. Each Decode walks the fields strictly in order, so a Next or
 * Skip added or removed shifts what every later member receives. A field that is empty or does not
 * scan leaves its bit unset while the walk goes on. The time lives in a shared base class, whose
 * constructor must be given the same bit that Decode sets for the time: 0 in the attitude classes,
 * 1 in PPU.
 */
#include "nmea/NmeaJavad.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/FieldScan.h"
#include "nmea/FixQuality.h"
#include "nmea/SentenceFields.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaJavadATT, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaADNavATT, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaJavadPPU, CNmeaBase)

namespace
{
bool ScanSemicolonTime(const char* field, int& hours, int& minutes, double& seconds)
{
    // The outputs are already overwritten when the clock check refuses them, so callers must go by
    // the valid bit and not by the values.
    return Scan(field, "%02d;%02d;%lf", {&hours, &minutes, &seconds}) == 3 &&
           Vek::core::ClockSecondsOfDay(hours, minutes, seconds);
}

// "dd;mm;ss.s,H" from the field on: degrees, negated for the negative hemisphere in either case.
bool ScanDms(const char* text, const char* format, char negative, double& value)
{
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = 0;
    // The text has to run on past the current field, because the format reads over the comma to
    // the hemisphere letter in the next one.
    if (Scan(text, format, {&degrees, &minutes, &seconds, &hemisphere}) != 4)
        return false;
    // 12;30;36.0 gives 12 + 0.5 + 0.01 = 12.51, and -12.51 when the letter is the negative one.
    value = degrees + minutes / 60.0 + seconds / 3600.0;
    if (hemisphere == negative || hemisphere == negative - 'A' + 'a')
        value = -value;
    return true;
}

int ScanOwn(const FieldWalk& walk, const char* format, int& value)
{
    // Scanning the field's own text keeps the number from being read out of a later field.
    return Scan(FieldText(walk), format, {&value}) == 1;
}

double MilliradiansToDegrees(double milliradians)
{
    // 1000 milliradians give about 57.296 degrees.
    return milliradians / std::numbers::pi * 180.0 * 0.001;
}
} // namespace

int CNmeaTimedSentence::IsSameTime(int hours, int minutes, double seconds) const
{
    return IsValid(m_nTimeBit) && hours == m_nHours && minutes == m_nMinutes && seconds == m_dSeconds ? 1 : 0;
}

// Seconds that do not fit an int give no time rather than an undefined one.
int CNmeaTimedSentence::GetTimeMs(int& hours, int& minutes, int& seconds, int& milliseconds) const
{
    // Written as a negated comparison so that NaN is refused too, since comparing NaN with
    // anything is false.
    if (!IsValid(m_nTimeBit) || !(std::fabs(m_dSeconds) < 2147483647.0))
        return 0;
    hours = m_nHours;
    minutes = m_nMinutes;
    seconds = static_cast<int>(m_dSeconds);
    // 12.75 seconds give 12 and 750.
    milliseconds = static_cast<int>((m_dSeconds - seconds) * 1000.0);
    return 1;
}

int CNmeaJavadATT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    // Only moves the walk onto the first field, whose content is not used.
    w.First();
    // An empty status is let through; only a status that is present and differs from V refuses the
    // sentence.
    if (w.Next() > 0 && FieldText(w) != "V")
        return 0;
    if (w.Next() > 0 && ScanTime(FieldText(w), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    for (int i = 0; i < 2; ++i)
    {
        if (w.Next() > 0 && ScanDouble(FieldText(w), m_dValues[i]))
            SetValid(1 + i);
    }
    if (w.Next() > 0 && ScanChar(FieldText(w), m_cMode))
        SetValid(3);
    return 1;
}

int CNmeaJavadATT::GetMode(int& mode) const
{
    return Get(3, CharToMode(m_cMode), mode);
}

int CNmeaADNavATT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    w.First();
    if (w.Next() > 0 && ScanSemicolonTime(FieldText(w), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    for (int i = 0; i < 3; ++i)
    {
        if (w.Next() > 0 && ScanDouble(FieldText(w), m_dValues[i]))
            SetValid(1 + i);
    }
    if (w.Next() > 0 && ScanDouble(FieldText(w), m_dValue4))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(FieldText(w), m_dValue5))
        SetValid(5);
    return 1;
}

int CNmeaADNavATT::GetSelectedValue(int selector, double& value) const
{
    // Both values must be valid even for the selectors that hand out just one of them.
    if (!IsValid(4) || !IsValid(5))
        return 0;
    switch (selector)
    {
    case 0:
        value = m_dValue4 > m_dValue5 ? m_dValue4 : m_dValue5;
        return 1;
    case 1:
        value = m_dValue5;
        return 1;
    case 2:
        value = m_dValue4;
        return 1;
    default:
        return 0;
    }
}

int CNmeaJavadPPU::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanOwn(w, "%4d", m_nNumber))
        SetValid(0);
    if (w.Next() > 0 && ScanSemicolonTime(FieldText(w), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(1);
    if (w.Next() > 0 && ScanDms(w.Field(), "%02d;%02d;%lf,%1c", 'S', m_dLatitude))
        SetValid(2);
    // Skip steps over the hemisphere letter, which the latitude scan has already read. The
    // longitude is followed by a Skip for the same reason.
    if (w.Skip() > 0 && ScanDms(w.Field(), "%03d;%02d;%lf,%1c", 'W', m_dLongitude))
        SetValid(3);
    if (w.Skip() > 0 && ScanDouble(FieldText(w), m_dField7))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(FieldText(w), m_dField8))
        SetValid(5);
    if (w.Next() > 0 && ScanChar(FieldText(w), m_cMode))
        SetValid(6);
    if (w.Next() > 0 && ScanOwn(w, "%2d", m_nField10))
        SetValid(7);
    if (w.Next() > 0 && ScanOwn(w, "%2d", m_nField11))
        SetValid(8);
    for (int i = 0; i < 6; ++i)
    {
        // Field 12 + i gets bit 9 + i, the offset GetFieldValue relies on: field 14 is element 2
        // under bit 11.
        if (w.Next() > 0 && ScanDouble(FieldText(w), m_dFields12To17[i]))
            SetValid(9 + i);
    }
    if (w.Next() > 0 && ScanChar(FieldText(w), m_cMode2))
        SetValid(15);
    if (w.Next() > 0 && ScanDouble(FieldText(w), m_dField19))
        SetValid(16);
    // This field takes two forms, told apart by length: one or two characters are kept as a code,
    // longer text is read as a status pair such as 4:4. Only the pair sets bit 17.
    if (const int length = w.Next(); length > 0)
    {
        // Clearing both characters first keeps an earlier code from surviving a shorter one or a
        // status pair.
        m_szCode[0] = m_szCode[1] = 0;
        if (length < 3)
        {
            for (int i = 0; i < length; ++i)
                m_szCode[i] = w.Field()[i];
        }
        else if (Scan(FieldText(w), "%d:%d", {&m_nStatus1, &m_nStatus2}) == 2)
            SetValid(17);
    }
    if (w.Next() > 0 && ScanOwn(w, "%3d", m_nField21))
        SetValid(18);
    if (w.Next() > 0 && ScanChar(FieldText(w), m_cClass))
        SetValid(19);
    if (w.Next() > 0 && ScanOwn(w, "%3d", m_nField23))
        SetValid(20);
    if (w.Next() > 0 && ScanOwn(w, "%3d", m_nField24))
        SetValid(21);
    double milliradians = 0.0;
    if (w.Next() > 0 && ScanDouble(FieldText(w), milliradians))
    {
        m_dField25 = MilliradiansToDegrees(milliradians);
        SetValid(22);
    }
    if (w.Next() > 0 && ScanDouble(FieldText(w), milliradians))
    {
        m_dField26 = MilliradiansToDegrees(milliradians);
        // A zero angle is stored but sets no bit here, unlike the angle before it, which is valid
        // at zero.
        if (milliradians != 0.0)
            SetValid(23);
    }
    return 1;
}

int CNmeaJavadPPU::GetMode(int& mode) const
{
    return Get(6, CharToMode(m_cMode), mode);
}

int CNmeaJavadPPU::GetFields10And11Sum(int& sum) const
{
    // One valid count is enough; the other then adds its stored value, 0 in a new object.
    if (!IsValid(7) && !IsValid(8))
        return 0;
    sum = m_nField10 + m_nField11;
    return 1;
}

int CNmeaJavadPPU::GetMode2(int& mode) const
{
    return Get(15, CharToMode(m_cMode2), mode);
}

int CNmeaJavadPPU::GetCodeKind(int& kind) const
{
    // A two-letter code fills the array and leaves no terminator, so the length has to be bounded
    // by the array size.
    const std::string_view code(m_szCode, strnlen(m_szCode, sizeof m_szCode));
    return Get(15, code == "DM" ? 2 : code == "NM" ? 1 : 0, kind);
}

int CNmeaJavadPPU::GetStatusPair(int& first, int& second) const
{
    if (!IsValid(17))
        return 0;
    first = m_nStatus1;
    second = m_nStatus2;
    return 1;
}

int CNmeaJavadPPU::GetCombinedStatus(int& status) const
{
    // Works on the stored pair without looking at bit 17. 9 and 4 give 9, 4 and 7 give 7, 5 and 7
    // give 5.
    if (m_nStatus1 == 9 || m_nStatus2 == 9)
        status = 9;
    else if (m_nStatus1 == 4 && m_nStatus2 == 4)
        status = 4;
    else
        status = m_nStatus1 != 4 ? m_nStatus1 : m_nStatus2;
    return status == 4 ? 1 : 0;
}

int CNmeaJavadPPU::GetStatus(int selector, int& status) const
{
    if (!IsValid(17))
        return 0;
    switch (selector)
    {
    case 0:
        // The result is dropped because it tells whether the status is 4, not whether there is
        // one.
        GetCombinedStatus(status);
        return 1;
    case 1:
        status = m_nStatus1;
        return 1;
    case 2:
        status = m_nStatus2;
        return 1;
    default:
        return 0;
    }
}

int CNmeaJavadPPU::GetClassCode(int& code) const
{
    const int kind = m_cClass == 'D' || m_cClass == 'G' ? 2 : m_cClass == 'R' || m_cClass == 'U' ? 1 : 0;
    return Get(19, kind, code);
}
