// Decoder of the Phins binary navigation record: the 42-byte big-endian record of a Phins inertial
// navigation system with position, velocities, attitude, heading, rotation rates, a status word and a CRC.
#pragma once

#include "core/time/VEKTime.h"
#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <memory>
#include <span>

class PhinsBinaryNavDecoder final
    : public CPatternDecoder,
      public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<PhinsBinaryNavDecoder>>,
      public Vek::obs::NavReadsOf<PhinsBinaryNavDecoder>,
      public Vek::obs::VruReadsOf<PhinsBinaryNavDecoder>
{
public:
    static constexpr int kRecordSize = 42;
    static constexpr BYTE kSync = 0x71;
    static constexpr int kNavObsCount = 10;

    PhinsBinaryNavDecoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one record into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next record of the buffer and keeps the bytes after it; true when one was decoded. A
    // record whose CRC fails is dropped and only its sync byte consumed.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kRecordSize; }
    int GetBytesToRead() override { return kRecordSize; }

    // CRC-16/X-25 of the 39 bytes after the sync byte against the one stored at 40, low byte first.
    static bool CrcMatches(std::span<const BYTE> record);
    // The time of a GPS seconds of week: the week nearest to the received time.
    static CVEKTime TagTime(const CVEKTime& received, double secondsOfWeek);

    // IPosObsDecoder.
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return true; }
    // The driver tags the type's position slots "POS": a position under another name would reach none.
    CString GetPosObsName(int) override { return CString("POS"); }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return m_dHeight; }
    int GetFixQuality(int) override { return m_nStatus; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_time; }

    // INavObsDecoder: depth, velocities, course and speed over ground, heading and rotation rates.
    int GetNavObsCount() override { return kNavObsCount; }
    CString GetNavObsName(int i) override;
    double GetNavObsValue(int i) override;
    double GetNavObsStdDev(int) override { return m_nStatus; }
    SYSTEMTIME GetNavObsTime(int) override { return m_time; }
    bool IsNavObsUpdated(int) override { return true; }

    // IVruObsDecoder: roll, pitch and heave.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return m_nStatus; }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return m_nStatus; }
    bool HasHeave(int) override { return true; }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override { return m_nStatus; }
    SYSTEMTIME GetVruObsTime(int) override { return m_time; }
    bool IsVruObsUpdated(int) override { return true; }

    SYSTEMTIME m_time{};
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dHeight = 0.0;
    double m_dHeave = 0.0;
    double m_dVelocityNorth = 0.0;
    double m_dVelocityEast = 0.0;
    double m_dVelocityUp = 0.0;
    double m_dCourse = 0.0;
    double m_dSpeed = 0.0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    double m_dHeading = 0.0;
    double m_dRateX = 0.0;
    double m_dRateY = 0.0;
    double m_dRateZ = 0.0;
    // 1 valid, -1 invalid, 0 before the first record.
    int m_nStatus = 0;

private:
    // False, with nothing taken, for a record whose own time is asked for and names none.
    bool DecodeRecord(std::span<const BYTE> record, const SYSTEMTIME& received, bool useMessageTime);
};
