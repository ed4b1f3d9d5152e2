// Fuzz target of the PingDSP decoder over datagrams, in both beam modes: every beam and side-scan sample
// of a decoded ping lies inside it and stays readable, and a decoded ping is taken from the buffer.
#include "FuzzWays.h"
#include "decoders/PingDSPDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <map>
#include <string>
#include <vector>

using Vek::fuzz::Check;

namespace
{
void ReadEverything(PingDSPDecoder& decoder)
{
    for (int head = 0; head < PingDSPDecoder::kHeads; ++head)
    {
        const int beams = decoder.GetBeamCount(head);
        Check(beams >= 0);
        for (int j = 0; j < beams; ++j)
        {
            int32_t number = 0;
            double offset = 0.0, range = 0.0, second = 0.0, angle = 0.0, fourth = 0.0;
            uint8_t quality = 0;
            decoder.GetBeamRangeAngle(head, j, number, offset, range, second, angle, fourth, quality);
            Check(number == j + 1);
        }
    }
    for (int channel = 0; channel < PingDSPDecoder::kChannels; ++channel)
    {
        const int count = decoder.GetChannelSampleCount(channel);
        Check(count >= 0);
        // One buffer for the process: zero-filling a new one per channel and datagram cost more than the
        // decoding.
        static std::vector<uint16_t> samples;
        if (samples.size() < static_cast<size_t>(count) + 1)
            samples.resize(static_cast<size_t>(count) + 1);
        Check(decoder.GetChannelSamples(channel, samples.data(), count + 1) == count);
        decoder.GetChannelFloat9(channel);
    }
    for (int i = 0; i < decoder.GetPosObsCount(); ++i)
        decoder.GetLatitude(i);
    decoder.GetNavObsValue(0);
    decoder.GetRoll(0);
    decoder.GetPitch(1);
    if (decoder.GetTimeTagCount() > 0)
        decoder.GetTimeTagText(0);
    decoder.GetSampleRate(0);
}
} // namespace

VEK_FUZZ_ENTRY(pingdsp)(const uint8_t* data, size_t size)
{
    const SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    // One beam mode per input (both in the seed replay): each decodes and reads back every datagram.
    for (const bool side_scan_3d : {false, true})
    {
        if (!Vek::fuzz::RunsWay(size, side_scan_3d ? 1 : 0, 2))
            continue;
        PingDSPDecoder decoder(side_scan_3d ? std::map<std::string, std::string>{{"", "SS3D"}}
                                            : std::map<std::string, std::string>{});
        Vek::fuzz::ForEachDatagram(
            data, size,
            [&](std::span<const uint8_t> datagram)
            {
                const size_t held = static_cast<size_t>(decoder.m_buffer.GetSize());
                decoder.SetPacket(reinterpret_cast<const char*>(datagram.data()),
                                  static_cast<int>(datagram.size()));
                const bool decoded = decoder.Decode(received, datagram.size() % 2 == 0);
                // A decoded ping leaves the bytes behind it, never its own.
                Check(!decoded || static_cast<size_t>(decoder.m_buffer.GetSize()) < held + datagram.size());
                Check(decoder.m_buffer.GetSize() <= PingDSPDecoder::kMaxPacketSize);
                ReadEverything(decoder);
            });
    }
    return 0;
}
