// The driver's stream decoders, shared by the driver and the replay tool: how each type's decoder is
// made, how much its receive asks for, and its decode step message by message with the type's checks and
// channel updates.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <span>

class CBaseDecoder;
class IPosObsDecoder;
class INavObsDecoder;
class IVruObsDecoder;
class IUsblTargetDecoder;
class ITargetObsDecoder;
class ITimetagDecoder;
class ISbeObsDecoder;
class ISbeRawSampleDecoder;
class ISidescanDecoderBase;

namespace Vek::driver
{
// Where the interfaces of a decoded message go: the driver's observation channels, or the replay tool.
class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    virtual void Position(IPosObsDecoder& decoder) = 0;
    virtual void Navigation(INavObsDecoder& decoder) = 0;
    virtual void Motion(IVruObsDecoder& decoder) = 0;
    virtual void UsblTarget(IUsblTargetDecoder& decoder) = 0;
    virtual void Targets(ITargetObsDecoder& decoder) = 0;
    virtual void TimeTag(ITimetagDecoder& decoder) = 0;
    // A time tag that left the sensor over a line whose transmission delay applies.
    virtual void TransmittedTimeTag(ITimetagDecoder& decoder) = 0;
    virtual void Singlebeam(ISbeObsDecoder& decoder) = 0;
    virtual void RawSamples(ISbeRawSampleDecoder& decoder) = 0;
    virtual void Sidescan(ISidescanDecoderBase& decoder) = 0;
    // The channel updates of one message are done: it is handed over before the next is decoded.
    virtual void HandOver() = 0;
};

struct StreamDecodeOptions
{
    bool useMessageTime = false;
    bool ignoreChecksum = false;
};

// What the decoders are made with; the defaults are those of a driver without registry values, header
// records or a true-heave log.
struct StreamDecoderSettings
{
    bool allowAllNavStatus = false;
    bool trueHeaveLog = false;
    // GPS - UTC in seconds.
    double utcToGps = 18.0;
    bool validateChecksum = true;
    // The type's registry value (the ANPP position rate, the GSOF option).
    int32_t value = 0;
    double soundVelocity = 1500.0;
};

// Whether the type has a stream decoder in this program (one that is not packetized).
bool HasStreamDecodeStep(int type);

// The decoder of the type, null for a type without a decode step.
std::unique_ptr<CBaseDecoder> MakeStreamDecoder(int type, const StreamDecoderSettings& settings);

// Appends the datagram to the decoder of the type and decodes its messages one by one, each with the
// datagram's time: every message that passes the type's checks goes through the sink's channel updates
// and its hand-over.
void DecodeStreamDatagram(int type, CBaseDecoder& decoder, std::span<const uint8_t> datagram,
                          const SYSTEMTIME& time, const StreamDecodeOptions& options, IMessageSink& sink);

// The bytes the driver asks the socket for next and the size of its receive buffer: a whole datagram
// for the types that frame several messages in one, else the decoder's own count.
int StreamReceiveSize(int type, CBaseDecoder& decoder);
} // namespace Vek::driver
