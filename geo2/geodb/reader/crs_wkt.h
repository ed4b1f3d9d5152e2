// The WKT text of a project's coordinate reference system, taken from its database file: the stored WKT1
// text, else the text written from the set-up its geodetic records build, as the installed
// coordinate-system catalogue gives it back.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2::db
{
// The text the coordinate manager built from the file's records writes; empty when the file cannot be
// parsed or nothing can be written.
std::string crs_wkt_from_records(const std::string& path);

// The stored WKT1 text when it holds WKT, else the text written from the records; empty when the file does
// not exist or neither gives a text. A text goes through the installed catalogue with the flag, and its
// answer is the result, empty when the catalogue cannot resolve the text; with no catalogue installed the
// text is returned as read.
std::string read_crs_wkt(const std::string& path, uint8_t flag);
} // namespace Vek::geo2::db
