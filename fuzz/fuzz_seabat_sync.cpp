// Fuzz target of the Seabat sync decoder over a stream cut into datagrams: the buffer never holds a whole
// telegram once the decodes of a datagram are done, and a heave is a finite number.
#include "decoders/SeabatSync.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(seabat_sync)(const uint8_t* data, size_t size)
{
    CSeabatSync decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, false))
                                       Check(std::isfinite(decoder.GetHeave(0)));
                                   Check(decoder.m_buffer.GetSize() < CSeabatSync::kTelegramSize);
                               });
    return 0;
}
