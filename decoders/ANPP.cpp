/*
 * Decodes packets made of a short header and up to 255 data bytes, and offers them as positions,
 * navigation values, motion and USBL targets. Decode frames a packet, StorePacket copies its data
 * by id into a store of fixed layout and sets or clears a bit in m_dwReceived, and the getters
 * read the stores by byte offset. The bits tell what has been received; the stores can hold older
 * data, which some outputs combine with newer. m_bSpatial chooses between two device forms that
 * differ in lengths and offsets. Step runs one round: decode, hand to the sink, reset.
 */
#include "decoders/ANPP.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/CheckedFraming.h"
#include "navmath/AngleNormalize.h"
#include "navmath/BitFlags.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{
// Degrees per radian, 180 / pi; the angles in the stores are in radians.
constexpr double kDegrees = 57.29577951308232;

using Vek::framing::FieldReader;

bool Bit(uint32_t word, int bit)
{
    // The shift binds before the mask. Bits count from 0 at the low end, so Bit(8, 3) is true.
    return (word >> bit & 1u) != 0;
}

// Widens a little-endian 16-bit word at from into a 32-bit word at to.
void Widen16(std::span<const uint8_t> data, size_t from, std::span<uint8_t> store, size_t to)
{
    // The low byte comes first: 0x1234 arrives as 34 12 and is stored as 34 12 00 00.
    store[to] = data[from];
    store[to + 1] = data[from + 1];
    store[to + 2] = 0;
    store[to + 3] = 0;
}

template <size_t N> void Store(std::array<uint8_t, N>& store, std::span<const uint8_t> data)
{
    // Data shorter than the store leaves the store's last bytes as they were, so a reader of those
    // bytes must know which length came.
    std::copy_n(data.begin(), std::min(N, data.size()), store.begin());
}

double Heading(const FieldReader& fields, size_t offset)
{
    return NormalizeAngle360(fields.F32(offset) * kDegrees);
}

// Marks a standard deviation as not valid by its sign and keeps its size: 0.5 becomes -0.5.
double Signed(double value, bool valid)
{
    return valid ? value : -value;
}

CString Formatted(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}
} // namespace

// The limit sits a shade under the nominal interval, so a packet that is exactly on time is not
// lost to rounding: 10 per second gives 0.0999 s, not 0.1. A rate of 0 turns the limit off.
CANPP::CANPP(int maxPositionRate, bool spatial)
    : m_bSpatial(spatial), m_dMinPositionInterval(maxPositionRate != 0 ? 0.999 / maxPositionRate : 0.0)
{
    Reset();
}

// Clears the received bits and the header, but not the packet stores, the counters or the last
// position time. The motion output relies on this, as it joins data from several packets.
void CANPP::Reset()
{
    CBaseDecoder::Reset();
    m_dwReceived = 0;
    m_header = {};
    MarkSlotsPending();
}

uint16_t CANPP::Crc(std::span<const uint8_t> bytes)
{
    return static_cast<uint16_t>(Vek::encoding::kCrc16CcittFalseEngine.Compute(bytes));
}

SYSTEMTIME CANPP::UnixTimeToSystemTime(uint32_t seconds, uint32_t microseconds)
{
    // A double keeps the microseconds of present-day Unix seconds, but SYSTEMTIME itself ends at
    // milliseconds.
    return TimeToSystemTime(CVEKTime(seconds + microseconds * 1e-6));
}

namespace
{
using Vek::framing::Candidate;
using Vek::framing::FrameCheck;

// A packet is known by its header's LRC and the CRC of its data; the bytes hold at least a header.
Candidate FrameAt(std::span<const uint8_t> bytes)
{
    // The first byte makes the five add up to 0 modulo 256. With id 20, length 100 and CRC bytes
    // 0x34 and 0x12 the other four give 190, so it must be 66. Checking this first keeps most
    // stray bytes from being read as a length to wait for.
    if (static_cast<uint8_t>(bytes[0] + bytes[1] + bytes[2] + bytes[3] + bytes[4]) != 0)
        return {FrameCheck::Bad};
    // An empty packet is framed like any other: its CRC is that of no bytes.
    const size_t length = bytes[2];
    if (bytes.size() < CANPP::kHeaderLength + length)
        return {FrameCheck::Unfinished};
    // The CRC covers the data alone, not the header, and is sent low byte first. For an empty
    // packet it is the start value 0xFFFF.
    const uint16_t crc = CANPP::Crc(bytes.subspan(CANPP::kHeaderLength, length));
    if (crc != static_cast<uint16_t>(bytes[3] | bytes[4] << 8))
        return {FrameCheck::BadChecksum};
    return {FrameCheck::Whole, CANPP::kHeaderLength + length};
}
} // namespace

