// Fuzz target of the SEANAV decoder over a stream cut into datagrams: the buffer never holds a whole frame
// once the decodes of a datagram are done, and what is flagged valid lies in its range.
#include "decoders/SEANAV.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(kearfott_seanav)(const uint8_t* data, size_t size)
{
    CSEANAV decoder;
    decoder.m_bValidateChecksum = size % 3 != 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, datagram.size() % 2 == 0))
            {
                if (decoder.IsPosObsUpdated(0))
                    Check(decoder.GetLatitude(0) > -90.0 && decoder.GetLatitude(0) < 90.0);
                if (decoder.GetNavObsCount() > 0)
                    Check(decoder.GetNavObsValue(0) >= 0.0 && decoder.GetNavObsValue(0) < 360.0);
                Check(!decoder.IsNavObsUpdated(3));
            }
            // A frame is at most the header, 255 bytes and the checksum.
            Check(decoder.m_buffer.GetSize() < 3 + 255 + 1);
        });
    return 0;
}
