// Decoder of the Advanced Navigation Packet Protocol of the Spatial (GNSS/INS) and Subsonus (USBL)
// families: vessel, own, beacon and remote positions, navigation values, motion and beacon solutions.
#pragma once

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/slots/NavObsStore.h"
#include "obs/slots/SlotReads.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Positions, navigation values and motion are filled into their slots on the first read after a decode or
// reset, and their names are made only when asked; the USBL and target getters read the stored packets.
class CANPP : public CBaseDecoder,
              public Vek::obs::NavObsStore<24>,
              public Vek::obs::PosSlotReads<4>,
              public Vek::obs::VruSlotReads<1>,
              public IUsblTargetDecoder,
              public ITargetObsDecoder,
              public IDecodeNotes
{
public:
    static constexpr int kHeaderLength = 5;
    // Header and the largest data length.
    static constexpr int kMaxPacketLength = kHeaderLength + 255;
    static constexpr int kNavCount = 24;
    // 0 vessel, 1 tracking device, 2 beacon, 3 remote system.
    static constexpr int kPositionCount = 4;

    // Received flags, one per packet kind.
    static constexpr uint32_t kState = 1;
    static constexpr uint32_t kStatus = 2;
    static constexpr uint32_t kTracking = 4;
    static constexpr uint32_t kRemote = 8;
    static constexpr uint32_t kAttitudeStdDev = 16;
    static constexpr uint32_t kSensors = 32;
    static constexpr uint32_t kDebug = 64;
    static constexpr uint32_t kHeave = 128;

    CANPP(int maxPositionRate, bool spatial);

    // Its rows of the driver's decoder table: the decoders of the two families made from the driver's
    // settings, and their decode step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> MakeSubsonus(const Vek::framing::StreamDecoderSettings& settings);
    static std::unique_ptr<CBaseDecoder> MakeSpatial(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the first whole packet of a known kind and length in the buffer with dataTime, passing one
    // byte at a time over bytes whose header LRC or CRC does not check and whole packets of other kinds
    // or lengths; the bytes after it stay for the next call. Once no such packet is left, false: what
    // stays is the start of a packet still arriving, fewer bytes than the largest packet, and the decoded
    // values are cleared as by a reset. The received flags of packets decoded since a reset add up.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }

    static SYSTEMTIME UnixTimeToSystemTime(uint32_t seconds, uint32_t microseconds);
    // CRC-16/CCITT-FALSE.
    static uint16_t Crc(std::span<const uint8_t> bytes);

    // The positions held: the vessel's alone once a state packet came, else those of the tracking or
    // remote packets.
    int GetPosObsCount() override;
    CString GetPosObsName(int index) override { return PositionName(index); }
    CString GetNavObsName(int index) override { return NavName(index); }
    // Navigation values are many and few of them come with a packet: the channel's reads compute those it
    // takes, as the slots' fill does, rather than fill them all.
    int NextUpdatedNavObs(int index) override;
    void GetNavObsValues(int index, NavObsValues& values) override;

    // IUsblTargetDecoder: 0 and 1 the corrected solution, 2 the raw one.
    int GetUsblTargetCount() override { return 3; }
    CString GetUsblTargetName(int index) override;
    double GetTargetX(int index) override;
    double GetTargetY(int index) override;
    double GetTargetZ(int index) override;
    double GetTargetAccuracy(int) override;
    double GetTransceiverHeading(int) override;
    double GetTransceiverRoll(int) override;
    double GetTransceiverPitch(int) override;
    SYSTEMTIME GetUsblTargetTime(int) override { return m_observationTime; }
    bool IsUsblTargetUpdated(int index) override;

    // ITargetObsDecoder: the tracked beacon at its corrected solution, while a tracking packet is held.
    int GetTargetObsCount() override { return (m_dwReceived & kTracking) != 0 ? 1 : 0; }
    int GetTargetObsId(int) override;
    CString GetTargetObsName(int) override;
    int GetTargetObsType(int) override { return 1; }
    double GetTargetObsX(int) override { return GetTargetX(0); }
    double GetTargetObsY(int) override { return GetTargetY(0); }
    double GetTargetObsZ(int) override { return GetTargetZ(0); }
    double GetTargetObsQuality(int) override { return 0.0; }
    double GetTargetObsHeading(int i) override { return GetTransceiverHeading(i); }
    double GetTargetObsAttr2(int) override { return -1.0; }
    double GetTargetObsAttr1(int) override { return -1.0; }
    double GetTargetObsRoll(int i) override { return GetTransceiverRoll(i); }
    double GetTargetObsPitch(int i) override { return GetTransceiverPitch(i); }
    SYSTEMTIME GetTargetObsTime(int) override { return m_observationTime; }
    bool IsTargetObsUpdated(int i) override { return IsUsblTargetUpdated(i); }

    bool m_bSpatial;
    double m_dMinPositionInterval;
    uint32_t m_dwReceived = 0;
    std::array<uint8_t, kHeaderLength> m_header{};
    // Packet stores, the short forms widened to the long ones.
    std::array<uint8_t, 116> m_state{};
    std::array<uint8_t, 8> m_status{};
    std::array<uint8_t, 211> m_tracking{};
    std::array<uint8_t, 130> m_remote{};
    std::array<uint8_t, 12> m_attitudeStdDev{};
    std::array<uint8_t, 52> m_sensors{};
    std::array<uint8_t, 20> m_debug{};
    std::array<uint8_t, 16> m_heave{};
    SYSTEMTIME m_observationTime{};
    // Packet time of the last vessel position reported under the rate limit.
    double m_dLastPositionTime = 0.0;
    // Whether the vessel position of the last decode passed the rate limit.
    bool m_bPositionRateOk = false;
    // System states whose filter status had the navigation filter, or the UTC time, not initialised.
    int m_nStatesWithoutNavigation = 0;
    int m_nStatesWithoutUtc = 0;
    // Packets the decoder does not read, of ids it does not know or in lengths their layouts do not have,
    // by id.
    std::map<int, int> m_packetsPassedOver;

    // IDecodeNotes: the system states whose filter status held the position or its time back.
    std::vector<std::string> GetDecodeNotes() const override;

private:
    // Stores one packet; false for an id or length not decoded.
    bool StorePacket(uint8_t id, std::span<const uint8_t> data);
    // The packet's own time, when it has one and its UTC bit is set.
    bool PacketTime(uint8_t id, SYSTEMTIME& time) const;
    void UpdatePositionRate();
    bool TrackingBit(int bit) const;
    uint32_t FilterStatus() const;
    Vek::framing::FieldReader PositionStore(int index) const;
    // Latitude (0), longitude (1) or height (2) of a position, or with stdDev its standard deviation.
    double PositionField(int index, int field, bool stdDev) const;
    void MarkSlotsPending();
    void FillPosSlotsOnRead() override;
    void FillNavSlotsOnRead() override;
    void FillVruSlotsOnRead() override;
    bool PositionUpdated(int index) const;
    CString PositionName(int index) const;
    int FixQuality(int index) const;
    CString NavName(int index) const;
    double NavValue(int index) const;
    double NavStdDev(int index) const;
    bool NavUpdated(int index) const;
    Vek::framing::FieldReader State() const { return {m_state, false}; }
    Vek::framing::FieldReader Tracking() const { return {m_tracking, false}; }
    Vek::framing::FieldReader Remote() const { return {m_remote, false}; }
    Vek::framing::FieldReader Sensors() const { return {m_sensors, false}; }
};
