#include "decoders/IxseaNmea.h"

#include "core/bytes/ByteMatches.h"
#include "core/encoding/crc.h"
#include "core/text/FiniteNumber.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "driverfw/framing/CTerminatedDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr int kFieldCount = 21;

const char* const kNavNames[] = {"Heading",    "HeaveRaw",   "HeaveLever", "SurgeLever",
                                 "SwayLever",  "HeaveSpeed", "SurgeSpeed", "SwaySpeed",
                                 "HeadingROT", "Heading1",   "Heading2",   "Heading3"};
const char* const kVruNames[] = {"Raw", "Lever", "Raw1", "Lever1", "Raw2", "Lever2", "Raw3", "Lever3"};

// The common forms are read without the locale; the rare ones that from_chars does not take as atoi or
// sscanf's %X do (leading blanks, a plus sign, a hexadecimal prefix, a value out of range) are handed to
// those, so that every field reads as it always did.
bool TakenWhole(std::from_chars_result result, std::string_view text)
{
    return result.ec == std::errc{} &&
           (result.ptr == text.data() + text.size() || (*result.ptr != 'x' && *result.ptr != 'X'));
}

int ReadInt(std::string_view text)
{
    int value = 0;
    if (TakenWhole(std::from_chars(text.data(), text.data() + text.size(), value), text))
        return value;
    return std::atoi(std::string(text).c_str());
}

bool ReadHex(std::string_view text, unsigned int& value)
{
    if (TakenWhole(std::from_chars(text.data(), text.data() + text.size(), value, 16), text))
        return true;
    return std::sscanf(std::string(text).c_str(), "%X", &value) == 1;
}

// A sentence refused for its fields may be a good one with a character changed on the way: when the
// checksum it carries fails, it is counted as corrupt rather than as a sentence of another kind.
bool FailsItsChecksum(std::string_view sentence)
{
    const size_t star = sentence.rfind('*');
    if (star == std::string_view::npos || star == 0)
        return false;
    std::string_view digits = sentence.substr(star + 1);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r'))
        digits.remove_suffix(1);
    unsigned int carried = 0;
    return !digits.empty() && ReadHex(digits, carried) &&
           carried != Vek::encoding::NmeaChecksum(sentence.substr(1, star - 1));
}

// Where each field ends: at the comma or asterisk after it, the last at the sentence's end.
using FieldEnds = std::array<size_t, kFieldCount>;

// The ends of the fields between commas and the asterisk; false when there are not exactly kFieldCount.
// The separators are found eight bytes at a time: a sentence has a field every four or five bytes, and a
// test per byte mispredicts at each.
bool SplitFields(std::string_view sentence, FieldEnds& ends)
{
    size_t count = 0;
    const auto take = [&](size_t end)
    {
        if (count == ends.size())
            return false;
        ends[count++] = end;
        return true;
    };
    size_t at = 0;
    for (; at + 8 <= sentence.size(); at += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, sentence.data() + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        for (uint64_t hits = Vek::bytes::ByteMatches<','>(word) | Vek::bytes::ByteMatches<'*'>(word);
             hits != 0; hits &= hits - 1)
            if (!take(at + static_cast<size_t>(std::countr_zero(hits)) / 8))
                return false;
    }
    for (; at < sentence.size(); ++at)
        if ((sentence[at] == ',' || sentence[at] == '*') && !take(at))
            return false;
    return take(sentence.size()) && count == ends.size();
}
} // namespace

CIXSeaNmea::CIXSeaNmea()
{
    for (size_t i = 0; i < m_navSlots.size(); ++i)
        m_navSlots[i].name = CString(kNavNames[i]);
    for (size_t i = 0; i < m_vruSlots.size(); ++i)
        m_vruSlots[i].name = CString(kVruNames[i]);
    CBaseDecoder::Reset();
    ClearValues();
    const BYTE dollar = '$';
    SetPattern(&dollar, 1);
}

void CIXSeaNmea::Reset()
{
    CBaseDecoder::Reset();
    ClearValues();
}

