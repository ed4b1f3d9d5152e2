// The tidal and chart reference levels (lowest astronomical tide, mean sea and the like) with their codes,
// names and abbreviations, and the names of the vertical systems built on them.
#pragma once

#include "epsg/EpsgDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
struct vertical_level
{
    // Below 1024 the catalogue's own (the position plus one); from 1024 an EPSG vertical datum code.
    int64_t code = 0;
    std::string name;
    std::string abbreviation;
    bool marked = false;
};

class vertical_level_catalogue
{
public:
    // The process's catalogue over the process's dataset, created on first use.
    static vertical_level_catalogue& instance();

    // The dataset is not owned.
    explicit vertical_level_catalogue(EpsgDatabase& db);

    // Null outside 0..37.
    const vertical_level* level_at(int32_t index) const;
    const vertical_level* find_by_code(uint32_t key) const;
    // The first level whose name or abbreviation is the text exactly.
    const vertical_level* find(const std::string& text) const;
    // Kind 0 every level, 1 those with EPSG datum codes, 2 the marked ones; any other kind none.
    std::vector<std::string> names(int32_t kind) const;
    std::vector<std::string> abbreviations(int32_t kind) const;

    // The level's name with " height" or " depth", the location, the epoch's years (a start of 0: none)
    // and the unit; the identifier form keeps only letters, digits, "+" and single underscores.
    std::string crs_name(const std::string& level_name, epsg_code unit_code, bool height, bool identifier,
                         const std::string& location, int32_t epoch_start, int32_t epoch_years) const;

    // The "VERT_CS" of the level of that name or abbreviation in the unit, with a height (UP) or depth
    // (DOWN) axis: the dataset's system when it holds one on the level's datum, else one assembled from the
    // level; empty for an unknown level, and when the dataset lacks the unit or the EPSG datum of the level.
    std::string vertical_crs_wkt(const std::string& level_text, epsg_code unit_code, bool height,
                                 bool identifier, const std::string& location, int32_t epoch_start,
                                 int32_t epoch_years) const;

    const std::vector<vertical_level>& levels() const { return table; }

private:
    template <typename Field> std::vector<std::string> listed(int32_t kind, Field field) const;

    EpsgDatabase& dataset;
    std::vector<vertical_level> table;
};
} // namespace Vek::geo2::wkt
