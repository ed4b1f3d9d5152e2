#include "driver/StreamDecodeStep.h"

#include "decoders/ANPP.h"
#include "decoders/CEESCOPE.h"
#include "decoders/F180.h"
#include "decoders/GSOF.h"
#include "decoders/IxseaNmea.h"
#include "decoders/POSMV.h"
#include "decoders/SeapathFmt11.h"

namespace Vek::driver
{
namespace
{
// The largest payload of an IPv4 UDP datagram: a receive that asks for less loses a longer datagram.
constexpr int kWholeDatagram = 65507;

using Options = StreamDecodeOptions;

// Decodes the next message of the buffer with the datagram's time; false when none is complete.
bool DecodeNext(CBaseDecoder& decoder, const SYSTEMTIME& time, const Options& options)
{
    SYSTEMTIME dataTime = time;
    return decoder.Decode(&dataTime, options.useMessageTime);
}

bool PosmvStep(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CPOSMV&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    const uint32_t received = decoder.m_dwReceived;
    if (static_cast<int32_t>(received) > 1)
        sink.Navigation(decoder);
    if (decoder.HasPosition())
    {
        sink.Position(decoder);
        sink.Motion(decoder);
    }
    if ((received & (CPOSMV::kZda | CPOSMV::kPps)) != 0)
        sink.TransmittedTimeTag(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

bool CeescopeStep(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CCEESCOPE&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    decoder.Dump();
    sink.Singlebeam(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.RawSamples(decoder);
    sink.Sidescan(decoder);
    sink.HandOver();
    // Its datagram is one whole message, still in the buffer: nothing is left to keep.
    decoder.Reset();
    return false;
}

bool IxseaStep(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CIXSeaNmea&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    decoder.Dump();
    // A sentence with a wrong checksum is passed over; the next one may be good.
    if (!decoder.ValidateChecksum(options.ignoreChecksum))
        return true;
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

bool F180Step(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CF180&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    decoder.Dump();
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

bool Format11Step(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CFormat11&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    if (!options.ignoreChecksum && !decoder.m_bChecksumValid)
        return true;
    const uint32_t updated = decoder.m_dwUpdatedData;
    if ((updated & CFormat11::kPositionUpdated) != 0)
        sink.Position(decoder);
    if ((updated & CFormat11::kAttitudeUpdated) != 0)
        sink.Motion(decoder);
    if ((updated & CFormat11::kHeadingUpdated) != 0)
        sink.Navigation(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

bool AnppStep(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CANPP&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    decoder.Dump();
    sink.UsblTarget(decoder);
    sink.Targets(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}

bool GsofStep(CBaseDecoder& base, const SYSTEMTIME& time, const Options& options, IMessageSink& sink)
{
    auto& decoder = static_cast<CGSOF&>(base);
    if (!DecodeNext(decoder, time, options))
        return false;
    decoder.Dump();
    sink.TimeTag(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.HandOver();
    // Its datagram is one whole message, still in the buffer: nothing is left to keep.
    decoder.Reset();
    return false;
}

int WholeDatagram(CBaseDecoder&)
{
    return kWholeDatagram;
}

int LargestMessage(CBaseDecoder& decoder)
{
    return static_cast<CPatternDecoder&>(decoder).GetMaxMessageSize();
}

std::unique_ptr<CBaseDecoder> MakePosmv(int, const StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CPOSMV>(settings.trueHeaveLog);
    decoder->m_bValidateChecksum = settings.validateChecksum;
    decoder->m_dLeapSeconds = settings.utcToGps;
    return decoder;
}

std::unique_ptr<CBaseDecoder> MakeIxsea(int, const StreamDecoderSettings&)
{
    return std::make_unique<CIXSeaNmea>();
}

std::unique_ptr<CBaseDecoder> MakeF180(int, const StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CF180>(settings.allowAllNavStatus, settings.trueHeaveLog);
    decoder->m_dLeapSeconds = settings.utcToGps;
    return decoder;
}

std::unique_ptr<CBaseDecoder> MakeFormat11(int, const StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CFormat11>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

std::unique_ptr<CBaseDecoder> MakeCeescope(int, const StreamDecoderSettings& settings)
{
    return std::make_unique<CCEESCOPE>(settings.utcToGps, settings.soundVelocity);
}

std::unique_ptr<CBaseDecoder> MakeAnpp(int type, const StreamDecoderSettings& settings)
{
    return std::make_unique<CANPP>(settings.value, type == 32);
}

std::unique_ptr<CBaseDecoder> MakeGsof(int, const StreamDecoderSettings& settings)
{
    return std::make_unique<CGSOF>(settings.utcToGps, settings.value);
}

struct StepRow
{
    int type;
    std::unique_ptr<CBaseDecoder> (*make)(int type, const StreamDecoderSettings&);
    // One message: decode, checks, channel updates and hand-over; false when no further message is to
    // be decoded from this datagram.
    bool (*step)(CBaseDecoder&, const SYSTEMTIME&, const Options&, IMessageSink&);
    int (*receiveSize)(CBaseDecoder&);
};

constexpr StepRow kRows[] = {
    {3, MakePosmv, PosmvStep, WholeDatagram},         // POSMV
    {5, MakeIxsea, IxseaStep, WholeDatagram},         // IXSEA_NMEA
    {6, MakeF180, F180Step, WholeDatagram},           // F180
    {7, MakeFormat11, Format11Step, WholeDatagram},   // SEAPATH_FMT11
    {27, MakeCeescope, CeescopeStep, LargestMessage}, // CEESCOPE
    {31, MakeAnpp, AnppStep, WholeDatagram},          // SUBSONUS_ANPP
    {32, MakeAnpp, AnppStep, WholeDatagram},          // SPATIAL_ANPP
    {33, MakeCeescope, CeescopeStep, LargestMessage}, // ODOM_MK3
    {35, MakeGsof, GsofStep, LargestMessage},         // GSOF
};

const StepRow* FindRow(int type)
{
    for (const StepRow& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}
} // namespace

bool HasStreamDecodeStep(int type)
{
    return FindRow(type) != nullptr;
}

std::unique_ptr<CBaseDecoder> MakeStreamDecoder(int type, const StreamDecoderSettings& settings)
{
    const StepRow* row = FindRow(type);
    return row ? row->make(type, settings) : nullptr;
}

void DecodeStreamDatagram(int type, CBaseDecoder& decoder, std::span<const uint8_t> datagram,
                          const SYSTEMTIME& time, const StreamDecodeOptions& options, IMessageSink& sink)
{
    const StepRow* row = FindRow(type);
    if (!row)
        return;
    decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
    while (row->step(decoder, time, options, sink))
    {
    }
}

int StreamReceiveSize(int type, CBaseDecoder& decoder)
{
    const StepRow* row = FindRow(type);
    return row ? row->receiveSize(decoder) : 0;
}
} // namespace Vek::driver
