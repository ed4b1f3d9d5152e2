/*
 * Turns a buffered byte stream of sonar messages into slots that the observation interfaces read.
 * SetPacket appends datagram bytes, and Decode frames one message, checks it and copies its
 * payload into m_ping before the framed bytes are removed. From that copy ReadHeads fills the two
 * beam slots, DecodeSentences feeds the stored text lines to a sentence record set and a TSS
 * decoder, and Publish copies their results into the position, heading, motion and time slots.
 * Side-scan samples are not unpacked at decode but read from m_ping on request, so they change
 * with the next decoded ping.
 */
#include "decoders/PingDSPDecoder.h"

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/DecoderBuffer.h"
#include "driverfw/framing/KeptCapacity.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using Vek::framing::FieldReader;

const uint8_t PingDSPDecoder::kSignature[kSignatureSize] = {'P',  'I',  'N',  'G',  0x27, 0x2B, 0x3A, 0xD8,
                                                            0x74, 0x2A, 0x1C, 0x33, 0xE9, 0xB0, 0x73, 0xB1};

namespace
{
// Offsets count from the start of the payload, after the 20-byte message header. A table field is
// eight bytes, a 32-bit offset and then a 32-bit count, so the last one at 792 ends exactly at
// kPayloadHeaderSize, 800.
constexpr size_t kPingNumberField = 0;
constexpr size_t kPingSecondsField = 8;
constexpr size_t kPingNanosecondsField = 16;
constexpr size_t kRangeDivisorField = 84;
constexpr size_t kSoundVelocityField = 88;
constexpr size_t kChannelValueFields[PingDSPDecoder::kChannels] = {92, 104};
constexpr size_t kSampleRateField = 652;
constexpr size_t kSentenceTableField = 744;
constexpr size_t kSampleTableFields[PingDSPDecoder::kChannels] = {752, 760};
constexpr size_t kSs3dTableFields[PingDSPDecoder::kHeads] = {768, 776};
constexpr size_t kBathyTableFields[PingDSPDecoder::kHeads] = {784, 792};
constexpr int kNoSentence = 0;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Seconds from 1601-01-01, where the 100-ns ticks of a file time start, to 1970-01-01.
constexpr int64_t kFileTimeEpochSeconds = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

int64_t I64(const FieldReader& fields, size_t offset)
{
    // The low word comes first. The high word is widened before the shift, since shifting a 32-bit
    // value by 32 is undefined.
    return static_cast<int64_t>(uint64_t{fields.U32(offset)} | uint64_t{fields.U32(offset + 4)} << 32);
}

// Seconds since 1970 and nanoseconds as calendar fields; no time (all zero) for one before 1601 or beyond
// what a file time holds.
SYSTEMTIME EntryTime(int64_t seconds, uint32_t nanoseconds)
{
    // The extra second taken off leaves room for a fraction of a second in ticks on top of the
    // last accepted second.
    constexpr int64_t kLastSecond =
        std::numeric_limits<int64_t>::max() / kTicksPerSecond - kFileTimeEpochSeconds - 1;
    SYSTEMTIME time{};
    if (seconds < -kFileTimeEpochSeconds || seconds > kLastSecond)
        return time;
    // A file time counts 100-ns ticks, so the last two digits of the nanoseconds are lost: second
    // 0 with 550 ns gives 116444736000000000 + 5 ticks. The range check above must come first, as
    // it keeps the sum from being negative and the product from overflowing.
    const auto ticks =
        static_cast<uint64_t>((seconds + kFileTimeEpochSeconds) * kTicksPerSecond + nanoseconds / 100);
    FILETIME fileTime{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    if (!FileTimeToSystemTime(&fileTime, &time))
        return SYSTEMTIME{};
    return time;
}

// The whole part of a rate; 0 for one an int cannot hold.
int WholeRate(double rate)
{
    // The range is tested before the cast because converting a double outside int's range is
    // undefined. 43750.9 gives 43750; NaN and infinity give 0.
    return std::isfinite(rate) && std::fabs(rate) < 2147483647.0 ? static_cast<int>(rate) : 0;
}

// Scales a raw sample to 16 bits by dividing by 256 and cutting the fraction: 2600.0 gives 10, and
// 16777216.0, which would be 65536, gives 65535.
uint16_t Amplitude(float value)
{
    const double scaled = static_cast<double>(value) * (1.0 / 256.0);
    // Written as a negated comparison so that NaN also ends here instead of reaching the cast.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 65535.0 ? uint16_t{65535} : static_cast<uint16_t>(scaled);
}

// A table of count entries of size bytes from its offset lies within the payload.
bool Fits(const FieldReader& payload, size_t field, size_t size)
{
    // Both values are widened to 64 bits so that a huge count cannot wrap the sum into range. With
    // offset 800, ten entries of 16 bytes need a payload of at least 960; an empty table passes
    // whatever its offset.
    const uint64_t offset = payload.U32(field);
    const uint64_t count = payload.U32(field + 4);
    return count == 0 || offset + count * size <= payload.Size();
}
} // namespace

// The map is ordered by key, so the mode comes from the value under the smallest key, whatever
// that key is called. The slot names must be set before Reset, which rebuilds the slots and
// carries the names over.
PingDSPDecoder::PingDSPDecoder(const std::map<std::string, std::string>& options)
    : m_ss3d(!options.empty() && options.begin()->second == "SS3D")
{
    SyncPattern pattern;
    for (uint8_t byte : kSignature)
        pattern.syncBytes.Add(byte);
    pattern.minimumHeaderLength = kHeaderSize;
    pattern.maximumLength = static_cast<int>(kMaxPayload) + kHeaderSize;
    // The length field follows the signature and counts the payload alone, so DecodeRecord expects
    // a length of 1000 to come framed as 1020 bytes.
    pattern.sizeCallback =
        LengthFieldSizeRule(kSignatureSize, LengthFieldSizeRule::kUInt32, true, kHeaderSize);
    SetPattern(pattern);
    // The order of these three must match kPositionIds in Publish, which fills the slots by index,
    // while FindPosObs finds them by these names.
    m_posSlots[0].name = "GGA";
    m_posSlots[1].name = "RMC";
    m_posSlots[2].name = "GGK";
    m_vruSlots[0].name = "TSS1";
    m_vruSlots[1].name = "VNYCM";
    m_multibeamSlots[0].name = "1";
    m_multibeamSlots[1].name = "2";
    Reset();
}

std::unique_ptr<CountedDecoder> PingDSPDecoder::Build(const std::map<std::string, std::string>& options,
                                                      Vek::Logging::ILogger*, const uint8_t*)
{
    return std::make_unique<PingDSPDecoder>(options);
}

void PingDSPDecoder::SetPacket(const char* data, int length)
{
    AppendData(reinterpret_cast<const unsigned char*>(data), length);
}

void PingDSPDecoder::Reset()
{
    CCountedVarSizeDecoder::Reset();
    // With the ping emptied, TableAt answers empty tables, so the side-scan getters report no
    // samples until the next decode.
    Vek::framing::ClearKeepingBound(m_ping);
    m_useSensorTime = false;
    m_ppsTime = SYSTEMTIME{};
    m_rangeDivisor = 0.0f;
    m_sampleRate = 0.0;
    // Both heads answer as updated, with or without a ping.
    for (Vek::obs::MultibeamSlot& slot : m_multibeamSlots)
        slot = {.updated = true, .name = slot.name, .status = 2, .sampleRate = 0, .beams = {}};
    m_sentences.Reset();
    m_tss.Reset();
    for (auto& slot : m_posSlots)
        slot = Vek::obs::PosSlot{.name = slot.name};
    m_navSlots[0] = Vek::obs::NavSlot{};
    for (auto& slot : m_vruSlots)
        slot = Vek::obs::VruSlot{.name = slot.name};
    m_timeTagSlots[0] = Vek::obs::TimeTagSlot{};
}

bool PingDSPDecoder::Decode(SYSTEMTIME* dataTime, bool useSensorTime)
{
    // A null time becomes the all-zero time. Passing a value rather than a pointer selects the
    // other overload, so this does not call itself.
    return Decode(dataTime ? *dataTime : SYSTEMTIME{}, useSensorTime);
}

bool PingDSPDecoder::Decode(const SYSTEMTIME& ppsTime, bool useSensorTime)
{
    while (IsRecordComplete())
    {
        // The format has no checksum: a ping cut short by a lost datagram takes its length from its own
        // header and swallows the start of the next, whose signature then starts inside it.
        const std::span<const uint8_t> buffered = m_buffer.Span();
        // The search starts at byte 1 to skip the message's own signature. If a record framed as
        // 1020 bytes has another signature at 600, the first 600 bytes go and framing restarts
        // there; one at 1020 or later is simply the next message and stays.
        const ptrdiff_t inner = Vek::framing::FindBytes(buffered, kSignature, 1);
        if (inner >= 0 && inner < GetRecordLength())
        {
            DropFramedBytes(static_cast<int>(inner));
            continue;
        }
        // A decoded ping goes, and so does a message that fails its checks (counted as not read), which
        // would be framed again on every call; what follows it is the next message.
        if (DecodeRecord(ppsTime, useSensorTime))
        {
            // Removal has to follow DecodeRecord, which works on a view of the buffer.
            RemoveRecord();
            return true;
        }
        PassOverRecord();
    }
    return false;
}

// Checks come before the first member is written, so a refused message leaves the previous ping's
// values standing.
bool PingDSPDecoder::DecodeRecord(const SYSTEMTIME& ppsTime, bool useSensorTime)
{
    const std::span<const uint8_t> record = m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
    // At least one payload byte is required, which also keeps the signature and length reads
    // inside the record.
    if (record.size() <= static_cast<size_t>(kHeaderSize) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), record.begin()))
        return false;
    const uint32_t length = FieldReader(record, false).U32(kSignatureSize);
    if (length == 0 || length > kMaxPayload || record.size() < uint64_t{length} + kHeaderSize)
        return false;
    const std::span<const uint8_t> payload = record.subspan(kHeaderSize, length);
    if (!TablesFit(payload))
        return false;
    // The getters read samples and tables long after the framed bytes have left the buffer, so the
    // payload needs its own copy.
    m_ping.assign(payload.begin(), payload.end());
    // The time mode, range divisor and sample rate must be stored before ReadHeads, which uses all
    // three; SentenceTime reads the mode and m_ppsTime later, from Publish.
    m_useSensorTime = useSensorTime;
    m_ppsTime = ppsTime;
    const FieldReader fields(m_ping, false);
    m_rangeDivisor = fields.F32(kRangeDivisorField);
    m_sampleRate = fields.F32(kSampleRateField);
    ReadHeads(useSensorTime ? EntryTime(I64(fields, kPingSecondsField), fields.U32(kPingNanosecondsField))
                            : ppsTime);
    // Publish reads what this call leaves in m_sentences and m_tss, so the order matters.
    DecodeSentences();
    Publish(ppsTime);
    return true;
}

