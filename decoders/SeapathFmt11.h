// Decoder of Seapath format 11, the 42-byte big-endian binary message of Seapath navigation and motion
// systems: time, position, roll, pitch, heading, heave, a status word and a CRC.
#pragma once

#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/slots/SlotReads.h"

#include <cstdint>
#include <memory>

// One slot each of position, heading and motion; the standard deviations come from the status bits and
// the CRC of the last message.
class CFormat11 : public CPatternDecoder,
                  public Vek::obs::PosSlotReads<1, Vek::obs::kUpdatedSlots | Vek::obs::kSlotEntries>,
                  public Vek::obs::NavSlotReads<1, Vek::obs::kUpdatedSlots>,
                  public Vek::obs::VruSlotReads<1, Vek::obs::kUpdatedSlots>
{
public:
    static constexpr int kMessageLength = 42;
    static constexpr BYTE kSync = 0x71;
    // Updated-data flags.
    static constexpr uint32_t kPositionUpdated = 1;
    static constexpr uint32_t kAttitudeUpdated = 2;
    static constexpr uint32_t kHeadingUpdated = 4;

    CFormat11();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Reads the next message in the buffer with dataTime and keeps the bytes after it. True when a
    // message was framed in this call.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override { return kMessageLength; }

    // Reads the message at the front of the buffer; start is the index of the byte after the sync byte.
    bool ParseMessage(bool useMessageTime, const Vek::framing::DecoderBuffer& buffer, int start);
    // CRC-16/X-25 of the bytes.
    static uint16_t Crc(const BYTE* bytes, int count);

    // A slot is offered only when the last message updated it.
    int GetPosObsCount() override { return (m_dwUpdatedData & kPositionUpdated) != 0 ? 1 : 0; }
    int GetFixQuality(int) override;
    int GetNavObsCount() override { return (m_dwUpdatedData & kHeadingUpdated) != 0 ? 1 : 0; }
    double GetNavObsStdDev(int) override;
    int GetVruObsCount() override { return (m_dwUpdatedData & kAttitudeUpdated) != 0 ? 1 : 0; }
    double GetRollStdDev(int) override;
    double GetPitchStdDev(int) override { return GetRollStdDev(0); }
    double GetHeaveStdDev(int) override;

    std::unique_ptr<CEndianReader> m_pReader;
    uint32_t m_dwUpdatedData = 0;
    SYSTEMTIME m_observationTime{};
    bool m_bChecksumValid = true;
    bool m_bPositionStatus1 = false;
    bool m_bPositionStatus2 = false;
    bool m_bRollPitchStatus1 = false;
    bool m_bRollPitchStatus2 = false;
    bool m_bHeaveStatus1 = false;
    bool m_bHeaveStatus2 = false;
    bool m_bHeadingStatus1 = false;
    bool m_bHeadingStatus2 = false;

private:
    // The standard deviation of a status pair: 0.1 (first bit), -1.0 (second bit), else 1.0 or, after a
    // CRC failure, -999.0.
    double PairStdDev(bool first, bool second) const;
};
