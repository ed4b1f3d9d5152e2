/*
 * Turns a file's header block into an index of views and passes it to the builder that fills the
 * manager.
 */
#include "geo2/geodb/reader/vdb_parser.h"

#include "geo2/geodb/builder/init.h"
#include "geo2/geodb/reader/block_readers.h"
#include "geo2/geodb/reader/record_index.h"
#include "geo2/items/bases/geo_error.h"

#include <fstream>

namespace Vek::geo2::db
{
vdb_parser::vdb_parser(const std::string& path, bool build_operations, const shift_model_lookup& models)
{
    std::ifstream stream;
    if (!open_binary(path, stream))
        throw geo_error("vdb parser - could not open file stream");
    const std::vector<uint8_t> block = read_header_block(stream);
    record_index index;
    // The index points into the block, so the block must stay alive until init returns.
    walk_header_entries(block,
                        [&index](int32_t id, std::span<const uint8_t> data) { index[id].push_back(data); });
    // Without this record the manager stays as default-constructed.
    if (index.contains(record_id::datum_ellipsoid))
        init(index, &built, build_operations, models);
}
} // namespace Vek::geo2::db