void PingDSPDecoder::ReadHeads(const SYSTEMTIME& observationTime)
{
    const FieldReader fields(m_ping, false);
    for (int i = 0; i < kHeads; ++i)
    {
        Vek::obs::MultibeamSlot& slot = m_multibeamSlots[static_cast<size_t>(i)];
        slot.time = observationTime;
        slot.status = m_useSensorTime ? 0 : 2;
        slot.pingNumber = static_cast<int>(fields.U32(kPingNumberField));
        slot.sampleRate = WholeRate(m_sampleRate);
        slot.soundVelocity = fields.F32(kSoundVelocityField);
        const Table table = BeamTable(i);
        std::vector<sEchoSounderBeamEntry>& beams = slot.beams;
        // Rebuilding the list clears the last ping's beams, so a beam whose range is skipped below
        // keeps the default rather than an old value.
        beams.assign(table.count, sEchoSounderBeamEntry{});
        for (uint32_t j = 0; j < table.count; ++j)
        {
            // The two beam layouts differ in stride, 16 or 20 bytes, but the three floats read
            // here sit at 0, 4 and 8 in both.
            const size_t at = table.offset + size_t{j} * (m_ss3d ? kSs3dBeamSize : kBathyBeamSize);
            sEchoSounderBeamEntry& beam = beams[j];
            beam.beamNumber = static_cast<int32_t>(j + 1);
            // A raw range of 500 with a divisor of 1000 at 50000 samples a second gives 25000
            // samples. The full rate is used, not the whole number stored in the slot.
            if (m_rangeDivisor != 0.0f)
                beam.value1 =
                    static_cast<double>(fields.F32(at)) / static_cast<double>(m_rangeDivisor) * m_sampleRate;
            // Radians become degrees, and head 0 has its sign turned: 0.5 gives about -28.65 for
            // head 0 and 28.65 for head 1.
            const double angle = static_cast<double>(fields.F32(at + 4)) * kDegreesPerRadian;
            beam.value3 = i == 0 ? -angle : angle;
            beam.value4 = static_cast<double>(fields.F32(at + 8)) / 1000.0;
        }
    }
}

