/*
 * Turns 42-byte messages found by a single sync byte into one position, one heading and one motion
 * slot. Decode sets the receive time, has ParseMessage check the CRC, settle the time and fill the
 * slots, and then removes bytes according to the outcome. Step passes the sink the slots whose
 * flags are set in m_dwUpdatedData. The quality getters work from the status bits and the CRC
 * result, so they must be read before Reset clears these.
 */
#include "decoders/SeapathFmt11.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/BitFlags.h"

#include <cmath>

namespace
{
// 16384 counts are 90 degrees, so 16 bits span a full circle: a raw 8192 is 45 degrees.
constexpr double kAngleScale = 90.0 / 16384.0;
// The same scheme in 32 bits: 2^30 counts are 90 degrees, and a signed value reaches from -180 to
// just under 180.
constexpr double kLatLonScale = 90.0 / 1073741824.0;
} // namespace

CFormat11::CFormat11() : m_pReader(std::make_unique<CEndianReader>(1))
{
    SetPattern(&kSync, 1);
    Reset();
}

void CFormat11::Reset()
{
    CBaseDecoder::Reset();
    m_dwUpdatedData = 0;
    m_observationTime = SYSTEMTIME{};
    // Starting from true with the status bits clear, the standard deviations read 1.0 and the fix
    // quality 1 until a message is parsed.
    m_bChecksumValid = true;
    m_posSlots[0] = {};
    m_navSlots[0] = {};
    m_vruSlots[0] = {};
    m_bPositionStatus1 = m_bPositionStatus2 = false;
    m_bRollPitchStatus1 = m_bRollPitchStatus2 = false;
    m_bHeaveStatus1 = m_bHeaveStatus2 = false;
    m_bHeadingStatus1 = m_bHeadingStatus2 = false;
}

uint16_t CFormat11::Crc(const BYTE* bytes, int count)
{
    return static_cast<uint16_t>(
        Vek::encoding::kCrc16X25Engine.Compute(std::span<const uint8_t>(bytes, static_cast<size_t>(count))));
}

bool CFormat11::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    if (!SyncToPattern() || m_buffer.GetSize() < kMessageLength)
        return false;
    // Must be set before ParseMessage, which takes the date for the message's time of day from it.
    m_observationTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
    // Each message stands alone: a rejected one shows nothing of the one before it.
    m_dwUpdatedData = 0;
    m_bMessageDecoded = ParseMessage(useMessageTime, m_buffer, 1);
    // Copied after parsing, because ParseMessage may have replaced the receive time with the
    // message's own.
    m_posSlots[0].time = m_navSlots[0].time = m_vruSlots[0].time = m_observationTime;
    // A message whose CRC fails may be one cut short with the next one starting inside it: only its sync
    // is passed over, and the search goes on from the byte after.
    if (!m_bChecksumValid && m_bValidateChecksum)
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
    else if (!m_bMessageDecoded)
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, kMessageLength);
    else
        RemoveLeadingBytes(kMessageLength);
    // True does not mean the message was accepted: one refused for its time also returns true when
    // a valid receive time was given, but with no update flags set.
    return m_observationTime.wYear != 0;
}

