// The WKT text of a project's coordinate reference system, taken from its database file: the stored WKT1
// text, else the text written from the set-up its geodetic records build.
#pragma once

#include <string>

namespace Vek::geo2::db
{
// The text the coordinate manager built from the file's records writes; empty when the file cannot be
// parsed or nothing can be written.
std::string crs_wkt_from_records(const std::string& path);

// The stored WKT1 text when it holds WKT, else the text written from the records; empty when the file does
// not exist or neither gives a text.
std::string read_crs_wkt(const std::string& path);
} // namespace Vek::geo2::db
