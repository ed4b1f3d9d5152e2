// Fuzz target of the project database's geodetic set-up readers: the header records with the WKT1 BLOB,
// and the parser that builds a coordinate manager from the records.
#include "FuzzQuiet.h"
#include "FuzzScratch.h"
#include "FuzzWays.h"
#include "core/bytes/binary_read_errors.h"
#include "fuzz/FuzzEntry.h"
#include "geo2/geodb/reader/header_records.h"
#include "geo2/geodb/reader/vdb_parser.h"
#include "geo2/items/bases/geo_error.h"

#include <cstddef>
#include <cstdint>

VEK_FUZZ_ENTRY(geodetic_database)(const uint8_t* data, size_t size)
{
    // The builder reports every damaged set-up on std::cerr.
    static const Vek::fuzz::ScratchFile scratch = []
    {
        Vek::fuzz::DropStandardErrorStreams();
        return Vek::fuzz::ScratchFile("fuzz_geodetic_database");
    }();
    const std::filesystem::path& path = scratch.Path();
    Vek::fuzz::WriteScratchFile(path, data, size);
    // One reader per input (both in the seed replay): each opens and reads the whole file.
    if (Vek::fuzz::RunsWay(size, 0, 2))
    {
        Vek::geo2::db::header_record_map map;
        if (Vek::geo2::db::read_header_records(path.string(), map))
            (void)Vek::geo2::db::read_wkt1_blob(map);
    }
    if (!Vek::fuzz::RunsWay(size, 1, 2))
        return 0;
    try
    {
        const Vek::geo2::db::vdb_parser parser(path.string(), true);
        (void)parser.manager().geodetic_datums().size();
    }
    catch (const Vek::geo2::geo_error&)
    {
    }
    catch (const Vek::array_read_error&)
    {
    }
    return 0;
}
