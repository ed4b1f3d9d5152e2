// Fuzz target of the Septentrio SBF decoder over a stream cut into datagrams,
// through the driver's block-by-block path and the streaming path: once the
// decodes of a datagram are done the buffer holds less than one block, and a
// standard deviation or an error ellipse figure is never undefined (NaN).
#include "decoders/SBF.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

namespace
{
void ReadEverything(CSBFDecoder& decoder)
{
    for (double value :
         {decoder.GetLatitudeStdDev(0), decoder.GetLongitudeStdDev(0), decoder.GetHeightStdDev(0),
          decoder.GetPositionStdDev(0), decoder.GetErrorEllipseMajor(0), decoder.GetErrorEllipseMinor(0),
          decoder.GetErrorEllipseOrientation(0)})
        Check(!std::isnan(value));
    decoder.GetPosObsTime(0);
    decoder.GetPosObsGpsTime(0);
    decoder.GetNavObsTime(0);
    decoder.GetTimeTag(0);
    decoder.GetTimeTagText(0);
    decoder.GetCorrectionAge(0);
    for (int k = 0; k < 6; ++k)
        decoder.GetDopValue(0, k);
}

struct Sink : Vek::obs::MessageSinkBase
{
};
} // namespace

VEK_FUZZ_ENTRY(sbf)(const uint8_t* data, size_t size)
{
    const bool streaming = size > 0 && (data[0] & 1) != 0;
    CSBFDecoder decoder;
    decoder.m_nMode =
        streaming && (data[0] & 2) != 0 ? CSBFDecoder::txGetStreamInfo : CSBFDecoder::rxStreamedData;
    decoder.m_bValidateChecksum = size < 2 || (data[1] & 1) == 0;
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Sink sink;
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            const Vek::framing::StreamDecodeOptions options{datagram.size() % 2 == 0, false};
            if (streaming)
            {
                for (int i = 0; i < 4; ++i)
                    decoder.Decode(&received, options.useMessageTime);
                decoder.GetBytesToRead();
            }
            else
            {
                while (CSBFDecoder::Step(decoder, received, options, sink))
                    ReadEverything(decoder);
                Check(decoder.m_buffer.GetSize() < CSBFDecoder::kMaxBlockLength);
            }
            ReadEverything(decoder);
        });
    return 0;
}
