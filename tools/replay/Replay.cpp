#include "tools/replay/Replay.h"

#include "decoders/ANPP.h"
#include "decoders/F180.h"
#include "decoders/GSOF.h"
#include "decoders/IxseaNmea.h"
#include "decoders/SeapathFmt11.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/PacketizedOptions.h"
#include "driver/StreamDecodeStep.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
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

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>

namespace Vek::tools
{
StreamDecoderReplay::StreamDecoderReplay(int type, std::unique_ptr<CBaseDecoder> decoder)
    : m_type(type), m_decoder(std::move(decoder))
{
}

StreamDecoderReplay::~StreamDecoderReplay() = default;

namespace
{
// The driver's channels are left out: each message handed over is printed whole instead.
class HandOverSink : public Vek::driver::IMessageSink
{
public:
    explicit HandOverSink(const std::function<void()>& handOver) : m_handOver(handOver) {}
    void Position(IPosObsDecoder&) override {}
    void Navigation(INavObsDecoder&) override {}
    void Motion(IVruObsDecoder&) override {}
    void UsblTarget(IUsblTargetDecoder&) override {}
    void Targets(ITargetObsDecoder&) override {}
    void TimeTag(ITimetagDecoder&) override {}
    void TransmittedTimeTag(ITimetagDecoder&) override {}
    void Singlebeam(ISbeObsDecoder&) override {}
    void RawSamples(ISbeRawSampleDecoder&) override {}
    void Sidescan(ISidescanDecoderBase&) override {}
    void HandOver() override { m_handOver(); }

private:
    const std::function<void()>& m_handOver;
};
} // namespace

void StreamDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime,
                               const std::function<void()>& handOver)
{
    HandOverSink sink(handOver);
    Vek::driver::StreamDecodeOptions options;
    options.useMessageTime = useSensorTime;
    Vek::driver::DecodeStreamDatagram(m_type, *m_decoder, datagram.bytes, datagram.time, options, sink);
}

void StreamDecoderReplay::Reset()
{
    m_decoder->Reset();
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
    interfaces.singlebeam = dynamic_cast<ISbeObsDecoder*>(d);
    interfaces.adcp = dynamic_cast<IAdcpObsDecoder*>(d);
    interfaces.rawSamples = dynamic_cast<ISbeRawSampleDecoder*>(d);
    interfaces.profiler = dynamic_cast<IMechanicalProfiler*>(d);
    interfaces.targets = dynamic_cast<ITargetObsDecoder*>(d);
    return interfaces;
}

CountedDecoderReplay::CountedDecoderReplay(std::unique_ptr<CountedDecoder> decoder)
    : m_decoder(std::move(decoder))
{
    // What the driver asks of a new decoder before the first datagram.
    m_decoder->GetObservationNames();
    m_decoder->GetMaxBeamCount();
    m_decoder->GetMaxCellCount();
    m_requestSize = m_decoder->GetMaxPacketSize();
}

CountedDecoderReplay::~CountedDecoderReplay() = default;

void CountedDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime,
                                const std::function<void()>& handOver)
{
    // The driver's receive asks for at most the decoder's packet size: the rest of a longer datagram is lost.
    const int length = std::min(static_cast<int>(datagram.bytes.size()), std::max(m_requestSize, 0));
    m_decoder->SetPacket(reinterpret_cast<const char*>(datagram.bytes.data()), length);
    const bool decoded = m_decoder->Decode(datagram.time, useSensorTime);
    m_requestSize = m_decoder->GetMaxPacketSize();
    if (decoded)
        handOver();
}

void CountedDecoderReplay::Reset()
{
    m_decoder->Reset();
    m_requestSize = m_decoder->GetMaxPacketSize();
}

DecoderInterfaces CountedDecoderReplay::Interfaces()
{
    DecoderInterfaces interfaces;
    interfaces.position = m_decoder->AsPosObsDecoder();
    interfaces.navigation = m_decoder->AsNavObsDecoder();
    interfaces.motion = m_decoder->AsVruObsDecoder();
    interfaces.usbl = m_decoder->AsUsblTargetDecoder();
    interfaces.multibeam = m_decoder->AsMultibeamDecoder();
    interfaces.sidescan = m_decoder->AsSidescanDecoder();
    interfaces.timetag = m_decoder->AsTimetagDecoder();
    interfaces.raw = m_decoder->AsRawDataDecoder();
    interfaces.singlebeam = m_decoder->AsSbeObsDecoder();
    interfaces.adcp = m_decoder->AsAdcpObsDecoder();
    return interfaces;
}

namespace
{
// The decoders' log lines go to standard error, away from the observations.
class ErrorStreamLogger : public Vek::Logging::ILogger
{
public:
    void log(unsigned int severity, const std::string& message) override
    {
        std::cerr << "log " << severity << ": " << message << '\n';
    }
};

// A packetized decoder with the driver's default options and an empty decoder record.
std::unique_ptr<ReplayDecoder> MakePacketizedReplay(int type)
{
    static ErrorStreamLogger logger;
    static const std::array<uint8_t, 3080> decoderRecord{};
    Vek::driver::DecoderOptions options;
    Vek::driver::WritePacketizedOptions(options, {});
    std::unique_ptr<CountedDecoder> decoder =
        MakeCountedDecoder(type, options, &logger, decoderRecord.data());
    if (!decoder)
        return nullptr;
    return std::make_unique<CountedDecoderReplay>(std::move(decoder));
}
} // namespace

std::unique_ptr<ReplayDecoder> MakeReplayDecoder(std::string_view keyword)
{
    const int type = Vek::driver::DecoderTypeOfKeyword(keyword);
    if (Vek::driver::IsPacketizedType(type))
        return MakePacketizedReplay(type);
    std::unique_ptr<CBaseDecoder> decoder;
    // The decoders of this program with the driver's settings at their defaults: no time-rate limits,
    // 18 leap seconds, no heave log.
    switch (type)
    {
    case 5:
        decoder = std::make_unique<CIXSeaNmea>();
        break;
    case 6:
        decoder = std::make_unique<CF180>(false, false);
        break;
    case 7:
        decoder = std::make_unique<CFormat11>();
        break;
    case 31:
        decoder = std::make_unique<CANPP>(0, false);
        break;
    case 32:
        decoder = std::make_unique<CANPP>(0, true);
        break;
    case 35:
        decoder = std::make_unique<CGSOF>(18.0, 0);
        break;
    default:
        return nullptr;
    }
    return std::make_unique<StreamDecoderReplay>(type, std::move(decoder));
}

int Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
           bool useSensorTime)
{
    int decoded = 0;
    for (std::size_t k = 0; k < datagrams.size(); ++k)
    {
        const int number = static_cast<int>(k) + 1;
        try
        {
            decoder.Feed(datagrams[k], useSensorTime,
                         [&]
                         {
                             ++decoded;
                             PrintObservations(out, number, decoder.Interfaces());
                         });
        }
        catch (const std::exception& error)
        {
            out << number << " reset error=\"" << error.what() << "\"\n";
            decoder.Reset();
        }
    }
    return decoded;
}
} // namespace Vek::tools
