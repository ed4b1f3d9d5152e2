// Fuzz target of the Anschutz Standard 20 decoder over a stream cut into datagrams: the buffer never holds
// a whole telegram once the decodes of a datagram are done, and a heading lies on the circle.
#include "decoders/AnschutzStandard20.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(anschutz_standard20)(const uint8_t* data, size_t size)
{
    CAnschutzStandard20 decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, false))
                                       Check(decoder.GetNavObsValue(0) >= 0.0 &&
                                             decoder.GetNavObsValue(0) <= 360.0);
                                   Check(decoder.m_buffer.GetSize() < CAnschutzStandard20::kTelegramSize);
                               });
    return 0;
}
