// Fuzz target of the Nautronics binary telegram decoder over a stream cut into datagrams: once the
// decodes of a datagram are done the buffer holds no whole telegram, and a decoded one while checksums
// are validated passes its checksum.
#include "decoders/AtsBinary.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(ats_binary)(const uint8_t* data, size_t size)
{
    CNautronicsBinary decoder;
    decoder.m_bValidateChecksum = size % 2 == 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 3 == 0))
                                       Check(!decoder.m_bValidateChecksum || decoder.ValidateChecksum(false));
                                   Check(decoder.m_buffer.GetSize() < CNautronicsBinary::kMessageLength);
                               });
    return 0;
}
