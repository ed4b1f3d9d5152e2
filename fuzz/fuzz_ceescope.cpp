// Fuzz target of the CEESCOPE and ODOM MK3 decoder, one message per datagram as the driver feeds it:
// a decode always ends outside its message, a rejected message leaves nothing buffered, and every
// getter (sample counts and copies, side-scan samples, the intervals before the first sample) stays
// defined.
#include "decoders/CEESCOPE.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(ceescope)(const uint8_t* data, size_t size)
{
    CCEESCOPE decoder(18.0, size % 5 == 0 ? 0.0 : 1500.0);
    SYSTEMTIME received{2024, 3, 6, 2, 0, 0, 5, 0};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            const bool decoded = decoder.Decode(&received, datagram.size() % 2 == 0);
            Check(decoder.m_nState == 0);
            Check(decoded || decoder.m_buffer.IsEmpty());
            for (int i = -1; i <= 3; ++i)
            {
                SYSTEMTIME time;
                double depth, second, value1;
                int32_t counter;
                float value2, value3, value4;
                decoder.GetSounding(i, time, depth, second, counter, value1, value2, value3, value4);
                decoder.GetRawSampleInt5(i);
                decoder.GetRawSampleFullScale(i);
                CByteArray samples;
                decoder.GetRawSamples(i, samples);
                Check(!decoder.IsRawSampleUpdated(i) ||
                      samples.GetSize() ==
                          decoder.GetRawSampleCount(i) * decoder.GetRawSampleBytesPerSample(i));
            }
            // The side-scan channel sizes its destination for the sample count. One destination of the
            // largest count serves every datagram, poisoned past this count: a copy beyond it still trips
            // AddressSanitizer, without zeroing a fresh 128 KB for each datagram.
            ISidescanDecoder& sidescan = decoder;
            static std::array<uint16_t, 0x10000> destination;
            const size_t room = static_cast<size_t>(sidescan.GetChannelSampleCount(0)) + 1;
            ASAN_UNPOISON_MEMORY_REGION(destination.data(), sizeof destination);
            ASAN_POISON_MEMORY_REGION(destination.data() + room,
                                      (destination.size() - room) * sizeof(uint16_t));
            Check(sidescan.GetChannelSamples(0, destination.data(), static_cast<int>(room)) <=
                  static_cast<int>(room));
            sidescan.GetChannelDelay(0);
            sidescan.GetChannelSide(0);
            for (int i = -1; i <= 12; ++i)
            {
                decoder.GetNavObsName(i);
                decoder.GetNavObsValue(i);
                decoder.IsNavObsUpdated(i);
            }
            if (decoded)
                decoder.Reset();
        });
    return 0;
}