bool CANPP::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    m_observationTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
    const bool decoded =
        Vek::framing::FrameNextMessage(m_buffer, kHeaderLength, FrameAt,
                                       [&](std::span<const uint8_t> packet)
                                       {
                                           m_observationTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
                                           std::copy_n(packet.begin(), kHeaderLength, m_header.begin());
                                           const uint8_t id = packet[1];
                                           // Storing comes before the time, because PacketTime
                                           // reads the stores. A false result passes the packet
                                           // over.
                                           if (!StorePacket(id, packet.subspan(kHeaderLength)))
                                               return false;
                                           SYSTEMTIME packetTime{};
                                           if (useMessageTime && PacketTime(id, packetTime))
                                               m_observationTime = packetTime;
                                           return true;
                                       });
    if (!decoded)
        ResetKeepingBytes();
    UpdatePositionRate();
    // Comes last, so that the slots are filled from the new stores and the new rate decision when
    // next read.
    MarkSlotsPending();
    return decoded;
}

// Returns true for a known id in a length its layout has, even when that form clears the bit
// instead of setting it. A packet of the wrong length changes neither store nor bits and is only
// counted.
bool CANPP::StorePacket(uint8_t id, std::span<const uint8_t> data)
{
    const size_t n = data.size();
    // Set by the form the device is expected to send, cleared by the other.
    const auto byForm = [&](uint32_t flag, bool longForm)
    { SetFlag(&m_dwReceived, flag, longForm != m_bSpatial); };
    // Packets of one length: stored, and their bit set to set.
    const auto fixedLength = [&](auto& store, uint32_t flag, bool set)
    {
        // The store's size is the packet's length, so changing the array changes what is accepted.
        // When set is false the data is still kept, but its bit is cleared.
        if (n != store.size())
            return false;
        Store(store, data);
        SetFlag(&m_dwReceived, flag, set);
        return true;
    };
    bool known = true;
    bool accepted = true;
    switch (id)
    {
    case 20:
        if (n == 116)
            Store(m_state, data);
        else if (n == 100)
        {
            // The short form has two 16-bit words where the long one has 32-bit words. Once
            // widened, its other 96 bytes fill 8 to 104 and one set of offsets serves both. Bytes
            // 104 to 116, the attitude deviations, stay as they were; with m_bSpatial they are
            // read from packet 26 instead.
            Widen16(data, 0, m_state, 0);
            Widen16(data, 2, m_state, 4);
            std::copy(data.begin() + 4, data.end(), m_state.begin() + 8);
        }
        accepted = n == 116 || n == 100;
        if (accepted)
        {
            byForm(kState, n == 116);
            // Counted for both forms, whether or not the form set the state bit.
            m_nStatesWithoutNavigation += Bit(FilterStatus(), 1) ? 0 : 1;
            m_nStatesWithoutUtc += Bit(FilterStatus(), 3) ? 0 : 1;
        }
        break;
    case 23:
        if (n == 8)
            Store(m_status, data);
        else if (n == 4)
        {
            Widen16(data, 0, m_status, 0);
            Widen16(data, 2, m_status, 4);
        }
        accepted = n == 8 || n == 4;
        if (accepted)
            byForm(kStatus, n == 8);
        break;
    case 24:
        accepted = fixedLength(m_tracking, kTracking, true);
        break;
    case 25:
        accepted = fixedLength(m_remote, kRemote, true);
        break;
    case 26:
        accepted = fixedLength(m_attitudeStdDev, kAttitudeStdDev, m_bSpatial);
        break;
    case 28:
        accepted = n == 52 || n == 48;
        if (accepted)
        {
            // The 48-byte form does not reach the float at 48. Only navigation value 20 reads it,
            // and that is reported only after the 52-byte form.
            Store(m_sensors, data);
            byForm(kSensors, n == 52);
        }
        break;
    case 29:
        accepted = fixedLength(m_debug, kDebug, !m_bSpatial);
        break;
    case 58:
        accepted = fixedLength(m_heave, kHeave, m_bSpatial);
        break;
    default:
        known = false;
        ++m_packetsPassedOver[id];
        break;
    }
    if (known)
    {
        // Left alone for an unknown id, which is only counted.
        m_bMessageDecoded = accepted;
        // A known id in a length its layout does not have is another device's packet of that id (a
        // GNSS/INS unit's 24, 25 and 29 are not the USBL family's): passed over, and named as such.
        if (!accepted)
            ++m_packetsPassedOver[id];
    }
    return known && accepted;
}

