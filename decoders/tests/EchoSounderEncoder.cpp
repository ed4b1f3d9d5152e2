/*
 * Builds one echo sounder ping as the bytes a decoder would receive, field by field in wire order.
 * Nothing is checked on the way, so a test can encode header values that contradict each other or
 * the samples.
 */
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/WireBytes.h"

#include <string_view>

namespace Vek::decoders::test
{
std::vector<uint8_t> EncodeEchoSounderPing(const EchoSounderPing& p)
{
    std::vector<uint8_t> bytes{'#'};
    for (const char c : std::string_view(p.mk3 ? "MK3" : "CEE"))
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.insert(bytes.end(), {' ', static_cast<uint8_t>(p.channel), ' ', static_cast<uint8_t>(p.unit)});
    AppendBig(bytes, p.pingNumber, 4);
    AppendBig(bytes, p.side, 2);
    AppendBig(bytes, p.timeOfDay, 4);
    AppendBig(bytes, p.depth, 4);
    AppendBig(bytes, p.draft, 2);
    AppendBig(bytes, p.offset, 2);
    AppendBig(bytes, p.highGate, 4);
    AppendBig(bytes, p.lowGate, 4);
    AppendBig(bytes, p.scaleWidth, 2);
    AppendBig(bytes, p.endOfScale, 2);
    bytes.push_back(p.motionSwitch);
    bytes.push_back(p.motionStatus);
    // These begin at byte 40, which motion40 and motion44 are numbered by. The casts keep the
    // two's complement bits, so -2 becomes FFFE.
    AppendBig(bytes, static_cast<uint16_t>(p.motion40), 2);
    AppendBig(bytes, static_cast<uint16_t>(p.roll), 2);
    AppendBig(bytes, static_cast<uint16_t>(p.motion44), 2);
    // Without these four bytes the samples of an MK3 message start at byte 54, against 58 for CEE.
    if (!p.mk3)
        AppendBig(bytes, static_cast<uint32_t>(p.tide), 4);
    AppendBig(bytes, p.sampleCount, 2);
    AppendBig(bytes, p.bytesPerSample, 2);
    AppendBig(bytes, p.sampleRate, 4);
    // Samples given by the test go out whole, even when their number disagrees with sampleCount.
    // The filler wraps after 255.
    if (!p.samples.empty())
        bytes.insert(bytes.end(), p.samples.begin(), p.samples.end());
    else
        for (size_t i = 0; i < size_t{p.sampleCount} * p.bytesPerSample; ++i)
            bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}
} // namespace Vek::decoders::test
