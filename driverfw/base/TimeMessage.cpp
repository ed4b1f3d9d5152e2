#include "driverfw/base/TimeMessage.h"

#include <atomic>

namespace Vek::driverfw
{
namespace
{
std::atomic<TimeMessageDecoderFactory> g_factory{nullptr};
}

TimeMessageDecoderFactory SetTimeMessageDecoderFactory(TimeMessageDecoderFactory factory)
{
    return g_factory.exchange(factory);
}

std::unique_ptr<ITimeMessageDecoder> MakeTimeMessageDecoder(int kind, int strip, double utcToGpsOffset)
{
    const TimeMessageDecoderFactory factory = g_factory.load();
    return factory ? factory(kind, strip, utcToGpsOffset) : nullptr;
}
} // namespace Vek::driverfw
