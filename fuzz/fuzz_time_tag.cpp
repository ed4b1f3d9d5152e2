// Fuzz target of the external time-tag decoder: the first byte picks the
// type, the strip flag and the zone; a stripped length never grows and stays
// within the data.
#include "decoders/C3RdPartyTimeTagDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <vector>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(time_tag)(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int type = data[0] % 7;
    const int strip = (data[0] >> 3) & 1;
    const double zone = ((data[0] >> 4) - 8) * 1.5;
    std::vector<uint8_t> bytes(data + 1, data + size);
    const int before = static_cast<int>(bytes.size());
    int length = before;
    C3RdPartyTimeTagDecoder decoder(type, strip, 0, zone);
    SYSTEMTIME time{2024, 5, 3, 1, 12, 0, 0, 100};
    if (decoder.DecodeTimeTag(&time, bytes.data(), &length))
        Check(length >= 0 && length <= before);
    else
        Check(length == before);
    return 0;
}
