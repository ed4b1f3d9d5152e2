// Fuzz target of the IXSea USBL INS1 decoder over a stream cut into datagrams: once the decodes of a
// datagram are done the buffer holds less than a whole record, or a record whose check fails with the
// start of a fix that may begin inside it, a decoded fix lies in its ranges and its time within half an
// hour of the receive time.
#include "decoders/IXSeaUSBLINS1Decoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(ixsea_usbl_ins1)(const uint8_t* data, size_t size)
{
    IXSeaUSBLINS1Decoder decoder;
    decoder.m_bValidateChecksum = size % 3 != 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, datagram.size() % 2 == 0))
            {
                Check(decoder.GetLatitude(0) >= -90.0 && decoder.GetLatitude(0) < 90.0);
                Check(decoder.GetLongitude(0) >= 0.0 && decoder.GetLongitude(0) < 360.0);
                const CVEKTime time(SystemTimeToMjdTime(decoder.GetPosObsTime(0)));
                Check(std::fabs(time - CVEKTime(SystemTimeToMjdTime(received))) <= 1800.0);
            }
            Check(decoder.m_buffer.GetSize() < 2 * IXSeaUSBLINS1Decoder::kRecordSize - 1);
        });
    return 0;
}
