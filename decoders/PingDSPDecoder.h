// Decoder of the "PING" messages of a PingDSP sonar processor: the beams of two heads, two side-scan
// channels and the navigation sentences and motion strings the processor received, each with its time.
#pragma once

#include "decoders/PingDsp0183RecordSet.h"
#include "decoders/TSSxAuto.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/RejectionCounts.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/slots/MultibeamObsStore.h"
#include "obs/slots/SlotReads.h"
#include "obs/slots/TimeTagStore.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vek::Logging
{
class ILogger;
}

class PingDSPDecoder : public CCountedVarSizeDecoder,
                       public CountedDecoder,
                       public Vek::obs::MultibeamObsStore<2>,
                       public ISidescanDecoder,
                       public Vek::obs::PosSlotReads<3, Vek::obs::kUpdatedSlots | Vek::obs::kSlotValues>,
                       public Vek::obs::NavSlotReads<1>,
                       public Vek::obs::VruSlotReads<2>,
                       public Vek::obs::TimeTagStore<1>,
                       public Vek::framing::IPacketRejections
{
public:
    static constexpr int kSignatureSize = 16;
    static constexpr int kHeaderSize = 20;
    // The ping buffer's size: a payload must be shorter, and the framer refuses a length field of it or
    // more as a bad length.
    static constexpr uint32_t kPingBufferSize = 4194304;
    static constexpr uint32_t kMaxPayload = kPingBufferSize - 1;
    // What the driver asks its socket for: the ping buffer and the header.
    static constexpr int kMaxPacketSize = static_cast<int>(kPingBufferSize) + kHeaderSize;
    // The fixed fields before the tables.
    static constexpr size_t kPayloadHeaderSize = 800;
    static constexpr size_t kSentenceSize = 280;
    static constexpr size_t kSentenceTextSize = kSentenceSize - 16;
    static constexpr size_t kSampleSize = 8;
    static constexpr size_t kSs3dBeamSize = 16;
    static constexpr size_t kBathyBeamSize = 20;
    static constexpr int kHeads = 2;
    static constexpr int kChannels = 2;
    static const uint8_t kSignature[kSignatureSize];

    // "SS3D" as the value of the options' first entry switches the beams to the SS3D tables.
    explicit PingDSPDecoder(const std::map<std::string, std::string>& options);

    // The decoder table's builder.
    static std::unique_ptr<CountedDecoder> Build(const std::map<std::string, std::string>& options,
                                                 Vek::Logging::ILogger* logger, const uint8_t* decoderRecord);

    // CountedDecoder.
    void SetPacket(const char* data, int length) override;
    int GetMaxPacketSize() override { return kMaxPacketSize; }
    int GetBytesToRead() override { return CCountedVarSizeDecoder::GetBytesToRead(); }
    void Reset() override;
    // Frames the next message; one that fails its checks is dropped and framing goes on. The bytes after
    // a decoded ping stay for the next call: a datagram may hold several pings.
    bool Decode(const SYSTEMTIME& ppsTime, bool useSensorTime) override;
    bool HoldsFurtherBytes() override { return m_buffer.GetSize() > 0; }
    std::map<int, std::string> GetObservationNames() override { return {}; }
    int GetMaxBeamCount() override { return 10000; }
    // The framing's counts: the pings arrive as a stream cut into datagrams.
    Vek::framing::RejectionCounts GetPacketRejections() const override { return GetRejections(); }
    uint64_t GetPacketHeldBytes() const override { return static_cast<uint64_t>(m_buffer.GetSize()); }
    IMultibeamDecoder* AsMultibeamDecoder() override { return this; }
    IPosObsDecoder* AsPosObsDecoder() override { return this; }
    INavObsDecoder* AsNavObsDecoder() override { return this; }
    IVruObsDecoder* AsVruObsDecoder() override { return this; }
    ISidescanDecoder* AsSidescanDecoder() override { return this; }
    ITimetagDecoder* AsTimetagDecoder() override { return this; }

    // CBaseDecoder.
    void Dump() override {}
    bool Interrogate() override { return false; }
    bool Decode(SYSTEMTIME* dataTime, bool useSensorTime) override;
    int GetMaxMessageSize() override { return kMaxPacketSize; }

    bool IsSs3dMode() const { return m_ss3d; }

    // IMultibeamDecoder: heads "1" and "2", answered from their slots, which hold the ping's values and
    // the head's beams as the getter gives them (a range of 0 while the divisor is 0), read at decode. A
    // head or beam index beyond the ping throws std::out_of_range from the beam count, beam and entries.
    int GetBeamCount(int i) override { return static_cast<int>(HeadBeams(i).size()); }
    // Range in samples (left as it is while the range divisor is 0), angle in degrees (port negative for
    // head 0) and the third value in thousands.
    void GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& range,
                           double& secondAngle, double& angle, double& fourth, uint8_t& quality) override;
    const sEchoSounderBeamEntry* GetBeamEntries(int i) override;
    // Shared with the side-scan channels, whatever index they are asked for.
    double GetSoundVelocity(int) override { return m_multibeamSlots[0].soundVelocity; }

    // ISidescanDecoder: channels 0 and 1.
    int GetChannelCount() override { return kChannels; }
    bool IsChannelUpdated(int i) override { return GetChannelSampleCount(i) != 0; }
    int GetChannelId(int i) override { return i; }
    int GetChannelSide(int i) override { return i; }
    SYSTEMTIME GetChannelTime(int) override { return m_multibeamSlots[0].time; }
    int GetChannelPingNumber(int) override { return m_multibeamSlots[0].pingNumber; }
    double GetChannelDelay(int) override { return 0.0; }
    double GetChannelFloat9(int i) override;
    double GetChannelFloat10(int) override { return 0.0; }
    double GetChannelSampleRate(int) override { return m_sampleRate; }
    int GetChannelSampleCount(int i) override;
    // Amplitudes over 256, clamped to 0..65535.
    int GetChannelSamples(int i, uint16_t* samples, int n) override;

    // IPosObsDecoder: "GGA", "RMC" and "GGK" found by name. The one switch answers the navigation
    // interface too, so its one value is found by its empty name.
    bool UsesNameLookup() override { return true; }
    bool FindPosObs(const char* name, int& index) override;
    bool FindNavObs(const char* name, int& index) override;
    // Numbered up to the count rather than stored, which is why the entries are read through the getters.
    int GetSatelliteId(int index, int entry) override
    {
        return entry >= 0 && entry < PosSlotAt(index).satelliteCount ? entry + 1 : 0;
    }

    // ITimetagDecoder: the ZDA time when the ping held one.
    int GetTimeTagCount() override { return m_timeTagSlots[0].valid ? 1 : 0; }

private:
    struct Table
    {
        uint32_t offset = 0;
        uint32_t count = 0;
    };

    bool DecodeRecord(const SYSTEMTIME& ppsTime, bool useSensorTime);
    // False for a payload whose fixed fields or tables reach past its end.
    static bool TablesFit(std::span<const uint8_t> payload);
    void DecodeSentences();
    void Publish(const SYSTEMTIME& ppsTime);
    SYSTEMTIME SentenceTime(int id) const;
    Table TableAt(size_t field) const;
    Table BeamTable(int head) const;
    Table SampleTable(int channel) const;
    // Both heads' slots with the ping's values and beams.
    void ReadHeads(const SYSTEMTIME& observationTime);
    const std::vector<sEchoSounderBeamEntry>& HeadBeams(int head) const;

    bool m_ss3d = false;
    std::vector<uint8_t> m_ping;
    bool m_useSensorTime = false;
    SYSTEMTIME m_ppsTime{};
    float m_rangeDivisor = 0.0f;
    double m_sampleRate = 0.0;
    PingDsp0183RecordSet m_sentences;
    CTSSxAuto m_tss;
};
