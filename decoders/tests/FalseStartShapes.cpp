/*
 * Builds datagram sequences in which the beginning of one message precedes a whole one, and feeds
 * datagrams to a decoder with rising times, draining it after each append.
 */
#include "decoders/tests/FalseStartShapes.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/StreamDecoding.h"

namespace Vek::decoders::test
{
std::vector<Bytes> FalseStartThenMessage(const Bytes& started, const Bytes& message,
                                         const FalseStartShape& shape)
{
    // The shape has to fit its messages: falseStart may not exceed the size of started, nor last
    // that of message, or these iterators leave their range.
    const auto split = message.end() - static_cast<ptrdiff_t>(shape.last);
    std::vector<Bytes> datagrams{
        Bytes(started.begin(), started.begin() + static_cast<ptrdiff_t>(shape.falseStart))};
    // The empty datagram becomes the back one, so the insert below starts there instead of behind
    // the false start.
    if (shape.alone)
        datagrams.emplace_back();
    datagrams.back().insert(datagrams.back().end(), message.begin(), split);
    datagrams.emplace_back(split, message.end());
    return datagrams;
}

void DecodeTenthsApart(CBaseDecoder& decoder, const std::vector<Bytes>& datagrams, const SYSTEMTIME& first,
                       const std::function<void()>& onMessage)
{
    const CVEKTime start(SystemTimeToMjdTime(first));
    for (size_t d = 0; d < datagrams.size(); ++d)
    {
        // Multiplying by the index, rather than adding up tenths, keeps rounding from
        // accumulating.
        const SYSTEMTIME time = TimeToSystemTime(start + 0.1 * static_cast<double>(d));
        decoder.AppendData(datagrams[d].data(), static_cast<int>(datagrams[d].size()), time);
        while (Vek::framing::DecodeNextMessage(decoder, time, {}))
            onMessage();
    }
}
} // namespace Vek::decoders::test
