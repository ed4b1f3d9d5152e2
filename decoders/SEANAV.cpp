/*
 * Turns a stream of short binary frames into position, motion and navigation observations. Decode
 * finds a start byte, tests the frame's length and checksum, and passes a navigation payload to
 * DecodeNavigation, which scales the raw integers into the members that the getters read. Validity
 * bits worked out from the scaled values decide which observations count as updated. Step takes
 * one message along this path, offers the decoder to the sink and then resets it with the unread
 * bytes kept.
 */
#include "decoders/SEANAV.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/BitFlags.h"

#include <array>
#include <cmath>
#include <string_view>

namespace
{
// A signed 32-bit count spans half a turn each way: 0x40000000 gives 90 degrees.
constexpr double kLatLonScale = 180.0 / 2147483648.0;
// The 16-bit angles have the same span: 16384 gives 90 degrees and, read unsigned as the heading
// is, 49152 gives 270.
constexpr double kAngleScale = 180.0 / 32768.0;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSecondsPerWeek = 604800.0;
// Near a week's ends a time of week may belong to the week before or after the receive time's.
constexpr double kRolloverMargin = 800.0;

// An index must mean the same channel here and in the value array of GetNavObsValue. Moving a
// channel means changing both, and the velocity range below if it shifts.
const std::array<std::string_view, CSEANAV::kNavObsCount> kNavObsNames{
    "GYRO",  "ROVDEP", "ROVALT", "VEL_X", "VEL_Y", "VEL_Z", "ACC_X",
    "ACC_Y", "ACC_Z",  "ROT_X",  "ROT_Y", "ROT_Z", "MODE",  "MONITOR"};
constexpr int kFirstVelocity = 3;
constexpr int kLastVelocity = 5;
} // namespace

CSEANAV::CSEANAV()
{
    // The pattern is a single byte that payload bytes can equal too, so a match is just a
    // candidate until Decode has tested the frame.
    SetPattern(&kStart, 1);
    Reset();
}

// Clears the validity bits along with the values, so no observation counts as updated until
// another navigation message decodes. m_dLeapSeconds is a setting and keeps its value.
void CSEANAV::Reset()
{
    CBaseDecoder::Reset();
    m_nMessageId = m_nLength = 0;
    m_dwValidity = 0;
    m_syncTime = m_messageTime = SYSTEMTIME{};
    m_bChecksumOk = true;
    m_nCounter = 0;
    m_nMode = m_nMonitor = 0;
    m_dLatitude = m_dLongitude = m_dDepth = m_dAltitude = 0.0;
    m_dRoll = m_dPitch = m_dHeading = m_dHeave = 0.0;
    m_dAccelerationX = m_dAccelerationY = m_dAccelerationZ = 0.0;
    m_dRateX = m_dRateY = m_dRateZ = 0.0;
    m_dWord46 = m_dWord48 = 0.0;
}

BYTE CSEANAV::Checksum(std::span<const BYTE> frame)
{
    // Leaves out the start byte in front and the checksum byte at the end. A frame under two bytes
    // would wrap the size; the callers here pass at least kHeaderSize + 1.
    return Vek::encoding::NmeaChecksum(
        std::string_view(reinterpret_cast<const char*>(frame.data()) + 1, frame.size() - 2));
}

bool CSEANAV::WholeFrameFrom(std::span<const BYTE> held, size_t from)
{
    // The bound keeps the length byte at at + 2 readable. A candidate that runs past the held
    // bytes is skipped, and the search goes on behind it.
    for (size_t at = from; at + kHeaderSize <= held.size(); ++at)
    {
        if (held[at] != kStart)
            continue;
        const size_t frameSize = kHeaderSize + held[at + 2] + 1u;
        if (at + frameSize <= held.size())
        {
            const std::span<const BYTE> frame = held.subspan(at, frameSize);
            if (Checksum(frame) == frame.back())
                return true;
        }
    }
    return false;
}

