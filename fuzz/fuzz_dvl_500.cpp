// Fuzz target of the DVL-500 decoder over a stream cut into datagrams: every
// record decoded lies inside what was received, a profile's arrays hold the
// cells and beams it announces, and every channel stays readable.
#include "decoders/NortekDVL500.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

// Feeds one decoder the whole input, datagram by datagram, so a record cut between two of them can
// still be completed. After each successful decode the getters are called with indexes inside and
// outside their ranges, and then the decoder is reset for the next record.
VEK_FUZZ_ENTRY(dvl_500)(const uint8_t* data, size_t size)
{
    CNortekDVL500 decoder;
    // Taking the choice from the length leaves every input byte to the stream: 9 bytes run without
    // checksum validation, 10 bytes with it. Without validation, mutated records can get past a
    // wrong checksum.
    decoder.m_bValidateChecksum = size % 3 != 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       // The bound is the size of the whole input, not of this
                                       // datagram, because a record may have begun in an earlier
                                       // one.
                                       Check(decoder.GetRawDataSize(0) <= static_cast<int>(size));
                                       // Runs from one below the first index to one past the last,
                                       // so the getters must cope with both.
                                       for (int i = -1; i <= CNortekDVL500::kNavCount; ++i)
                                       {
                                           decoder.GetNavObsValue(i);
                                           decoder.GetNavObsStdDev(i);
                                           decoder.GetNavObsTime(i);
                                       }
                                       const int cells = decoder.GetCellCount(0);
                                       // For 20 cells the indexes are -1, 0, 19 and 20; for none
                                       // they are -1, 0, -1 and 0, so an empty profile is asked
                                       // for cells it does not have.
                                       for (const int k : {-1, 0, cells - 1, cells})
                                           for (int b = -1; b <= 4; ++b)
                                           {
                                               double velocity = 0.0;
                                               float intensity = 0.0f;
                                               uint8_t correlation = 0, fourth = 0;
                                               decoder.GetCellBeam(0, k, b, velocity, intensity, correlation,
                                                                   fourth);
                                           }
                                       // The bytes behind this record must survive the reset, as
                                       // the next Decode of the loop continues with them.
                                       decoder.ResetKeepingBytes();
                                   }
                               });
    return 0;
}
