// Decoder of the binary output stream of a WASSP multibeam sonar: bathymetry pings through the active
// bathymetry parser, the motion and heading lines of an attached sensor ("GEN_SENS"), and raw sonar
// messages passed on as raw data.
#pragma once

#include "decoders/CorrBathyParser.h"
#include "decoders/GeographicPosObs.h"
#include "decoders/UncorrBathyParser.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CENLWASSP final : public CCountedVarSizeDecoder,
                        public IMultibeamDecoder,
                        public Vek::obs::VruReadsOf<CENLWASSP>,
                        public Vek::obs::NavReadsOf<CENLWASSP>,
                        public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<CENLWASSP>>
{
public:
    enum MessageKind : int32_t
    {
        kOther = 0,
        kGenBathy = 1,
        kCorBathy = 2,
        kGenericSensor = 3,
        kNavUpdate = 4,
        kWaterColumnNav = 5,
        kSystemConfig = 6,
        kRawSonar = 7,
    };
    // What a generic sensor line gave.
    enum GenericResult : int32_t
    {
        kNothing = 0,
        kMotion = 1,
        kHeading = 2,
        kMotionAndHeading = 3,
    };
    static constexpr int kMaxMessageSize = 5242880;
    // The generic sensor message around its text: header, time, one byte, and the trailer.
    static constexpr size_t kGenericTextOffset = 29;
    static constexpr size_t kGenericOverhead = 33;

    // Variant 1 reads the corrected pings ("WASSP_X230") and takes motion, GYRO, TIDE and the ping
    // position from them; any other the uncorrected pings ("WASSP").
    explicit CENLWASSP(int variant);

    // Its rows of the driver's decoder table: "WASSP" and "WASSP_X230", and their decode step.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static std::unique_ptr<CBaseDecoder> MakeX230(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the buffered messages in turn until one gives observations; every message framed is
    // consumed, whether or not it does.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }

    // One whole message: its kind decides who reads it. True when it gave observations.
    bool ParseMessage(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime);
    static MessageKind KindOf(std::span<const uint8_t> message);

    // IMultibeamDecoder: the active parser's ping, reported as updated only by the message that was it.
    int GetMultibeamSystemCount() override { return m_pActive->GetMultibeamSystemCount(); }
    bool IsMultibeamUpdated(int i) override { return m_bPingAccepted && m_pActive->IsMultibeamUpdated(i); }
    CString GetMultibeamSystemName(int i) override { return m_pActive->GetMultibeamSystemName(i); }
    SYSTEMTIME GetPingTime(int i) override { return m_pActive->GetPingTime(i); }
    uint16_t GetPingStatus(int i) override { return m_pActive->GetPingStatus(i); }
    int GetBeamCount(int i) override { return m_pActive->GetBeamCount(i); }
    int GetPingNumber(int i) override { return m_pActive->GetPingNumber(i); }
    int GetSampleRate(int i) override { return m_pActive->GetSampleRate(i); }
    uint16_t GetBeamDataType(int i) override { return m_pActive->GetBeamDataType(i); }
    double GetSoundVelocity(int i) override { return m_pActive->GetSoundVelocity(i); }
    int32_t GetPingInt10(int i) override { return m_pActive->GetPingInt10(i); }
    void GetBeamRangeAngle(int i, int j, int32_t& beamNumber, double& timeOffset, double& range,
                           double& secondAngle, double& angle, double& further, uint8_t& quality) override
    {
        m_pActive->GetBeamRangeAngle(i, j, beamNumber, timeOffset, range, secondAngle, angle, further,
                                     quality);
    }
    void GetBeamXyz(int i, int j, int32_t& beamNumber, double& value1, double& x, double& y, double& z,
                    double& further, uint8_t& quality) override
    {
        m_pActive->GetBeamXyz(i, j, beamNumber, value1, x, y, z, further, quality);
    }
    const sEchoSounderBeamEntry* GetBeamEntries(int i) override { return m_pActive->GetBeamEntries(i); }

    // IVruObsDecoder: the ping's attitude with the corrected parser, else the generic sensor's motion.
    int GetVruObsCount() override { return IsVruObsUpdated(0) ? 1 : 0; }
    CString GetVruObsName(int index) override;
    bool HasRoll(int) override { return true; }
    double GetRoll(int index) override { return m_pAux ? m_pAux->GetRoll(index) : m_dRoll; }
    double GetRollStdDev(int index) override;
    bool HasPitch(int) override { return true; }
    double GetPitch(int index) override { return m_pAux ? m_pAux->GetPitch(index) : m_dPitch; }
    double GetPitchStdDev(int index) override;
    bool HasHeave(int) override { return true; }
    double GetHeave(int index) override { return m_pAux ? m_pAux->GetHeave(index) : m_dHeave; }
    double GetHeaveStdDev(int index) override;
    SYSTEMTIME GetVruObsTime(int index) override
    {
        return m_pAux ? m_pAux->GetVruObsTime(index) : m_dataTime;
    }
    bool IsVruObsUpdated(int index) override;

    // INavObsDecoder: the ping's GYRO and TIDE with the corrected parser, else the generic sensor's heading.
    int GetNavObsCount() override;
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override { return m_pAux ? m_pAux->GetNavObsValue(index) : m_dHeading; }
    double GetNavObsStdDev(int index) override;
    SYSTEMTIME GetNavObsTime(int index) override
    {
        return m_pAux ? m_pAux->GetNavObsTime(index) : m_dataTime;
    }
    bool IsNavObsUpdated(int index) override;

    // IPosObsDecoder: the ping's position with the corrected parser; none without it.
    int GetPosObsCount() override { return m_pAux && m_bPingAccepted ? m_pAux->GetPosObsCount() : 0; }
    bool IsPosObsUpdated(int index) override
    {
        return m_pAux && m_bPingAccepted && m_pAux->IsPosObsUpdated(index);
    }
    CString GetPosObsName(int index) override { return m_pAux ? m_pAux->GetPosObsName(index) : CString(); }
    double GetLatitude(int index) override { return m_pAux ? m_pAux->GetLatitude(index) : 0.0; }
    double GetLongitude(int index) override { return m_pAux ? m_pAux->GetLongitude(index) : 0.0; }
    double GetHeight(int) override { return 0.0; }
    int GetFixQuality(int) override { return 0; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int index) override
    {
        return m_pAux ? m_pAux->GetPosObsTime(index) : SYSTEMTIME{};
    }

    // The raw data of the last message: the whole uncorrected ping or raw sonar message. A part of its own,
    // as the raw data's sample rate and the multibeam one differ in type.
    IRawDataDecoder& RawData() { return m_rawData; }

    bool m_bMessageConsumed = false;
    int32_t m_nMessageKind = kOther;
    int32_t m_nGenericResult = kNothing;
    double m_dPitch = 0.0;
    double m_dRoll = 0.0;
    double m_dHeave = 0.0;
    double m_dMotionStatus = 0.0;
    double m_dHeading = 0.0;
    double m_dHeadingStatus = 0.0;

private:
    class RawMessage : public IRawDataDecoder
    {
    public:
        explicit RawMessage(CENLWASSP& owner) : m_owner(owner) {}

        int GetRawDataCount() override { return 1; }
        CString GetRawDataName(int i) override { return m_owner.m_pActive->GetMultibeamSystemName(i); }
        bool IsRawDataUpdated(int) override { return !m_bytes.empty(); }
        int GetRawDataClass(int) override;
        SYSTEMTIME GetRawDataTime(int) override { return m_time; }
        int GetManufacturerId(int) override { return 6; }
        int GetModelId(int) override { return 9001; }
        int GetPacketType(int) override;
        bool HasPingNumber() override { return m_owner.m_pActive->GetPingNumber(0) != 0; }
        bool HasSoundVelocity() override { return m_owner.m_pActive->GetSoundVelocity(0) > 0.0; }
        bool HasSampleRate() override { return m_owner.m_pActive->GetParserValue(0) > 0.0; }
        int GetPingNumber(int) override { return m_owner.m_pActive->GetPingNumber(0); }
        double GetSoundVelocity(int) override { return m_owner.m_pActive->GetSoundVelocity(0); }
        double GetSampleRate(int) override { return m_owner.m_pActive->GetParserValue(0); }
        int GetRawDataSize(int) override { return static_cast<int>(m_bytes.size()); }
        const uint8_t* GetRawData(int) override { return m_bytes.data(); }

        // The message when it is raw data, else nothing, and the time it is stamped with.
        std::vector<uint8_t> m_bytes;
        SYSTEMTIME m_time{};

    private:
        CENLWASSP& m_owner;
    };

    // The motion and heading of the sensor line the message wraps; its result.
    int32_t ParseGenericSensorData(std::span<const uint8_t> message, const SYSTEMTIME& time,
                                   bool useSensorTime);
    bool HasGenericResult(int32_t a, int32_t b) const
    {
        return m_nMessageKind == kGenericSensor && (m_nGenericResult == a || m_nGenericResult == b);
    }

    CorrBathyParser m_corrected;
    UncorrBathyParser m_uncorrected;
    IBathyParser* m_pActive = nullptr;
    IAuxParser* m_pAux = nullptr;
    // The last message was a ping that its parser accepted.
    bool m_bPingAccepted = false;
    RawMessage m_rawData{*this};
};