void CIXSeaNmea::ClearValues()
{
    m_nVersion = 0;
    m_wHour = m_wMinute = m_wSecond = m_wMilliseconds = 0;
    m_bTimeValid = false;
    m_nChecksum = 0;
    m_bChecksumPresent = false;
    m_nComputedChecksum = 0;
    m_dHeading = m_dRoll = m_dPitch = m_dHeave = 0.0;
    m_nHeadingStatus = m_nRollStatus = m_nPitchStatus = m_nHeaveStatus = 0;
    m_dHeaveLever = m_dSurgeLever = m_dSwayLever = 0.0;
    m_dHeaveSpeed = m_dSurgeSpeed = m_dSwaySpeed = m_dHeadingRot = 0.0;
    m_bHeadingRead = m_bRollRead = m_bPitchRead = m_bHeaveRead = false;
    m_bHeaveLeverRead = m_bSurgeLeverRead = m_bSwayLeverRead = false;
    m_bHeaveSpeedRead = m_bSurgeSpeedRead = m_bSwaySpeedRead = m_bHeadingRotRead = false;
    m_nRefusedFields = 0;
    m_strSentence.clear();
    SetNavSlotsPending();
    SetVruSlotsPending();
}

bool CIXSeaNmea::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    if (dataTime != nullptr)
        m_dataTime = *dataTime;
    bool accepted = false;
    while (SyncToPattern())
    {
        const std::span<const uint8_t> held = m_buffer.Span();
        const size_t scan = std::min(held.size(), static_cast<size_t>(kMaxSentenceLength));
        // The sentence ends at the first line feed; a '$' before it starts a new sentence and the
        // broken one is dropped.
        const auto* from = held.data() + 1;
        const auto* lineEnd = static_cast<const uint8_t*>(std::memchr(from, '\n', scan - 1));
        const size_t limit = lineEnd ? static_cast<size_t>(lineEnd - held.data()) : scan;
        const auto* dollar = static_cast<const uint8_t*>(std::memchr(from, '$', limit - 1));
        const size_t end = dollar ? static_cast<size_t>(dollar - held.data()) : limit;
        if (end < scan && held[end] == '$')
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, end);
            continue;
        }
        if (end == scan)
        {
            if (held.size() < static_cast<size_t>(kMaxSentenceLength))
                break;
            // No line end within the longest sentence: this '$' starts none.
            m_buffer.SkipGarbage(1);
            continue;
        }
        const std::string_view sentence(reinterpret_cast<const char*>(held.data()), end + 1);
        accepted = DecodeSentence(sentence, dataTime, useMessageTime);
        if (accepted)
        {
            RemoveLeadingBytes(static_cast<int>(end + 1));
            break;
        }
        m_buffer.SkipRefused(FailsItsChecksum(sentence) ? &Vek::framing::RejectionCounts::checksum
                                                        : &Vek::framing::RejectionCounts::unread,
                             end + 1);
    }
    m_bMessageDecoded = accepted;
    SetNavSlotsPending();
    SetVruSlotsPending();
    return accepted;
}