// The reference points into the head's slot, whose list the next decoded ping or Reset replaces.
const std::vector<sEchoSounderBeamEntry>& PingDSPDecoder::HeadBeams(int head) const
{
    if (head < 0 || head >= kHeads)
        throw std::out_of_range("PingDSPDecoder: no head " + std::to_string(head));
    return m_multibeamSlots[static_cast<size_t>(head)].beams;
}

bool PingDSPDecoder::TablesFit(std::span<const uint8_t> payload)
{
    const FieldReader fields(payload, false);
    // The table fields themselves lie in the fixed part, so its presence must be established
    // before they are read.
    if (!fields.Has(kPayloadHeaderSize))
        return false;
    // Both beam layouts are checked whichever mode is set, and one table that does not fit refuses
    // the whole ping.
    bool fit = Fits(fields, kSentenceTableField, kSentenceSize);
    for (int i = 0; i < kChannels; ++i)
        fit = fit && Fits(fields, kSampleTableFields[i], kSampleSize);
    for (int i = 0; i < kHeads; ++i)
        fit = fit && Fits(fields, kSs3dTableFields[i], kSs3dBeamSize) &&
              Fits(fields, kBathyTableFields[i], kBathyBeamSize);
    return fit;
}

void PingDSPDecoder::DecodeSentences()
{
    // Clearing both decoders first keeps a sentence that this ping lacks from being answered out
    // of the previous one.
    m_sentences.Reset();
    m_tss.Reset();
    const FieldReader fields(m_ping, false);
    const Table table = TableAt(kSentenceTableField);
    for (uint32_t k = 0; k < table.count; ++k)
    {
        // An entry has eight bytes of seconds, four of nanoseconds and its text from byte 16. Text
        // without a terminating zero takes the full 264 bytes.
        const size_t at = table.offset + size_t{k} * kSentenceSize;
        const SYSTEMTIME time = EntryTime(I64(fields, at), fields.U32(at + 8));
        const auto text = reinterpret_cast<const char*>(m_ping.data() + at + 16);
        std::string line(text, std::find(text, text + kSentenceTextSize, '\0'));
        line += "\r\n";
        const int id = m_sentences.DecodeSentence(CString(line), time);
        if (id == PingDsp0183RecordSet::kZDA)
            m_timeTagSlots[0].text = CString(line);
        else if (id == kNoSentence && !m_tss.IsVruObsUpdated(0))
        {
            // The first motion string of the ping that the TSS decoder takes is the ping's motion.
            m_tss.Reset();
            // The Reset before this drops what an earlier refused line may have left, so two lines
            // are not joined into one string.
            m_tss.AppendData(reinterpret_cast<const unsigned char*>(line.data()),
                             static_cast<int>(line.size()));
            SYSTEMTIME entryTime = time;
            m_tss.Decode(&entryTime, true);
        }
    }
}

