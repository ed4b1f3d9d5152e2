/*
 * Frames, checks and decodes the byte stream of an MTi motion sensor, and builds the requests that
 * configure it. Step drives one round: Decode lets FrameNext find a whole message and DecodeFramed
 * verify and remove it, DecodeMessage picks the content by id, and the values then go to the sink.
 * A measurement does not describe its own layout, so DecodeMeasurement relies on the output mode
 * and settings that earlier messages left in the decoder. FrameNext must have returned true before
 * DecodeFramed runs, because that step takes the id and length from the members FrameNext filled.
 */
#include "decoders/XsensMTi.h"

#include "decoders/SlopeChangeHistory.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/AngleNormalize.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
// Block sizes in a measurement, in the order the blocks follow each other: one, nine and three
// four-byte floats.
constexpr size_t kTemperatureLength = 4;
constexpr size_t kCalibratedLength = 36;
constexpr size_t kEulerLength = 12;

enum MessageId : int32_t
{
    kConfigurationMessage = 13,
    kGoToConfigAck = 49,
    kMeasurement = 50,
    kMeasurement2 = 0x36,
    kWakeUp = 62,
    kOutputModeAck = 209,
    kOutputSettingsAck = 211,
};

// The answers decoded here carry the id of their request plus one: 12 brings 13, 48 brings 49, 208
// brings 209 and 210 brings 211.
enum RequestId : int
{
    kRequestConfiguration = 12,
    kGoToMeasurement = 16,
    kGoToConfig = 48,
    kResetDevice = 64,
    kSetOutputMode = 208,
    kSetOutputSettings = 210,
    kSetSkipFactor = 212,
};

// The data of the request, none for an id or a skip factor the device does not take.
std::optional<std::vector<BYTE>> RequestData(int messageId, int parameter)
{
    // This test comes before the switch because 255 would otherwise be read as mode or settings
    // bits. The skip factor is not in the list, so 255 is an ordinary value there and goes out as
    // the bytes 0x00 0xFF.
    if (parameter == CMTi::kRequestWithoutData &&
        (messageId == kRequestConfiguration || messageId == kGoToMeasurement || messageId == kGoToConfig ||
         messageId == kResetDevice || messageId == kSetOutputMode || messageId == kSetOutputSettings))
        return std::vector<BYTE>{};
    const auto bits = static_cast<uint32_t>(parameter);
    switch (messageId)
    {
    case kSetOutputMode:
    {
        const uint32_t kept =
            CMTi::kModeTemperature | CMTi::kModeCalibrated | CMTi::kModeOrientation | CMTi::kModeAuxiliary;
        return std::vector<BYTE>{
            0,
            static_cast<BYTE>((bits & CMTi::kModeRawInertial) != 0 ? CMTi::kModeTemperature : bits & kept)};
    }
    case kSetOutputSettings:
    {
        // Only one orientation form is sent. A parameter of 0xD (counter, Euler and matrix)
        // becomes 0x5, the counter with the Euler angles.
        uint32_t sent = bits & CMTi::kSettingsSampleCounter;
        if ((bits & CMTi::kSettingsEuler) != 0)
            sent |= CMTi::kSettingsEuler;
        else if ((bits & CMTi::kSettingsMatrix) != 0)
            sent |= CMTi::kSettingsMatrix;
        return std::vector<BYTE>{0, 0, 0, static_cast<BYTE>(sent)};
    }
    case kSetSkipFactor:
        if (parameter < 0 || parameter > 0xFFFF)
            return std::nullopt;
        // High byte first: a skip factor of 300 (0x012C) gives 0x01 0x2C.
        return std::vector<BYTE>{static_cast<BYTE>(parameter >> 8), static_cast<BYTE>(parameter & 0xFF)};
    default:
        return std::nullopt;
    }
}

bool WithinHalfTurn(double angle)
{
    // A NaN fails both comparisons, so it counts as out of range.
    return angle >= -180.0 && angle <= 180.0;
}
} // namespace

CMTi::CMTi(int skipFactor) : m_nAssumedSkipFactor(skipFactor)
{
    const std::array<BYTE, 2> pattern{kPreamble, kBusId};
    SetPattern(pattern.data(), static_cast<int>(pattern.size()));
    Reset();
}

