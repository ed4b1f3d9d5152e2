// Fuzz target of the ASCII DXF reader: any text reads or fails with a message, and a drawing that reads
// writes to a text that reads and writes back to the same text.
#include "engine/dxf/dxf.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

VEK_FUZZ_ENTRY(dxf)(const uint8_t* data, size_t size)
{
    namespace dxf = Vek::engine::dxf;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dxf::drawing first;
    std::string error;
    if (!dxf::read(text, first, error))
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    const std::string written = dxf::write(first);
    dxf::drawing second;
    if (!dxf::read(written, second, error) || dxf::write(second) != written)
        __builtin_trap();
    return 0;
}
