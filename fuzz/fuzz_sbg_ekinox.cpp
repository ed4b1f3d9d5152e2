// Fuzz target of the SBG Ekinox decoder over a stream cut into datagrams, with
// and without the sensor's time: every value of what it accepts can be read,
// and the Euler heading lies in [0, 360).
#include "decoders/SbgEkinox.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(sbg_ekinox)(const uint8_t* data, size_t size)
{
    CSbgEkinox decoder(false);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       const double heading = decoder.GetNavObsValue(2);
                                       Check(heading != heading || (heading >= 0.0 && heading < 360.0));
                                       for (int i = 0; i < decoder.GetNavObsCount(); ++i)
                                           decoder.GetNavObsTime(i);
                                       for (int i = 0; i < decoder.GetVruObsCount(); ++i)
                                           decoder.GetVruObsTime(i);
                                       for (int i = 0; i < decoder.GetPosObsCount(); ++i)
                                           decoder.GetPosObsTime(i);
                                       if (decoder.GetTimeTagCount() == 1)
                                           decoder.GetTimeTagText(0);
                                   }
                                   Check(decoder.m_buffer.GetSize() <= CSbgEkinox::kMaxMessageSize);
                               });
    return 0;
}
