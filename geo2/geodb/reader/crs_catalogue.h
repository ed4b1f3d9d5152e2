// What reading a project's coordinate reference system asks of the coordinate-system catalogue, which lives
// in a higher library: each program installs it at start; with none installed the text stays as read.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2::db
{
class crs_catalogue
{
public:
    virtual ~crs_catalogue() = default;

    // The catalogue's own text of the system, asked for with the flag combined with 2 (the stored text of
    // a matching entry); empty when the catalogue cannot give one.
    virtual std::string canonical_crs_wkt(const std::string& text, uint8_t flag) = 0;
};

// Returns the previous catalogue; null empties the slot.
crs_catalogue* install_crs_catalogue(crs_catalogue* catalogue);
// Null while none is installed; the first such use says so once in the log.
crs_catalogue* installed_crs_catalogue();
} // namespace Vek::geo2::db
