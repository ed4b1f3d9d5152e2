// Decoder of the ping datagrams of a PicoSonar multibeam echo sounder: one ping of equiangular beams with
// ranges in samples and 2-bit qualities per datagram.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IMultibeamDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPicoMBESDecoder : public CPatternDecoder, public IMultibeamDecoder
{
public:
    static constexpr uint32_t kMagic = 0x51C03BE5;
    static constexpr size_t kHeaderLength = 36;
    // A ping fills at most one datagram.
    static constexpr int kMaxPingSize = 0xFFFF;
    static constexpr int kSampleRate = 25000;

    CPicoMBESDecoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, the one ping of a datagram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the ping of the datagram in the buffer, found by its magic; the buffer is emptied whether or
    // not it held a whole ping, so that a bad datagram never spoils the next.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxPingSize; }
    int GetBytesToRead() override { return kMaxPingSize; }

    // The bytes a ping of beamCount beams takes: header, ranges and the qualities packed four to a byte.
    static uint64_t PingSize(uint64_t beamCount)
    {
        return kHeaderLength + 4 * beamCount + (beamCount + 3) / 4;
    }

    // IMultibeamDecoder: one system.
    int GetMultibeamSystemCount() override { return 1; }
    CString GetMultibeamSystemName(int) override { return CString("1"); }
    SYSTEMTIME GetPingTime(int) override { return m_pingTime; }
    uint16_t GetPingStatus(int) override { return 2; }
    int GetBeamCount(int) override { return static_cast<int>(m_ranges.size()); }
    int GetPingNumber(int) override { return m_pingCounter; }
    int GetSampleRate(int) override { return kSampleRate; }
    uint16_t GetBeamDataType(int) override { return 0; }
    double GetSoundVelocity(int) override { return m_soundVelocity; }
    int32_t GetPingInt10(int) override { return 0; }
    // A ping of one beam has that beam at the first angle.
    void GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& range,
                           double& secondAngle, double& angle, double& fourth, uint8_t& quality) override;
    const sEchoSounderBeamEntry* GetBeamEntries(int) override
    {
        return m_entries.empty() ? nullptr : m_entries.data();
    }

    uint16_t m_headerValue4 = 0;
    uint16_t m_headerValue6 = 0;

private:
    SYSTEMTIME m_pingTime{};
    double m_soundVelocity = 0.0;
    float m_firstAngle = 0.0f;
    float m_lastAngle = 0.0f;
    std::vector<double> m_ranges;
    std::vector<uint32_t> m_qualities;
    // The beams as the getter gives them, filled at decode.
    std::vector<sEchoSounderBeamEntry> m_entries;
    int m_pingCounter = 0;
};
