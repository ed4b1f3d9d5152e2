/*
 * Turns the replies of sensors polled one at a time into values and statuses that the motion and
 * rotation getters read. The constructor fills one map of sensors keyed by address, then keeps
 * iterators and pointers into it, so several outputs can share a sensor. A request sets
 * m_requestState to 1 and leaves m_turn on the sensor asked; Decode or the reply timeout sets the
 * state back to 0 and moves the turn on. A sensor's status doubles as its freshness mark:
 * kNoReading means no answer since the last Reset.
 */
#include "decoders/TiltTracDecoder.h"

#include "core/encoding/hex_conversion.h"
#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"

#include <stdexcept>
#include <string>

namespace
{
constexpr int kPitch = 46;
constexpr int kRotationX = 92;
constexpr int kRotationZ = 94;
constexpr uint8_t kRequestOffset = 0x20;

std::string TagOf(const sObsDef& definition)
{
    return Vek::database::FieldText(definition.tag1, sizeof definition.tag1).GetString();
}

// 0 to 15 for a hexadecimal digit, -1 for any other character.
int HexDigit(char c)
{
    // A character that is no digit is reported by an exception; turning it into -1 here lets one
    // bad pair be skipped while the rest of the tag is still read.
    try
    {
        return static_cast<int>(Vek::hex_to_uint(std::string(1, c)));
    }
    catch (const Vek::hex_error&)
    {
        return -1;
    }
}

// Pairs of a letter and a digit: 'P' the pitch address, 'R' the roll address, a later pair overriding an
// earlier one; a pair of another letter or without a digit is passed over, and so is a last lone letter,
// which clean says.
TiltTracDecoder::MotionSensor ReadMotionTag(const std::string& tag, bool& clean)
{
    TiltTracDecoder::MotionSensor sensor;
    sensor.tag = CString(tag);
    // The loop stops before an unpaired last character, so only this test reports it: "P1R" sets
    // pitch address 1 and is unclean. An empty tag is clean and leaves both addresses at -1.
    clean = tag.size() % 2 == 0;
    for (size_t at = 0; at + 1 < tag.size(); at += 2)
    {
        const int digit = HexDigit(tag[at + 1]);
        if (digit >= 0 && (tag[at] == 'P' || tag[at] == 'p'))
            sensor.pitchAddress = digit;
        else if (digit >= 0 && (tag[at] == 'R' || tag[at] == 'r'))
            sensor.rollAddress = digit;
        else
            clean = false;
    }
    return sensor;
}

// The address of a rotation's tag; -1, with the tag rejected, for a text that is no hexadecimal number
// of at most 8 digits.
int ReadRotationTag(const std::string& tag)
{
    try
    {
        return static_cast<int>(Vek::hex_to_uint(tag));
    }
    catch (const std::runtime_error&)
    {
    }
    VLog::Log(VLog::Error, "TiltTrac: rotation tag \"%s\" is no sensor address; the rotation is not read",
              tag.c_str());
    return -1;
}

// Folds the XOR of the first three bytes into four bits and compares it with the low nibble of the
// fourth. For 23 01 5E hex the XOR is 7C and C ^ 7 is B, so a fourth byte of 0B or 2B passes; its
// high nibble, the status code, is not covered.
bool CheckNibbleMatches(const uint8_t* reply)
{
    const uint8_t x = static_cast<uint8_t>(reply[0] ^ reply[1] ^ reply[2]);
    const uint8_t expected = static_cast<uint8_t>((x & 0x0F) ^ (x >> 4));
    return (reply[3] & 0x0F) == expected;
}
} // namespace