SYSTEMTIME PingDSPDecoder::SentenceTime(int id) const
{
    if (!m_useSensorTime)
        return m_ppsTime;
    // Starts as the all-zero time because the result of the lookup is not tested.
    SYSTEMTIME time{};
    m_sentences.GetSentenceTime(id, time);
    return time;
}

void PingDSPDecoder::Publish(const SYSTEMTIME& ppsTime)
{
    constexpr int kPositionIds[] = {PingDsp0183RecordSet::kGGA, PingDsp0183RecordSet::kRMC,
                                    PingDsp0183RecordSet::kGGK};
    for (size_t i = 0; i < std::size(kPositionIds); ++i)
    {
        const int id = kPositionIds[i];
        Vek::obs::PosSlot& slot = m_posSlots[i];
        // Starting from a fresh slot keeps the previous ping's values from surviving where a
        // lookup below finds nothing.
        slot = Vek::obs::PosSlot{.name = slot.name};
        const bool hasLatitude = m_sentences.GetLatitude(id, slot.latitude) == 1;
        const bool hasLongitude = m_sentences.GetLongitude(id, slot.longitude) == 1;
        // A position needs both coordinates; height, quality and the rest do not affect whether it
        // counts as updated.
        slot.updated = hasLatitude && hasLongitude;
        slot.hasHeight = m_sentences.GetHeight(id, slot.height) == 1;
        m_sentences.GetQuality(id, slot.fixQuality);
        m_sentences.GetCorrectionAge(id, slot.correctionAge);
        m_sentences.GetSatelliteCount(id, slot.satelliteCount);
        double dop = 0.0;
        m_sentences.GetDop(id, dop);
        slot.dopTypes[0] = 2;
        slot.dopValues[0] = static_cast<float>(dop);
        m_sentences.GetStationId(id, slot.referenceStations[0]);
        slot.time = SentenceTime(id);
    }

    Vek::obs::NavSlot& heading = m_navSlots[0];
    heading = Vek::obs::NavSlot{};
    heading.updated = m_sentences.GetHeading(PingDsp0183RecordSet::kHDT, heading.value) == 1;
    heading.time = SentenceTime(PingDsp0183RecordSet::kHDT);

    Vek::obs::VruSlot& tss = m_vruSlots[0];
    tss = Vek::obs::VruSlot{.name = tss.name};
    tss.updated = m_tss.IsVruObsUpdated(0);
    tss.hasRoll = m_tss.HasRoll(0);
    tss.roll = m_tss.GetRoll(0);
    tss.hasPitch = m_tss.HasPitch(0);
    tss.pitch = m_tss.GetPitch(0);
    tss.hasHeave = m_tss.HasHeave(0);
    tss.heave = m_tss.GetHeave(0);
    // The same choice as SentenceTime makes, repeated because the motion string is held by m_tss
    // and not by m_sentences.
    tss.time = m_useSensorTime ? m_tss.GetVruObsTime(0) : ppsTime;

    Vek::obs::VruSlot& attitude = m_vruSlots[1];
    attitude = Vek::obs::VruSlot{.name = attitude.name};
    attitude.hasRoll = m_sentences.GetRoll(PingDsp0183RecordSet::kVNYCM, attitude.roll) == 1;
    attitude.hasPitch = m_sentences.GetPitch(PingDsp0183RecordSet::kVNYCM, attitude.pitch) == 1;
    // Either angle is enough here, unlike the positions, so readers have to look at hasRoll and
    // hasPitch separately.
    attitude.updated = attitude.hasRoll || attitude.hasPitch;
    attitude.time = SentenceTime(PingDsp0183RecordSet::kVNYCM);

    Vek::obs::TimeTagSlot& tag = m_timeTagSlots[0];
    // The time tag takes the sentence's recorded time in both modes and does not fall back to
    // ppsTime.
    tag.valid = m_sentences.GetSentenceTime(PingDsp0183RecordSet::kZDA, tag.time);
}