// The device mode, the output mode and the settings are left alone on purpose: the next
// measurement could not be split into its blocks without them. The counts of passed-over messages
// stay as well, so GetDecodeNotes covers the decoder's whole life.
void CMTi::Reset()
{
    CBaseDecoder::Reset();
    m_dwUpdateFlags = 0;
    m_nMessageId = 0;
    m_nLength = 0;
    m_messageTime = SYSTEMTIME{};
    m_bChecksumValid = true;
    m_bHeadingValid = false;
    m_bAttitudeValid = false;
    m_bCalibratedValid = false;
    m_dHeading = m_dPitch = m_dRoll = m_dYaw = 0.0;
    m_dAccelerationY = m_dAccelerationX = m_dAccelerationZ = 0.0;
    m_dRateY = m_dRateX = m_dRateZ = 0.0;
    m_dMagneticY = m_dMagneticX = m_dMagneticZ = 0.0;
    m_dTemperature = 0.0;
}

int CMTi::GetBytesToRead()
{
    const int held = m_buffer.GetSize();
    if (held < 2)
        return 1;
    if (held < kHeaderLength)
        return kHeaderLength - held;
    const std::span<const BYTE> bytes = m_buffer.Span();
    // The length byte counts the data only, so 36 announces 4 + 36 + 1 = 41 bytes with header and
    // checksum. If the message is already held, one more byte is asked for, so the result is never
    // zero.
    const int whole = kHeaderLength + bytes[3] + 1;
    return whole > held ? whole - held : 1;
}

bool CMTi::FrameNext()
{
    while (true)
    {
        if (!SyncToPattern())
        {
            // What stays may be the start of a preamble; any other byte cannot be.
            if (m_buffer.GetSize() == 1 && m_buffer.Span()[0] != kPreamble)
                m_buffer.SkipGarbage(1);
            return false;
        }
        // The span is taken afresh in each round, since the skips below move the start of the
        // buffer.
        const std::span<const BYTE> bytes = m_buffer.Span();
        if (bytes.size() < kHeaderLength)
            return false;
        if (bytes[3] == kExtendedLength)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::badLength, 1);
            continue;
        }
        // Both members are set before the message is known to be whole, so they are meaningful to
        // a caller only after a return of true.
        m_nMessageId = bytes[2];
        m_nLength = bytes[3];
        if (bytes.size() >= static_cast<size_t>(kHeaderLength + m_nLength + 1))
            return true;
        // A message still arriving with a whole message behind its start was cut short, or its length was
        // formed by other bytes: it would swallow the message behind.
        if (!WholeMessageFrom(bytes, 1))
            return false;
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, 1);
    }
}

bool CMTi::WholeMessageFrom(std::span<const BYTE> held, size_t from)
{
    // The loop bound keeps a full header within reach, so the length byte at offset 3 can be read.
    // A candidate whose end lies beyond the held bytes does not count.
    for (size_t at = from; at + kHeaderLength <= held.size(); ++at)
    {
        if (held[at] != kPreamble || held[at + 1] != kBusId || held[at + 3] == kExtendedLength)
            continue;
        const size_t size = kHeaderLength + held[at + 3] + 1u;
        if (at + size <= held.size() && ChecksumHolds(held.subspan(at, size)))
            return true;
    }
    return false;
}

bool CMTi::ChecksumHolds(std::span<const BYTE> message)
{
    // The sum starts behind the preamble, which the checksum does not cover. For FA FF 30 00 D1 it
    // is 255 + 48 + 0 + 209 = 512, whose low byte is 0, so the message holds.
    unsigned sum = 0;
    for (size_t i = 1; i < message.size(); ++i)
        sum += message[i];
    return (sum & 0xFFu) == 0;
}

bool CMTi::DecodeFramed(const SYSTEMTIME& time)
{
    // This is a view into the buffer, not a copy, so the content has to be decoded before any
    // bytes are removed below.
    const std::span<const BYTE> message =
        m_buffer.Span().first(static_cast<size_t>(kHeaderLength + m_nLength + 1));
    m_messageTime = time;
    bool accepted = false;
    m_bChecksumValid = ChecksumHolds(message);
    if (m_nLength == 0)
    {
        // The device answers in configuration mode with empty messages, whatever their id.
        if (m_bChecksumValid)
            m_nDeviceMode = kConfiguration;
        accepted = m_bChecksumValid;
    }
    else
    {
        // The content is not looked at when the checksum fails, so a damaged message cannot change
        // the device mode or the configuration.
        accepted =
            m_bChecksumValid && DecodeMessage(message.subspan(kHeaderLength, static_cast<size_t>(m_nLength)));
    }
    if (accepted)
        RemoveLeadingBytes(static_cast<int>(message.size()));
    else if (m_bChecksumValid)
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, message.size());
    else
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
    m_bMessageDecoded = accepted;
    return accepted;
}

bool CMTi::Decode(SYSTEMTIME* dataTime, bool)
{
    // A refused message does not end the call; the loop goes on to the next one held. Without a
    // dataTime the message gets an all-zero time.
    while (FrameNext())
        if (DecodeFramed(dataTime != nullptr ? *dataTime : SYSTEMTIME{}))
            return true;
    return false;
}

