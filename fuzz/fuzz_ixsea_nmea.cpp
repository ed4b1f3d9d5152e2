// Fuzz target of the "$PHOCT" decoder over a stream cut into datagrams: the
// buffer stays below the longest sentence and every accepted sentence can be
// checked.
#include "decoders/IxseaNmea.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(ixsea_nmea)(const uint8_t* data, size_t size)
{
    CIXSeaNmea decoder;
    SYSTEMTIME received{2024, 3, 6, 2, 0, 0, 0, 10};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       Check(decoder.m_strSentence.size() <=
                                             static_cast<size_t>(CIXSeaNmea::kMaxSentenceLength));
                                       decoder.ValidateChecksum(false);
                                       for (int i = -1; i < 13; ++i)
                                           decoder.GetNavObsValue(i);
                                   }
                                   Check(decoder.m_buffer.GetSize() < CIXSeaNmea::kMaxSentenceLength);
                               });
    return 0;
}
