/*
 * Turns one buffered sentence into member values and answers the observation queries from them.
 * The shared Decode checks head, line end, field count and time of day, then hands the split
 * fields to the ParseFields of the concrete class, which fills its members or refuses the
 * sentence. The getters read what ParseFields stored, so they describe the last sentence parsed.
 * Decode does not test the checksum; ValidateChecksum does that separately on the same message
 * text.
 */
#include "decoders/Hpr400Nmea.h"

#include "core/encoding/sentence_checksum.h"
#include "core/text/FiniteNumber.h"
#include "core/text/TextFields.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A field whose value would be published as a position, a depth or a sensor value: false without a
// finite number, where strtod would have made a 0 or a NaN of it.
bool Decimal(const CString& text, double& value)
{
    return ReadFiniteNumber(static_cast<const char*>(text), value);
}

// The 1-based position of text in the codes; 0 for none of them.
int32_t CodeOf(const CString& text, std::initializer_list<const char*> codes)
{
    int32_t position = 1;
    for (const char* code : codes)
    {
        if (text == code)
            return position;
        ++position;
    }
    return 0;
}

// A gives 1, which is kHprStatusOk, V gives 2 and other text 0; both ParseFields methods that read
// a status refuse anything but 1.
int32_t StatusOf(const CString& text)
{
    return CodeOf(text, {"A", "V"});
}

// The integer of the transponder code's last two characters.
int CodeNumber(const CString& code)
{
    // The length is clamped so that Right is not asked for more characters than there are. B07
    // gives 7 and B112 gives 12, so codes that differ only before their last two characters share
    // a number.
    const int length = code.GetLength();
    return std::atoi(code.Right(length < 2 ? length : 2));
}
} // namespace

bool CSimradHpr400Sentence::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const std::string text = MessageText();
    // The length test comes before the last comparison because size() - 2 would wrap round on a
    // text of fewer than two characters. Ten is the eight characters of the head plus CR LF.
    if (text.compare(0, 8, m_head) != 0 || text.size() < 10 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return false;
    CStringArray fields;
    // The minimum keeps the fixed indexes of ParseFields in range: 13 fields reach fields[12], 9
    // reach fields[8] and 20 reach fields[19]. Reading further needs a higher minimum or a count
    // check of its own.
    if (SplitTextAnyOf(text.c_str(), fields, ",*", true, true) < m_minimumFields)
        return false;
    const std::string time(static_cast<const char*>(fields[1]));
    if (time.size() < 6)
        return false;
    const int hours = std::atoi(time.substr(0, 2).c_str());
    const int minutes = std::atoi(time.substr(2, 2).c_str());
    const double seconds = std::strtod(time.substr(4).c_str(), nullptr);
    // The time 123519.50 arrives here as 12, 35 and 19.5. The seconds test is negated as a whole
    // so that a NaN from strtod, which fails both comparisons, is refused too.
    if (hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60 || !(seconds >= 0.0 && seconds < 60.0))
        return false;
    // Stored before ParseFields runs, so a sentence it refuses still leaves its time here; the
    // message time and m_bMessageDecoded are set only on acceptance.
    m_nHours = hours;
    m_nMinutes = minutes;
    m_dSeconds = seconds;
    if (!ParseFields(fields))
        return false;
    if (useMessageTime)
        SetMessageTime(dataTime, hours, minutes, seconds);
    else
        SetMessageTime(dataTime);
    m_bMessageDecoded = true;
    return true;
}

bool CSimradHpr400Sentence::ValidateChecksum(bool ignore)
{
    return ignore || CheckNmeaChecksum(CString(MessageText().c_str()).TrimRight());
}

void CSimradUsblHpr400NmeaSsbl::Reset()
{
    CSimradHpr400Sentence::Reset();
    m_sCode.Empty();
    // Zero lies outside the enums, so after a reset no fix, depth or inclinometer value counts as
    // updated.
    m_nStatus = m_nCoordinateSystem = m_nOrientation = m_nAdditionalKind = 0;
    m_dCoordinate1 = m_dCoordinate2 = m_dDepth = m_dAccuracy = m_dAdditional1 = m_dAdditional2 = 0.0;
}

