// Fuzz target of the Seapath format 11 decoder over a stream cut into
// datagrams: the buffer never holds a whole message once the decodes of a
// datagram are done, and what is flagged valid lies in its range.
#include "decoders/SeapathFmt11.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(seapath_fmt11)(const uint8_t* data, size_t size)
{
    CFormat11 decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                       if (decoder.IsPosObsUpdated(0))
                                           Check(decoder.GetLatitude(0) > -90.0 &&
                                                 decoder.GetLatitude(0) < 90.0);
                                   Check(decoder.m_buffer.GetSize() < CFormat11::kMessageLength);
                               });
    return 0;
}