// A call to the virtual Now from here could not reach a derived class's override, so the clock is
// read directly. Poll replaces this start time at its first call.
TiltTracDecoder::TiltTracDecoder(const CObsDefList& definitions, double cycleInterval)
    : m_cycleStart(CurrentUtcTime()), m_cycleInterval(cycleInterval)
{
    m_buffer.RemoveAll();
    for (POSITION at = definitions.GetHeadPosition(); at != nullptr;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(at));
        if (!definition)
            continue;
        if (definition->type == kPitch)
        {
            bool clean = true;
            MotionSensor sensor = ReadMotionTag(TagOf(*definition), clean);
            if (!clean)
                m_refusedTags.push_back(
                    "motion tag \"" + TagOf(*definition) +
                    "\" holds text that names no sensor (pairs of P or R and a hexadecimal "
                    "digit, as P1R2): it was passed over");
            // try_emplace leaves an existing entry alone, so an address named by several
            // definitions, or by both halves of P1R1, is one sensor asked once a cycle.
            for (const int address : {sensor.pitchAddress, sensor.rollAddress})
                if (address != -1)
                    m_sensors.try_emplace(address);
            // Stored even when the tag gave no address, so that the index of each later entry
            // still matches the order of the definitions.
            m_motionSensors.push_back(std::move(sensor));
        }
        else if (definition->type >= kRotationX && definition->type <= kRotationZ)
        {
            const std::string tag = TagOf(*definition);
            Rotation rotation{ReadRotationTag(tag), CString(tag)};
            if (rotation.address != -1)
                m_sensors.try_emplace(rotation.address);
            else
                m_refusedTags.push_back("rotation tag \"" + tag +
                                        "\" is no sensor address (a hexadecimal number of at most 8 digits): "
                                        "the rotation is not read");
            m_rotations.push_back(std::move(rotation));
        }
    }
    for (auto& [address, sensor] : m_sensors)
        sensor.status = kNoReading;
    // Taken only once the map is complete, so that the walk yields the final order: addresses 9, 2
    // and 4 are asked as 2, 4, 9.
    for (auto at = m_sensors.begin(); at != m_sensors.end(); ++at)
        m_turns.push_back(at);
    // Runs parallel to m_motionSensors, index for index. An address of -1 becomes a null pointer,
    // which the getters take as an axis without a sensor.
    for (const MotionSensor& sensor : m_motionSensors)
        m_motionReadings.push_back({SensorAt(sensor.pitchAddress), SensorAt(sensor.rollAddress)});
    for (const Rotation& rotation : m_rotations)
        m_rotationReadings.push_back(SensorAt(rotation.address));
}

CVEKTime TiltTracDecoder::Now() const
{
    return CurrentUtcTime();
}

void TiltTracDecoder::Reset()
{
    // Only the status changes: value and time keep the last reading, so a caller has to ask the
    // Has or Updated getters first.
    for (const auto& turn : m_turns)
        turn->second.status = kNoReading;
    m_buffer.RemoveAll();
    m_requestState = 0;
}

bool TiltTracDecoder::Interrogate()
{
    std::array<uint8_t, kRequestSize> request;
    if (!RequestAt(Now(), request))
        return false;
    // Emptied only after the request is granted; a refused call must not discard a reply that is
    // still arriving.
    m_buffer.RemoveAll();
    m_buffer.Append(request.data(), request.size());
    return true;
}

bool TiltTracDecoder::RequestAt(const CVEKTime& now, std::array<uint8_t, kRequestSize>& request)
{
    if (m_sensors.empty() || m_requestState != 0)
        return false;
    // The low byte of the address plus the offset, cut to one byte: address 5 is sent as 25 hex,
    // address 10 as 2A hex.
    request = {static_cast<uint8_t>((m_turns[m_turn]->first & 0xFF) + kRequestOffset), 0};
    m_requestState = 1;
    m_requestTime = now;
    return true;
}

bool TiltTracDecoder::Decode(SYSTEMTIME* time, bool)
{
    if (m_sensors.empty() || m_requestState != 1)
    {
        // Bytes that answer no request wait for one, but never more than a reply's worth: a link that
        // nobody polls must not grow the buffer.
        m_buffer.KeepLastSkippingGarbage(kReplySize);
        return false;
    }
    bool decoded = false;
    // Any other length stores nothing, and the sensor keeps the status it had.
    if (m_buffer.GetSize() == kReplySize)
    {
        const uint8_t reply[kReplySize] = {m_buffer[0], m_buffer[1], m_buffer[2], m_buffer[3]};
        // The reading is filed under the sensor whose turn it is, so m_turn must not move between
        // the request and this point.
        Sensor& sensor = m_turns[m_turn]->second;
        if (!CheckNibbleMatches(reply) && m_bValidateChecksum)
        {
            // A failed check still counts as a decoded reading. Its status of -16 lies just
            // outside the 0 to -15 that the reply's own code can give.
            sensor.value = 0.0;
            sensor.status = kCheckFailed;
        }
        else
        {
            // High byte first, unsigned, in tenths: 01 5E hex is 350, hence 35.0.
            sensor.value = ((reply[1] << 8) | reply[2]) / 10.0;
            // A good reading's status is 0, not the -0 that negating code 0 gives.
            const int code = reply[3] >> 4;
            sensor.status = code == 0 ? 0.0 : -static_cast<double>(code);
        }
        sensor.time = time ? *time : SYSTEMTIME{};
        decoded = true;
    }
    else
        m_buffer.SkipGarbage(m_buffer.GetSize());
    // A reply of the wrong length uses up the turn as well, so its sensor is not asked again
    // before the next cycle.
    MoveToNextSensor();
    m_buffer.RemoveAll();
    m_requestState = 0;
    return decoded;
}

