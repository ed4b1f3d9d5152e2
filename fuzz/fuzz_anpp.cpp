// Fuzz target of the ANPP decoder over a stream cut into datagrams: what stays after a decode is less
// than one packet's header and data, and every observation getter reads inside its packet store.
#include "decoders/ANPP.h"
#include "fuzz/FuzzChunks.h"

using Vek::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CANPP decoder(size % 3 == 0 ? 0 : 10, size % 2 == 0);
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   const bool decoded = decoder.Decode(&received, datagram.size() % 2 == 0);
                                   Check(decoder.m_buffer.GetSize() < CANPP::kMaxPacketLength);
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
                                   if (decoded)
                                       decoder.ResetKeepingBytes();
                               });
    return 0;
}
