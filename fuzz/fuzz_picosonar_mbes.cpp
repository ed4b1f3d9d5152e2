// Fuzz target of the PicoSonar multibeam decoder over datagrams: a decoded ping's beams lie inside the
// bytes it was given, which a ping split over datagrams takes from more than one, and every beam stays
// readable.
#include "decoders/PicoSonarMBES.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(picosonar_mbes)(const uint8_t* data, size_t size)
{
    CPicoMBESDecoder decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            const size_t held = static_cast<size_t>(decoder.m_buffer.GetSize());
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            if (!decoder.Decode(&received, datagram.size() % 2 == 0))
                return;
            const int beams = decoder.GetBeamCount(0);
            Check(CPicoMBESDecoder::PingSize(static_cast<uint64_t>(beams)) <= held + datagram.size());
            for (int j = -1; j <= beams; ++j)
            {
                int32_t number = 0;
                double offset = 0.0, range = 0.0, second = 0.0, angle = 0.0, fourth = 0.0;
                uint8_t quality = 0;
                decoder.GetBeamRangeAngle(0, j, number, offset, range, second, angle, fourth, quality);
                Check(quality < 4);
            }
        });
    return 0;
}