std::unique_ptr<CBaseDecoder> TiltTracDecoder::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    // Stands in for a null definitions pointer; the decoder then has no sensors, makes no request
    // and reports no channels.
    const CObsDefList none;
    auto decoder = std::make_unique<TiltTracDecoder>(settings.definitions ? *settings.definitions : none,
                                                     settings.cycleInterval);
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool TiltTracDecoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                           const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked: base must be a TiltTracDecoder.
    auto& decoder = static_cast<TiltTracDecoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.HandOver();
    // Must follow the hand-over, because Reset overwrites the statuses the getters report. With a
    // lone P1R2 pair, the pitch from sensor 1 is kept until sensor 2 has answered too.
    if (decoder.AnyChannelUpdated())
        decoder.Reset();
    return false;
}

std::vector<uint8_t> TiltTracDecoder::Poll(CBaseDecoder& base, const CVEKTime& now)
{
    auto& decoder = static_cast<TiltTracDecoder&>(base);
    if (!decoder.m_polled)
    {
        decoder.m_cycleStart = now;
        decoder.m_polled = true;
    }
    // Done before the tests below, so that a sensor given up now lets the next one be asked in the
    // same call.
    decoder.ReplyTimedOutAt(now);
    std::array<uint8_t, kRequestSize> request;
    // The order matters: CycleDueAt may start a new cycle and RequestAt marks a request pending,
    // so neither may run while a reply is awaited.
    if (decoder.m_requestState != 0 || !decoder.CycleDueAt(now) || !decoder.RequestAt(now, request))
        return {};
    decoder.m_buffer.RemoveAll();
    return {request.begin(), request.end()};
}

bool TiltTracDecoder::AnyChannelUpdated()
{
    for (int i = 0; i < GetVruObsCount(); ++i)
        if (IsVruObsUpdated(i))
            return true;
    for (int i = 0; i < GetNavObsCount(); ++i)
        if (IsNavObsUpdated(i))
            return true;
    return false;
}

void TiltTracDecoder::MoveToNextSensor()
{
    if (m_sensors.empty())
        return;
    // With three sensors, a step from turn 2 reaches 3 and wraps to 0. The cycle is complete once
    // each sensor has had its turn, whether or not it answered.
    if (++m_turn == m_turns.size())
    {
        m_turn = 0;
        m_cycleComplete = true;
    }
}

bool TiltTracDecoder::CheckReplyTimeout()
{
    return ReplyTimedOutAt(Now());
}

// Exactly kReplyTimeout still counts as waiting. The silent sensor's reading is left untouched;
// only its turn ends.
bool TiltTracDecoder::ReplyTimedOutAt(const CVEKTime& now)
{
    // Only a request still pending can time out: a sensor that has answered keeps its turn order.
    if (m_requestState != 1 || !m_requestTime.IsValid() || now - m_requestTime <= kReplyTimeout)
        return false;
    m_requestState = 0;
    MoveToNextSensor();
    return true;
}

bool TiltTracDecoder::IsCycleDue()
{
    // Asking can change state: past the interval, CycleDueAt starts the next cycle, after which
    // further calls stay true until that cycle is complete.
    return !m_cycleComplete || CycleDueAt(Now());
}

bool TiltTracDecoder::CycleDueAt(const CVEKTime& now)
{
    if (!m_cycleComplete)
        return true;
    // With an interval of 10 s and a start at 100 s, 110 is not yet due and 110.5 is. The new
    // start is then 110.5, so delays are not caught up. Within a cycle the interval plays no part.
    if (now - m_cycleStart <= m_cycleInterval)
        return false;
    m_cycleComplete = false;
    m_cycleStart = now;
    return true;
}

const TiltTracDecoder::Sensor* TiltTracDecoder::SensorAt(int address) const
{
    if (address == -1)
        return nullptr;
    const auto found = m_sensors.find(address);
    return found == m_sensors.end() ? nullptr : &found->second;
}

namespace
{
// Null for a negative index or one past the end, which the getters turn into an empty name, 0.0 or
// false.
template <class Entry> const Entry* EntryAt(const std::vector<Entry>& entries, int index)
{
    return index >= 0 && static_cast<size_t>(index) < entries.size() ? &entries[static_cast<size_t>(index)]
                                                                     : nullptr;
}
} // namespace

