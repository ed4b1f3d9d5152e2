// Fuzz target of the Seapath binary 26 and 23 decoder. The first byte chooses the format, framing or
// one packet per datagram, and whether the CRC is checked; the rest is datagrams. A packet shorter than a
// message never decodes, and a decoded message can be read whole.
#include "decoders/KongsbergBinary.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(seapath_bin)(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const bool packetized = (mode & 2) != 0;
    Vek::Decode::Kongsberg::Binary::Parser decoder({{"Format", (mode & 1) ? "23" : "26"},
                                                    {"Packetized", packetized ? "true" : "false"},
                                                    {"Checksum validation", (mode & 4) ? "false" : "true"},
                                                    {"Verbose logging", (mode & 8) ? "true" : "false"}},
                                                   nullptr);
    const SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(
        data + 1, size - 1,
        [&](std::span<const uint8_t> datagram)
        {
            decoder.SetPacket(reinterpret_cast<const char*>(datagram.data()),
                              static_cast<int>(datagram.size()));
            const bool decoded = decoder.Decode(received, (mode & 16) != 0);
            if (!decoded)
                return;
            Check(!packetized || datagram.size() >= static_cast<size_t>(decoder.GetMaxPacketSize()));
            Check(std::isfinite(decoder.GetLatitude(0)) && std::fabs(decoder.GetLatitude(0)) <= 180.0);
            for (int i = 0; i < decoder.GetNavObsCount(); ++i)
                Check(std::isfinite(decoder.GetNavObsValue(i)));
            Check(decoder.GetNavObsStdDev(0) <= 0.0);
            decoder.GetHeave(0);
            decoder.GetPosObsTime(0);
        });
    return 0;
}
