// Decoder of the binary records of a Nortek DVL-500: bottom track and water track as 112 named scalar
// channels, and the averaged current profile as pitch and roll, an ADCP ensemble and a raw record.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vek::decoders::dvl500
{
inline constexpr size_t kHeaderLength = 10;
inline constexpr size_t kTrackLength = 212;
inline constexpr size_t kProfileFixedLength = 76;
inline constexpr uint8_t kSync = 0xA5;
inline constexpr uint8_t kBottomTrackId = 0x1B;
inline constexpr uint8_t kWaterTrackId = 0x1D;
inline constexpr uint8_t kProfileId = 0x16;

// Profile configuration bits: the variable blocks present.
inline constexpr uint16_t kVelocityPresent = 0x20;
inline constexpr uint16_t kAmplitudePresent = 0x40;
inline constexpr uint16_t kCorrelationPresent = 0x80;
inline constexpr uint16_t kAltimeterPresent = 0x100;
inline constexpr uint16_t kRawAltimeterPresent = 0x200;
inline constexpr uint16_t kAstPresent = 0x400;

// Per-beam values of one profile block, beam by beam.
template <class T> struct BeamArray
{
    int beams = 0;
    int cells = 0;
    std::vector<T> values;

    bool Has(int beam, int cell) const { return beam >= 0 && beam < beams && cell >= 0 && cell < cells; }
    T At(int beam, int cell) const { return values[static_cast<size_t>(beam * cells + cell)]; }
};

// The size of the record whose 10-byte header starts the bytes, data included; 0 when the bytes there
// are no header (no sync, a header size other than 10, or a header checksum that fails).
size_t RecordSize(std::span<const uint8_t> header);
} // namespace Vek::decoders::dvl500

class CNortekDVL500 final : public CPatternDecoder,
                            public Vek::obs::NavReadsOf<CNortekDVL500>,
                            public Vek::obs::VruReadsOf<CNortekDVL500>,
                            public IRawDataDecoder,
                            public IAdcpObsDecoder,
                            public IDecodeNotes
{
public:
    static constexpr int kNavCount = 112;
    static constexpr int kWaterTrackFirst = 42;
    static constexpr int kProfileFirst = 84;

    CNortekDVL500();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one record into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the records of the buffer one by one and keeps the bytes after the one it stops at; true when
    // a bottom-track, water-track or profile record was decoded. Records of other kinds and records whose
    // data checksum fails are passed over.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override;
    int GetMaxMessageSize() override
    {
        return static_cast<int>(Vek::decoders::dvl500::kHeaderLength + 0xFFFF);
    }
    int GetBytesToRead() override;

    // Decodes one whole record that passed its checksums; false for kinds not decoded and for data too
    // short for its layout.
    bool DecodeContent(std::span<const uint8_t> record, bool useMessageTime);

    // INavObsDecoder
    int GetNavObsCount() override { return kNavCount; }
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int index) override;
    SYSTEMTIME GetNavObsTime(int index) override;
    bool IsNavObsUpdated(int index) override;
    bool UsesNameLookup() override { return true; }
    bool FindNavObs(const char* name, int& index) override;

    // IVruObsDecoder
    int GetVruObsCount() override { return m_bMessageDecoded && m_profileValid ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_profileValid; }
    double GetRoll(int) override;
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return m_profileValid; }
    double GetPitch(int) override;
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_profileTime; }
    bool IsVruObsUpdated(int) override { return m_profileValid; }

    // IRawDataDecoder: the last profile record.
    int GetRawDataCount() override { return 1; }
    CString GetRawDataName(int) override { return CString("0"); }
    bool IsRawDataUpdated(int) override { return m_profileValid; }
    int GetRawDataClass(int) override { return 9; }
    SYSTEMTIME GetRawDataTime(int) override { return m_datagramTime; }
    int GetManufacturerId(int) override { return 25; }
    int GetModelId(int) override { return 1600; }
    int GetPacketType(int) override { return 11000; }
    bool HasPingNumber() override { return true; }
    bool HasSoundVelocity() override { return true; }
    bool HasSampleRate() override { return false; }
    int GetPingNumber(int) override;
    double GetSoundVelocity(int) override;
    double GetSampleRate(int) override { return 0.0; }
    int GetRawDataSize(int) override { return static_cast<int>(m_raw.size()); }
    const uint8_t* GetRawData(int) override { return m_raw.data(); }

    // IAdcpObsDecoder: the profile.
    int GetAdcpCount() override { return m_profileValid ? 1 : 0; }
    bool IsAdcpUpdated(int) override;
    CString GetAdcpName(int) override { return CString("1"); }
    SYSTEMTIME GetAdcpTime(int) override { return m_profileTime; }
    int32_t GetPingsPerEnsemble(int) override { return 1; }
    float GetFirstCellDistance(int) override;
    float GetCellSize(int) override;
    float GetPulseLength(int) override { return 0.1f; }
    float GetAdcpFloat8(int) override { return 0.0f; }
    int32_t GetAdcpInt9(int) override { return 0; }
    int32_t GetAdcpInt10(int) override { return 20; }
    int32_t GetCellCount(int) override;
    int32_t GetEnsembleNumber(int) override { return GetPingNumber(0); }
    void GetCell(int i, int k, double& distance, uint8_t& coordinateSystem, uint8_t beamValues[4]) override;
    void GetCellBeam(int i, int k, int b, double& velocity, float& intensity, uint8_t& correlation,
                     uint8_t& fourth) override;

    bool BottomTrackValid() const { return m_bottomTrackValid; }
    bool WaterTrackValid() const { return m_waterTrackValid; }
    bool ProfileValid() const { return m_profileValid; }

    // IDecodeNotes: whole records of kinds the DVL-500 does not send (a Signature's bursts among them).
    std::vector<std::string> GetDecodeNotes() const override;