// The member pointer selects pitch or roll, so one lookup serves both axes. Null means either an
// index out of range or an axis without an address.
const TiltTracDecoder::Sensor* TiltTracDecoder::MotionSensorOf(int index,
                                                               const Sensor* MotionReadings::*reading) const
{
    const MotionReadings* entry = EntryAt(m_motionReadings, index);
    return entry ? entry->*reading : nullptr;
}

const TiltTracDecoder::Sensor* TiltTracDecoder::RotationSensor(int index) const
{
    // The entries are pointers themselves: the outer one is null for a bad index, the inner one
    // for a rejected tag.
    const Sensor* const* entry = EntryAt(m_rotationReadings, index);
    return entry ? *entry : nullptr;
}

CString TiltTracDecoder::GetVruObsName(int index)
{
    const MotionSensor* entry = EntryAt(m_motionSensors, index);
    return entry ? entry->tag : CString();
}

bool TiltTracDecoder::HasRoll(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::roll);
    // True for a failed check too, with a value of 0.0; only the status from GetRollStdDev tells
    // the two apart.
    return sensor && sensor->status != kNoReading;
}

double TiltTracDecoder::GetRoll(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::roll);
    return sensor ? sensor->value : 0.0;
}

// Carries the status, not a spread: 0 for a good reading, -1 to -15 for the reply's code, -16 for
// a failed check, -255 for none. An axis without a sensor also gives 0.0.
double TiltTracDecoder::GetRollStdDev(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::roll);
    return sensor ? sensor->status : 0.0;
}

bool TiltTracDecoder::HasPitch(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::pitch);
    return sensor && sensor->status != kNoReading;
}

double TiltTracDecoder::GetPitch(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::pitch);
    return sensor ? sensor->value : 0.0;
}

double TiltTracDecoder::GetPitchStdDev(int index)
{
    const Sensor* sensor = MotionSensorOf(index, &MotionReadings::pitch);
    return sensor ? sensor->status : 0.0;
}

SYSTEMTIME TiltTracDecoder::GetVruObsTime(int index)
{
    // The pair has one time, and pitch takes precedence even where roll was read at a later turn.
    if (const Sensor* pitch = MotionSensorOf(index, &MotionReadings::pitch))
        return pitch->time;
    if (const Sensor* roll = MotionSensorOf(index, &MotionReadings::roll))
        return roll->time;
    return SYSTEMTIME{};
}

bool TiltTracDecoder::IsVruObsUpdated(int index)
{
    const Sensor* pitch = MotionSensorOf(index, &MotionReadings::pitch);
    const Sensor* roll = MotionSensorOf(index, &MotionReadings::roll);
    // Without this test an entry with no sensors would pass the condition below and count as
    // updated.
    if (!pitch && !roll)
        return false;
    // An axis without a sensor does not hold the entry back: P3 is updated once sensor 3 answers,
    // P3R4 only when both have.
    return (!pitch || pitch->status != kNoReading) && (!roll || roll->status != kNoReading);
}

CString TiltTracDecoder::GetNavObsName(int index)
{
    const Rotation* entry = EntryAt(m_rotations, index);
    return entry ? entry->tag : CString();
}

double TiltTracDecoder::GetNavObsValue(int index)
{
    const Sensor* sensor = RotationSensor(index);
    return sensor ? sensor->value : 0.0;
}

// Uses the same status scale as the roll and pitch deviations.
double TiltTracDecoder::GetNavObsStdDev(int index)
{
    const Sensor* sensor = RotationSensor(index);
    return sensor ? sensor->status : 0.0;
}

// The time passed to Decode with the last reply, or all zeros if none was passed or no reply has
// come.
SYSTEMTIME TiltTracDecoder::GetNavObsTime(int index)
{
    const Sensor* sensor = RotationSensor(index);
    return sensor ? sensor->time : SYSTEMTIME{};
}

// A reading that failed its check counts as updated, so it is reported with its status rather than
// held back.
bool TiltTracDecoder::IsNavObsUpdated(int index)
{
    const Sensor* sensor = RotationSensor(index);
    return sensor && sensor->status != kNoReading;
}

int TiltTracDecoder::NextUpdatedVruObs(int index)
{
    return Vek::obs::NextUpdatedVru(*this, index);
}

void TiltTracDecoder::GetVruObsValues(int index, VruObsValues& values)
{
    Vek::obs::VruValues(*this, index, values);
}

int TiltTracDecoder::NextUpdatedNavObs(int index)
{
    return Vek::obs::NextUpdatedNav(*this, index);
}

void TiltTracDecoder::GetNavObsValues(int index, NavObsValues& values)
{
    Vek::obs::NavValues(*this, index, values);
}
