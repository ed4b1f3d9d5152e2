// Decoder of the binary navigation message of a Kearfott SEANAV inertial navigation system: position,
// depth and altitude, attitude, heading, heave, accelerations and rotation rates with a GPS time of week.
#pragma once

#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <memory>
#include <span>

class CSEANAV final : public CPatternDecoder,
                      public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<CSEANAV>>,
                      public Vek::obs::NavReadsOf<CSEANAV>,
                      public Vek::obs::VruReadsOf<CSEANAV>
{
public:
    static constexpr BYTE kStart = 0xAA;
    static constexpr int kHeaderSize = 3;
    static constexpr int kNavigationId = 1;
    static constexpr int kNavigationLength = 52;
    static constexpr int kMaxMessageSize = 560;
    static constexpr int kNavObsCount = 14;
    // Validity bits.
    static constexpr uint32_t kPositionValid = 2;
    static constexpr uint32_t kAttitudeValid = 4;
    static constexpr uint32_t kHeadingValid = 16;

    CSEANAV();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the next message of the buffer and keeps the bytes after it; true when one was framed, with
    // m_bMessageDecoded set when it was a navigation message that decoded. While checksums are validated,
    // a frame whose checksum fails is passed over by its start byte only: it may be one cut short with
    // the next starting inside it.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return kMaxMessageSize; }

    // The XOR of the id, the length and the payload.
    static BYTE Checksum(std::span<const BYTE> frame);
    // Whether a whole frame whose checksum holds starts in held at or after from.
    static bool WholeFrameFrom(std::span<const BYTE> held, size_t from);

    // IPosObsDecoder.
    int GetPosObsCount() override { return IsPosObsUpdated(0) ? 1 : 0; }
    bool IsPosObsUpdated(int) override { return (m_dwValidity & kPositionValid) != 0; }
    // The driver tags the type's position slots "POS": a position under another name would reach none.
    CString GetPosObsName(int) override { return CString("POS"); }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return -m_dDepth; }
    int GetFixQuality(int) override { return m_bChecksumOk ? 1 : -999; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_messageTime; }

    // IVruObsDecoder: roll, pitch and heave.
    int GetVruObsCount() override { return IsVruObsUpdated(0) ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return IsVruObsUpdated(0); }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return Std(); }
    bool HasPitch(int) override { return IsVruObsUpdated(0); }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return Std(); }
    bool HasHeave(int) override { return IsVruObsUpdated(0); }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override { return Std(); }
    SYSTEMTIME GetVruObsTime(int) override { return m_messageTime; }
    bool IsVruObsUpdated(int) override { return (m_dwValidity & kAttitudeValid) != 0; }

    // INavObsDecoder: heading, depth, altitude, velocities, accelerations, rotation rates, mode and monitor.
    int GetNavObsCount() override { return (m_dwValidity & kHeadingValid) != 0 ? kNavObsCount : 0; }
    CString GetNavObsName(int i) override;
    double GetNavObsValue(int i) override;
    double GetNavObsStdDev(int) override { return Std(); }
    SYSTEMTIME GetNavObsTime(int) override { return m_messageTime; }
    // The message carries no velocity: its three channels are named and never updated.
    bool IsNavObsUpdated(int i) override;

    double m_dLeapSeconds = 18.0;
    int m_nMessageId = 0;
    int m_nLength = 0;
    BYTE m_nReceivedChecksum = 0;
    bool m_bChecksumOk = true;
    SYSTEMTIME m_syncTime{};
    SYSTEMTIME m_messageTime{};
    uint32_t m_dwValidity = 0;
    uint16_t m_nCounter = 0;
    int m_nMode = 0;
    int m_nMonitor = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dDepth = 0.0;
    double m_dAltitude = 0.0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    double m_dHeading = 0.0;
    double m_dAccelerationX = 0.0;
    double m_dAccelerationY = 0.0;
    double m_dAccelerationZ = 0.0;
    double m_dRateX = 0.0;
    double m_dRateY = 0.0;
    double m_dRateZ = 0.0;
    // Decoded and exposed nowhere.
    double m_dWord46 = 0.0;
    double m_dWord48 = 0.0;
    double m_dHeave = 0.0;

private:
    double Std() const { return m_bChecksumOk ? 1.0 : -999.0; }
    // The navigation message's payload; false when the time of week is out of range.
    bool DecodeNavigation(std::span<const BYTE> payload, bool useMessageTime);
};