bool CSEANAV::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    for (;;)
    {
        if (!SyncToPattern() || m_buffer.GetSize() < kHeaderSize)
            return false;
        const std::span<const BYTE> bytes = m_buffer.Span();
        const int length = bytes[2];
        // Header, payload and one checksum byte: a length of 52 makes a frame of 56 bytes.
        const int frameSize = kHeaderSize + length + 1;
        // A frame still arriving with a whole frame behind its start was cut short, or its length was
        // formed by other bytes: it would swallow the frame behind.
        if (m_buffer.GetSize() < frameSize)
        {
            // The search starts at 1 to leave out the candidate itself. With validation off, no
            // checksum can prove a frame behind it, so the decoder waits for the missing bytes.
            if (!m_bValidateChecksum || !WholeFrameFrom(bytes, 1))
                return false;
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, 1);
            continue;
        }
        const std::span<const BYTE> frame = bytes.first(static_cast<size_t>(frameSize));
        const bool matches = Checksum(frame) == frame.back();
        if (!matches && m_bValidateChecksum)
        {
            // One byte is dropped and not the claimed length, since that length may itself be
            // false and a true start may lie inside it.
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            continue;
        }
        // The time of the datagram that held the start byte, not of the one that completed the frame.
        m_syncTime = FrontTime(dataTime);
        m_nMessageId = frame[1];
        m_nLength = length;
        m_bMessageDecoded = false;
        if (m_nMessageId == kNavigationId)
        {
            m_nReceivedChecksum = frame.back();
            // A mismatch gets this far only with validation off. The message is still read, but
            // its fix quality and its motion and navigation deviations then read -999.
            m_bChecksumOk = matches;
            // A shorter navigation message is framed and not read.
            if (length >= kNavigationLength)
                m_bMessageDecoded =
                    DecodeNavigation(frame.subspan(kHeaderSize, kNavigationLength), useMessageTime);
        }
        // An unread frame also leaves the buffer whole, and the result is still true, so a caller
        // must test m_bMessageDecoded before using the values.
        if (m_bMessageDecoded)
            RemoveLeadingBytes(frameSize);
        else
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, static_cast<size_t>(frameSize));
        return true;
    }
}

