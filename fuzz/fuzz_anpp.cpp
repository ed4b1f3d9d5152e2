// Fuzz target of the ANPP decoder over a stream cut into datagrams, decoded packet by packet: what stays
// once no packet is left is less than one packet's header and data, and every observation getter reads
// inside its packet store.
#include "decoders/ANPP.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

namespace
{
void ReadEveryObservation(CANPP& decoder)
{
    for (int i = 0; i < decoder.GetPosObsCount(); ++i)
        if (decoder.IsPosObsUpdated(i))
            decoder.GetLatitude(i);
    for (int i = 0; i < decoder.GetNavObsCount(); ++i)
        if (decoder.IsNavObsUpdated(i))
            decoder.GetNavObsStdDev(i);
    for (int i = 0; i < decoder.GetUsblTargetCount(); ++i)
        if (decoder.IsUsblTargetUpdated(i))
            decoder.GetTargetX(i);
    for (int i = 0; i < decoder.GetTargetObsCount(); ++i)
        if (decoder.IsTargetObsUpdated(i))
            decoder.GetTargetObsName(i);
    decoder.GetRollStdDev(0);
    decoder.GetHeave(0);
}
} // namespace

VEK_FUZZ_ENTRY(anpp)(const uint8_t* data, size_t size)
{
    CANPP decoder(size % 3 == 0 ? 0 : 10, size % 2 == 0);
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   // Packet by packet, as the driver does, until none is left.
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       ReadEveryObservation(decoder);
                                       decoder.ResetKeepingBytes();
                                   }
                                   Check(decoder.m_buffer.GetSize() < CANPP::kMaxPacketLength);
                                   ReadEveryObservation(decoder);
                               });
    return 0;
}