// Packets 20, 24 and 25 carry a filter status, the seconds and, four bytes after those, the
// microseconds, at offsets of their own. For other ids, or without a usable time, the result is
// false and Decode keeps the caller's time.
bool CANPP::PacketTime(uint8_t id, SYSTEMTIME& time) const
{
    size_t filter = 0;
    size_t seconds = 0;
    FieldReader fields = State();
    switch (id)
    {
    case 20:
        filter = 4;
        seconds = 8;
        break;
    case 24:
        fields = Tracking();
        filter = 7;
        seconds = 15;
        break;
    case 25:
        fields = Remote();
        filter = 14;
        seconds = 22;
        break;
    default:
        return false;
    }
    // Microseconds of a whole second or more name no time, as a clear UTC bit says none.
    if (!Bit(fields.U32(filter), 3) || fields.U32(seconds + 4) >= 1000000u)
        return false;
    time = UnixTimeToSystemTime(fields.U32(seconds), fields.U32(seconds + 4));
    return true;
}

// Lets a position through only from a flagged state with the navigation filter initialised, and
// thins by the sensor's clock, not the time of arrival. At 5 per second the interval is 0.1998 s:
// after a state at 10.0 s the one at 10.1 is held back and the one at 10.2 passes.
void CANPP::UpdatePositionRate()
{
    m_bPositionRateOk = false;
    if ((m_dwReceived & kState) == 0 || !Bit(FilterStatus(), 1))
        return;
    const double t = State().U32(8) + State().U32(12) * 1e-6;
    if (m_dMinPositionInterval > 0.0 && t - m_dLastPositionTime < m_dMinPositionInterval)
        return;
    m_bPositionRateOk = true;
    // Moves on only for a position let through; otherwise a steady fast stream would keep pushing
    // the next one out.
    m_dLastPositionTime = t;
}

std::vector<std::string> CANPP::GetDecodeNotes() const
{
    std::vector<std::string> notes;
    if (m_nStatesWithoutNavigation > 0)
        notes.push_back(std::to_string(m_nStatesWithoutNavigation) +
                        " system states with the navigation filter not initialised (filter status bit 1): "
                        "their positions were not handed on");
    if (m_nStatesWithoutUtc > 0)
        notes.push_back(
            std::to_string(m_nStatesWithoutUtc) +
            " system states without UTC time (filter status bit 3): the sensor's own time is none");
    if (!m_packetsPassedOver.empty())
    {
        // Builds a list such as "31: 4; 33: 2", with a total of 6. Known ids of a wrong length are
        // in it as well.
        std::string ids;
        int total = 0;
        for (const auto& [id, count] : m_packetsPassedOver)
        {
            ids += (ids.empty() ? "" : "; ") + std::to_string(id) + ": " + std::to_string(count);
            total += count;
        }
        notes.push_back(std::to_string(total) + " packets not read passed over (id: count, " + ids +
                        "); the decoder reads 20 (116 or 100 bytes), 23 (8 or 4), 24 (211), 25 (130), "
                        "26 (12), 28 (52 or 48), 29 (20) and 58 (16)");
    }
    return notes;
}

uint32_t CANPP::FilterStatus() const
{
    // Holds for both state forms, since the short one is widened when stored. It reads the last
    // stored state, whether or not the state bit is set.
    return State().U32(4);
}

bool CANPP::TrackingBit(int bit) const
{
    // The received bit is needed too, as the store may still hold the flags of an earlier packet
    // 24.
    return (m_dwReceived & kTracking) != 0 && Bit(Tracking().U32(11), bit);
}

void CANPP::MarkSlotsPending()
{
    SetPosSlotsPending();
    SetNavSlotsPending();
    SetVruSlotsPending();
}

void CANPP::FillPosSlotsOnRead()
{
    // Slots without new data are filled as well, from whatever the stores hold; updated tells
    // which ones count.
    for (int i = 0; i < kPositionCount; ++i)
    {
        Vek::obs::PosSlot& position = m_posSlots[static_cast<size_t>(i)];
        position.updated = PositionUpdated(i);
        position.latitude = PositionField(i, 0, false);
        position.longitude = PositionField(i, 1, false);
        position.height = PositionField(i, 2, false);
        position.latitudeStdDev = PositionField(i, 0, true);
        position.longitudeStdDev = PositionField(i, 1, true);
        position.heightStdDev = PositionField(i, 2, true);
        position.fixQuality = FixQuality(i);
        position.time = position.gpsTime = m_observationTime;
    }
}

