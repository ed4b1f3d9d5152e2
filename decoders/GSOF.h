// Decoder of the GSOF records of GNSS receivers and GNSS-aided inertial systems, carried in the report
// packets of the receiver's data-collector protocol: six positions, 65 navigation values, five motion
// observations and one time tag.
#pragma once

#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/slots/SlotReads.h"
#include "obs/slots/TimeTagStore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vek::decoders::gsof
{
struct PacketHeader
{
    BYTE stx = 0;
    BYTE status = 0;
    BYTE packetType = 0;
    BYTE length = 0;
    BYTE transmission = 0;
    BYTE pageIndex = 0;
    BYTE maxPageIndex = 0;
    BYTE checksum = 0;
    BYTE etx = 0;
};

struct PositionTime // record 1
{
    uint32_t milliseconds = 0;
    uint16_t week = 0;
    BYTE satellites = 0;
    BYTE flags1 = 0;
    BYTE flags2 = 0;
    BYTE initCount = 0;
};

struct LatLonHeight // records 2 and 70, degrees
{
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
};

struct Velocity // record 8
{
    BYTE flags = 0;
    float speed = 0.0f;
    float heading = 0.0f; // degrees
    float verticalVelocity = 0.0f;
};

struct PositionSigma // record 12
{
    float rms = 0.0f, sigmaEast = 0.0f, sigmaNorth = 0.0f, covarianceEastNorth = 0.0f, sigmaUp = 0.0f;
    float semiMajor = 0.0f, semiMinor = 0.0f, orientation = 0.0f, unitVariance = 0.0f;
    uint16_t epochs = 0;
};

struct CurrentTime // record 16
{
    uint32_t milliseconds = 0;
    uint16_t week = 0;
    uint16_t utcOffset = 0;
    BYTE flags = 0;
};

struct Attitude // record 27, angles in degrees
{
    uint32_t milliseconds = 0;
    BYTE flags = 0, satellites = 0, mode = 0;
    double pitch = 0.0, yaw = 0.0, roll = 0.0, range = 0.0;
    uint16_t pdop = 0;
    float pitchVariance = 0.0f, yawVariance = 0.0f, rollVariance = 0.0f;
    float covariances[3] = {};
    float rangeVariance = 0.0f;
};

struct Battery // record 37
{
    uint16_t percent = 0;
    double hoursLeft = 0.0;
};

struct InsNavigation // records 49, 63, 65, 67
{
    uint16_t week = 0;
    uint32_t milliseconds = 0;
    BYTE alignment = 0;
    BYTE gnssQuality = 0;
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    float velocityNorth = 0.0f, velocityEast = 0.0f, velocityDown = 0.0f, totalSpeed = 0.0f;
    double roll = 0.0, pitch = 0.0, heading = 0.0, trackAngle = 0.0;
    float rateX = 0.0f, rateY = 0.0f, rateZ = 0.0f;
    float accelerationX = 0.0f, accelerationY = 0.0f, accelerationZ = 0.0f;
    double heave = 0.0;
};

struct InsRms // records 50, 64, 66, 68
{
    uint16_t week = 0;
    uint32_t milliseconds = 0;
    BYTE alignment = 0;
    BYTE gnssQuality = 0;
    float positionNorth = 0.0f, positionEast = 0.0f, positionDown = 0.0f;
    float velocityNorth = 0.0f, velocityEast = 0.0f, velocityDown = 0.0f;
    float roll = 0.0f, pitch = 0.0f, heading = 0.0f;
    float heave = 0.0f;
};

// Received bits, one per record kind.
enum : uint32_t
{
    kBitPositionTime = 1,
    kBitLatLonHeight = 2,
    kBitVelocity = 4,
    kBitSigma = 8,
    kBitCurrentTime = 16,
    kBitAttitude = 32,
    kBitBattery = 64,
    kBitInsAny = 1024,
    kBitRecord70 = 524288,
};

// The INS solutions in position order: reference, vessel, sensor 1, sensor 2.
inline constexpr int kInsCount = 4;
inline constexpr std::array<uint32_t, kInsCount> kInsBits{2048, 8192, 32768, 131072};
inline constexpr std::array<uint32_t, kInsCount> kRmsBits{4096, 16384, 65536, 262144};

// The largest report: every page index with its largest page. A longer joined report is garbage.
inline constexpr size_t kMaxReportSize = 256 * 252;

// Writes milliseconds * 0.001 as "%.2f" writes that double (a tie between hundredths to even) and gives
// the end of what it wrote: at most 10 characters.
char* PutSecondsText(char* at, uint32_t milliseconds);

inline constexpr size_t kPositionSlots = 6;
inline constexpr size_t kNavSlots = 65;
inline constexpr size_t kVruSlots = 6;
} // namespace Vek::decoders::gsof

