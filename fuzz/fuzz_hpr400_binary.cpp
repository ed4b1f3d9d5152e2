// Fuzz target of the HPR 400 binary telegram decoder over a stream cut into datagrams: once the decodes
// of a datagram are done the buffer holds no whole telegram, and a decoded one had a valid reply.
#include "decoders/Hpr400Binary.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(hpr400_binary)(const uint8_t* data, size_t size)
{
    CSimradUsblHpr400Binary decoder;
    decoder.m_bValidateChecksum = size % 2 == 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, false))
                                       Check(decoder.m_nReplyStatus == 0);
                                   Check(decoder.m_buffer.GetSize() <
                                         CSimradUsblHpr400Binary::kMessageLength);
                               });
    return 0;
}
