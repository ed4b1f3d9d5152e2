// Fuzz target of the Xsens MTi decoder over a stream cut into datagrams: what
// it accepts carries a heading in [0, 360) and roll and pitch within a half
// turn, and every value can be read.
#include "decoders/XsensMTi.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(xsens_mti)(const uint8_t* data, size_t size)
{
    CMTi decoder(9);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, false))
            {
                if ((decoder.m_dwUpdateFlags & CMTi::kAttitudeUpdated) != 0)
                {
                    Check(decoder.GetNavObsValue(0) >= 0.0 && decoder.GetNavObsValue(0) < 360.0);
                    Check(decoder.GetRoll(0) >= -180.0 && decoder.GetRoll(0) <= 180.0);
                    Check(decoder.GetPitch(0) >= -180.0 && decoder.GetPitch(0) <= 180.0);
                }
                for (int i = 0; i < 8; ++i)
                    decoder.GetNavObsValue(i);
                decoder.Reset();
            }
            Check(decoder.GetBytesToRead() >= 1);
        });
    return 0;
}