private:
    // The whole record at the front of the buffer once its header is trusted: its size, 0 while it is
    // still arriving, -1 when the bytes there begin no record.
    int64_t FrameAtFront(std::span<const uint8_t> held) const;
    bool DecodeTrack(std::span<const uint8_t> data, bool useMessageTime, bool bottom);
    bool DecodeProfile(std::span<const uint8_t> data, bool useMessageTime);
    // The record's own clock at offset, or the datagram time without the sensor-time flag; no time when
    // the clock names none.
    SYSTEMTIME RecordTime(std::span<const uint8_t> data, size_t offset, bool useMessageTime) const;
    double TrackValue(const std::array<uint8_t, Vek::decoders::dvl500::kTrackLength>& track,
                      int channel) const;
    double TrackStdDev(const std::array<uint8_t, Vek::decoders::dvl500::kTrackLength>& track,
                       int channel) const;
    uint32_t ProfileU(size_t offset, size_t width) const;
    int32_t ProfileI(size_t offset, size_t width) const;

    std::map<int, std::string> m_names;
    // Whole records passed over, by record id.
    std::map<int, int> m_passedOver;
    std::map<std::string, int, std::less<>> m_indices;
    std::array<uint8_t, Vek::decoders::dvl500::kTrackLength> m_bottomTrack{};
    std::array<uint8_t, Vek::decoders::dvl500::kTrackLength> m_waterTrack{};
    std::array<uint8_t, Vek::decoders::dvl500::kProfileFixedLength> m_profile{};
    bool m_bottomTrackValid = false;
    bool m_waterTrackValid = false;
    bool m_profileValid = false;
    Vek::decoders::dvl500::BeamArray<int16_t> m_velocity;
    Vek::decoders::dvl500::BeamArray<uint8_t> m_amplitude;
    Vek::decoders::dvl500::BeamArray<uint8_t> m_correlation;
    float m_altimeterDistance = 0.0f;
    uint16_t m_altimeterQuality = 0;
    uint16_t m_altimeterStatus = 0;
    float m_astDistance = 0.0f;
    uint16_t m_astQuality = 0;
    int16_t m_astOffset = 0;
    float m_astPressure = 0.0f;
    uint32_t m_rawSamples = 0;
    uint16_t m_rawSampleDistance = 0;
    int16_t m_rawFirstSample = 0;
    SYSTEMTIME m_datagramTime{};
    SYSTEMTIME m_profileTime{};
    SYSTEMTIME m_bottomTrackTime{};
    SYSTEMTIME m_waterTrackTime{};
    std::vector<uint8_t> m_raw;
};
