// Parser of the corrected WASSP bathymetry ping ("CORBATHY"): geo-referenced X, Y, Z soundings with the
// ping's position, attitude, GYRO and TIDE values, served as multibeam, motion, navigation and position.
#pragma once

#include "decoders/GeographicPosObs.h"
#include "obs/interfaces/IAuxParser.h"
#include "obs/interfaces/IBathyParser.h"

#include <cstdint>
#include <span>
#include <vector>

class CorrBathyParser : public IBathyParser, public Vek::decoders::GeographicPosSlots<IAuxParser>
{
public:
    static constexpr size_t kHeaderLength = 96;
    static constexpr size_t kBeamLength = 32;
    static constexpr size_t kTrailerLength = 4;

    struct Header
    {
        int32_t beamCount = 0;
        int32_t pingNumber = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        float gyro = 0.0f;
        float roll = 0.0f;
        float pitch = 0.0f;
        float heave = 0.0f;
        float tide = 0.0f;
    };
    struct Beam
    {
        float x = 0.0f;
        float y = 0.0f;
        // Before the TIDE correction; exactly 0 marks a beam without a sounding.
        float depth = 0.0f;
        float further = 0.0f;
        uint8_t quality = 0;
    };

    CorrBathyParser() = default;

    // IBathyParser: one system. A message that is not a whole ping of its own beams is rejected and
    // leaves no ping reported, so that no earlier ping is ever handed on again.
    bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) override;
    double GetParserValue(int i) override { return GetSampleRate(i); }
    void Reset() override;

    int GetMultibeamSystemCount() override { return 1; }
    bool IsMultibeamUpdated(int) override { return m_bUpdated; }
    CString GetMultibeamSystemName(int) override { return CString("1"); }
    SYSTEMTIME GetPingTime(int) override { return m_pingTime; }
    uint16_t GetPingStatus(int) override { return 2; }
    int GetBeamCount(int) override { return m_header.beamCount; }
    int GetPingNumber(int) override { return m_header.pingNumber; }
    int GetSampleRate(int) override { return 0; }
    uint16_t GetBeamDataType(int) override { return 1; }
    double GetSoundVelocity(int) override { return 0.0; }
    int32_t GetPingInt10(int) override { return 0; }
    // The sounding turned from the vessel's axes by the GYRO angle, its depth made a height by the TIDE.
    void GetBeamXyz(int i, int j, int32_t& beamNumber, double& value1, double& x, double& y, double& z,
                    double& further, uint8_t& quality) override;
    const sEchoSounderBeamEntry* GetBeamEntries(int) override
    {
        return m_entries.empty() ? nullptr : m_entries.data();
    }

    // IVruObsDecoder: the ping's attitude.
    int GetVruObsCount() override { return m_bUpdated ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_header.roll; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_header.pitch; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return true; }
    double GetHeave(int) override { return m_header.heave; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_pingTime; }
    bool IsVruObsUpdated(int) override { return true; }

    // INavObsDecoder: "GYRO" at index 0, "TIDE" at any other.
    int GetNavObsCount() override { return 2; }
    CString GetNavObsName(int index) override { return CString(index == 0 ? "GYRO" : "TIDE"); }
    double GetNavObsValue(int index) override { return index == 0 ? m_header.gyro : m_header.tide; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_pingTime; }
    bool IsNavObsUpdated(int) override { return true; }

    // IPosObsDecoder: the ping's geographic position, nothing else known of it.
    int GetPosObsCount() override { return m_bUpdated ? 1 : 0; }
    bool IsPosObsUpdated(int) override { return m_bUpdated; }
    // The driver tags the type's position slots "POS": a position under another name would reach none.
    CString GetPosObsName(int) override { return CString("POS"); }
    double GetLatitude(int) override { return m_header.latitude; }
    double GetLongitude(int) override { return m_header.longitude; }
    double GetHeight(int) override { return 0.0; }
    int GetFixQuality(int) override { return 0; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_pingTime; }

    const Header& StoredHeader() const { return m_header; }
    const std::vector<Beam>& Beams() const { return m_beams; }

private:
    Header m_header;
    std::vector<Beam> m_beams;
    // The beams as the getter gives them, filled at parse.
    std::vector<sEchoSounderBeamEntry> m_entries;
    SYSTEMTIME m_pingTime{};
    bool m_bUpdated = false;
};
