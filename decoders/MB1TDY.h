// Decoder of the Teledyne Odom MB1 multibeam sonar: "TDYMB01" messages with a bathymetry ping, a snippets
// record or a side-scan record, and "TDYRTA1" real-time stamps.
#pragma once

#include "decoders/SampleRateSlots.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/slots/MultibeamObsStore.h"
#include "obs/slots/TimeTagStore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CMB1_TDY : public CCountedVarSizeDecoder,
                 public Vek::obs::MultibeamObsStore<1>,
                 public ISidescanDecoder,
                 public Vek::decoders::RawDataSampleRate,
                 public Vek::obs::TimeTagStore<1>
{
public:
    static constexpr int kMaxMessageSize = 655350;
    static constexpr int kMaxTimeStampSize = 65535;
    static constexpr size_t kHeaderLength = 93;
    static constexpr size_t kTimeStampHeaderLength = 31;

    enum Kind : int32_t
    {
        kUnknown = 0,
        kRtaSerial = 1,
        kBathy = 2,
        kSnippets = 3,
        kSidescan = 4,
    };

    CMB1_TDY();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Forgets the last message and its ping; the side-scan samples and the last time stamp stay.
    void Reset() override;
    void Dump() override {}
    // Frames the messages in turn until one parses (true); a framed message that does not parse is
    // passed over to the next sync, and the bytes after the decoded one stay for the next call.
    bool Decode(SYSTEMTIME* dataTime, bool useSensorTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return CCountedVarSizeDecoder::GetBytesToRead(); }

    // The kind of one whole message by its name and the record offsets of its header.
    static Kind KindOf(std::span<const uint8_t> message);
    // Takes one whole message; false for a kind not decoded, a short message or a record that reaches
    // beyond the message, which then leaves the last ping as it was.
    bool ParseMessage(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime);
    Kind GetMessageKind() const { return m_kind; }

    // IMultibeamDecoder: one system, answered from its slot, which a bathymetry message fills and every
    // other "TDYMB01" message empties of beams; the name is made from the header's system id when asked.
    CString GetMultibeamSystemName(int) override { return SystemName(); }
    // The one-way travel time in seconds and the two angles in degrees; a beam without a quality, or a
    // ping without a positive sample rate, gives 0 for them, and a beam beyond the ping 0 for all.
    void GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& travelTime,
                           double& angleB, double& angleA, double& fifth, uint8_t& quality) override;

    // Shared by the three interfaces, whatever system or channel they are asked for.
    int GetPingNumber(int) override { return m_multibeamSlots[0].pingNumber; }
    double GetSoundVelocity(int) override { return m_multibeamSlots[0].soundVelocity; }

    // ISidescanDecoder: channel 0 port, 1 starboard.
    int GetChannelCount() override { return 2; }
    bool IsChannelUpdated(int) override;
    int GetChannelId(int i) override { return i == 0 ? 0 : 1; }
    int GetChannelSide(int i) override { return i == 0 ? 0 : 1; }
    SYSTEMTIME GetChannelTime(int) override { return m_multibeamSlots[0].time; }
    int GetChannelPingNumber(int i) override { return GetPingNumber(i); }
    double GetChannelDelay(int) override { return 0.0; }
    double GetChannelFloat9(int) override { return 0.0; }
    double GetChannelFloat10(int) override { return 0.0; }
    double GetChannelSampleRate(int) override { return m_sampleRate; }
    int GetChannelSampleCount(int i) override;
    // A fifth of each sample, limited to the 16-bit range.
    int GetChannelSamples(int i, uint16_t* samples, int n) override;

    // IRawDataDecoder: the whole last message.
    int GetRawDataCount() override { return 1; }
    CString GetRawDataName(int) override { return SystemName(); }
    bool IsRawDataUpdated(int) override;
    int GetRawDataClass(int) override;
    SYSTEMTIME GetRawDataTime(int) override { return m_multibeamSlots[0].time; }
    int GetManufacturerId(int) override { return 4; }
    int GetModelId(int) override { return 4002; }
    int GetPacketType(int) override;
    bool HasPingNumber() override { return GetPingNumber(0) != 0; }
    bool HasSoundVelocity() override { return GetSoundVelocity(0) > 0.0; }
    bool HasSampleRate() override { return m_sampleRate > 0.0f; }
    double GetRawSampleRate(int) override { return m_sampleRate; }
    int GetRawDataSize(int) override { return static_cast<int>(m_message.size()); }
    const uint8_t* GetRawData(int) override { return m_message.data(); }

private:
    // The fields of the time record the ping time is made of.
    struct TimeRecord
    {
        uint16_t year = 0;
        uint8_t month = 0;
        uint8_t day = 0;
        uint8_t hour = 0;
        uint8_t minute = 0;
        uint8_t second = 0;
        // 10 µs.
        uint64_t fraction = 0;
    };

    bool ParseTimeStamp(std::span<const uint8_t> message);
    bool ParsePing(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime);
    // The count beams of the message's bathymetry arrays from offset arrays, with their qualities from
    // offset qualities when it is not 0, as the getter gives them.
    void ReadBeams(std::span<const uint8_t> message, size_t arrays, size_t count, size_t qualities);
    CString SystemName() const;
    static SYSTEMTIME PingTime(const TimeRecord& time);

    std::vector<uint8_t> m_message;
    Kind m_kind = kUnknown;
    std::array<uint8_t, kHeaderLength> m_header{};
    float m_sampleRate = 0.0f;
    std::vector<float> m_port;
    std::vector<float> m_starboard;
};
