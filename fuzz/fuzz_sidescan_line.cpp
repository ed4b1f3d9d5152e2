// Fuzz target of the side-scan line reader: a line read from any bytes writes back what it read.
#include "fuzz/FuzzEntry.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

VEK_FUZZ_ENTRY(sidescan_line)(const uint8_t* data, size_t size)
{
    C6041SideScanLine line;
    if (!line.Read(std::span<const uint8_t>(data, size)))
        return 0;
    // A layout version the line does not know writes nothing.
    std::vector<uint8_t> written(line.GetWriteSize());
    if (written.empty())
        return 0;
    if (line.Write(written) != written.size())
        std::abort();
    C6041SideScanLine again;
    if (!again.Read(written))
        std::abort();
    std::vector<uint8_t> rewritten(again.GetWriteSize());
    if (again.Write(rewritten) != rewritten.size() || rewritten != written)
        std::abort();
    return 0;
}
