#include "tools/replay/Replay.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/PacketizedOptions.h"
#include "driver/QuantityTags.h"
#include "driver/StreamDecodeStep.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/IMechanicalProfiler.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "tools/controller/BlockLines.h"
#include "tools/replay/DecoderDescription.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <string>

namespace Vek::tools
{
StreamDecoderReplay::StreamDecoderReplay(const Vek::driver::DecoderRow& row,
                                         std::unique_ptr<CBaseDecoder> decoder)
    : m_row(row), m_decoder(std::move(decoder)), m_receiveSize(Vek::driver::StreamReceiveSize(m_row))
{
}

StreamDecoderReplay::~StreamDecoderReplay() = default;

namespace
{
// The driver's channels are left out: each message handed over is printed whole instead.
class HandOverSink : public Vek::obs::MessageSinkBase
{
public:
    explicit HandOverSink(const std::function<void()>& handOver) : m_handOver(handOver) {}
    void HandOver() override { m_handOver(); }

private:
    const std::function<void()>& m_handOver;
};

// Keeps the raw data a stream decoder's step offers, which may be a part of the decoder, and the tracked
// targets it offers.
class StreamSink : public HandOverSink
{
public:
    StreamSink(IRawDataDecoder*& offeredRaw, ITargetObsDecoder*& offeredTargets,
               const std::function<void()>& handOver)
        : HandOverSink(handOver), m_offeredRaw(offeredRaw), m_offeredTargets(offeredTargets)
    {
    }
    void Raw(IRawDataDecoder& decoder) override { m_offeredRaw = &decoder; }
    void Targets(ITargetObsDecoder& decoder) override { m_offeredTargets = &decoder; }

private:
    IRawDataDecoder*& m_offeredRaw;
    ITargetObsDecoder*& m_offeredTargets;
};

// Keeps the interfaces that a packet's decode offers the channels, for the print at its hand-over.
class OfferedSink : public HandOverSink
{
public:
    OfferedSink(DecoderInterfaces& offered, const std::function<void()>& handOver)
        : HandOverSink(handOver), m_offered(offered)
    {
        m_offered = {};
    }
    void Position(IPosObsDecoder& decoder) override { m_offered.position = &decoder; }
    void Navigation(INavObsDecoder& decoder) override { m_offered.navigation = &decoder; }
    void Motion(IVruObsDecoder& decoder) override { m_offered.motion = &decoder; }
    void UsblTarget(IUsblTargetDecoder& decoder) override { m_offered.usbl = &decoder; }
    void Multibeam(IMultibeamDecoder& decoder) override { m_offered.multibeam = &decoder; }
    void Sidescan(ISidescanDecoderBase& decoder) override { m_offered.sidescan = &decoder; }
    void TimeTag(ITimetagDecoder& decoder) override { m_offered.timetag = &decoder; }
    void Raw(IRawDataDecoder& decoder) override { m_offered.raw = &decoder; }
    void Singlebeam(ISbeObsDecoder& decoder) override { m_offered.singlebeam = &decoder; }
    void Adcp(IAdcpObsDecoder& decoder) override { m_offered.adcp = &decoder; }

private:
    DecoderInterfaces& m_offered;
};
} // namespace

bool StreamDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime,
                               const std::function<void()>& handOver)
{
    if (datagram.bytes.size() > static_cast<size_t>(std::max(m_receiveSize, 0)))
        return false;
    StreamSink sink(m_offeredRaw, m_offeredTargets, handOver);
    // A polled sensor is asked on the capture's clock: the replies come at the pace it was asked at.
    if (m_row.stream.poll)
        m_row.stream.poll(*m_decoder, CVEKTime(SystemTimeToMjdTime(datagram.time)));
    Vek::driver::StreamDecodeOptions options;
    options.useMessageTime = useSensorTime;
    Vek::driver::DecodeStreamDatagram(m_row, *m_decoder, datagram.bytes, datagram.time, options, sink);
    return true;
}

void StreamDecoderReplay::End(bool useSensorTime, const std::function<void()>& handOver)
{
    StreamSink sink(m_offeredRaw, m_offeredTargets, handOver);
    Vek::driver::StreamDecodeOptions options;
    options.useMessageTime = useSensorTime;
    Vek::driver::EndStream(m_row, *m_decoder, m_decoder->m_dataTime, options, sink);
}

void StreamDecoderReplay::Reset()
{
    m_decoder->Reset();
}

std::optional<Vek::framing::RejectionCounts> StreamDecoderReplay::Rejections() const
{
    return m_decoder->GetRejections();
}

std::vector<std::string> StreamDecoderReplay::Notes() const
{
    const auto* notes = dynamic_cast<const IDecodeNotes*>(m_decoder.get());
    return notes != nullptr ? notes->GetDecodeNotes() : std::vector<std::string>{};
}