PingDSPDecoder::Table PingDSPDecoder::TableAt(size_t field) const
{
    // Before the first ping, or after Reset, there are no fields to read. A stored ping has passed
    // TablesFit, so callers can index its tables up to count without further checks.
    if (m_ping.size() < kPayloadHeaderSize)
        return {};
    const FieldReader fields(m_ping, false);
    return {fields.U32(field), fields.U32(field + 4)};
}

PingDSPDecoder::Table PingDSPDecoder::BeamTable(int head) const
{
    // The index is tested before it reaches the field arrays, which have just kHeads entries.
    if (head < 0 || head >= kHeads)
        throw std::out_of_range("PingDSPDecoder: no head " + std::to_string(head));
    return TableAt(m_ss3d ? kSs3dTableFields[head] : kBathyTableFields[head]);
}

PingDSPDecoder::Table PingDSPDecoder::SampleTable(int channel) const
{
    if (channel < 0 || channel >= kChannels)
        throw std::out_of_range("PingDSPDecoder: no side-scan channel " + std::to_string(channel));
    return TableAt(kSampleTableFields[channel]);
}

void PingDSPDecoder::GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& range,
                                       double& secondAngle, double& angle, double& fourth, uint8_t& quality)
{
    // AnswerBeam overwrites range, so the caller's value is saved first and put back when a zero
    // divisor means there is no range to give.
    const double given = range;
    if (!Vek::obs::AnswerBeam(HeadBeams(i), j, beamNumber, timeOffset, range, secondAngle, angle, fourth,
                              quality))
        throw std::out_of_range("PingDSPDecoder: no beam " + std::to_string(j));
    if (m_rangeDivisor == 0.0f)
        range = given;
}

