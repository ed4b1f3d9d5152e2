// One ready-made coordinate system of "predefined_info.wkt": a system by EPSG code or WKT, optionally a
// transformation to another geographic system and a geoid or height model, and the whole WKT of it.
#pragma once

#include "epsg/EpsgDatabase.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{
class geoid_model_catalogue;
class shift_model_catalogue;

class predefined_info
{
public:
    // Fills the record from a line of fields separated by "|" or tabs, a run of separators counting as
    // one; false, changing nothing, for fewer than 8 fields. Numbers that do not read are 0.
    bool parse_line(const std::string& line);
    void clear();

    // The system, then the other geographic system and the transformation when there is one, then the
    // geoid or height model when there is one, and the entry's METADATA; empty for code 0. The dataset's
    // names are written without prefixes whatever its mode, which the build neither reads nor changes.
    std::string wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                    const shift_model_catalogue& shifts) const;

    // 0 for a record that is no entry.
    int32_t code = 0;
    std::string name;
    // 0: wkt_text defines the system.
    int32_t crs_code = 0;
    // Kept as read.
    int32_t secondary_code = 0;
    int32_t transformation_code = 0;
    int32_t shift_model_id = 0;
    int32_t geoid_model_id = 0;
    std::string wkt_text;
};
} // namespace Vek::geo2::wkt