bool CSimradUsblHpr400NmeaSsbl::ParseFields(const CStringArray& fields)
{
    m_sCode = fields[2];
    m_nStatus = StatusOf(fields[3]);
    if (m_nStatus != kHprStatusOk)
        return false;
    // The checksum is the last field, so an additional value needs another field behind it: with
    // 14 fields, fields[13] is the checksum and must not be read as a value.
    const int count = static_cast<int>(fields.GetSize());
    // CodeOf returns positions, so the order of these lists must stay that of the enums. An
    // unknown letter gives 0 and does not refuse the sentence here; IsFixValid and IsPosObsUpdated
    // turn it away.
    m_nCoordinateSystem = CodeOf(fields[5], {"C", "P", "U", "R"});
    m_nOrientation = CodeOf(fields[6], {"H", "N", "E"});
    if (!Decimal(fields[8], m_dCoordinate1) || !Decimal(fields[9], m_dCoordinate2) ||
        !Decimal(fields[10], m_dDepth) || !Decimal(fields[11], m_dAccuracy))
        return false;
    m_nAdditionalKind = CodeOf(fields[12], {"N", "C", "I", "D", "T", "V"});
    // Additional values that are no numbers are none: their kind would publish them.
    const bool first = count >= 15 && Decimal(fields[13], m_dAdditional1);
    const bool second = count >= 16 && Decimal(fields[14], m_dAdditional2);
    // An inclinometer needs both values, the other kinds just the first. Clearing the kind
    // withholds the additional values but keeps the fix.
    if (!first || (m_nAdditionalKind == kInclinometer && !second))
        m_nAdditionalKind = 0;
    return true;
}

bool CSimradUsblHpr400NmeaSsbl::IsFixValid() const
{
    if (m_nStatus != kHprStatusOk)
        return false;
    // Radians fall to the default because they are a geographic position, reported through
    // IsPosObsUpdated instead; a sentence therefore never gives both.
    switch (m_nCoordinateSystem)
    {
    case kCartesian:
        return m_nOrientation == kHeading || m_nOrientation == kNorth || m_nOrientation == kEast;
    case kPolar:
        return m_nOrientation == kHeading;
    case kUtm:
        return m_nOrientation == kNorth || m_nOrientation == kEast;
    default:
        return false;
    }
}

double CSimradUsblHpr400NmeaSsbl::GetTargetX(int)
{
    // Polar coordinates are a range and an angle in degrees measured from the Y axis: 100 and 30
    // give X 50 and Y about 86.6.
    if (m_nCoordinateSystem == kPolar && m_nOrientation == kHeading)
        return m_dCoordinate1 * std::sin(m_dCoordinate2 * kRadiansPerDegree);
    if (m_nCoordinateSystem != kCartesian && m_nCoordinateSystem != kUtm)
        return 0.0;
    // With north orientation the first coordinate is Y and the second X, so 10 and 20 give X 20
    // and Y 10; with east they give X 10 and Y 20. GetTargetY must mirror any change here.
    if (m_nOrientation == kNorth)
        return m_dCoordinate2;
    return m_nOrientation == kEast || (m_nCoordinateSystem == kCartesian && m_nOrientation == kHeading)
               ? m_dCoordinate1
               : 0.0;
}

double CSimradUsblHpr400NmeaSsbl::GetTargetY(int)
{
    if (m_nCoordinateSystem == kPolar && m_nOrientation == kHeading)
        return m_dCoordinate1 * std::cos(m_dCoordinate2 * kRadiansPerDegree);
    if (m_nCoordinateSystem != kCartesian && m_nCoordinateSystem != kUtm)
        return 0.0;
    if (m_nOrientation == kNorth)
        return m_dCoordinate1;
    return m_nOrientation == kEast || (m_nCoordinateSystem == kCartesian && m_nOrientation == kHeading)
               ? m_dCoordinate2
               : 0.0;
}

bool CSimradUsblHpr400NmeaSsbl::IsPosObsUpdated(int)
{
    return m_nStatus == kHprStatusOk && m_nCoordinateSystem == kRadians && m_nOrientation == kNorth;
}

CString CSimradUsblHpr400NmeaSsbl::GetPosObsName(int)
{
    CString name;
    name.Format("%d", CodeNumber(m_sCode));
    return name;
}

double CSimradUsblHpr400NmeaSsbl::GetLatitude(int)
{
    return m_dCoordinate1 * kDegreesPerRadian;
}

double CSimradUsblHpr400NmeaSsbl::GetLongitude(int)
{
    return m_dCoordinate2 * kDegreesPerRadian;
}

CString CSimradUsblHpr400NmeaSsbl::GetNavObsName(int index)
{
    switch (index)
    {
    case 0:
        return m_sCode.Right(m_sCode.GetLength() < 3 ? m_sCode.GetLength() : 3) + "USBLZ";
    case 1:
        return m_sCode + "DEPTH";
    default:
        return m_sCode + "COMPASS";
    }
}

