// Decoder of the 84-byte binary message of F180 inertial navigation systems: position, heading, roll,
// pitch and heave, with a rotating status channel and the delayed heave written to the heave log.
#pragma once

#include "core/time/VEKTime.h"
#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "driverfw/heave/CHeaveLogger.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <memory>
#include <span>

class CF180 : public CPatternDecoder,
              public INavObsDecoder,
              public Vek::decoders::GeographicPosObs,
              public IVruObsDecoder
{
public:
    static constexpr int kMessageLength = 84;
    static constexpr BYTE kSync = 0xE8;

    CF180(bool allowAllNavStatus, bool withHeaveLogger);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next message the buffer holds, in the form with the sync byte last or first, with
    // dataTime, and keeps the bytes after it; false when no message is accepted.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override { return kMessageLength; }

    // Checks and reads one message in the form with the sync byte last.
    bool DecodeFields(SYSTEMTIME* dataTime, std::span<const BYTE> message);
    static bool ValidateChecksum(std::span<const BYTE> message);
    void DecodeStatusChannel(BYTE channel, std::span<const BYTE, 8> data);
    static BYTE SumBytes(const BYTE* bytes, int count);

    // INavObsDecoder: the heading.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dHeading; }
    double GetNavObsStdDev(int) override { return m_nNavStatus; }
    SYSTEMTIME GetNavObsTime(int) override;
    bool IsNavObsUpdated(int) override { return m_bValid; }

    // IPosObsDecoder: the geographic position.
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return m_bValid; }
    CString GetPosObsName(int) override { return CString(); }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return m_dAltitude; }
    int GetFixQuality(int) override { return m_nFixQuality; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return m_dCorrectionAge; }
    double GetLatitudeStdDev(int) override { return m_dSdNorth; }
    double GetLongitudeStdDev(int) override { return m_dSdEast; }
    double GetHeightStdDev(int) override { return m_dSdDown; }
    SYSTEMTIME GetPosObsTime(int) override;
    SYSTEMTIME GetPosObsGpsTime(int) override;

    // IVruObsDecoder: roll, pitch and heave.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_bValid; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return m_nAttitudeQuality; }
    bool HasPitch(int) override { return m_bValid; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return m_nAttitudeQuality; }
    bool HasHeave(int) override { return m_bValid; }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override;
    bool IsVruObsUpdated(int) override { return m_bValid; }

    // Only with a heave log: without one the decoder reads and writes no logger settings.
    std::unique_ptr<CHeaveLogger> m_pHeaveLogger;
    CEndianReader m_reader{0};
    bool m_bValid = false;
    bool m_bDelayedHeaveValid = false;
    int m_nNavStatus = 0;
    double m_dHeading = 0.0;
    double m_dPitch = 0.0;
    double m_dRoll = 0.0;
    double m_dHeave = 0.0;
    double m_dDelayedHeave = 0.0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dAltitude = 0.0;
    double m_dSecondsOfMinute = 0.0;
    CVEKTime m_messageTime;
    CVEKTime m_messageGpsTime;
    int m_nFixQuality = 0;
    double m_dSdNorth = 0.0;
    double m_dSdEast = 0.0;
    double m_dSdDown = 0.0;
    int m_nAttitudeQuality = 0;
    double m_dCorrectionAge = 0.0;
    double m_dHeaveDelay = 0.0;
    // Negative: UTC behind GPS. 0 until a status channel gave one close to the leap seconds.
    int m_nUtcGpsOffset = 0;
    // GPS - UTC, set by the driver from the header definitions.
    double m_dLeapSeconds = 18.0;
    CVEKTime m_observationTime;
    bool m_bAllowAllNavStatus;

private:
    // Accepts one framed message: fields, time, heave log.
    bool DecodeMessage(SYSTEMTIME* dataTime, bool useMessageTime, std::span<const BYTE> message);
};
