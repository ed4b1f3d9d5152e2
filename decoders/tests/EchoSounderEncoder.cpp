#include "decoders/tests/EchoSounderEncoder.h"

#include <string_view>

namespace Vek::decoders::test
{
namespace
{
void Put(std::vector<uint8_t>& bytes, uint64_t value, size_t width)
{
    for (size_t i = width; i-- > 0;)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> EncodeEchoSounderPing(const EchoSounderPing& p)
{
    std::vector<uint8_t> bytes{'#'};
    for (const char c : std::string_view(p.mk3 ? "MK3" : "CEE"))
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.insert(bytes.end(), {' ', static_cast<uint8_t>(p.channel), ' ', static_cast<uint8_t>(p.unit)});
    Put(bytes, p.pingNumber, 4);
    Put(bytes, p.side, 2);
    Put(bytes, p.timeOfDay, 4);
    Put(bytes, p.depth, 4);
    Put(bytes, p.draft, 2);
    Put(bytes, p.offset, 2);
    Put(bytes, p.highGate, 4);
    Put(bytes, p.lowGate, 4);
    Put(bytes, p.scaleWidth, 2);
    Put(bytes, p.endOfScale, 2);
    bytes.push_back(p.motionSwitch);
    bytes.push_back(p.motionStatus);
    Put(bytes, static_cast<uint16_t>(p.motion40), 2);
    Put(bytes, static_cast<uint16_t>(p.roll), 2);
    Put(bytes, static_cast<uint16_t>(p.motion44), 2);
    if (!p.mk3)
        Put(bytes, static_cast<uint32_t>(p.tide), 4);
    Put(bytes, p.sampleCount, 2);
    Put(bytes, p.bytesPerSample, 2);
    Put(bytes, p.sampleRate, 4);
    if (!p.samples.empty())
        bytes.insert(bytes.end(), p.samples.begin(), p.samples.end());
    else
        for (size_t i = 0; i < size_t{p.sampleCount} * p.bytesPerSample; ++i)
            bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}
} // namespace Vek::decoders::test
