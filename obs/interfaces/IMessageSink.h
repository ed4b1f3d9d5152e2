// Where the observation interfaces of one decoded message go: the driver's channels or the replay tool.
// Stream and packetized decoders hand their messages over through it alike.
#pragma once

class IAdcpObsDecoder;
class IMechanicalProfiler;
class IMultibeamDecoder;
class INavObsDecoder;
class IPosObsDecoder;
class IRawDataDecoder;
class ISbeObsDecoder;
class ISbeRawSampleDecoder;
class ISidescanDecoderBase;
class ISssDecoder;
class ITargetObsDecoder;
class ITimetagDecoder;
class IUsblTargetDecoder;
class IVruObsDecoder;

namespace Vek::obs
{
class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    virtual void Position(IPosObsDecoder& decoder) = 0;
    virtual void Navigation(INavObsDecoder& decoder) = 0;
    virtual void Motion(IVruObsDecoder& decoder) = 0;
    virtual void UsblTarget(IUsblTargetDecoder& decoder) = 0;
    virtual void Targets(ITargetObsDecoder& decoder) = 0;
    // Whether the line's transmission delay applies is the decoder type's, which the sink knows.
    virtual void TimeTag(ITimetagDecoder& decoder) = 0;
    virtual void Multibeam(IMultibeamDecoder& decoder) = 0;
    virtual void Raw(IRawDataDecoder& decoder) = 0;
    virtual void Singlebeam(ISbeObsDecoder& decoder) = 0;
    virtual void Adcp(IAdcpObsDecoder& decoder) = 0;
    virtual void RawSamples(ISbeRawSampleDecoder& decoder) = 0;
    virtual void Sidescan(ISidescanDecoderBase& decoder) = 0;
    // A mechanical scanning profiler's points of one head step.
    virtual void Profiler(IMechanicalProfiler& decoder) = 0;
    // A scanning sonar's image line, for the side-scan device of that id.
    virtual void ScanningSonar(ISssDecoder& decoder, int deviceId) = 0;
    // The channel updates of one message are done: it is handed over before the next is decoded.
    virtual void HandOver() = 0;
};

// A sink that takes nothing but the hand-over; the slots a caller cares for are overridden.
class MessageSinkBase : public IMessageSink
{
public:
    void Position(IPosObsDecoder&) override {}
    void Navigation(INavObsDecoder&) override {}
    void Motion(IVruObsDecoder&) override {}
    void UsblTarget(IUsblTargetDecoder&) override {}
    void Targets(ITargetObsDecoder&) override {}
    void TimeTag(ITimetagDecoder&) override {}
    void Multibeam(IMultibeamDecoder&) override {}
    void Raw(IRawDataDecoder&) override {}
    void Singlebeam(ISbeObsDecoder&) override {}
    void Adcp(IAdcpObsDecoder&) override {}
    void RawSamples(ISbeRawSampleDecoder&) override {}
    void Sidescan(ISidescanDecoderBase&) override {}
    void Profiler(IMechanicalProfiler&) override {}
    void ScanningSonar(ISssDecoder&, int) override {}
    void HandOver() override {}
};
} // namespace Vek::obs