bool CSimradUsblHpr400NmeaSsbl::IsNavObsUpdated(int index)
{
    if (m_nStatus != kHprStatusOk)
        return false;
    switch (index)
    {
    case 0:
        return true;
    // Names 1 and 2 both read m_dAdditional1, so the kind lets at most one of them count as
    // updated.
    case 1:
        return m_nAdditionalKind == kDepth;
    default:
        return m_nAdditionalKind == kCompass;
    }
}

int CSimradUsblHpr400NmeaSsbl::GetTargetObsId(int)
{
    return CodeNumber(m_sCode);
}

void CSimradUsblHpr400NmeaSensor::Reset()
{
    CSimradHpr400Sentence::Reset();
    m_dValue = 0.0;
}

bool CSimradUsblHpr400NmeaSensor::ParseFields(const CStringArray& fields)
{
    return Decimal(fields[8], m_dValue);
}

bool CSimradUsblHpr400NmeaSensor::ValidateChecksum(bool ignore)
{
    const std::string text = MessageText();
    const size_t star = text.find('*');
    if (ignore || star == std::string::npos)
        return true;
    if (star + 3 > text.size())
        return false;
    // The XOR runs over the characters between the leading dollar sign and the star, excluding
    // both.
    unsigned computed = 0;
    for (size_t i = 1; i < star; ++i)
        computed ^= static_cast<unsigned char>(text[i]);
    char* end = nullptr;
    const std::string digits = text.substr(star + 1, 2);
    const unsigned long received = std::strtoul(digits.c_str(), &end, 16);
    // The end pointer must have passed both characters: a lone digit followed by CR stops strtoul
    // after one and is refused.
    return end == digits.c_str() + 2 && received == computed;
}

void CSimradUsblHpr400NmeaSsblRaw::Reset()
{
    CSimradHpr400Sentence::Reset();
    m_sCode.Empty();
    m_nStatus = m_nTrailingKind = 0;
    m_values.fill(0.0);
    m_trailing.clear();
}

bool CSimradUsblHpr400NmeaSsblRaw::ParseFields(const CStringArray& fields)
{
    m_sCode = fields[2];
    m_nStatus = StatusOf(fields[3]);
    if (m_nStatus != kHprStatusOk)
        return false;
    // Value i comes from field i + 5, the same offset that Value() subtracts.
    for (size_t i = 0; i < m_values.size(); ++i)
        if (!Decimal(fields[static_cast<int>(i) + 5], m_values[i]))
            return false;
    m_nTrailingKind = CodeOf(fields[19], {"Pr", "PT", "Ic", "Cp"});
    m_trailing.clear();
    // The last field is the checksum.
    // They end at the first that is no number: the values before it keep their places and names.
    double value = 0.0;
    // With 23 fields, 20 and 21 are values and 22 is the checksum, which the i + 1 bound leaves
    // out.
    for (int i = 20; i + 1 < static_cast<int>(fields.GetSize()) && Decimal(fields[i], value); ++i)
        m_trailing.push_back(value);
    return true;
}

CString CSimradUsblHpr400NmeaSsblRaw::GetUsblTargetName(int index)
{
    switch (index)
    {
    case 0:
        return m_sCode + "V";
    case 1:
        return m_sCode + "T";
    default:
        return m_sCode;
    }
}

CString CSimradUsblHpr400NmeaSsblRaw::GetNavObsName(int index)
{
    CString numbered;
    // Numbering starts at 1, so index 2 of code B01 is B01_03, also where a pressure and
    // temperature pair precedes it.
    numbered.Format("%s_%02d", static_cast<const char*>(m_sCode), index + 1);
    switch (m_nTrailingKind)
    {
    case kPressure:
        return m_sCode + "_PRES";
    case kPressureTemperature:
        return index == 0 ? m_sCode + "_PRES" : index == 1 ? m_sCode + "_TEMP" : numbered;
    case kInclination:
        return index == 0 ? m_sCode + "_XINC" : index == 1 ? m_sCode + "_YINC" : numbered;
    case kCompass:
        return m_sCode + "_COMP";
    default:
        return numbered;
    }
}

double CSimradUsblHpr400NmeaSsblRaw::GetNavObsValue(int index)
{
    if (index < 0 || index >= static_cast<int>(m_trailing.size()))
        throw std::invalid_argument("no trailing value at this index");
    return m_trailing[static_cast<size_t>(index)];
}

int CSimradUsblHpr400NmeaSsblRaw::GetTargetObsId(int)
{
    return CodeNumber(m_sCode);
}
