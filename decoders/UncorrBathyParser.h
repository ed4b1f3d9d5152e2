// Parser of the uncorrected WASSP bathymetry ping ("GENBATHY"): per beam a two-way travel time in samples
// and a beam angle, served as range and angle beams with ranges in seconds.
#pragma once

#include "obs/interfaces/IBathyParser.h"

#include <cstdint>
#include <span>
#include <vector>

class UncorrBathyParser : public IBathyParser
{
public:
    static constexpr size_t kHeaderLength = 88;
    static constexpr size_t kBeamLength = 16;
    static constexpr size_t kTrailerLength = 4;

    struct Header
    {
        double timeOfDayMs = 0.0;
        uint8_t day = 0;
        uint8_t month = 0;
        uint16_t year = 0;
        int32_t pingNumber = 0;
        int32_t beamCount = 0;
        float sampleRate = 0.0f;
        float soundVelocity = 0.0f;
    };
    UncorrBathyParser() = default;
    ~UncorrBathyParser() override = default;

    // IBathyParser: one system. A message that is not a whole ping of its own beams is rejected and
    // leaves no ping reported. Without the sensor's time the ping takes the receive time.
    bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) override;
    double GetParserValue(int) override { return m_header.sampleRate; }
    void Reset() override;

    int GetMultibeamSystemCount() override { return m_bUpdated ? 1 : 0; }
    bool IsMultibeamUpdated(int) override { return m_bUpdated; }
    CString GetMultibeamSystemName(int) override { return CString("1"); }
    // The header's date and time of day.
    SYSTEMTIME GetPingTime(int) override;
    uint16_t GetPingStatus(int) override { return 0; }
    int GetBeamCount(int) override { return m_header.beamCount; }
    int GetPingNumber(int) override { return m_header.pingNumber; }
    // Ranges in seconds.
    int GetSampleRate(int) override { return 1; }
    uint16_t GetBeamDataType(int) override { return 0; }
    double GetSoundVelocity(int) override { return m_header.soundVelocity; }
    int32_t GetPingInt10(int) override { return 0; }
    // The one-way travel time in seconds and the beam angle with its sign turned.
    void GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& range,
                           double& secondAngle, double& angle, double& further, uint8_t& quality) override;
    const sEchoSounderBeamEntry* GetBeamEntries(int) override
    {
        return m_beams.empty() ? nullptr : m_beams.data();
    }

    const Header& StoredHeader() const { return m_header; }

private:
    Header m_header;
    // The beams as the getter gives them, read at parse.
    std::vector<sEchoSounderBeamEntry> m_beams;
    bool m_bUpdated = false;
};
