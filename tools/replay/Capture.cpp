#include "tools/replay/Capture.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "tools/controller/CaptureFile.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Vek::tools
{
namespace
{
constexpr int64_t kMicrosecondsPerDay = 86'400'000'000;
} // namespace

SYSTEMTIME UnixMicrosecondsToSystemTime(int64_t microseconds)
{
    int64_t day = microseconds / kMicrosecondsPerDay;
    int64_t ofDay = microseconds % kMicrosecondsPerDay;
    if (ofDay < 0)
    {
        ofDay += kMicrosecondsPerDay;
        --day;
    }
    // Whole milliseconds, so that the seconds of the day convert without a rounding step below them.
    const double seconds = static_cast<double>(ofDay / 1000) / 1000.0;
    return TimeToSystemTime(
        CVEKTime(MjdTime{static_cast<int32_t>(VekTimeConstants::UnixEpochMjd + day), 0, seconds}));
}

std::vector<TimedDatagram> TimeDatagrams(const std::vector<std::vector<uint8_t>>& datagrams,
                                         int64_t startUnixSeconds, int intervalMilliseconds)
{
    std::vector<TimedDatagram> timed;
    int64_t micros = startUnixSeconds * 1'000'000;
    for (const std::vector<uint8_t>& bytes : datagrams)
    {
        timed.push_back({bytes, UnixMicrosecondsToSystemTime(micros)});
        micros += int64_t{intervalMilliseconds} * 1000;
    }
    return timed;
}

std::vector<TimedDatagram> TimeDatagramsAtArrivals(const std::vector<std::vector<uint8_t>>& datagrams,
                                                   const std::vector<int64_t>& arrivalNanoseconds)
{
    std::vector<TimedDatagram> timed;
    for (size_t k = 0; k < datagrams.size() && k < arrivalNanoseconds.size(); ++k)
    {
        // Whole microseconds towards the past, as the driver's clock reads a time already gone.
        const int64_t ns = arrivalNanoseconds[k];
        const int64_t micros = ns / 1000 - (ns % 1000 < 0 ? 1 : 0);
        timed.push_back({datagrams[k], UnixMicrosecondsToSystemTime(micros)});
    }
    return timed;
}

std::vector<TimedDatagram> ReadRawStream(std::istream& in, int chunkSize, int64_t startUnixSeconds,
                                         int intervalMilliseconds)
{
    if (chunkSize < 1 || static_cast<uint32_t>(chunkSize) > kMaxDatagramSize)
        throw CaptureError("chunk size must be 1 to " + std::to_string(kMaxDatagramSize));
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::vector<uint8_t>> chunks;
    for (std::size_t at = 0; at < stream.size(); at += static_cast<std::size_t>(chunkSize))
    {
        const std::size_t end = std::min(stream.size(), at + static_cast<std::size_t>(chunkSize));
        chunks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return TimeDatagrams(chunks, startUnixSeconds, intervalMilliseconds);
}
} // namespace Vek::tools
