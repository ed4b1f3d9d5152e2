// Fuzz target of the Leica IPAS20 decoder over a stream cut into datagrams, with GNSS positions on or off:
// no header length reads outside its message, and every decode leaves the buffer at a preamble or short
// of two bytes.
#include "decoders/LeicaIPAS20Decoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(leica_ipas20)(const uint8_t* data, size_t size)
{
    LeicaIPAS20Decoder decoder(size % 2 == 0);
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 3 == 0))
                                   {
                                       Check(decoder.IsPosObsUpdated(0) || decoder.IsVruObsUpdated(0));
                                       for (int k = 0; k < 4; ++k)
                                           Check(decoder.GetSatelliteId(0, k) ==
                                                 (k < decoder.GetSatelliteCount(0) ? k + 1 : 0));
                                       decoder.ClearPosition();
                                       decoder.ClearInertial();
                                   }
                                   const std::span<const uint8_t> rest = decoder.m_buffer.Span();
                                   // A lone byte waits for the one after it before the preamble search.
                                   Check(rest.size() < 2 || rest[0] == 0xBB);
                               });
    return 0;
}
