// Decoder of the binary group stream of POS MV motion and position systems: vessel and sensor positions,
// headings and attitude with their performance metrics, GNSS and system status, true heave and time tags.
#pragma once

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "driverfw/heave/CHeaveLogger.h"
#include "obs/slots/SlotReads.h"
#include "obs/slots/TimeTagStore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The slots are filled from the decoded groups after every decode and reset; the counts, which follow
// the groups received, and the satellites of every channel are answered when asked.
class CPOSMV : public CPatternDecoder,
               public Vek::obs::PosSlotReads<3, Vek::obs::kUpdatedSlots | Vek::obs::kSlotValues>,
               public Vek::obs::NavSlotReads<26>,
               public Vek::obs::VruSlotReads<3>,
               public Vek::obs::TimeTagStore<1>
{
public:
    // 0 the vessel, 1 and 2 the sensors.
    static constexpr size_t kSolutionCount = 3;
    static constexpr int kNavCount = 26;
    // Header before the group data, and the checksum and the terminator after it.
    static constexpr int kHeaderLength = 34;
    static constexpr int kChecksumLength = 2;
    static constexpr int kTerminatorLength = 2;
    static constexpr int kMaxChannels = 60;
    static constexpr int kChannelEntryLength = 20;
    // A buffer that grew beyond this without a complete group is dropped.
    static constexpr int kMaxBuffered = 204800;

    // Received bits.
    static constexpr uint32_t kTimeConverted = 1;
    static constexpr uint32_t kVessel = 16;
    static constexpr uint32_t kSensor1 = 32;
    static constexpr uint32_t kSensor2 = 64;
    static constexpr uint32_t kVesselPerformance = 128;
    static constexpr uint32_t kSensor1Performance = 256;
    static constexpr uint32_t kSensor2Performance = 512;
    static constexpr uint32_t kTrueHeave = 1024;
    static constexpr uint32_t kGnss1Status = 2048;
    static constexpr uint32_t kGeneralStatus = 4096;
    static constexpr uint32_t kGnss2Status = 8192;
    static constexpr uint32_t kIinStatus = 16384;
    static constexpr uint32_t kBaseline = 32768;
    static constexpr uint32_t kZda = 65536;
    static constexpr uint32_t kPps = 131072;

    struct GnssStatus
    {
        bool valid = false;
        int solutionStatus = 0;
        int satellites = 0;
        std::array<std::array<uint8_t, kChannelEntryLength>, kMaxChannels> channels{};
        double hdop = 0.0;
        double vdop = 0.0;
        double latency = 0.0;
        SYSTEMTIME time{};
    };

    // Index 0 the vessel, 1 and 2 the sensors; GNSS status 1 and 2 the receivers, 0 a copy of receiver 1.
    struct Solution
    {
        bool positionValid = false;
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
        SYSTEMTIME positionTime{};
        int timeType = 0;
        bool headingValid = false;
        double heading = 0.0;
        SYSTEMTIME headingTime{};
        bool attitudeValid = false;
        double roll = 0.0;
        double pitch = 0.0;
        double heave = 0.0;
        SYSTEMTIME attitudeTime{};
    };

    struct Performance
    {
        bool valid = false;
        double north = 0.0;
        double east = 0.0;
        double down = 0.0;
        double roll = 0.0;
        double pitch = 0.0;
        double heading = 0.0;
        double ellipseMajor = 0.0;
        double ellipseMinor = 0.0;
        double ellipseOrientation = 0.0;
        SYSTEMTIME time{};
    };

    struct GeneralStatus
    {
        bool valid = false;
        uint32_t statusA = 0;
        uint32_t statusB = 0;
        uint32_t statusC = 0;
        std::array<uint32_t, 5> fdir{};
        uint32_t extended = 0;
        uint32_t extended2 = 0;
        int solution = -1;
        int mode = -1;
        SYSTEMTIME time{};
    };

    struct IinStatus
    {
        bool valid = false;
        int satellites = 0;
        double pdop = 0.0;
        double baseline = 0.0;
        int processingStatus = -1;
        SYSTEMTIME time{};
    };

    struct PpsStatus
    {
        bool valid = false;
        uint32_t count = 0;
        int sync = 0;
        SYSTEMTIME time{};
    };

    struct TrueHeave
    {
        bool valid = false;
        double trueHeave = 0.0;
        double trueHeaveRms = 0.0;
        double heave = 0.0;
        double heaveRms = 0.0;
        double delay = 0.0;
        SYSTEMTIME time{};
    };

    struct TimeTag
    {
        bool valid = false;
        SYSTEMTIME time{};
        CString text;
    };

    explicit CPOSMV(bool withHeaveLogger);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one update into the sink: the next group and the whole groups after it up to one that repeats
    // a group of the update, so that a performance group after its solution reaches the position with it.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next complete group in the buffer and keeps the bytes after it; a group is framed by
    // its byte count, must end in the terminator and, while checksums are validated, its little-endian
    // 16-bit words, the checksum in front of the terminator among them, must sum to zero. True when a
    // group was framed in this call.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 2048; }
    int GetBytesToRead() override { return 2048; }

    bool HasPosition() const { return (m_dwReceived & (kVessel | kSensor1 | kSensor2)) != 0; }
    // True when the buffer begins with a whole group whose id the groups decoded since the last reset do
    // not hold yet.
    bool NextGroupJoinsUpdate();

    // Seconds of the GPS week of dataTime (the nearer week at a week change); a GPS time loses the leap
    // seconds. False for a time that is not a number or lies outside one week.
    bool ConvertGroupTime(double time1, bool isGps, const SYSTEMTIME& dataTime, SYSTEMTIME& result) const;
    void DeriveSolutionMode();
    // The time of the first ZDA sentence of text, into the time tag; false when there is none or a
    // field is missing or out of range.
    bool ParseZdaTime(std::string_view text);

    int GetPosObsCount() override;
    int GetSatelliteId(int index, int entry) override;
    int GetNavObsCount() override;
    int GetVruObsCount() override { return GetPosObsCount(); }

    uint32_t m_dwReceived = 0;
    CEndianReader m_reader{0};
    std::unique_ptr<CHeaveLogger> m_pHeaveLogger;
    CByteArray m_terminator;
    // GPS - UTC, set by the driver from the header definitions.
    double m_dLeapSeconds = 18.0;
    int m_nGroupId = 0;
    // The ids of the groups decoded since the last reset.
    std::vector<uint16_t> m_updateGroups;
    int m_nByteCount = 0;
    int m_nTimeType = 0;
    SYSTEMTIME m_groupTime{};
    std::array<Solution, 3> m_solutions{};
    std::array<GnssStatus, 3> m_gnss{};
    std::array<Performance, 3> m_performance{};
    GeneralStatus m_generalStatus;
    IinStatus m_iinStatus;
    PpsStatus m_ppsStatus;
    TrueHeave m_trueHeave;
    TimeTag m_timeTag;

private:
    bool DecodeNextGroup(SYSTEMTIME* dataTime, bool useMessageTime);
    // The length of the group whose header begins held (8 bytes or more).
    size_t GroupLength(std::span<const uint8_t> held) const;
    // Whether the group's words sum to zero, or checksums are not validated.
    bool ChecksumMatches(std::span<const uint8_t> group) const;
    // Whether a whole group, terminator in place and checksum matching, starts at or after from.
    bool WholeGroupFrom(std::span<const uint8_t> held, size_t from) const;
    // The length of the whole group the buffer begins with, bytes that begin none passed over and counted;
    // 0 while none has arrived whole.
    size_t FrameGroup();
    void NameSlots();
    void FillSlots();
    int FixQuality(int index) const;
    double NavValue(int index) const;
    double NavStdDev(int index) const;
    SYSTEMTIME NavTime(int index) const;
    bool NavUpdated(int index) const;
    // Decodes one framed group, terminator included; the handler's result.
    bool DecodeGroup(std::span<const uint8_t> group, const SYSTEMTIME& dataTime, bool useMessageTime);
    bool DecodeSolution(const Vek::framing::FieldReader& group, int index, const SYSTEMTIME& stamp);
    bool DecodePerformance(const Vek::framing::FieldReader& group, int index, const SYSTEMTIME& stamp);
    bool DecodeGnssStatus(const Vek::framing::FieldReader& group, int receiver, const SYSTEMTIME& stamp);
    bool DecodeGeneralStatus(const Vek::framing::FieldReader& group, const SYSTEMTIME& stamp);
    bool DecodeIinStatus(const Vek::framing::FieldReader& group, const SYSTEMTIME& stamp);
    bool DecodePps(const Vek::framing::FieldReader& group, const SYSTEMTIME& stamp);
    bool DecodeTrueHeave(const Vek::framing::FieldReader& group, const SYSTEMTIME& dataTime,
                         bool useMessageTime);
    bool DecodeNmeaStrings(const Vek::framing::FieldReader& group);
    void WriteHeaveLog(std::span<const uint8_t> group);
    bool Received(uint32_t bits) const { return (m_dwReceived & bits) != 0; }
};