bool CIXSeaNmea::DecodeSentence(std::string_view sentence, SYSTEMTIME* dataTime, bool useMessageTime)
{
    if (sentence.size() < 2 || sentence[sentence.size() - 2] != '\r' || sentence.back() != '\n')
        return false;
    // A control byte before the line end is no part of a sentence; a NUL would cut a number short and
    // leave the checksum as it was.
    if (std::any_of(sentence.begin(), sentence.end() - 2,
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    FieldEnds ends;
    if (!SplitFields(sentence, ends))
        return false;
    const auto field = [&](size_t index)
    {
        const size_t begin = index == 0 ? 0 : ends[index - 1] + 1;
        return std::string_view(sentence.data() + begin, ends[index] - begin);
    };
    const std::string_view header = field(0);
    if (header.size() != 6 || std::memcmp(header.data(), "$PHOCT", 6) != 0)
        return false;
    const int version = ReadInt(field(1));
    if (version != 1)
        return false;

    const std::string_view time = field(2);
    const std::string_view validity = field(3);
    // Each of hours, minutes, seconds and milliseconds is its digits: a sign or a blank among them would
    // read as another time, and a clock past its field's range would be put on another day.
    const auto digits = [&](size_t at, size_t count)
    {
        const std::string_view part = time.substr(at, count);
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    struct ClockFields
    {
        WORD hour, minute, second, milliseconds;
    };
    std::optional<ClockFields> fields;
    std::optional<double> clock;
    if (time.size() == 10 && digits(0, 6) && digits(7, 3))
    {
        const auto part = [&](size_t at, size_t count)
        { return static_cast<WORD>(ReadInt(std::string_view(time.data() + at, count))); };
        fields = ClockFields{part(0, 2), part(2, 2), part(4, 2), part(7, 3)};
        clock = Vek::core::ClockSecondsOfDay(fields->hour, fields->minute,
                                             fields->second + fields->milliseconds * 0.001);
    }
    const bool timeValid = clock && validity.size() == 1 && validity[0] == 'T';
    if (useMessageTime && !timeValid)
        return false;

    m_nVersion = version;
    if (fields)
    {
        m_wHour = fields->hour;
        m_wMinute = fields->minute;
        m_wSecond = fields->second;
        m_wMilliseconds = fields->milliseconds;
    }
    m_bTimeValid = timeValid;
    // A field without a finite number is no value: atof would give 0.0 or the non-finite number, and
    // either would be published as a heading, an attitude or a heave the sensor never measured.
    m_bHeadingRead = ReadFiniteNumber(field(5), m_dHeading);
    m_nHeadingStatus = ParseStatus(field(6));
    m_bRollRead = ReadFiniteNumber(field(7), m_dRoll);
    m_nRollStatus = ParseStatus(field(8));
    m_bPitchRead = ReadFiniteNumber(field(9), m_dPitch);
    m_nPitchStatus = ParseStatus(field(10));
    m_bHeaveRead = ReadFiniteNumber(field(11), m_dHeave);
    m_nHeaveStatus = ParseStatus(field(12));
    m_bHeaveLeverRead = ReadFiniteNumber(field(13), m_dHeaveLever);
    m_bSurgeLeverRead = ReadFiniteNumber(field(14), m_dSurgeLever);
    m_bSwayLeverRead = ReadFiniteNumber(field(15), m_dSwayLever);
    m_bHeaveSpeedRead = ReadFiniteNumber(field(16), m_dHeaveSpeed);
    m_bSurgeSpeedRead = ReadFiniteNumber(field(17), m_dSurgeSpeed);
    m_bSwaySpeedRead = ReadFiniteNumber(field(18), m_dSwaySpeed);
    m_bHeadingRotRead = ReadFiniteNumber(field(19), m_dHeadingRot);
    // An empty field is a value the sensor did not send; one with text that is no decimal number was
    // damaged on the way.
    const bool read[] = {m_bHeadingRead,    m_bRollRead,       m_bPitchRead,     m_bHeaveRead,
                         m_bHeaveLeverRead, m_bSurgeLeverRead, m_bSwayLeverRead, m_bHeaveSpeedRead,
                         m_bSurgeSpeedRead, m_bSwaySpeedRead,  m_bHeadingRotRead};
    constexpr size_t kValueFields[] = {5, 7, 9, 11, 13, 14, 15, 16, 17, 18, 19};
    m_nRefusedFields = 0;
    for (size_t i = 0; i < std::size(kValueFields); ++i)
        m_nRefusedFields += !read[i] && !field(kValueFields[i]).empty() ? 1 : 0;
    unsigned int checksum = 0;
    m_bChecksumPresent = ReadHex(field(20), checksum);
    m_nChecksum = m_bChecksumPresent ? static_cast<int>(checksum) : 0;
    m_strSentence.assign(sentence);
    const size_t star = sentence.rfind('*');
    m_nComputedChecksum =
        star != std::string_view::npos && star > 0
            ? static_cast<signed char>(Vek::encoding::NmeaChecksum(sentence.substr(1, star - 1)))
            : 0;

    if (dataTime != nullptr)
        m_dataTime = *dataTime;
    if (useMessageTime)
    {
        // A time of day just before midnight received just after it belongs to the day before.
        m_dataTime =
            Vek::framing::TimeOfDayNear(m_dataTime, m_wHour, m_wMinute, m_wSecond + m_wMilliseconds / 1000.0);
    }
    return true;
}

int CIXSeaNmea::ParseStatus(std::string_view text)
{
    if (text.size() != 1)
        return 0;
    switch (text[0])
    {
    case 'T':
        return 1;
    case 'E':
        return 2;
    case 'I':
        return 3;
    default:
        return 0;
    }
}

double CIXSeaNmea::StatusStdDev(int status)
{
    switch (status)
    {
    case 1:
        return 1.0;
    case 2:
        return -1.0;
    case 3:
        return -2.0;
    default:
        return 0.0;
    }
}

void CIXSeaNmea::FillNavSlotsOnRead()
{
    const double heading = StatusStdDev(m_nHeadingStatus);
    const double heave = StatusStdDev(m_nHeaveStatus);
    const double values[12] = {m_dHeading,    m_dHeave,      m_dHeaveLever, m_dSurgeLever,
                               m_dSwayLever,  m_dHeaveSpeed, m_dSurgeSpeed, m_dSwaySpeed,
                               m_dHeadingRot, m_dHeading,    m_dHeading,    m_dHeading};
    const bool read[12] = {m_bHeadingRead,    m_bHeaveRead,      m_bHeaveLeverRead, m_bSurgeLeverRead,
                           m_bSwayLeverRead,  m_bHeaveSpeedRead, m_bSurgeSpeedRead, m_bSwaySpeedRead,
                           m_bHeadingRotRead, m_bHeadingRead,    m_bHeadingRead,    m_bHeadingRead};
    for (size_t i = 0; i < m_navSlots.size(); ++i)
    {
        Vek::obs::NavSlot& slot = m_navSlots[i];
        slot.updated = read[i];
        slot.value = values[i];
        slot.stdDev = i >= 1 && i <= 7 ? heave : heading;
        slot.time = m_dataTime;
    }
}

void CIXSeaNmea::FillVruSlotsOnRead()
{
    const double heave = StatusStdDev(m_nHeaveStatus);
    const double roll = StatusStdDev(m_nRollStatus);
    const double pitch = StatusStdDev(m_nPitchStatus);
    for (size_t i = 0; i < m_vruSlots.size(); ++i)
    {
        Vek::obs::VruSlot& slot = m_vruSlots[i];
        slot.hasRoll = m_nRollStatus != 0 && m_bRollRead;
        slot.roll = m_dRoll;
        slot.rollStdDev = roll;
        slot.hasPitch = m_nPitchStatus != 0 && m_bPitchRead;
        slot.pitch = m_dPitch;
        slot.pitchStdDev = pitch;
        slot.hasHeave = m_nHeaveStatus != 0 && (i % 2 == 0 ? m_bHeaveRead : m_bHeaveLeverRead);
        slot.heave = i % 2 == 0 ? m_dHeave : m_dHeaveLever;
        slot.heaveStdDev = heave;
        slot.updated = slot.hasRoll || slot.hasPitch || slot.hasHeave;
        slot.time = m_dataTime;
    }
}

std::unique_ptr<CBaseDecoder> CIXSeaNmea::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CIXSeaNmea>();
}

bool CIXSeaNmea::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                      const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CIXSeaNmea&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    // A sentence with a wrong checksum is passed over; the next one may be good.
    if (!decoder.ValidateChecksum(options.ignoreChecksum))
    {
        decoder.m_buffer.CountRefused(&Vek::framing::RejectionCounts::checksum, decoder.m_strSentence.size());
        return true;
    }
    decoder.m_refusedValues += static_cast<uint64_t>(decoder.m_nRefusedFields);
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

std::vector<std::string> CIXSeaNmea::GetDecodeNotes() const
{
    if (m_refusedValues == 0)
        return {};
    return {std::to_string(m_refusedValues) + " PHOCT values not read: their field holds no decimal number"};
}
