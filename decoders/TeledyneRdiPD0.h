// Decoder of the PD0 ensembles of Teledyne RDI ADCPs and DVLs: the cell geometry with the per-cell,
// per-beam values, the whole ensemble for recording, pitch and roll, and six environment values.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/HeldByteSums.h"
#include "driverfw/framing/HeldStarts.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vek::decoders::pd0
{
inline constexpr uint16_t kFixedLeaderId = 0x0000;
inline constexpr uint16_t kVariableLeaderId = 0x0080;
inline constexpr uint16_t kVelocityId = 0x0100;
inline constexpr uint16_t kCorrelationId = 0x0200;
inline constexpr uint16_t kIntensityId = 0x0300;
inline constexpr uint16_t kPercentGoodId = 0x0400;
inline constexpr uint16_t kStatusId = 0x0500;
// The header before the data-type offsets: two sync bytes, the length, a spare byte and the type count.
inline constexpr size_t kHeaderLength = 6;
// The length field counts every byte but the two of the checksum.
inline constexpr size_t kLargestEnsemble = 0xFFFF + 2;

// A leader block as far as the ensemble holds it: a shorter leader leaves its later fields unset.
template <size_t N> struct Leader
{
    std::array<uint8_t, N> bytes{};
    size_t held = 0;

    bool Holds(size_t offset, size_t width) const { return offset + width <= held; }
    uint32_t Unsigned(size_t offset, size_t width) const;
    int32_t Signed(size_t offset, size_t width) const;
};

// What the framing learned of the bytes held, by their position in the stream, which bytes leaving the front
// do not move: their running sums, and the syncs behind the front with the ensembles they announce.
struct HeldEnsembles
{
    Vek::framing::HeldByteSums sums;
    Vek::framing::HeldStarts starts;

    // Forgets all, and gives back large stores.
    void Clear();
};
} // namespace Vek::decoders::pd0