bool CMTi::DecodeMessage(std::span<const BYTE> data)
{
    const Vek::framing::FieldReader fields(data, true);
    switch (m_nMessageId)
    {
    case kConfigurationMessage:
        // The last field read is the four-byte settings at offset 106, which ends at byte 110.
        if (!fields.Has(110))
            return false;
        m_nDeviceMode = kConfigured;
        m_nSamplePeriod = fields.U16(4);
        m_nDeviceSkipFactor = fields.U16(6);
        m_nOutputMode = fields.U16(104);
        m_dwOutputSettings = fields.U32(106);
        return true;
    // An acknowledgement without data never gets here, as DecodeFramed handles empty messages
    // itself; this case serves one that carries data.
    case kGoToConfigAck:
        m_nDeviceMode = kConfiguration;
        return true;
    case kWakeUp:
        return true;
    case kOutputModeAck:
        if (!fields.Has(2))
            return false;
        m_nDeviceMode = kConfigured;
        m_nOutputMode = fields.U16(0);
        return true;
    case kOutputSettingsAck:
        if (!fields.Has(4))
            return false;
        m_nDeviceMode = kConfigured;
        m_dwOutputSettings = fields.U32(0);
        return true;
    case kMeasurement:
        return DecodeMeasurement(data);
    default:
        // Returning false makes DecodeFramed count the message as unread and drop it, while this
        // tally by id feeds GetDecodeNotes.
        ++m_passedOver[m_nMessageId];
        return false;
    }
}

std::vector<std::string> CMTi::GetDecodeNotes() const
{
    std::vector<std::string> notes;
    for (const auto& [id, count] : m_passedOver)
    {
        char text[160];
        std::snprintf(
            text, sizeof text, "%d messages of id 0x%02X%s passed over: only MTData (0x32) is decoded", count,
            static_cast<unsigned>(id), id == kMeasurement2 ? " (MTData2 of newer MTi devices)" : "");
        notes.emplace_back(text);
    }
    return notes;
}

bool CMTi::DecodeMeasurement(std::span<const BYTE> data)
{
    // Twelve bytes from a device whose configuration was never seen hold only its Euler angles.
    if (m_nDeviceMode != kMeasuring && data.size() == kEulerLength)
    {
        // Only values still at zero are filled in, so a configuration the device has reported
        // takes precedence over the assumption.
        if (m_nOutputMode == 0)
            m_nOutputMode = kModeOrientation;
        if (m_dwOutputSettings == 0)
            m_dwOutputSettings = kSettingsEuler;
        if (m_nDeviceSkipFactor == 0)
            m_nDeviceSkipFactor = m_nAssumedSkipFactor;
    }
    m_nDeviceMode = kMeasuring;
    const uint32_t mode = static_cast<uint32_t>(m_nOutputMode);
    // Raw data is accepted without giving values: no valid mark or update flag is set, so Step
    // calls neither Navigation nor Motion for it.
    if ((mode & kModeRawInertial) != 0)
        return true;
    const bool temperature = (mode & kModeTemperature) != 0;
    const bool calibrated = (mode & kModeCalibrated) != 0;
    const bool euler = (mode & kModeOrientation) != 0 && (m_dwOutputSettings & kSettingsEuler) != 0;
    // With temperature, calibrated data and Euler angles, 4 + 36 + 12 = 52 bytes are needed and
    // the angles start at byte 40. Longer data is accepted and the bytes behind these blocks are
    // ignored.
    const size_t needed = (temperature ? kTemperatureLength : 0) + (calibrated ? kCalibratedLength : 0) +
                          (euler ? kEulerLength : 0);
    // Data shorter than the configuration announces is not this device's measurement as configured.
    if (data.size() < needed)
        return false;

    const Vek::framing::FieldReader fields(data, true);
    size_t at = 0;
    if (temperature)
    {
        m_dTemperature = fields.F32(at);
        at += kTemperatureLength;
    }
    if (calibrated)
    {
        m_dAccelerationX = fields.F32(at);
        m_dAccelerationY = -fields.F32(at + 4);
        m_dAccelerationZ = fields.F32(at + 8);
        m_dRateX = fields.F32(at + 12) * kDegreesPerRadian;
        m_dRateY = -fields.F32(at + 16) * kDegreesPerRadian;
        m_dRateZ = -fields.F32(at + 20) * kDegreesPerRadian;
        m_dMagneticX = fields.F32(at + 24);
        m_dMagneticY = -fields.F32(at + 28);
        m_dMagneticZ = fields.F32(at + 32);
        m_bCalibratedValid = true;
        at += kCalibratedLength;
    }
    if (euler)
    {
        const double roll = fields.F32(at);
        const double pitch = fields.F32(at + 4);
        m_dYaw = fields.F32(at + 8);
        // All three angles must be in range together, or none is marked valid. The update flags
        // are raised only here, so Step publishes navigation and motion only for a message with
        // usable angles.
        if (WithinHalfTurn(roll) && WithinHalfTurn(pitch) && WithinHalfTurn(m_dYaw))
        {
            m_dRoll = roll;
            m_dPitch = -pitch;
            // Yaw and heading turn in opposite directions: a yaw of 90 becomes -90 and then a
            // heading of 270.
            m_dHeading = NormalizeAngle360(-m_dYaw);
            m_bHeadingValid = true;
            m_bAttitudeValid = true;
            m_dwUpdateFlags |= kNavigationUpdated | kAttitudeUpdated;
        }
        else
        {
            m_dRoll = roll;
            m_dPitch = pitch;
        }
    }
    return true;
}

