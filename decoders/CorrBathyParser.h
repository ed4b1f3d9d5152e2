// Parser of the corrected WASSP bathymetry ping ("CORBATHY"): geo-referenced X, Y, Z soundings with the
// ping's position, attitude, GYRO and TIDE values, served as multibeam, motion, navigation and position.
#pragma once

#include "decoders/GeographicPosObs.h"
#include "obs/interfaces/IAuxParser.h"
#include "obs/interfaces/IBathyParser.h"
#include "obs/slots/MultibeamObsStore.h"

#include <cstdint>
#include <span>

class CorrBathyParser : public Vek::obs::MultibeamObsStore<1, IBathyParser>,
                        public Vek::decoders::GeographicPosSlots<IAuxParser>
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

    CorrBathyParser();

    // IBathyParser: one system. A message that is not a whole ping of its own beams is rejected and
    // leaves no ping reported, so that no earlier ping is ever handed on again.
    bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) override;
    double GetParserValue(int) override { return m_multibeamSlots[0].sampleRate; }
    void Reset() override;

    // IMultibeamDecoder: from the store's one slot, named "1", with X/Y/Z beams, no sample rate and the time
    // the ping was received. The beam count is the header's, which a rejected message leaves as it leaves
    // the header's other values.
    int GetBeamCount(int) override { return m_header.beamCount; }
    // The sounding turned from the vessel's axes by the GYRO angle, its depth made a height by the TIDE;
    // a beam without a sounding gives its quality and zeros for X, Y and Z only.
    void GetBeamXyz(int i, int j, int32_t& beamNumber, double& value1, double& x, double& y, double& z,
                    double& further, uint8_t& quality) override;

    // IVruObsDecoder: the ping's attitude.
    int GetVruObsCount() override { return m_multibeamSlots[0].updated ? 1 : 0; }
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
    SYSTEMTIME GetVruObsTime(int) override { return m_multibeamSlots[0].time; }
    bool IsVruObsUpdated(int) override { return true; }

    // INavObsDecoder: "GYRO" at index 0, "TIDE" at any other.
    int GetNavObsCount() override { return 2; }
    CString GetNavObsName(int index) override { return CString(index == 0 ? "GYRO" : "TIDE"); }
    double GetNavObsValue(int index) override { return index == 0 ? m_header.gyro : m_header.tide; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_multibeamSlots[0].time; }
    bool IsNavObsUpdated(int) override { return true; }

    // IPosObsDecoder: the ping's geographic position, nothing else known of it.
    int GetPosObsCount() override { return m_multibeamSlots[0].updated ? 1 : 0; }
    bool IsPosObsUpdated(int) override { return m_multibeamSlots[0].updated; }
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
    SYSTEMTIME GetPosObsTime(int) override { return m_multibeamSlots[0].time; }

    const Header& StoredHeader() const { return m_header; }

private:
    // Beam j of the ping as the getter gives it.
    sEchoSounderBeamEntry Entry(const Beam& beam, size_t j) const;

    Header m_header;
};