uint64_t StreamDecoderReplay::HeldBytes() const
{
    return static_cast<uint64_t>(m_decoder->m_buffer.GetSize());
}

void StreamDecoderReplay::AssignQuantityTags(CObsDefList& definitions)
{
    Vek::driver::AssignQuantityTags(m_row.Number(), definitions, CSysDefList());
}

DecoderInterfaces StreamDecoderReplay::Interfaces()
{
    CBaseDecoder* d = m_decoder.get();
    DecoderInterfaces interfaces;
    interfaces.position = dynamic_cast<IPosObsDecoder*>(d);
    interfaces.navigation = dynamic_cast<INavObsDecoder*>(d);
    interfaces.motion = dynamic_cast<IVruObsDecoder*>(d);
    interfaces.usbl = dynamic_cast<IUsblTargetDecoder*>(d);
    interfaces.multibeam = dynamic_cast<IMultibeamDecoder*>(d);
    interfaces.sidescan = dynamic_cast<ISidescanDecoderBase*>(d);
    interfaces.timetag = dynamic_cast<ITimetagDecoder*>(d);
    interfaces.raw = dynamic_cast<IRawDataDecoder*>(d);
    if (interfaces.raw == nullptr)
        interfaces.raw = m_offeredRaw;
    interfaces.singlebeam = dynamic_cast<ISbeObsDecoder*>(d);
    interfaces.adcp = dynamic_cast<IAdcpObsDecoder*>(d);
    interfaces.rawSamples = dynamic_cast<ISbeRawSampleDecoder*>(d);
    interfaces.profiler = dynamic_cast<IMechanicalProfiler*>(d);
    interfaces.targets = m_offeredTargets;
    return interfaces;
}

CountedDecoderReplay::CountedDecoderReplay(std::unique_ptr<CountedDecoder> decoder)
    : m_decoder(std::move(decoder))
{
    // What the driver asks of a new decoder before the first datagram.
    m_decoder->GetObservationNames();
    m_decoder->GetMaxBeamCount();
    m_decoder->GetMaxCellCount();
    m_requestSize = Vek::driver::PacketReceiveSize(*m_decoder);
}

CountedDecoderReplay::~CountedDecoderReplay() = default;

bool CountedDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime,
                                const std::function<void()>& handOver)
{
    if (datagram.bytes.size() > static_cast<size_t>(std::max(m_requestSize, 0)))
        return false;
    OfferedSink sink(m_offered, handOver);
    Vek::driver::DecodePacketizedDatagram(*m_decoder, datagram.bytes, datagram.time, useSensorTime, sink);
    m_requestSize = Vek::driver::PacketReceiveSize(*m_decoder);
    return true;
}

void CountedDecoderReplay::Reset()
{
    m_decoder->Reset();
    m_requestSize = Vek::driver::PacketReceiveSize(*m_decoder);
}

DecoderInterfaces CountedDecoderReplay::Interfaces()
{
    return m_offered;
}

std::optional<Vek::framing::RejectionCounts> CountedDecoderReplay::Rejections() const
{
    return Vek::driver::PacketRejections(*m_decoder);
}

uint64_t CountedDecoderReplay::HeldBytes() const
{
    return Vek::driver::PacketHeldBytes(*m_decoder);
}

void CountedDecoderReplay::AssignQuantityTags(CObsDefList& definitions)
{
    Vek::driver::AssignPacketizedQuantityTags(definitions, m_decoder->GetObservationNames());
}

namespace
{
// The decoders' log lines go to standard error, away from the observations; their debugging lines, which
// the driver's log keeps only at its debugging level, do not, nor any line of a decoder whose log is off.
class ErrorStreamLogger : public Vek::Logging::ILogger
{
public:
    explicit ErrorStreamLogger(bool on) : m_on(on) {}
    void log(unsigned int severity, const std::string& message) override
    {
        if (m_on && severity != kDebug)
            std::cerr << "log " << severity << ": " << message << '\n';
    }

private:
    static constexpr unsigned int kDebug = 0;
    bool m_on;
};

// A packetized decoder with the driver's default options and an empty decoder record.
std::unique_ptr<ReplayDecoder> MakePacketizedReplay(int type, bool decoderLog)
{
    static ErrorStreamLogger logger(true);
    static ErrorStreamLogger off(false);
    static const std::array<uint8_t, 3080> decoderRecord{};
    Vek::driver::DecoderOptions options;
    Vek::driver::WritePacketizedOptions(options, {});
    std::unique_ptr<CountedDecoder> decoder =
        MakeCountedDecoder(type, options, decoderLog ? &logger : &off, decoderRecord.data());
    if (!decoder)
        return nullptr;
    return std::make_unique<CountedDecoderReplay>(std::move(decoder));
}
} // namespace