void CANPP::FillNavSlotsOnRead()
{
    for (int i = 0; i < kNavCount; ++i)
    {
        Vek::obs::NavSlot& value = m_navSlots[static_cast<size_t>(i)];
        value.updated = NavUpdated(i);
        value.value = NavValue(i);
        value.stdDev = NavStdDev(i);
        value.time = m_observationTime;
    }
}

int CANPP::NextUpdatedNavObs(int index)
{
    // The search includes index itself, so a caller going on from a hit must pass the hit plus
    // one.
    for (index = index < 0 ? 0 : index; index < kNavCount; ++index)
        if (NavUpdated(index))
            return index;
    return -1;
}

void CANPP::GetNavObsValues(int index, NavObsValues& values)
{
    if (index < 0 || index >= kNavCount)
    {
        values = NavObsValues{};
        return;
    }
    // Whether the value is new is not checked here; NextUpdatedNavObs does that.
    values.time = m_observationTime;
    values.value = NavValue(index);
    values.stdDev = NavStdDev(index);
}

// Positions.

int CANPP::GetPosObsCount()
{
    // The result is how far to count, not how many are updated: tracking fills indexes 1 and 2 and
    // so gives 3, remote fills 3 and gives 4. PositionUpdated sorts out the rest. The tests expect
    // the bit of one packet at a time, so a state hides the others.
    if ((m_dwReceived & kState) != 0)
        return 1;
    if ((m_dwReceived & kTracking) != 0)
        return 3;
    if ((m_dwReceived & kRemote) != 0)
        return 4;
    return 0;
}

bool CANPP::PositionUpdated(int index) const
{
    switch (index)
    {
    case 0:
        return m_bPositionRateOk;
    case 1:
        return TrackingBit(1);
    case 2:
        return TrackingBit(14);
    case 3:
        // Bits 2, 3 and 4 must all be set: 0x1C passes, 0x14 does not.
        return (m_dwReceived & kRemote) != 0 && (Remote().U32(18) & 0x1Cu) == 0x1Cu;
    default:
        return false;
    }
}

CString CANPP::PositionName(int index) const
{
    switch (index)
    {
    case 0:
        return CString("0");
    case 1:
        // The prefix keeps the names of one unit apart: 7 becomes 24007 here, 7 for index 2 and
        // 25007 for the remote packet.
        return Formatted("24%03d", Tracking().U16(0));
    case 2:
        return Formatted("%d", Tracking().U16(0));
    case 3:
        return Formatted("25%03d", Remote().U16(0));
    default:
        return CString();
    }
}

namespace
{
// Offsets of latitude, longitude, height and their three standard deviations in a store.
struct PositionFields
{
    size_t latitude;
    size_t latitudeStdDev;
};
// One row for each position index; rows 1 and 2 both lie in the tracking store. Only the first
// offset of a trio is given: for index 1 the doubles are at 23, 31 and 39 and the float deviations
// at 71, 75 and 79.
constexpr std::array<PositionFields, 4> kPositions{{{16, 92}, {23, 71}, {151, 187}, {30, 106}}};
} // namespace

Vek::framing::FieldReader CANPP::PositionStore(int index) const
{
    if (index == 0)
        return State();
    return index == 3 ? Remote() : Tracking();
}

double CANPP::PositionField(int index, int field, bool stdDev) const
{
    if (index < 0 || index > 3)
        return 0.0;
    const PositionFields& at = kPositions[static_cast<size_t>(index)];
    const FieldReader fields = PositionStore(index);
    if (stdDev)
        return fields.F32(at.latitudeStdDev + 4 * static_cast<size_t>(field));
    const double value = fields.F64(at.latitude + 8 * static_cast<size_t>(field));
    // Latitude and longitude turn from radians into degrees; the height and the deviations are
    // handed on as stored.
    return field < 2 ? value * kDegrees : value;
}

int CANPP::FixQuality(int index) const
{
    switch (index)
    {
    case 0:
        // Bits 4 to 6 of the filter status: 0x50 gives 5. Index 2 has a byte of its own instead.
        return static_cast<int>(FilterStatus() >> 4 & 7);
    case 1:
        return static_cast<int>(Tracking().U32(7) >> 4 & 7);
    case 2:
        return Tracking().U8(203);
    case 3:
        return static_cast<int>(Remote().U32(14) >> 4 & 7);
    default:
        return 0;
    }
}

