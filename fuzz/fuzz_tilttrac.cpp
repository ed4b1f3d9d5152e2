// Fuzz target of the TiltTrac decoder polled as the driver polls it: the definitions' tags come from the
// input, then each datagram follows the sensor's turn. A request is the current sensor's two bytes, a
// decoded reply leaves an empty buffer, bytes nobody asked for never grow it past one reply, and every
// reading lies in the reply's range.
#include "database/lists/ObsDefList.h"
#include "decoders/TiltTracDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "obs/interfaces/IMessageSink.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Vek::fuzz::Check;

namespace
{
// The decoder on a clock that each datagram moves on, so that replies time out and cycles come due.
class ClockedTiltTrac : public TiltTracDecoder
{
public:
    using TiltTracDecoder::TiltTracDecoder;
    CVEKTime now{2024, 5, 3, 1, 0, 0.0};

protected:
    CVEKTime Now() const override { return now; }
};

// The readings of every channel the sink is given.
class CheckingSink : public Vek::obs::MessageSinkBase
{
public:
    void Motion(IVruObsDecoder& decoder) override
    {
        for (int i = 0; i < decoder.GetVruObsCount(); ++i)
            for (const double value : {decoder.GetPitch(i), decoder.GetRoll(i)})
                Check(value >= 0.0 && value <= 6553.5);
    }
    void Navigation(INavObsDecoder& decoder) override
    {
        for (int i = 0; i < decoder.GetNavObsCount(); ++i)
            Check(decoder.GetNavObsValue(i) >= 0.0 && decoder.GetNavObsValue(i) <= 6553.5);
    }
};

constexpr int kTypes[] = {46, 92, 93, 94, 11};

// Up to four definitions: a type byte, a tag length byte and the tag.
size_t ReadDefinitions(const uint8_t* data, size_t size, CObsDefList& list)
{
    size_t at = 0;
    const size_t count = size > 0 ? data[at++] % 5 : 0;
    for (size_t k = 0; k < count && at + 2 <= size; ++k)
    {
        auto* definition = new sObsDef{};
        definition->type = kTypes[data[at++] % std::size(kTypes)];
        const size_t length =
            std::min<size_t>({size_t{data[at++]} % 16, sizeof definition->tag1 - 1, size - at});
        std::memcpy(definition->tag1, data + at, length);
        at += length;
        list.AddTail(definition);
    }
    return at;
}
} // namespace

VEK_FUZZ_ENTRY(tilttrac)(const uint8_t* data, size_t size)
{
    CObsDefList definitions;
    const size_t used = ReadDefinitions(data, size, definitions);
    ClockedTiltTrac decoder(definitions, 0.5);
    definitions.DeleteAll();
    decoder.m_bValidateChecksum = size % 3 != 0;
    CheckingSink sink;
    const SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(
        data + used, size - used,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.now = decoder.now + 0.3;
            const std::vector<uint8_t> request = TiltTracDecoder::Poll(decoder, decoder.now);
            if (!request.empty())
            {
                Check(request.size() == TiltTracDecoder::kRequestSize);
                Check(request[0] == static_cast<uint8_t>((decoder.CurrentAddress() & 0xFF) + 0x20));
                Check(request[1] == 0 && decoder.m_buffer.GetSize() == 0);
            }
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            // One reply per datagram: the step never asks for another.
            Check(!TiltTracDecoder::Step(decoder, received, {}, sink));
            Check(decoder.m_buffer.GetSize() <= TiltTracDecoder::kReplySize);
        });
    return 0;
}
