// Prints every value that a decoder offers through its observation interfaces, one line per observation.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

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

// The text as a JSON string, quotes included, control characters escaped.
std::string JsonText(std::string_view text);

struct PrintOptions
{
    // Leaves out the sources whose updated flag is clear.
    bool updatedOnly = false;
    // One JSON object per line instead of key=value text: numbers as numbers, texts escaped, times as
    // UTC texts or null, and "units" naming the unit of each value that has a fixed one.
    bool json = false;
    // The unit of a navigation slot's value by the slot's name, empty for none, for the JSON lines; the
    // navigation values have no unit without it.
    std::function<std::string(const std::string& name)> navigationUnit;
};

// Every source of every interface, in the order in which the driver hands them to its channels, each line
// starting with the datagram's number, the interface and the source index. Sources that are not updated
// are printed too, with their flag, so that a recording shows what the decoder holds, unless the options
// leave them out.
void PrintObservations(std::ostream& out, int datagram, const DecoderInterfaces& interfaces,
                       const PrintOptions& options = {});
} // namespace Vek::tools
