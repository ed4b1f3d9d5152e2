// Decoder of the binary log messages of SBG Ekinox inertial navigation systems: three positions, 36
// navigation values, nine attitude and heave observations, the sensor's UTC time, and the delayed heave of
// its four monitoring points written to heave logs.
#pragma once

#include "core/time/VEKTime.h"
#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "driverfw/heave/CHeaveLogger.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CSbgEkinox final : public CCountedVarSizeDecoder,
                         public ITimetagDecoder,
                         public Vek::obs::VruReadsOf<CSbgEkinox>,
                         public Vek::obs::NavReadsOf<CSbgEkinox>,
                         public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<CSbgEkinox>>
{
public:
    static constexpr int kHeaderLength = 6;
    // Header, CRC and end byte around the payload.
    static constexpr int kFrameOverhead = 9;
    // The last byte of every frame.
    static constexpr BYTE kEndByte = 0x33;
    static constexpr int kMaxMessageSize = 4096;
    static constexpr int kMessageIds = 36;
    static constexpr int kMotionPoints = 4;
    // The largest payload kept.
    static constexpr size_t kLargestPayload = 72;
    // The frame bytes written to the binary heave log with each record.
    static constexpr int kHeaveLogBytes = 52;

    // With delayedHeaveLog, the delayed heave of the four points goes to their heave logs.
    explicit CSbgEkinox(bool delayedHeaveLog);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Puts the heave logs of the four points into folder, named after the system.
    void InitDelayedHeaveLoggers(const CString& folder, const CString& systemName);

    // Framing back to the search, the last message forgotten and the UTC time to be received again; the
    // kept payloads and their times stay.
    void Reset() override;
    void Dump() override {}
    // Decodes the framed messages in turn until one is accepted (true), with dataTime as the datagram's
    // time; frames whose CRC fails or that do not end with the end byte are passed over a byte at a time,
    // or as cut up to a whole frame that starts inside them, other refused frames whole, and the bytes after
    // the accepted one stay for the next call. A frame still arriving is cut so too: a length that runs past
    // the next frame does not swallow it.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return CCountedVarSizeDecoder::GetBytesToRead(); }

    // Checks one whole frame and takes its payload; false for a short frame, a CRC error, a message not
    // decoded or a payload shorter than its kind.
    bool ParseMessage(std::span<const BYTE> frame, const SYSTEMTIME& dataTime, bool useSensorTime);
    // The CRC of the frame's id, class, length and payload.
    static uint16_t FrameCrc(std::span<const BYTE> frame);
    // Whether a whole frame's CRC is the one it carries.
    static bool CrcMatches(std::span<const BYTE> frame);
    // Whether the framed bytes are one frame: its CRC matches and its last byte is the end byte. The CRC
    // alone passes a frame that lacks only its end byte, joined to the first byte of the frame behind it.
    static bool IsWholeFrame(std::span<const BYTE> frame);

    // ITimetagDecoder: the UTC time while the message just decoded is the UTC message.
    int GetTimeTagCount() override { return m_nLastMessageId == 2 ? 1 : 0; }
    CString GetTimeTagName(int) override { return CString(); }
    bool IsTimeTagValid(int) override { return m_nLastMessageId == 2; }
    SYSTEMTIME GetTimeTag(int) override;
    CString GetTimeTagText(int) override;

    // IVruObsDecoder: "P/R", "P/R/H0" to "P/R/H3", "HEAVE0" to "HEAVE3".
    int GetVruObsCount() override { return 9; }
    CString GetVruObsName(int index) override;
    bool HasRoll(int index) override { return index >= 0 && index <= 4; }
    double GetRoll(int index) override;
    double GetRollStdDev(int index) override;
    bool HasPitch(int index) override { return index >= 0 && index <= 4; }
    double GetPitch(int index) override;
    double GetPitchStdDev(int index) override { return GetRollStdDev(index); }
    bool HasHeave(int index) override;
    double GetHeave(int index) override;
    double GetHeaveStdDev(int) override { return 1.0; }
    SYSTEMTIME GetVruObsTime(int index) override;
    bool IsVruObsUpdated(int index) override;

    // INavObsDecoder: headings, velocities, accelerations, rates, delayed heaves and the solution status.
    int GetNavObsCount() override { return 36; }
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int index) override;
    SYSTEMTIME GetNavObsTime(int index) override;
    bool IsNavObsUpdated(int index) override;

    // IPosObsDecoder: the inertial solution "1" and the GNSS receivers "2" and "3".
    int GetPosObsCount() override { return 3; }
    bool IsPosObsUpdated(int index) override;
    CString GetPosObsName(int index) override;
    double GetLatitude(int index) override;
    double GetLongitude(int index) override;
    double GetHeight(int index) override;
    int GetFixQuality(int index) override;
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int index) override;
    double GetLongitudeStdDev(int index) override;
    double GetHeightStdDev(int index) override;
    SYSTEMTIME GetPosObsTime(int index) override;
    SYSTEMTIME GetPosObsGpsTime(int) override { return SYSTEMTIME{}; }

    // The payload of the last message of each id as on the wire, zero until one came.
    std::array<std::array<BYTE, kLargestPayload>, kMessageIds> m_payloads{};
    std::array<SYSTEMTIME, kMessageIds> m_times{};
    int32_t m_nLastMessageId = -1;
    bool m_bUtcReceived = false;
    CVEKTime m_utcTime;
    // The time stamp of the last UTC message, microseconds of the sensor clock.
    uint32_t m_dwUtcStamp = 0;
    // From the Euler attitude or the navigation message, whichever came last.
    uint32_t m_dwSolutionStatus = 0;
    // Only with the delayed heave logged: without them the decoder reads and writes no logger settings.
    std::array<std::unique_ptr<CHeaveLogger>, kMotionPoints> m_heaveLoggers;

private:
    Vek::framing::FieldReader Payload(int id) const;
    // The time of a message stamped at stamp microseconds of the sensor clock.
    SYSTEMTIME SensorTime(uint32_t stamp, const SYSTEMTIME& dataTime, bool useSensorTime) const;
    // False for UTC fields that name no time.
    bool TakeUtc(const Vek::framing::FieldReader& payload, const SYSTEMTIME& dataTime, bool useSensorTime);
    // The source of a position index (8, 14 or 17), 0 for none.
    static int PositionSource(int index);
};
