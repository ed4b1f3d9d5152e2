// Packetized decoder of the Seapath binary formats 26 and 23: one position, one motion sample and seven
// navigation values per message, with the CRC checked, a verbose field dump on request and the delayed
// heave of format 26 written to the heave log.
#pragma once

#include "decoders/SeapathBinaryParser.h"
#include "driverfw/framing/RejectionCounts.h"
#include "driverfw/heave/CHeaveLogger.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/slots/SlotReads.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vek::Decode::Kongsberg::Binary
{
class Parser : public Vek::obs::NavSlotReads<7, Vek::obs::kUpdatedSlots>,
               public Vek::obs::PosSlotReads<1>,
               public Vek::obs::VruSlotReads<1>,
               public CountedDecoder,
               public Vek::framing::IPacketRejections
{
public:
    static constexpr const char* kHeaveLoggerName = "Seapath Binary 26 Delayed Heave Logger";
    static constexpr const char* kHeaveLogName = "Seapath Binary 26 Delayed Heave - %s";

    // The options are read here only; the logger stays the caller's.
    Parser(const std::map<std::string, std::string>& options, Vek::Logging::ILogger* logger);

    // The decoder table's builder.
    static std::unique_ptr<CountedDecoder> Build(const std::map<std::string, std::string>& options,
                                                 Vek::Logging::ILogger* logger, const uint8_t* decoderRecord);

    void SetPacket(const char* data, int length) override;
    int GetMaxPacketSize() override { return m_parser->GetMessageSize(); }
    int GetBytesToRead() override { return m_parser->GetBytesToRead(); }
    void Reset() override { m_parser->Reset(); }
    // One message, its CRC checked unless switched off; the parser is reset after each message, so bytes
    // after it in the same packet are passed over, counted as garbage.
    bool Decode(const SYSTEMTIME& ppsTime, bool useSensorTime) override;
    Vek::framing::RejectionCounts GetPacketRejections() const override { return m_parser->GetRejections(); }
    std::map<int, std::string> GetObservationNames() override;

    INavObsDecoder* AsNavObsDecoder() override { return this; }
    IPosObsDecoder* AsPosObsDecoder() override { return this; }
    IVruObsDecoder* AsVruObsDecoder() override { return this; }

    // Outside 0 to 6 a logged error and an empty result.
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int index) override;
    // Those of an index in range are the store's: the channel reads them in one call.
    void GetNavObsValues(int index, NavObsValues& values) override;

    // The CRC as the checksum field reads it: the computed one byte-swapped.
    uint16_t ComputedChecksum() const;

    const SeapathBinaryParser& SelectedParser() const { return *m_parser; }
    bool timeOfArrivalUsed = false;
    bool verboseLogging = false;
    bool checksumValidation = true;
    // Only with the true heave logged: without it the decoder reads and writes no logger settings.
    std::unique_ptr<CHeaveLogger> heaveLogger;

private:
    void Publish();
    void LogDelayedHeave();
    std::string RawDump() const;
    std::string DecodedDump();
    bool NavIndexInRange(int index, const char* what);
    // The text is made a string only for a logger.
    void Log(unsigned int severity, std::string_view text);

    Vek::Logging::ILogger* m_logger;
    SYSTEMTIME m_datagramTime{};
    SYSTEMTIME m_messageTime{};
    SeapathBinary26::Parser m_parser26;
    SeapathBinary23::Parser m_parser23;
    SeapathBinaryParser* m_parser = &m_parser26;
};
} // namespace Vek::Decode::Kongsberg::Binary