bool ParseReplayObservation(std::string_view text, ReplayObservation& observation)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    int32_t type = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, type);
    if (error != std::errc() || end != text.data() + colon)
        return false;
    observation = {type, std::string(text.substr(colon + 1))};
    return true;
}

namespace
{
// The definitions of the observations, owned by the list, each tag in the first tag.
class ObservationDefinitions
{
public:
    explicit ObservationDefinitions(const std::vector<ReplayObservation>& observations)
    {
        for (const ReplayObservation& observation : observations)
        {
            auto* definition = new sObsDef{};
            definition->type = observation.type;
            std::strncpy(definition->tag1, observation.tag.c_str(), sizeof definition->tag1 - 1);
            list.AddTail(definition);
        }
    }
    ~ObservationDefinitions() { list.DeleteAll(); }
    ObservationDefinitions(const ObservationDefinitions&) = delete;
    ObservationDefinitions& operator=(const ObservationDefinitions&) = delete;

    CObsDefList list;
};
} // namespace

std::unique_ptr<ReplayDecoder> MakeReplayDecoder(std::string_view keyword,
                                                 const std::vector<ReplayObservation>& observations,
                                                 bool decoderLog)
{
    // The driver's command line takes its keywords in either case.
    std::string upper(keyword);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Vek::driver::DecoderRow* row =
        Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(upper));
    if (!row)
        return nullptr;
    if (row->IsPacketized())
        return MakePacketizedReplay(row->Number(), decoderLog);
    // The driver's settings at their defaults: the registry's default values, 18 leap seconds, no heave log.
    Vek::driver::StreamDecoderSettings settings;
    const ObservationDefinitions definitions(observations);
    settings.definitions = &definitions.list;
    if (row->registryValue == Vek::driver::RegistryValue::PositionRate)
        settings.value = Vek::driver::kDefaultPositionRate;
    std::unique_ptr<CBaseDecoder> decoder = Vek::driver::MakeStreamDecoder(*row, settings);
    if (!decoder)
        return nullptr;
    return std::make_unique<StreamDecoderReplay>(*row, std::move(decoder));
}

int Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
           bool useSensorTime)
{
    return Replay(out, decoder, datagrams, useSensorTime, PrintOptions{}).messages;
}

ReplaySummary Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
                     bool useSensorTime, const PrintOptions& given)
{
    PrintOptions options = given;
    // Each slot's type is worked out once: the decoder may hold many, printed at every message.
    std::map<std::string, std::string> units;
    if (options.json && !options.navigationUnit)
        options.navigationUnit = [&](const std::string& name)
        {
            const auto known = units.find(name);
            if (known != units.end())
                return known->second;
            const std::string unit = UnitText(NavigationSlotType(decoder, name));
            // A count's unit is blank: it has none.
            return units[name] = unit.find_first_not_of(' ') == std::string::npos ? std::string() : unit;
        };
    ReplaySummary summary;
    const auto reset = [&](int number, const std::exception& error)
    {
        ++summary.resets;
        if (options.json)
            out << "{\"datagram\":" << number << ",\"reset\":" << JsonText(error.what()) << "}\n";
        else
            out << number << " reset error=\"" << error.what() << "\"\n";
        decoder.Reset();
    };
    // A message handed over is printed under the number of its datagram.
    const auto printedAt = [&](int number) -> std::function<void()>
    {
        return [&, number]
        {
            ++summary.messages;
            PrintObservations(out, number, decoder.Interfaces(), options);
        };
    };
    for (std::size_t k = 0; k < datagrams.size(); ++k)
    {
        const int number = static_cast<int>(k) + 1;
        ++summary.datagrams;
        if (datagrams[k].bytes.empty())
        {
            ++summary.empty;
            continue;
        }
        try
        {
            const bool received = decoder.Feed(datagrams[k], useSensorTime, printedAt(number));
            if (!received)
            {
                ++summary.dropped;
                if (options.json)
                    out << "{\"datagram\":" << number << ",\"dropped\":" << datagrams[k].bytes.size()
                        << "}\n";
                else
                    out << number << " dropped bytes=" << datagrams[k].bytes.size() << "\n";
            }
        }
        catch (const std::exception& error)
        {
            reset(number, error);
        }
    }
    // What is held back comes out under the last datagram's number.
    const int last = static_cast<int>(datagrams.size());
    try
    {
        decoder.End(useSensorTime, printedAt(last));
    }
    catch (const std::exception& error)
    {
        reset(last, error);
    }
    summary.rejections = decoder.Rejections();
    summary.notes = decoder.Notes();
    summary.heldBytes = decoder.HeldBytes();
    return summary;
}
} // namespace Vek::tools
