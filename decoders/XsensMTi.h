// Decoder of the binary message stream of Xsens MTi motion sensors: the heading, calibrated accelerations
// and rotation rates as navigation values, and roll and pitch as one attitude.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CMTi final : public CPatternDecoder,
                   public Vek::obs::NavReadsOf<CMTi>,
                   public Vek::obs::VruReadsOf<CMTi>,
                   public IDecodeNotes
{
public:
    static constexpr BYTE kPreamble = 0xFA;
    static constexpr BYTE kBusId = 0xFF;
    static constexpr int kHeaderLength = 4;
    // A length byte of 255 announces an extended length, which this decoder does not take.
    static constexpr int kExtendedLength = 255;
    static constexpr int kMaxMessageSize = 2055;

    // Update flags: what the message just decoded gave.
    static constexpr uint32_t kNavigationUpdated = 0x1;
    static constexpr uint32_t kAttitudeUpdated = 0x2;

    // Output mode and settings bits.
    static constexpr uint32_t kModeTemperature = 0x1;
    static constexpr uint32_t kModeCalibrated = 0x2;
    static constexpr uint32_t kModeOrientation = 0x4;
    static constexpr uint32_t kModeAuxiliary = 0x8;
    static constexpr uint32_t kModeRawInertial = 0x4000;
    static constexpr uint32_t kSettingsSampleCounter = 0x1;
    static constexpr uint32_t kSettingsEuler = 0x4;
    static constexpr uint32_t kSettingsMatrix = 0x8;

    // The parameter that asks for a request without data.
    static constexpr int kRequestWithoutData = 255;

    enum DeviceMode : int32_t
    {
        kUnknown = 0,
        kConfiguration = 1,
        kConfigured = 2,
        kMeasuring = 3,
    };

    explicit CMTi(int skipFactor);

    // Its row of the driver's decoder table: the decoder made from the driver's settings (the skip factor
    // of the registry), and its decode step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Empties the buffer and clears the message and its values; the device's mode and configuration stay.
    void Reset() override;
    void Dump() override {}
    // Decodes the framed messages in turn until one is accepted (true), with dataTime as its time; a
    // message whose checksum fails or whose kind is not decoded is passed over, and the bytes after the
    // accepted one stay for the next call.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    // The bytes that complete the part being read: the preamble, the header or the data with its checksum.
    int GetBytesToRead() override;

    // True when the buffer begins with a whole message, its id and length then in m_nMessageId and
    // m_nLength; bytes that cannot begin one are dropped on the way.
    bool FrameNext();
    // Checks and decodes the message FrameNext found, then removes it (or, when its checksum fails, only
    // its preamble, so that a message inside it is still found); true when it is accepted.
    bool DecodeFramed(const SYSTEMTIME& time);
    // True when 0xFF, the id, the length, the data and the checksum byte add up to 0 modulo 256.
    static bool ChecksumHolds(std::span<const BYTE> message);
    // Whether a whole message whose checksum holds starts in held at or after from.
    static bool WholeMessageFrom(std::span<const BYTE> held, size_t from);

    // The request to the device: with parameter 255, the one without data of ids 12, 16, 48, 64, 208 or
    // 210; else, for id 208, the output mode (the parameter's bits 0x1, 0x2, 0x4 and 0x8, or 1 for raw
    // inertial data); for id 210, the output settings (the parameter's bit 0x1, and its Euler angles before
    // its matrix); for id 212, the skip factor (0 to 65535). Empty for any other id or skip factor. A
    // request built puts the device mode to configuration.
    std::vector<BYTE> BuildCommand(int messageId, int parameter);

    // The change of slope of a value in time over the last three samples of one history for the process:
    // value and time are added, and the difference of the two successive slopes divided by the time
    // between their midpoints comes out once three samples are held.
    static std::optional<double> SlopeChange(double value, double time);

    // INavObsDecoder: the heading, the accelerations and the rotation rates.
    int GetNavObsCount() override { return 7; }
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int index) override;
    SYSTEMTIME GetNavObsTime(int) override { return m_messageTime; }
    bool IsNavObsUpdated(int index) override;

    // IVruObsDecoder: roll and pitch while the message just decoded gave them.
    int GetVruObsCount() override { return (m_dwUpdateFlags & kAttitudeUpdated) != 0 ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_bAttitudeValid; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return m_bAttitudeValid; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return m_bCalibratedValid; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_messageTime; }
    bool IsVruObsUpdated(int) override { return m_bAttitudeValid; }

    uint32_t m_dwUpdateFlags = 0;
    int32_t m_nDeviceMode = kUnknown;
    int32_t m_nAssumedSkipFactor = 0;
    int32_t m_nSamplePeriod = 0;
    int32_t m_nDeviceSkipFactor = 0;
    int32_t m_nOutputMode = 0;
    uint32_t m_dwOutputSettings = 0;
    SYSTEMTIME m_messageTime{};
    int32_t m_nMessageId = 0;
    int32_t m_nLength = 0;
    bool m_bChecksumValid = true;
    bool m_bHeadingValid = false;
    // Degrees in [0, 360).
    double m_dHeading = 0.0;
    bool m_bAttitudeValid = false;
    double m_dPitch = 0.0;
    double m_dRoll = 0.0;
    // The yaw as sent, kept also when the angles are out of range.
    double m_dYaw = 0.0;
    bool m_bCalibratedValid = false;
    // In the vessel's axes: the sensor's y axis negated; rates in degrees/s with z negated too.
    double m_dAccelerationY = 0.0;
    double m_dAccelerationX = 0.0;
    double m_dAccelerationZ = 0.0;
    double m_dRateY = 0.0;
    double m_dRateX = 0.0;
    double m_dRateZ = 0.0;
    double m_dMagneticY = 0.0;
    double m_dMagneticX = 0.0;
    double m_dMagneticZ = 0.0;
    double m_dTemperature = 0.0;
    // Whole messages passed over, by message id.
    std::map<int32_t, int> m_passedOver;

public:
    // IDecodeNotes: the framed messages of kinds not decoded, by id (MTData2 of newer devices among them).
    std::vector<std::string> GetDecodeNotes() const override;

private:
    // The message's content by its id; false for a kind not decoded or data too short for it.
    bool DecodeMessage(std::span<const BYTE> data);
    bool DecodeMeasurement(std::span<const BYTE> data);
};
