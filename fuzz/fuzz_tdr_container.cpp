// Fuzz target of the TDR container reader: the header with or without the tag scan and a walk over the
// tags, or the vgf model read from the container.
#include "FuzzWays.h"
#include "cad/model/elements.h"
#include "cad/tdr/tdr_file.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

VEK_FUZZ_ENTRY(tdr_container)(const uint8_t* data, size_t size)
{
    static const Vek::fuzz::ScratchFile scratch("fuzz_tdr_container");
    const std::filesystem::path& path = scratch.Path();
    Vek::fuzz::WriteScratchFile(path, data, size);
    // One reading per input (all three in the seed replay): each opens its own file stream.
    for (const bool skip_scan : {false, true})
    {
        if (!Vek::fuzz::RunsWay(size / 2, skip_scan ? 1 : 0, 3))
            continue;
        tdr_file file(size % 2 == 0);
        if (file.open(path.string(), "rb") != 0)
            __builtin_trap();
        file.read_header(skip_scan, false);
        for (int tags = 0; tags < 16; ++tags)
        {
            int64_t tag_size = 0;
            if (file.read_tag(tag_size) == 1)
                break;
            file.skip_tag(tag_size);
        }
    }
    if (!Vek::fuzz::RunsWay(size / 2, 2, 3))
        return 0;
    try
    {
        const Vek::cad::group model(path.wstring());
    }
    catch (const std::runtime_error&)
    {
    }
    catch (const std::logic_error&)
    {
    }
    return 0;
}
