// Prints every value that a decoder offers through its observation interfaces, one line per observation.
#pragma once

#include <ostream>

class IAdcpObsDecoder;
class IMechanicalProfiler;
class IMultibeamDecoder;
class INavObsDecoder;
class IPosObsDecoder;
class IRawDataDecoder;
class ISbeObsDecoder;
class ISbeRawSampleDecoder;
class ISidescanDecoderBase;
class ITargetObsDecoder;
class ITimetagDecoder;
class IUsblTargetDecoder;
class IVruObsDecoder;

namespace Vek::tools
{
// The interfaces a decoder serves; null for those it does not.
struct DecoderInterfaces
{
    IPosObsDecoder* position = nullptr;
    INavObsDecoder* navigation = nullptr;
    IVruObsDecoder* motion = nullptr;
    IUsblTargetDecoder* usbl = nullptr;
    IMultibeamDecoder* multibeam = nullptr;
    ISidescanDecoderBase* sidescan = nullptr;
    ITimetagDecoder* timetag = nullptr;
    IRawDataDecoder* raw = nullptr;
    ISbeObsDecoder* singlebeam = nullptr;
    IAdcpObsDecoder* adcp = nullptr;
    ISbeRawSampleDecoder* rawSamples = nullptr;
    IMechanicalProfiler* profiler = nullptr;
    ITargetObsDecoder* targets = nullptr;
};

// Every source of every interface, in the order in which the driver hands them to its channels, each line
// starting with the datagram's number, the interface and the source index. Sources that are not updated
// are printed too, with their flag, so that a recording shows what the decoder holds.
void PrintObservations(std::ostream& out, int datagram, const DecoderInterfaces& interfaces);
} // namespace Vek::tools