// Navigation values.

namespace
{
// The place in this table is the index that NavValue, NavStdDev and NavUpdated use, so a change of
// order must be made in all of them. Places 3 and 4 are empty because NavName builds those names
// from the packet.
constexpr std::array<std::string_view, 24> kNavNames{
    "SYSTEMSTAT", "FILTERSTAT", "0",          "",           "",      "VELO_N",   "VELO_E",     "VELO_D",
    "ACC_X",      "ACC_Y",      "ACC_Z",      "G_FORCE",    "ROT_X", "ROT_Y",    "ROT_Z",      "SYSSTAT_23",
    "FILSTAT_23", "INTER_TEMP", "PRES_DEPTH", "WATER_TEMP", "SV",    "PRESSURE", "PRESS_TEMP", "DEBUG_INFO"};
} // namespace

CString CANPP::NavName(int index) const
{
    if (index == 3)
        return Formatted("24%03d", Tracking().U16(0));
    if (index == 4)
        return Formatted("%d", Remote().U16(0));
    if (index < 0 || index >= kNavCount)
        return CString();
    return CString(kNavNames[static_cast<size_t>(index)]);
}

double CANPP::NavValue(int index) const
{
    const FieldReader status(m_status, false);
    // Seven floats in a row: index 5 reads offset 40, index 8 reads 52 and index 11 reads 64.
    if (index >= 5 && index <= 11)
        return State().F32(40 + 4 * static_cast<size_t>(index - 5));
    if (index >= 12 && index <= 14)
        return State().F32(80 + 4 * static_cast<size_t>(index - 12)) * kDegrees;
    if (index >= 17 && index <= 22)
    {
        // Pressure and its temperature share the offsets of the USBL family's depth and water temperature.
        constexpr std::array<size_t, 6> offsets{36, 40, 44, 48, 40, 44};
        return Sensors().F32(offsets[static_cast<size_t>(index - 17)]);
    }
    switch (index)
    {
    case 0:
        return State().U32(0);
    case 1:
        return FilterStatus();
    case 2:
        return Heading(State(), 76);
    case 3:
        return Heading(Tracking(), 67);
    case 4:
        return Heading(Remote(), 90);
    case 15:
        return status.U32(0);
    case 16:
        return status.U32(4);
    case 23:
        return m_header[1];
    default:
        return 0.0;
    }
}

double CANPP::NavStdDev(int index) const
{
    switch (index)
    {
    case 2:
    {
        // The heading deviation is at 8 in packet 26 for one form and at 112 in the long state for
        // the other.
        const double sd = m_bSpatial ? FieldReader(m_attitudeStdDev, false).F32(8) : State().F32(112);
        return Signed(sd * kDegrees, Bit(FilterStatus(), 2));
    }
    case 3:
        return Signed(Tracking().F32(91) * kDegrees, Bit(Tracking().U32(11), 3));
    case 4:
        return Signed(Remote().F32(126) * kDegrees, Bit(Remote().U32(18), 14));
    // Not a deviation: beside the packet id in the value, this carries the leading 16-bit number
    // of the tracking, remote or debug packet.
    case 23:
        if ((m_dwReceived & kTracking) != 0)
            return Tracking().U16(0);
        if ((m_dwReceived & kRemote) != 0)
            return Remote().U16(0);
        if ((m_dwReceived & kDebug) != 0)
            return FieldReader(m_debug, false).U16(0);
        return 0.0;
    default:
        return 0.0;
    }
}

bool CANPP::NavUpdated(int index) const
{
    const bool state = (m_dwReceived & kState) != 0;
    const bool sensors = (m_dwReceived & kSensors) != 0;
    if ((index >= 0 && index <= 2) || (index >= 5 && index <= 14))
        return state;
    // 18 and 19 read the same bytes as 21 and 22, so the device form decides which pair is
    // reported.
    if (index >= 18 && index <= 20)
        return sensors && !m_bSpatial;
    if (index == 21 || index == 22)
        return sensors && m_bSpatial;
    switch (index)
    {
    case 3:
        return (m_dwReceived & kTracking) != 0;
    case 4:
        return (m_dwReceived & kRemote) != 0;
    case 15:
    case 16:
        return (m_dwReceived & kStatus) != 0;
    case 17:
        // A NaN here means that there is no reading, so the value is not reported.
        return sensors && !std::isnan(Sensors().F32(36));
    case 23:
        return m_header[1] != 0;
    default:
        return false;
    }
}