const sEchoSounderBeamEntry* PingDSPDecoder::GetBeamEntries(int i)
{
    const std::vector<sEchoSounderBeamEntry>& beams = HeadBeams(i);
    // The pointer goes stale when the next ping is decoded, and a head without beams gives null.
    return beams.empty() ? nullptr : beams.data();
}

double PingDSPDecoder::GetChannelFloat9(int i)
{
    // Called for its index check alone, which throws before i is used on kChannelValueFields.
    SampleTable(i);
    return m_ping.size() < kPayloadHeaderSize ? 0.0 : FieldReader(m_ping, false).F32(kChannelValueFields[i]);
}

int PingDSPDecoder::GetChannelSampleCount(int i)
{
    return static_cast<int>(SampleTable(i).count);
}

int PingDSPDecoder::GetChannelSamples(int i, uint16_t* samples, int n)
{
    const Table table = SampleTable(i);
    // The channel has been checked by now, so a bad one throws even without a destination. Past
    // this line n is positive and its cast to unsigned keeps the value.
    if (!samples || n <= 0)
        return 0;
    const FieldReader fields(m_ping, false);
    const uint32_t copied = std::min(static_cast<uint32_t>(n), table.count);
    // The amplitude is the second float of the 8-byte sample. A request for 1000 from a table of
    // 600 copies 600 and leaves the rest of the destination alone.
    for (uint32_t k = 0; k < copied; ++k)
        samples[k] = Amplitude(fields.F32(table.offset + size_t{k} * kSampleSize + 4));
    return static_cast<int>(copied);
}

// A name is found whether or not its slot was updated by the last ping; index is left unchanged
// when nothing matches.
bool PingDSPDecoder::FindPosObs(const char* name, int& index)
{
    if (!name)
        return false;
    for (size_t i = 0; i < m_posSlots.size(); ++i)
        if (m_posSlots[i].name == name)
        {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

bool PingDSPDecoder::FindNavObs(const char* name, int& index)
{
    if (!name || m_navSlots[0].name != name)
        return false;
    index = 0;
    return true;
}
