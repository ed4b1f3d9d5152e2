// Fuzz target of the DTM output decoder, one packet per datagram: every beam of a decoded ping can be read,
// and a rejected packet leaves no ping behind.
#include "decoders/ValdoDtmOutputBinaryDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <vector>

using Vek::fuzz::Check;

namespace
{
// A decoder record without a geodetic set-up: the fuzzed bytes meet the decoder, not the geodesy.
const std::vector<uint8_t> kRecord(3080, 0);
} // namespace

VEK_FUZZ_ENTRY(valdo_dtm_binary)(const uint8_t* data, size_t size)
{
    ValdoDtmOutputBinaryDecoder decoder(nullptr, kRecord.data());
    const SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            // The length byte limits a datagram to 255 bytes: a longer one is the
            // datagram repeated.
            std::vector<uint8_t> packet(datagram.begin(), datagram.end());
            if (!packet.empty() && packet[0] == 2 && packet.size() > 1 && packet[1] > 0)
                for (int k = 0; k < packet[1] % 8; ++k)
                    packet.insert(packet.end(), datagram.begin(), datagram.end());
            decoder.SetPacket(reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
            const bool decoded = decoder.Decode(received, true);
            const int beams = decoder.GetBeamCount(0);
            Check(decoded || beams == 0);
            Check(58 + 22 * static_cast<size_t>(beams) <= packet.size() || beams == 0);
            int32_t number = 0;
            double v[5]{};
            uint8_t quality = 0;
            for (int j = 0; j < beams; ++j)
                decoder.GetBeamXyz(0, j, number, v[0], v[1], v[2], v[3], v[4], quality);
            decoder.GetPingTime(0);
            decoder.GetLatitude(0);
            decoder.GetNavObsValue(0);
            decoder.GetRoll(0);
        });
    return 0;
}
