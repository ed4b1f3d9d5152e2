/*
 * Gives a project's coordinate system as WKT, preferring the stored text over one written from the
 * parsed records.
 */
#include "geo2/geodb/reader/crs_wkt.h"

#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/geodb/reader/crs_catalogue.h"
#include "geo2/geodb/reader/header_records.h"
#include "geo2/geodb/reader/vdb_parser.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace Vek::geo2::db
{
std::string crs_wkt_from_records(const std::string& path)
{
    coordinate_manager manager;
    try
    {
        manager = vdb_parser(path, false).manager();
    }
    catch (const std::exception&)
    {
        // A file that cannot be parsed becomes an empty text, not an exception.
        return {};
    }
    manager.prepare();
    wkt::wkt_writer writer(1);
    return writer.crs_wkt(manager, false);
}

std::string read_crs_wkt(const std::string& path, uint8_t flag)
{
    std::error_code error;
    // With the error code, a failed check counts as a missing file instead of throwing.
    if (!std::filesystem::exists(path, error))
        return {};
    header_record_map records;
    read_header_records(path, records);
    std::string result = read_wkt1_blob(records);
    // WKT needs an opening bracket, so an empty or bracketless stored text falls back to the
    // records.
    if (result.find('[') == std::string::npos)
        result = crs_wkt_from_records(path);
    if (result.empty())
        return result;
    crs_catalogue* catalogue = installed_crs_catalogue();
    return catalogue == nullptr ? result : catalogue->canonical_crs_wkt(result, flag);
}
} // namespace Vek::geo2::db
