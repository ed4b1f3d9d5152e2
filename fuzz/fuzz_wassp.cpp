// Fuzz target of the WASSP decoder, both variants ("WASSP" and "WASSP_X230"), over a stream cut into
// datagrams, with and without the sensor's time: every beam of a ping it reports lies in its message,
// every value can be read, and the raw data is the message it came with.
#include "decoders/ENLWASSP.h"
#include "decoders/WasspMessage.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

namespace
{
void ReadPing(CENLWASSP& decoder)
{
    if (!decoder.IsMultibeamUpdated(0))
        return;
    const int beams = decoder.GetBeamCount(0);
    Check(beams > 0);
    decoder.GetPingTime(0);
    for (int j = -1; j <= beams; ++j)
    {
        int32_t number = 0;
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0;
        uint8_t quality = 0;
        decoder.GetBeamRangeAngle(0, j, number, a, b, c, d, e, quality);
        decoder.GetBeamXyz(0, j, number, a, b, c, d, e, quality);
        Check(quality < 4 || decoder.GetBeamDataType(0) == 1);
    }
}
} // namespace

VEK_FUZZ_ENTRY(wassp)(const uint8_t* data, size_t size)
{
    CENLWASSP uncorrected(0);
    CENLWASSP corrected(1);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            for (CENLWASSP* decoder : {&uncorrected, &corrected})
            {
                decoder->AppendData(datagram.data(), static_cast<int>(datagram.size()));
                while (decoder->Decode(&received, datagram.size() % 2 == 0))
                {
                    ReadPing(*decoder);
                    IRawDataDecoder& raw = decoder->RawData();
                    if (raw.IsRawDataUpdated(0))
                    {
                        Check(raw.GetRawDataSize(0) >= static_cast<int>(Vek::decoders::wassp::kHeaderLength));
                        Check(raw.GetRawData(0)[0] == 0x5A);
                        raw.GetRawDataTime(0);
                    }
                    for (int i = 0; i < decoder->GetVruObsCount(); ++i)
                        decoder->GetVruObsTime(i);
                    for (int i = 0; i < decoder->GetNavObsCount(); ++i)
                        decoder->GetNavObsName(i);
                    for (int i = 0; i < decoder->GetPosObsCount(); ++i)
                        decoder->GetPosObsTime(i);
                }
                Check(decoder->m_buffer.GetSize() <= CENLWASSP::kMaxMessageSize);
            }
        });
    return 0;
}
