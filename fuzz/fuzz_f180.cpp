// Fuzz target of the F180 decoder over a stream cut into datagrams: what it
// accepts carries a heading in [0, 360) and the buffer never holds a whole
// message once the decodes of a datagram are done.
#include "decoders/F180.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(f180)(const uint8_t* data, size_t size)
{
    CF180 decoder(true, false);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                       if (decoder.IsNavObsUpdated(0))
                                           Check(decoder.GetNavObsValue(0) >= 0.0 &&
                                                 decoder.GetNavObsValue(0) < 360.0);
                                   Check(decoder.m_buffer.GetSize() < CF180::kMessageLength);
                                   decoder.GetPosObsTime(0);
                                   decoder.GetPosObsGpsTime(0);
                               });
    return 0;
}