class CTeledyneRdiAdcpPD0 final : public CPatternDecoder,
                                  public IAdcpObsDecoder,
                                  public IRawDataDecoder,
                                  public Vek::obs::VruReadsOf<CTeledyneRdiAdcpPD0>,
                                  public Vek::obs::NavReadsOf<CTeledyneRdiAdcpPD0>
{
public:
    static constexpr int kNavCount = 6;

    CTeledyneRdiAdcpPD0();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one ensemble into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Empties the buffer and every decoded value but the ensemble time.
    void Reset() override;
    // Reset, keeping the bytes held and what the framing learned of them.
    void ResetKeepingBytes() override;
    void Dump() override {}
    // Frames and decodes the next ensemble of the buffer and keeps the bytes after it; true when one was
    // decoded. An ensemble whose checksum fails, or whose blocks do not fit it, is passed over.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override;
    int GetMaxMessageSize() override { return static_cast<int>(Vek::decoders::pd0::kLargestEnsemble); }
    int GetBytesToRead() override;

    // Reads one whole ensemble, checksum included; false, with the values of the ensemble before it
    // gone, when an offset or a block reaches outside it.
    bool DecodeEnsemble(std::span<const uint8_t> ensemble, bool useMessageTime);

    // IAdcpObsDecoder: one ADCP.
    int GetAdcpCount() override { return 1; }
    bool IsAdcpUpdated(int) override { return !m_velocity.empty(); }
    CString GetAdcpName(int) override { return CString("1"); }
    SYSTEMTIME GetAdcpTime(int) override { return m_ensembleTime; }
    int32_t GetPingsPerEnsemble(int) override;
    float GetFirstCellDistance(int) override;
    float GetCellSize(int) override;
    // The transmit pulse's duration in seconds; 0 without a speed of sound.
    float GetPulseLength(int) override;
    // The beam angle in degrees.
    float GetAdcpFloat8(int) override;
    int32_t GetAdcpInt9(int) override { return 0; }
    int32_t GetAdcpInt10(int) override { return 20; }
    int32_t GetCellCount(int) override;
    int32_t GetEnsembleNumber(int) override;
    void GetCell(int i, int k, double& distance, uint8_t& coordinateSystem, uint8_t beamValues[4]) override;
    void GetCellBeam(int i, int k, int b, double& velocity, float& intensity, uint8_t& correlation,
                     uint8_t& status) override;

    // IRawDataDecoder: the whole ensemble.
    int GetRawDataCount() override { return 1; }
    CString GetRawDataName(int) override { return CString("0"); }
    bool IsRawDataUpdated(int) override { return m_bMessageDecoded; }
    int GetRawDataClass(int) override { return 9; }
    SYSTEMTIME GetRawDataTime(int) override { return m_datagramTime; }
    int GetManufacturerId(int) override { return 23; }
    int GetModelId(int) override { return 127; }
    int GetPacketType(int) override { return 10800; }
    bool HasPingNumber() override { return true; }
    bool HasSoundVelocity() override { return false; }
    bool HasSampleRate() override { return false; }
    int GetPingNumber(int i) override { return GetEnsembleNumber(i); }
    double GetSoundVelocity(int) override { return 0.0; }
    double GetSampleRate(int) override { return 0.0; }
    int GetRawDataSize(int) override { return static_cast<int>(m_raw.size()); }
    const uint8_t* GetRawData(int) override { return m_raw.data(); }

    // IVruObsDecoder: pitch and roll of the variable leader.
    int GetVruObsCount() override { return m_bMessageDecoded ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_variable.Holds(22, 2); }
    double GetRoll(int) override;
    double GetRollStdDev(int) override;
    bool HasPitch(int) override { return m_variable.Holds(20, 2); }
    double GetPitch(int) override;
    double GetPitchStdDev(int) override;
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_ensembleTime; }

    // INavObsDecoder: speed of sound, transducer depth, heading, salinity, temperature and pressure. A
    // standard deviation of -1 marks a value out of its range or not in the ensemble.
    int GetNavObsCount() override { return kNavCount; }
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int index) override;
    SYSTEMTIME GetNavObsTime(int) override { return m_ensembleTime; }
    bool IsNavObsUpdated(int) override { return m_variable.held > 0; }

    const std::vector<int16_t>& Velocities() const { return m_velocity; }
    // The framing's work since the decoder was made, which sync bytes formed by other bytes must not
    // multiply: the ensembles whose checksums were tested, the bytes added up for them, and the headers of
    // syncs behind the front read in the search for a whole ensemble.
    uint64_t ChecksumsComputed() const { return m_checksumsComputed; }
    uint64_t BytesSummed() const { return m_held.sums.BytesAdded(); }
    uint64_t HeadersRead() const { return m_headersRead; }

private:
    // Whether the checksum of the size bytes held from offset after the front matches.
    bool ChecksumMatchesAt(size_t offset, size_t size);
    // The ensemble at the front of the buffer: its size once whole, 0 while it may still be arriving,
    // -1 when the bytes there cannot begin one.
    int64_t FrameAtFront(std::span<const uint8_t> held);
    // Whether a whole ensemble with a good checksum starts in the buffer after its first byte.
    bool WholeEnsembleFollows(std::span<const uint8_t> held);
    void ClearEnsemble();
    // Reads a data block of per-cell values into its array; false when it does not fit its extent.
    bool ReadCells(uint16_t id, std::span<const uint8_t> block);

    Vek::decoders::pd0::HeldEnsembles m_held;
    uint64_t m_checksumsComputed = 0;
    uint64_t m_headersRead = 0;
    Vek::decoders::pd0::Leader<59> m_fixed;
    Vek::decoders::pd0::Leader<65> m_variable;
    std::vector<int16_t> m_velocity;
    std::vector<uint8_t> m_correlation;
    std::vector<uint8_t> m_intensity;
    std::vector<uint8_t> m_percentGood;
    std::vector<uint8_t> m_status;
    std::vector<uint8_t> m_raw;
    SYSTEMTIME m_datagramTime{};
    SYSTEMTIME m_ensembleTime{};
};