// The slots show the decoded records as they stand after every datagram and every reset (but the reset
// after a hand-over, whose slots no one reads before the next datagram). The position, navigation and
// motion slots are filled on their first read after a datagram or reset: a driver reads only the kinds it
// has channels for, and nothing after a datagram that completed no report. The count of navigation values,
// which follows the INS solutions present, and the time tag's time and text, which most datagrams' readers
// never ask for, are computed when asked.
class CGSOF : public CPatternDecoder,
              public Vek::obs::NavSlotReads<Vek::decoders::gsof::kNavSlots>,
              public Vek::obs::PosSlotReads<Vek::decoders::gsof::kPositionSlots>,
              public Vek::obs::VruSlotReads<Vek::decoders::gsof::kVruSlots>,
              public Vek::obs::TimeTagStore<1>,
              public IDecodeNotes
{
public:
    static constexpr int kPositionCount = static_cast<int>(Vek::decoders::gsof::kPositionSlots);
    static constexpr int kNavCount = static_cast<int>(Vek::decoders::gsof::kNavSlots);
    static constexpr int kVruCount = static_cast<int>(Vek::decoders::gsof::kVruSlots);

    CGSOF(double leapSeconds, int maxPositionRate);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // One datagram is one packet; true when it completed a report.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 2048; }
    int GetBytesToRead() override { return 2048; }

    // Checks the one packet of buffer and joins its page; the result of the last complete report.
    bool CheckPacket(Vek::decoders::gsof::PacketHeader& header, std::span<const BYTE> buffer);
    bool ParseReport(std::span<const BYTE> report);
    static SYSTEMTIME GpsToSystemTime(uint16_t week, uint32_t milliseconds, double leapSeconds);
    // The record bytes joined so far of the report being received.
    size_t PendingReportSize() const { return m_report.size(); }

    // IDecodeNotes: the records skipped for a length shorter than their fields.
    std::vector<std::string> GetDecodeNotes() const override;

    int GetNavObsCount() override;
    SYSTEMTIME GetTimeTag(int index) override;
    CString GetTimeTagText(int index) override;

    int m_eDecodeState = 0;
    CEndianReader m_reader{1};
    double m_dLeapSeconds;
    double m_dMinPositionInterval;
    uint32_t m_received = 0;
    Vek::decoders::gsof::PacketHeader m_header;

    Vek::decoders::gsof::PositionTime m_positionTime;
    Vek::decoders::gsof::LatLonHeight m_latLonHeight;
    Vek::decoders::gsof::Velocity m_velocity;
    Vek::decoders::gsof::PositionSigma m_sigma;
    Vek::decoders::gsof::CurrentTime m_currentTime;
    Vek::decoders::gsof::Attitude m_attitude;
    Vek::decoders::gsof::Battery m_battery;
    std::array<Vek::decoders::gsof::InsNavigation, Vek::decoders::gsof::kInsCount> m_ins;
    std::array<Vek::decoders::gsof::InsRms, Vek::decoders::gsof::kInsCount> m_rms;
    Vek::decoders::gsof::LatLonHeight m_record70;

private:
    // Reset but for the slots.
    void ClearReport();
    bool DecodePacket(SYSTEMTIME* dataTime, bool useMessageTime);
    // Decodes one record of the data its length byte gives; false when its fields do not fit in them.
    bool DecodeRecord(BYTE type, std::span<const BYTE> data);
    void SetReportTime(uint16_t week, uint32_t milliseconds);
    // Applies the rate limit once per report, so that repeated questions give the same answer.
    void EvaluatePositionUpdates();
    void NameSlots();
    // Marks the slots to be filled on their first read; the time tag's validity is set at once.
    void FillSlots();
    void FillPosSlotsOnRead() override;
    void FillNavSlotsOnRead() override;
    void FillVruSlotsOnRead() override;
    void FillTimeTagSlot();
    // The time and text of the time tag from the record last decoded, once after each fill.
    void CompleteTimeTag();
    bool PassesRateLimit(int index, uint32_t milliseconds);
    // The INS record that gives the alignment and GNSS quality: the first present; -1 for none.
    int FirstInsPresent() const;

    SYSTEMTIME m_observationTime{};
    // Records of a kind read whose length is shorter than its fields, since construction.
    uint64_t m_shortRecords = 0;
    // Records cut by the end of their report before the fields of their kind, since construction.
    uint64_t m_cutRecords = 0;
    // The GPS time of the report's first record that has one, made a SYSTEMTIME only when the message time
    // is used.
    bool m_hasReportTime = false;
    uint16_t m_reportWeek = 0;
    uint32_t m_reportMilliseconds = 0;
    std::array<bool, kPositionCount> m_positionUpdated{};
    std::array<double, kPositionCount> m_lastPositionSeconds{};
    // The joined pages of the report being received, and the transmission number they belong to.
    std::vector<BYTE> m_report;
    int m_reportTransmission = -1;
    bool m_timeTagComplete = false;
};
