/*
 * Writes the header fields of a ping at fixed offsets into one zero-filled buffer, then the
 * samples of both channels behind it.
 */
#include "decoders/tests/SesEncoder.h"

#include <algorithm>

namespace Vek::decoders::test
{
namespace
{
void Put(AnppData& data, size_t offset, const std::string& text)
{
    // No terminator or length is written, and the text must fit before the next field.
    std::copy(text.begin(), text.end(), data.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}
} // namespace

Bytes EncodeSesPing(const SesPing& p)
{
    // A sample takes two bytes: the default 5 + 3 samples give 512 + 16 = 528, the size stored at
    // offset 13.
    AnppData d(512 + 2 * (p.samples1.size() + p.samples2.size()));
    Put(d, 0, p.identifier);
    d.U32(13, static_cast<uint32_t>(d.bytes.size())).U8(106, p.dataType).U8(108, p.heaveFlag);
    Put(d, 120, p.date);
    Put(d, 131, p.time);
    d.U8(236, p.channels).U32(267, p.depth1).U32(271, p.depth2).F32(286, p.pressure);
    d.U16(290, static_cast<uint16_t>(p.heading)).U16(292, static_cast<uint16_t>(p.roll));
    d.U16(294, static_cast<uint16_t>(p.pitch)).U16(298, static_cast<uint16_t>(p.heave));
    d.U32(304, p.frequency1)
        .U32(308, p.frequency2)
        .U16(342, p.value1)
        .U16(344, p.value2)
        .U16(346, p.pingValue);
    d.U32(351, p.sampleRate1).U32(355, p.sampleRate2);
    d.U32(359, static_cast<uint32_t>(p.samples1.size())).U32(363, static_cast<uint32_t>(p.samples2.size()));
    // The second channel follows the first without a gap, by default at 512 + 10 = 522.
    size_t at = 512;
    for (const std::vector<int16_t>* channel : {&p.samples1, &p.samples2})
        for (const int16_t sample : *channel)
        {
            d.U16(at, static_cast<uint16_t>(sample));
            at += 2;
        }
    return d.bytes;
}
} // namespace Vek::decoders::test
