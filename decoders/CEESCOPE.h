// Decoder of the binary ping messages of the CEESCOPE ("CEE") and ODOM MK3 ("MK3") single-beam echo
// sounders: soundings with draft, offset and tide, motion, gates and scale, and the acoustic samples of
// the echo-sounder channel or of one side-scan side.
#pragma once

#include "decoders/SidescanChannelCount.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/slots/SbeObsStore.h"
#include "obs/slots/SlotReads.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CCEESCOPE : public CPatternDecoder,
                  public Vek::obs::SbeObsStore<3>,
                  public Vek::obs::VruSlotReads<1, Vek::obs::kUpdatedSlots>,
                  public INavObsDecoder,
                  public Vek::decoders::SidescanChannelCount,
                  public ISbeRawSampleDecoder
{
public:
    static constexpr int kCeeHeaderLength = 58;
    static constexpr int kMk3HeaderLength = 54;
    static constexpr int kMaxMessageSize = 64580;

    enum Variant : uint8_t
    {
        kNone = 0,
        kCee = 1,
        kMk3 = 2,
    };

    // The fields of the last message parsed, as sent.
    struct Header
    {
        std::array<uint8_t, 8> start{};
        uint32_t pingNumber = 0;
        uint16_t side = 0;
        uint32_t timeOfDay = 0;
        uint32_t depth = 0;
        uint16_t draft = 0;
        uint16_t offset = 0;
        uint32_t highGate = 0;
        uint32_t lowGate = 0;
        uint16_t scaleWidth = 0;
        uint16_t endOfScale = 0;
        std::array<uint8_t, 8> motion{};
        int32_t tide = 0;
        uint16_t sampleCount = 0;
        uint16_t bytesPerSample = 0;
        uint32_t sampleRate = 0;
    };

    // The UTC-to-GPS offset is accepted and not used.
    CCEESCOPE(double utcGpsOffset, double defaultSoundVelocity);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the one message at the start of the buffer; on failure the buffer is emptied.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return kMaxMessageSize; }

    bool ParseHeader();
    void ParseSamples();
    // Seconds from transmission to the first sample; 0 without a sound velocity.
    double GetDelay();

    // ISbeObsDecoder: one sounding channel per echo-sounder channel, "1" to "3", filled after every decode
    // and reset; only the channel of the last message decoded holds a sounding.

    // One motion sensor in its slot, at the time of the data being decoded.
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }

    // INavObsDecoder: tide, drafts and offsets per channel, gates, scale and sound velocity.
    int GetNavObsCount() override { return 12; }
    CString GetNavObsName(int i) override;
    double GetNavObsValue(int i) override;
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int i) override;

    // ISidescanDecoder: four channels that answer alike; the samples of a side-scan side or of the
    // echo-sounder channel.
    int GetSidescanChannelCount() override { return 4; }
    bool IsChannelUpdated(int) override { return m_bEchoSounderSamples || m_bSidescanSamples; }
    int GetChannelId(int i) override { return i; }
    int GetChannelSide(int i) override;
    SYSTEMTIME GetChannelTime(int) override { return m_dataTime; }
    int GetChannelPingNumber(int) override { return static_cast<int>(m_nPingNumber); }
    double GetChannelDelay(int) override { return GetDelay(); }
    double GetChannelFloat9(int) override { return 0.0; }
    double GetChannelFloat10(int) override { return 0.0; }
    double GetChannelSampleRate(int) override { return m_dSampleRate; }
    double GetSoundVelocity(int) override { return GetRawSampleSoundVelocity(0); }
    int GetChannelSampleCount(int) override { return m_header.sampleCount; }
    // The sample bytes as received, at most n 16-bit samples' worth; the number of samples.
    int GetChannelSamples(int i, uint16_t* samples, int n) override;

    // ISbeRawSampleDecoder: one raw-sample channel per echo-sounder channel.
    int GetRawSampleChannelCount() override { return 3; }
    bool IsRawSampleUpdated(int i) override { return m_bEchoSounderSamples && m_nChannel == i; }
    CString GetRawSampleChannelName(int i) override { return GetChannelName(i); }
    SYSTEMTIME GetRawSampleTime(int) override { return m_dataTime; }
    uint16_t GetRawSampleStatus(int) override { return 2; }
    int32_t GetRawSampleInt5(int) override;
    int32_t GetRawSampleInt6(int) override { return static_cast<int32_t>(m_nPingNumber); }
    double GetRawSampleRate(int) override { return m_dSampleRate; }
    double GetRawSampleSoundVelocity(int) override;
    double GetRawSampleDouble9(int) override { return 0.0; }
    float GetRawSampleFloat10(int) override { return 0.0f; }
    float GetRawSampleFullScale(int) override;
    void GetRawSampleValues12(int, double& v1, double& v2, double& v3, double& v4, double& v5) override;
    void GetRawSamples(int, CByteArray& samples) override;
    int GetRawSampleCount(int) override { return m_header.sampleCount; }
    int GetRawSampleBytesPerSample(int) override;
    bool IsRawSampleFlag1() override { return true; }
    void GetRawSampleSounding(int i, float& depth, float& draft, float& value3, float& value4) override;
    bool IsRawSampleSoundVelocityValid(int) override { return m_bSoundVelocityValid; }
    bool IsRawSampleSoundingValid(int i) override { return HasData(i); }
    bool IsRawSampleDraftValid(int) override { return m_bDraftValid; }
    bool IsRawSampleValue3Valid(int) override { return m_bMotionValid; }
    bool IsRawSampleValue4Valid(int) override { return m_bOffsetValid; }

    Header m_header;
    // 1 only while a message is decoded.
    int32_t m_nState = 0;
    CEndianReader m_reader{1};
    double m_dDefaultSoundVelocity;
    int m_nChannel = -1;
    // Metres per unit, and units per count of a resolution-unit field.
    double m_dFactor = 1.0;
    double m_dResolution = 0.1;
    uint32_t m_nPingNumber = 0;
    double m_dDepth = 0.0;
    double m_dDraft = 0.0;
    double m_dOffset = 0.0;
    double m_dTide = 0.0;
    double m_dSoundVelocity = 0.0;
    double m_dSampleRate = 0.0;
    bool m_bDepthValid = false;
    bool m_bDraftValid = false;
    bool m_bOffsetValid = false;
    bool m_bMotionValid = false;
    bool m_bTideValid = false;
    bool m_bSoundVelocityValid = false;
    bool m_bEchoSounderSamples = false;
    bool m_bSidescanSamples = false;
    CByteArray m_samples;

private:
    bool Fail();
    // The bytes of the decoded message: its header and the samples it announces, as far as the datagram
    // holds them.
    size_t MessageLength() const;
    // Ends the datagram after its message was handed over: the bytes behind the message are garbage to a
    // format of one message a datagram, and counted so.
    void EndDatagram();
    // Clears the sounding slots and, after a decode, fills the one of the message's channel.
    void FillSoundingSlots(bool decoded);
    // The variant whose start the bytes begin with; kNone when they begin no message.
    static Variant StartVariant(std::span<const uint8_t> bytes);
    Variant MessageVariant() const;
    // The header and samples the message the bytes begin with announces; 0 when they begin no header.
    size_t AnnouncedLength(std::span<const uint8_t> bytes) const;
    // The bytes at the front that begin a message cut short by the start of a whole one that ends the
    // datagram; 0 for any other datagram, whose front message is read as far as it holds it.
    size_t CutMessageLength() const;
    int HeaderLength(Variant variant) const { return variant == kMk3 ? kMk3HeaderLength : kCeeHeaderLength; }
};
