// Fuzz target of the engine's project reader: the header, the whole file, the store's index and the DTMs
// it keeps over one file image; a file that reads must write back to bytes that read to the same bytes again.
#include "engine/file/project_reader.h"
#include "engine/file/project_writer.h"
#include "engine/store/failure.h"
#include "engine/store/store.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

VEK_FUZZ_ENTRY(project_file)(const uint8_t* data, size_t size)
{
    using namespace Vek::engine;
    const std::span<const uint8_t> bytes(data, size);
    try
    {
        read_project_header(bytes);
    }
    catch (const failure&)
    {
    }
    try
    {
        std::vector<saved_dtm> dtms;
        store content(read_project(bytes, &dtms));
        for (saved_dtm& saved : dtms)
            (void)dtm_of_saved(content, std::move(saved));
        const std::vector<uint8_t> written = write_project(content.content(), write_stamp{});
        const std::vector<uint8_t> again = write_project(read_project(written), write_stamp{});
        if (written != again)
            std::abort();
    }
    catch (const failure&)
    {
    }
    return 0;
}
