#include "tools/replay/Replay.h"

#include "decoders/ANPP.h"
#include "decoders/F180.h"
#include "decoders/GSOF.h"
#include "decoders/IxseaNmea.h"
#include "decoders/SeapathFmt11.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/PacketizedOptions.h"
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
StreamDecoderReplay::StreamDecoderReplay(std::unique_ptr<CBaseDecoder> decoder)
    : m_decoder(std::move(decoder))
{
}

StreamDecoderReplay::~StreamDecoderReplay() = default;

bool StreamDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime)
{
    m_decoder->AppendData(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()));
    SYSTEMTIME time = datagram.time;
    return m_decoder->Decode(&time, useSensorTime);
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

bool CountedDecoderReplay::Feed(const TimedDatagram& datagram, bool useSensorTime)
{
    // The driver's receive asks for at most the decoder's packet size: the rest of a longer datagram is lost.
    const int length = std::min(static_cast<int>(datagram.bytes.size()), std::max(m_requestSize, 0));
    m_decoder->SetPacket(reinterpret_cast<const char*>(datagram.bytes.data()), length);
    const bool decoded = m_decoder->Decode(datagram.time, useSensorTime);
    m_requestSize = m_decoder->GetMaxPacketSize();
    return decoded;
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
    return std::make_unique<StreamDecoderReplay>(std::move(decoder));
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
            if (!decoder.Feed(datagrams[k], useSensorTime))
                continue;
            ++decoded;
            PrintObservations(out, number, decoder.Interfaces());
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