// Motion.

void CANPP::FillVruSlotsOnRead()
{
    Vek::obs::VruSlot& motion = m_vruSlots[0];
    const FieldReader attitudeStdDev(m_attitudeStdDev, false);
    const bool attitudeValid = Bit(FilterStatus(), 0);
    // With m_bSpatial the sensors packet triggers the output, while roll and pitch come from the
    // last stored state, their deviations from packet 26 and heave from packet 58. Those stores
    // therefore have to outlast the reset between packets.
    motion.updated = (m_dwReceived & (m_bSpatial ? kSensors : kState)) != 0;
    motion.hasRoll = motion.hasPitch = true;
    motion.roll = State().F32(68) * kDegrees;
    motion.pitch = State().F32(72) * kDegrees;
    motion.rollStdDev =
        Signed((m_bSpatial ? attitudeStdDev.F32(0) : State().F32(104)) * kDegrees, attitudeValid);
    motion.pitchStdDev =
        Signed((m_bSpatial ? attitudeStdDev.F32(4) : State().F32(108)) * kDegrees, attitudeValid);
    motion.hasHeave = m_bSpatial;
    motion.heave = FieldReader(m_heave, false).F32(0);
    // Only a mark: 0 while the navigation filter is initialised, -1 otherwise.
    motion.heaveStdDev = Bit(FilterStatus(), 1) ? 0.0 : -1.0;
    motion.time = m_observationTime;
}

// USBL targets.

CString CANPP::GetUsblTargetName(int index)
{
    // One tracking packet yields three targets: unit 5 gives 5, 5C and 5R. The first two share the
    // corrected solution, the last has the raw one.
    constexpr std::array<const char*, 3> formats{"%d", "%dC", "%dR"};
    if (index < 0 || index > 2)
        return CString();
    return Formatted(formats[static_cast<size_t>(index)], Tracking().U16(0));
}

namespace
{
// North of the raw solution or, for the other indexes, of the corrected one; east and down follow.
size_t SolutionNorth(int index)
{
    return index == 2 ? 115 : 127;
}
} // namespace

double CANPP::GetTargetX(int index)
{
    // X is east and Y is north, so X is the second float: 131 for the corrected solution, 119 for
    // the raw one.
    return Tracking().F32(SolutionNorth(index) + 4);
}

double CANPP::GetTargetY(int index)
{
    return Tracking().F32(SolutionNorth(index));
}

double CANPP::GetTargetZ(int index)
{
    return Tracking().F32(SolutionNorth(index) + 8);
}

double CANPP::GetTargetAccuracy(int)
{
    return Tracking().I8(204);
}

double CANPP::GetTransceiverHeading(int)
{
    return Heading(Tracking(), 67);
}

double CANPP::GetTransceiverRoll(int)
{
    return Tracking().F32(59) * kDegrees;
}

double CANPP::GetTransceiverPitch(int)
{
    return Tracking().F32(63) * kDegrees;
}

int CANPP::GetTargetObsId(int)
{
    return Tracking().U16(0);
}

CString CANPP::GetTargetObsName(int)
{
    return Formatted("%d", Tracking().U16(0));
}

bool CANPP::IsUsblTargetUpdated(int index)
{
    // Bit 12 stands for the corrected solution and bit 11 for the raw one, matching the offsets in
    // SolutionNorth.
    if (index == 0 || index == 1)
        return TrackingBit(12);
    return index == 2 && TrackingBit(11);
}

// The settings value becomes the highest position rate per second, with 0 for no limit.
std::unique_ptr<CBaseDecoder> CANPP::MakeSubsonus(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CANPP>(settings.value, false);
}

std::unique_ptr<CBaseDecoder> CANPP::MakeSpatial(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CANPP>(settings.value, true);
}

bool CANPP::Step(CBaseDecoder& base, const SYSTEMTIME& time, const Vek::framing::StreamDecodeOptions& options,
                 Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked, so base must be a CANPP, as made by MakeSubsonus or MakeSpatial.
    auto& decoder = static_cast<CANPP&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    sink.UsblTarget(decoder);
    sink.Targets(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.HandOver();
    // Runs after the sink has read the decoder, since the getters depend on the received bits;
    // without it this packet's bits would be reported again with the next one.
    decoder.ResetKeepingBytes();
    return true;
}
