// Fuzz target of the Innomar SES-2000 decoder over a stream cut into datagrams:
// every value of what it accepts can be read, its samples are the ones its
// message holds, and its buffer stays within one message.
#include "decoders/InnomarSes2000.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <stdexcept>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(innomar_ses_2000)(const uint8_t* data, size_t size)
{
    InnomarSes2000Decoder decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, false))
            {
                const Vek::Decode::SBP::InnomarData& ping = *decoder.GetPing();
                const size_t samples =
                    ping.GetChannel(0).GetSampleCount() + ping.GetChannel(1).GetSampleCount();
                Check(512 + 2 * samples <= static_cast<size_t>(decoder.GetRawDataSize(0)));
                ping.GetPressureMilli();
                ping.GetChannel(0).GetSampleInterval();
                try
                {
                    ping.GetTime();
                }
                catch (const std::runtime_error&)
                {
                }
                for (int i = 0; i < decoder.GetNavObsCount(); ++i)
                    decoder.GetNavObsValue(i);
                for (int i = 0; i < 2; ++i)
                {
                    SYSTEMTIME time{};
                    double depth = 0.0, second = 0.0, value1 = 0.0;
                    int32_t counter = 0;
                    float v2 = 0.0f, v3 = 0.0f, v4 = 0.0f;
                    decoder.GetSounding(i, time, depth, second, counter, value1, v2, v3, v4);
                }
            }
            Check(decoder.m_buffer.GetSize() <= InnomarSes2000Decoder::kMaxMessageSize);
        });
    return 0;
}
