// Fuzz target of the Phins binary navigation decoder over a stream cut into datagrams: the buffer never
// holds a whole record once the decodes of a datagram are done, and a decoded record lies in its ranges.
#include "decoders/PhinsBinaryNavDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(ixsea_phins_binnav)(const uint8_t* data, size_t size)
{
    PhinsBinaryNavDecoder decoder;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, datagram.size() % 2 == 0))
            {
                Check(decoder.GetLatitude(0) >= -180.0 && decoder.GetLatitude(0) < 180.0);
                Check(decoder.GetNavObsValue(6) >= 0.0 && decoder.GetNavObsValue(6) < 360.0);
                Check(decoder.GetFixQuality(0) == 1 || decoder.GetFixQuality(0) == -1);
            }
            Check(decoder.m_buffer.GetSize() < PhinsBinaryNavDecoder::kRecordSize);
        });
    return 0;
}
