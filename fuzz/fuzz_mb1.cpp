// Fuzz target of the MB1 multibeam decoder over a stream cut into datagrams, with
// and without the sensor's time: every beam, side-scan sample and time of what it
// accepts can be read, and the message it keeps is the one it framed.
#include "decoders/MB1TDY.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <vector>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(mb1)(const uint8_t* data, size_t size)
{
    CMB1_TDY decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, datagram.size() % 2 == 0))
            {
                Check(decoder.GetRawDataSize(0) <= CMB1_TDY::kMaxMessageSize);
                decoder.GetPingTime(0);
                decoder.GetMultibeamSystemName(0);
                for (int j = -1; j <= decoder.GetBeamCount(0); ++j)
                {
                    int32_t number = 0;
                    double v1 = 0.0, v2 = 0.0, v3 = 0.0, v4 = 0.0, v5 = 0.0;
                    uint8_t quality = 0;
                    decoder.GetBeamRangeAngle(0, j, number, v1, v2, v3, v4, v5, quality);
                }
                for (int i = 0; i < decoder.GetChannelCount(); ++i)
                {
                    std::vector<uint16_t> samples(static_cast<size_t>(decoder.GetChannelSampleCount(i)));
                    Check(decoder.GetChannelSamples(i, samples.data(), static_cast<int>(samples.size())) ==
                          static_cast<int>(samples.size()));
                }
                if (decoder.IsTimeTagValid(0))
                {
                    decoder.GetTimeTag(0);
                    decoder.GetTimeTagText(0);
                }
            }
            Check(decoder.m_buffer.GetSize() <= CMB1_TDY::kMaxMessageSize);
        });
    return 0;
}