std::vector<BYTE> CMTi::BuildCommand(int messageId, int parameter)
{
    // No data at all means the request is refused, and the device mode then stays unchanged. An
    // empty vector is different: it still builds a five-byte request.
    const std::optional<std::vector<BYTE>> data = RequestData(messageId, parameter);
    if (!data)
        return {};
    std::vector<BYTE> request{kPreamble, kBusId, static_cast<BYTE>(messageId),
                              static_cast<BYTE>(data->size())};
    request.insert(request.end(), data->begin(), data->end());
    unsigned sum = 0;
    for (size_t i = 1; i < request.size(); ++i)
        sum += request[i];
    // The checksum byte brings the sum to a multiple of 256. For id 48 without data, 0xFF + 0x30 +
    // 0x00 = 0x12F, so 0x100 - 0x2F = 0xD1 is added; a low byte of 0 gives 0x100, which the cast
    // turns into 0.
    request.push_back(static_cast<BYTE>(0x100 - (sum & 0xFF)));
    m_nDeviceMode = kConfiguration;
    return request;
}

// The history is shared by all callers in the process, whatever decoder they serve, so samples
// from two sources would mix. The lock keeps concurrent calls from corrupting it.
std::optional<double> CMTi::SlopeChange(double value, double time)
{
    static std::mutex guard;
    static CSlopeChangeHistory history;
    const std::lock_guard lock(guard);
    return history.Add(value, time);
}

CString CMTi::GetNavObsName(int index)
{
    static constexpr std::string_view kNames[] = {"GYRO",  "ACC_X", "ACC_Y", "ACC_Z",
                                                  "ROT_X", "ROT_Y", "ROT_Z"};
    // The range check uses GetNavObsCount, so that count must not grow beyond the names in this
    // table.
    if (index < 0 || index >= GetNavObsCount())
        return CString();
    return CString(kNames[index]);
}

double CMTi::GetNavObsValue(int index)
{
    switch (index)
    {
    case 0:
        return m_dHeading;
    case 1:
        return m_dAccelerationY;
    case 2:
        return m_dAccelerationX;
    case 3:
        return m_dAccelerationZ;
    case 4:
        return m_dRateY;
    case 5:
        return m_dRateX;
    case 6:
        return m_dRateZ;
    // An unknown index reads as 0.0, just like a value cleared by Reset; IsNavObsUpdated tells
    // whether a value came from a message.
    default:
        return 0.0;
    }
}

double CMTi::GetNavObsStdDev(int index)
{
    return index >= 0 && index < GetNavObsCount() ? 0.0 : -1.0;
}

bool CMTi::IsNavObsUpdated(int index)
{
    // The heading comes from the Euler block and the other six values from the calibrated block,
    // and a message may carry one without the other.
    if (index == 0)
        return m_bHeadingValid;
    return index > 0 && index < GetNavObsCount() && m_bCalibratedValid;
}

std::unique_ptr<CBaseDecoder> CMTi::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CMTi>(settings.value);
}

bool CMTi::Step(CBaseDecoder& base, const SYSTEMTIME& time, const Vek::framing::StreamDecodeOptions& options,
                Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked, so base has to be a CMTi, such as the one Make creates.
    auto& decoder = static_cast<CMTi&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    if ((decoder.m_dwUpdateFlags & kNavigationUpdated) != 0)
        sink.Navigation(decoder);
    if ((decoder.m_dwUpdateFlags & kAttitudeUpdated) != 0)
        sink.Motion(decoder);
    sink.HandOver();
    // Decoding only adds update flags and Reset clears them, so the reset has to come between
    // messages, and after the sink calls that are given this decoder. Otherwise a later
    // acknowledgement would publish the old angles again.
    decoder.ResetKeepingBytes();
    return true;
}
