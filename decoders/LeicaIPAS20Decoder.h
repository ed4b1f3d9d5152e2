// Decoder of the binary output of a Leica IPAS20 GNSS/inertial system: preamble-framed messages with a
// 35-byte header, of which the GNSS position, the inertial solution, the satellites with their DOPs and
// the status are read.
#pragma once

#include "core/time/VEKTime.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/HeldStarts.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <memory>
#include <span>

class LeicaIPAS20Decoder final : public CPatternDecoder,
                                 public Vek::obs::PosReadsOf<LeicaIPAS20Decoder>,
                                 public Vek::obs::NavReadsOf<LeicaIPAS20Decoder>,
                                 public Vek::obs::VruReadsOf<LeicaIPAS20Decoder>
{
public:
    static constexpr int kHeaderSize = 35;
    // The header, the shortest body and the CRC.
    static constexpr int kShortestMessage = kHeaderSize + 4;
    static constexpr int kMaxMessageSize = 65535;
    static constexpr uint16_t kGnssPosition = 2001;
    static constexpr uint16_t kInertialSolution = 2601;
    static constexpr uint16_t kSatellites = 4001;
    static constexpr uint16_t kStatus = 4003;
    static constexpr int kNavObsCount = 9;

    // The diagnostics logged when the decoder ends.
    struct Counters
    {
        uint32_t preambleSearches = 0;
        uint32_t headerCrcErrors = 0;
        // Headers whose length cannot hold the header, the CRC and the fields of their message.
        uint32_t headerLengthErrors = 0;
        uint32_t messageCrcErrors = 0;
        // Bytes passed over before a preamble.
        uint32_t preambleNotFound = 0;
    };

    explicit LeicaIPAS20Decoder(bool gpsOnlyMessages);
    ~LeicaIPAS20Decoder() override;

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Clears the decoded values; the framing and the counters stay.
    void Reset() override;
    void Dump() override {}
    // Reads messages from the buffer until a position or an inertial solution is decoded (true) or no
    // whole message is left (false), keeping the bytes after it. The satellites and the status are kept
    // for the next position or solution.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return kMaxMessageSize; }
    void ClearPosition();
    void ClearInertial();

    // The shortest length that holds a message's fields and its CRC; 0 for a message not read.
    static int RequiredLength(uint16_t id);
    // The CRC-32 (reflected, from zero, no final XOR) of the body, between the header and the last 4 bytes.
    static uint32_t BodyCrc(std::span<const BYTE> message);
    // The length the header at the start of bytes announces when its XOR holds and the length can hold its
    // message; 0 otherwise or while the header is not all there.
    static size_t AnnouncedLength(std::span<const BYTE> bytes);
    // Whether the whole message holds the CRC stored where its id keeps it.
    static bool CrcHolds(std::span<const BYTE> message);

    // IPosObsDecoder: the fix twice, without and with a name.
    int GetPosObsCount() override { return 2; }
    bool IsPosObsUpdated(int) override { return PositionTime().IsValid(); }
    CString GetPosObsName(int i) override { return i == 0 ? CString() : CString("POS"); }
    bool IsGeographic(int) override { return true; }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return m_dHeight; }
    bool IsGridPosition(int) override { return false; }
    double GetEasting(int) override { return 0.0; }
    double GetNorthing(int) override { return 0.0; }
    bool IsCartesianPosition(int) override { return false; }
    double GetCartesianX(int) override { return 0.0; }
    double GetCartesianY(int) override { return 0.0; }
    double GetCartesianZ(int) override { return 0.0; }
    int GetFixQuality(int) override { return m_nFixQuality; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return m_dLatitudeStdDev; }
    double GetLongitudeStdDev(int) override { return m_dLongitudeStdDev; }
    double GetHeightStdDev(int) override { return m_dHeightStdDev; }
    double GetErrorEllipseMajor(int) override { return 0.0; }
    double GetErrorEllipseMinor(int) override { return 0.0; }
    double GetErrorEllipseOrientation(int) override { return 0.0; }
    int GetSatelliteCount(int) override { return m_nSatellites; }
    int GetSatelliteId(int, int k) override { return k >= 0 && k < m_nSatellites ? k + 1 : 0; }
    int GetDopType(int, int k) override;
    double GetDopValue(int, int k) override;
    int GetReferenceStationId(int, int) override { return 0; }
    SYSTEMTIME GetPosObsTime(int) override { return Utc(PositionTime()); }
    SYSTEMTIME GetPosObsGpsTime(int) override;

    // INavObsDecoder: heading, IMU and GNSS status, velocities and rotation rates.
    int GetNavObsCount() override { return kNavObsCount; }
    CString GetNavObsName(int i) override;
    double GetNavObsValue(int i) override;
    double GetNavObsStdDev(int i) override;
    SYSTEMTIME GetNavObsTime(int) override { return Utc(m_inertialTime); }
    bool IsNavObsUpdated(int i) override;

    // IVruObsDecoder: roll and pitch.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return Unknown(m_dRollStdDev); }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return Unknown(m_dPitchStdDev); }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return Utc(m_inertialTime); }
    bool IsVruObsUpdated(int) override { return m_inertialTime.IsValid(); }

    bool m_bGpsOnlyMessages;
    double m_dLeapSeconds = 18.0;
    Counters m_counters;
    // In GPS time; unset (day 0, seconds -1) until their message is decoded.
    CVEKTime m_positionTime;
    CVEKTime m_inertialTime;
    CVEKTime m_statusTime;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dHeight = 0.0;
    double m_dLatitudeStdDev = 0.0;
    double m_dLongitudeStdDev = 0.0;
    double m_dHeightStdDev = 0.0;
    int m_nFixQuality = 0;
    int m_nSatellites = 0;
    double m_dHdop = 0.0;
    double m_dVdop = 0.0;
    double m_dGdop = 0.0;
    int m_nImuStatus = 0;
    int m_nGnssStatus = 0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    double m_dHeading = 0.0;
    double m_dRollStdDev = 0.0;
    double m_dPitchStdDev = 0.0;
    double m_dHeadingStdDev = 0.0;
    double m_dVelocityNorth = 0.0;
    double m_dVelocityEast = 0.0;
    double m_dVelocityUp = 0.0;
    double m_dVelocityNorthStdDev = 0.0;
    double m_dVelocityEastStdDev = 0.0;
    double m_dVelocityUpStdDev = 0.0;
    double m_dRateX = 0.0;
    double m_dRateY = 0.0;
    double m_dRateZ = 0.0;

private:
    // The time of the position: of the GNSS message with gpsOnlyMessages, else of the inertial solution.
    const CVEKTime& PositionTime() const { return m_bGpsOnlyMessages ? m_positionTime : m_inertialTime; }
    // A GPS time less the leap seconds; no time for an unset one.
    SYSTEMTIME Utc(const CVEKTime& gpsTime) const;
    static double Unknown(double stdDev) { return stdDev > 0.0 ? stdDev : -1.0; }
    CVEKTime MessageTime(std::span<const BYTE> header, const SYSTEMTIME& received, bool useMessageTime) const;
    // The latitude, longitude and height doubles from latitudeAt on, their standard deviations from stdDevAt.
    void ReadFix(std::span<const BYTE> message, size_t latitudeAt, size_t stdDevAt);
    void ReadGnssPosition(std::span<const BYTE> message);
    void ReadInertialSolution(std::span<const BYTE> message, bool withPosition);
    // Where a whole message that passes its CRC starts behind the front, whose header announces more bytes
    // than are held; the held size when none does yet.
    size_t WholeMessageBehindFront(std::span<const BYTE> held);

    Vek::framing::HeldStarts m_starts;
};