bool CSEANAV::DecodeNavigation(std::span<const BYTE> payload, bool useMessageTime)
{
    const Vek::framing::FieldReader fields(payload, false);
    SYSTEMTIME messageTime = m_syncTime;
    if (useMessageTime)
    {
        double seconds = fields.U32(42) / 16384.0;
        if (!(seconds >= 0.0 && seconds <= kSecondsPerWeek))
            return false;
        // This can go below zero just after a week starts: 8 s less 18 leap seconds is -10 s.
        seconds -= m_dLeapSeconds;
        const CVEKTime sync(SystemTimeToMjdTime(m_syncTime));
        const GpsTime received = sync.GetGpsTime();
        CVEKTime time;
        // No week number is read from the payload, so the receive time supplies it, moved by a
        // week when the two times lie at opposite ends. For -10 s received at second 604795, a
        // week is added and the result is second 604790 of the receive week.
        time.SetGpsWeekSeconds(received.week, 0.0);
        if (received.seconds < kRolloverMargin && seconds > kSecondsPerWeek - kRolloverMargin)
            time -= kSecondsPerWeek;
        else if (seconds < kRolloverMargin && received.seconds > kSecondsPerWeek - kRolloverMargin)
            time += kSecondsPerWeek;
        messageTime = TimeToSystemTime(time + seconds);
    }
    m_messageTime = messageTime;
    m_nCounter = fields.U16(0);
    m_nMode = fields.U8(2);
    m_nMonitor = fields.U8(3);
    m_dLatitude = fields.I32(4) * kLatLonScale;
    m_dLongitude = fields.I32(8) * kLatLonScale;
    m_dDepth = fields.I32(12) / 100.0;
    m_dAltitude = fields.U16(16) / 100.0;
    m_dRoll = fields.I16(18) * kAngleScale;
    m_dPitch = fields.I16(20) * kAngleScale;
    m_dHeading = fields.U16(22) * kAngleScale;
    m_dAccelerationX = std::ldexp(fields.I16(30), -10);
    m_dAccelerationY = std::ldexp(fields.I16(32), -10);
    m_dAccelerationZ = std::ldexp(fields.I16(34), -10);
    // Raw 8192 scales to 1 radian and is stored as about 57.3 degrees.
    m_dRateX = std::ldexp(fields.I16(36), -13) * kDegreesPerRadian;
    m_dRateY = std::ldexp(fields.I16(38), -13) * kDegreesPerRadian;
    m_dRateZ = std::ldexp(fields.I16(40), -13) * kDegreesPerRadian;
    m_dWord46 = std::ldexp(fields.I16(46), -9);
    m_dWord48 = std::ldexp(fields.I16(48), -9);
    m_dHeave = std::ldexp(fields.I16(50), -9);

    // The bounds are strict: a latitude of exactly 90 degrees does not count as valid.
    const bool position =
        m_dLatitude > -90.0 && m_dLatitude < 90.0 && m_dLongitude > -360.0 && m_dLongitude < 360.0;
    const bool attitude = m_dRoll > -180.0 && m_dRoll < 180.0 && m_dPitch > -90.0 && m_dPitch < 90.0;
    // An unsigned 16-bit heading reaches about 359.99 at most, so each decoded message passes.
    const bool heading = m_dHeading >= 0.0 && m_dHeading < 360.0;
    SetFlag(&m_dwValidity, kPositionValid, position);
    SetFlag(&m_dwValidity, kAttitudeValid, attitude);
    SetFlag(&m_dwValidity, kHeadingValid, heading);
    return true;
}

CString CSEANAV::GetNavObsName(int i)
{
    return i >= 0 && i < kNavObsCount ? CString(kNavObsNames[static_cast<size_t>(i)]) : CString();
}

double CSEANAV::GetNavObsValue(int i)
{
    // The three zeros hold the velocity places, keeping the later values in line with their names.
    const std::array<double, kNavObsCount> values{m_dHeading,
                                                  m_dDepth,
                                                  m_dAltitude,
                                                  0.0,
                                                  0.0,
                                                  0.0,
                                                  m_dAccelerationX,
                                                  m_dAccelerationY,
                                                  m_dAccelerationZ,
                                                  m_dRateX,
                                                  m_dRateY,
                                                  m_dRateZ,
                                                  static_cast<double>(m_nMode),
                                                  static_cast<double>(m_nMonitor)};
    return i >= 0 && i < kNavObsCount ? values[static_cast<size_t>(i)] : 0.0;
}

bool CSEANAV::IsNavObsUpdated(int i)
{
    // The heading bit stands for the other channels too, depth and rates included.
    return (m_dwValidity & kHeadingValid) != 0 && i >= 0 && i < kNavObsCount &&
           (i < kFirstVelocity || i > kLastVelocity);
}

std::unique_ptr<CBaseDecoder> CSEANAV::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CSEANAV>();
    decoder->m_dLeapSeconds = settings.utcToGps;
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CSEANAV::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                   const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CSEANAV&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    // A frame was consumed, so the result is true, but the sink gets nothing from it.
    if (!decoder.m_bMessageDecoded)
        return true;
    if (decoder.IsPosObsUpdated(0))
        sink.Position(decoder);
    if (decoder.IsVruObsUpdated(0))
        sink.Motion(decoder);
    if (decoder.GetNavObsCount() > 0)
        sink.Navigation(decoder);
    sink.HandOver();
    // The sink was given the decoder itself, so the reset has to wait until after HandOver.
    decoder.ResetKeepingBytes();
    return true;
}
