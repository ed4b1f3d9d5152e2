// Fuzz target of the POS MV decoder over a stream cut into datagrams: every getter reads inside its
// stores for every index, a group's fields never come from past its byte count, and what stays
// buffered after the decodes of a datagram is a group still arriving or less than its start pattern.
#include "decoders/POSMV.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

namespace
{
constexpr uint8_t kPattern[] = {'$', 'G', 'R', 'P'};

// Every getter for every index, past each end of its store.
void ReadEveryGetter(CPOSMV& decoder)
{
    for (int i = -1; i <= 3; ++i)
    {
        decoder.IsPosObsUpdated(i);
        decoder.GetLatitude(i);
        decoder.GetFixQuality(i);
        decoder.GetCorrectionAge(i);
        decoder.GetErrorEllipseMajor(i);
        for (int k = -1; k <= 61; ++k)
            decoder.GetSatelliteId(i, k);
        decoder.GetDopValue(i, 1);
        decoder.GetRoll(i);
        decoder.GetHeave(i);
        decoder.GetPitchStdDev(i);
        decoder.GetVruObsTime(i);
    }
    for (int i = -1; i <= 26; ++i)
    {
        decoder.GetNavObsName(i);
        decoder.GetNavObsValue(i);
        decoder.GetNavObsStdDev(i);
        decoder.GetNavObsTime(i);
        decoder.IsNavObsUpdated(i);
    }
    decoder.IsTimeTagValid(0);
    decoder.GetTimeTagText(0);
}
} // namespace

VEK_FUZZ_ENTRY(posmv)(const uint8_t* data, size_t size)
{
    CPOSMV decoder(false);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   bool decoded = false;
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                       decoded = true;
                                   const int held = decoder.m_buffer.GetSize();
                                   Check(held < 4 || decoder.m_buffer.StartsWith(kPattern));
                                   Check(held <= 0xFFFF + 8);
                                   // Only a decode changes what the getters read: a datagram that decodes
                                   // nothing leaves them as the last sweep found them.
                                   if (decoded)
                                   {
                                       ReadEveryGetter(decoder);
                                       decoder.Reset();
                                   }
                               });
    return 0;
}