bool CFormat11::ParseMessage(bool useMessageTime, const Vek::framing::DecoderBuffer& buffer, int start)
{
    // start counts from 1, so 1 means the message begins at the first buffer byte.
    if (start < 1 || buffer.GetSize() < start - 1 + kMessageLength)
        return false;
    const std::span<const BYTE> message =
        buffer.Span().subspan(static_cast<size_t>(start - 1), kMessageLength);
    const Vek::framing::FieldReader fields(message, m_pReader->m_nSwap != 0);
    // The CRC is stored low byte first and covers offsets 1 to 39, leaving out the sync byte. A
    // mismatch is only recorded here and the fields are still read; Decode and Step each decide by
    // their own setting whether it matters.
    const uint16_t stored = static_cast<uint16_t>(fields.U8(40) | fields.U8(41) << 8);
    m_bChecksumValid = Crc(message.data() + 1, 39) == stored;

    if (useMessageTime)
    {
        // Hundredths of 100 or more name no time: carried into the seconds, they would give another.
        const int hundredths = fields.U8(5);
        const double t = fields.I32(1) + 0.01 * hundredths;
        if (t < 0.0 || hundredths >= 100)
            return false;
        // The message's time of day on the receive date, moved by whole days to within 12 h of it.
        const CVEKTime observation(SystemTimeToMjdTime(m_observationTime));
        // The remainder drops whole days from the seconds: 1700000000 leaves 80000, which is
        // 22:13:20. A message stamped 23:59:59.5 and received at 00:00:02 first lands almost a day
        // late; AlignDay moves it to the day before, 2.5 s before reception.
        CVEKTime messageTime(MjdTime{observation.GetDay(), 0, std::fmod(t, 86400.0)});
        messageTime.AlignDay(observation);
        const double difference = messageTime - observation;
        m_observationTime = TimeToSystemTime(messageTime);
        // A message 10 s or more from the receive time, either way, is refused before the slots
        // are filled. The observation time has already been replaced by then.
        if (std::fabs(difference) >= 10.0)
            return false;
    }

    Vek::obs::PosSlot& position = m_posSlots[0];
    position.latitude = fields.I32(6) * kLatLonScale;
    position.longitude = fields.I32(10) * kLatLonScale;
    position.height = fields.I32(14) / 100.0;
    Vek::obs::VruSlot& motion = m_vruSlots[0];
    // The sign is turned: a raw 150 becomes a heave of -1.5.
    motion.heave = -fields.I16(18) / 100.0;
    motion.roll = fields.I16(26) * kAngleScale;
    motion.pitch = fields.I16(28) * kAngleScale;
    Vek::obs::NavSlot& heading = m_navSlots[0];
    // Read unsigned, unlike roll and pitch, so that 49152 gives 270 degrees and not -90.
    heading.value = fields.U16(30) * kAngleScale;
    // Each quantity has two neighbouring bits. A status of 0x0041 sets the first bit of position
    // and of heading, giving fix quality 0 and a heading deviation of 0.1.
    const uint16_t status = fields.U16(38);
    m_bPositionStatus1 = (status & 0x0001) != 0;
    m_bPositionStatus2 = (status & 0x0002) != 0;
    m_bHeaveStatus1 = (status & 0x0004) != 0;
    m_bHeaveStatus2 = (status & 0x0008) != 0;
    m_bRollPitchStatus1 = (status & 0x0010) != 0;
    m_bRollPitchStatus2 = (status & 0x0020) != 0;
    m_bHeadingStatus1 = (status & 0x0040) != 0;
    m_bHeadingStatus2 = (status & 0x0080) != 0;

    // The limits are exclusive, so a raw latitude of 2^30, exactly 90 degrees, leaves the position
    // without its flag.
    position.updated = position.latitude > -90.0 && position.latitude < 90.0 && position.longitude > -360.0 &&
                       position.longitude < 360.0;
    motion.updated =
        motion.roll > -180.0 && motion.roll < 180.0 && motion.pitch > -180.0 && motion.pitch < 180.0;
    // Heave has no range check of its own: a raw roll or pitch of -32768, exactly -180 degrees,
    // withdraws it together with the angles.
    motion.hasRoll = motion.hasPitch = motion.hasHeave = motion.updated;
    heading.updated = heading.value >= 0.0 && heading.value < 360.0;
    SetFlag(&m_dwUpdatedData, kPositionUpdated, position.updated);
    SetFlag(&m_dwUpdatedData, kAttitudeUpdated, motion.updated);
    SetFlag(&m_dwUpdatedData, kHeadingUpdated, heading.updated);
    return true;
}

double CFormat11::PairStdDev(bool first, bool second) const
{
    // The second bit wins when both are set; the CRC result counts only when both are clear.
    if (second)
        return -1.0;
    if (first)
        return 0.1;
    return m_bChecksumValid ? 1.0 : -999.0;
}

int CFormat11::GetFixQuality(int)
{
    if (m_bPositionStatus2)
        return -1;
    if (m_bPositionStatus1)
        return 0;
    return m_bChecksumValid ? 1 : -999;
}

double CFormat11::GetNavObsStdDev(int)
{
    return PairStdDev(m_bHeadingStatus1, m_bHeadingStatus2);
}

double CFormat11::GetRollStdDev(int)
{
    return PairStdDev(m_bRollPitchStatus1, m_bRollPitchStatus2);
}

double CFormat11::GetHeaveStdDev(int)
{
    return PairStdDev(m_bHeaveStatus1, m_bHeaveStatus2);
}

std::unique_ptr<CBaseDecoder> CFormat11::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CFormat11>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CFormat11::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CFormat11&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    // Returns true because bytes were consumed, though nothing goes to the sink. The flags may
    // still be set here; the next message framed clears them.
    if (!options.ignoreChecksum && !decoder.m_bChecksumValid)
        return true;
    const uint32_t updated = decoder.m_dwUpdatedData;
    if ((updated & kPositionUpdated) != 0)
        sink.Position(decoder);
    if ((updated & kAttitudeUpdated) != 0)
        sink.Motion(decoder);
    if ((updated & kHeadingUpdated) != 0)
        sink.Navigation(decoder);
    sink.HandOver();
    // Must follow the hand-over: the reset clears the flags, and with them the observation counts
    // drop to 0.
    decoder.ResetKeepingBytes();
    return true;
}
