/*
 * Turns a tidal or chart level, given by name or abbreviation, into the WKT of a vertical system,
 * and answers lookups on a fixed table of such levels. Text is resolved to a table row first; the
 * dataset is then asked for a ready system on that row's datum, and failing that one is put
 * together from datum, unit and axis. The constructor fills the table and no method changes it, so
 * the pointers handed out stay valid as long as the catalogue does. A failed lookup shows as a
 * null pointer or an empty string.
 */
#include "geo2/coordmgr/wkt_services/vertical_level_catalogue.h"

#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/wkt_keywords.h"

namespace Vek::geo2::wkt
{
namespace
{
// Divides the two code ranges for both the kind 1 filter and the choice of datum text: 38 is the
// catalogue's own, 1080 goes to the dataset.
constexpr int64_t first_epsg_datum_code = 1024;
// Written only into the datum of the catalogue's own levels; for the others the dataset supplies
// the whole datum text.
constexpr int32_t own_datum_type = 2006;
} // namespace

vertical_level_catalogue& vertical_level_catalogue::instance()
{
    // A local static is initialised once, even when several threads make the first call together.
    static vertical_level_catalogue catalogue(EpsgDatabase::instance());
    return catalogue;
}

// An own code is the zero-based index plus 2, counted across the EPSG rows too: index 8 holds 10
// and index 36 holds 38. A row inserted in the middle would break that pattern and shift the
// indexes that level_at() takes.
vertical_level_catalogue::vertical_level_catalogue(EpsgDatabase& db)
    : dataset(db), table{
                       {2, "Approximate Lowest Astronomical Tide", "ALAT", false},
                       {3, "Approximate Mean Low Water Springs", "AMLS", false},
                       {4, "Approximate Mean Low Water Tide", "AMLT", false},
                       {5, "Approximate Mean Low Water", "AMLW", false},
                       {6, "Approximate Mean Sea Level", "AMSL", false},
                       {7, "Equinoctial Spring Low Water", "ESLW", false},
                       {1082, "Highest Astronomical Tide", "HAT", true},
                       {1084, "Higher High Water Large Tide", "HHLT", true},
                       {10, "Highest Normal High Water", "HNHR", false},
                       {11, "Higher High Water", "HRHW", false},
                       {12, "Highest High Water", "HTHW", false},
                       {1094, "High Water", "HW", true},
                       {14, "High Water Springs", "HWS", false},
                       {15, "Indian Spring High Water", "ISHW", false},
                       {1085, "Indian Spring Low Water", "ISLW", true},
                       {1080, "Lowest Astronomical Tide", "LAT", true},
                       {1083, "Lower Low Water Large Tide", "LLLT", true},
                       {19, "Lowest Low Water Springs", "LLWS", false},
                       {20, "Lower Low Water", "LRLW", false},
                       {21, "Lowest Low Water", "LTLW", false},
                       {1093, "Low Water", "LW", true},
                       {23, "Low Water Springs", "LWS", false},
                       {1090, "Mean Higher High Water", "MHHW", true},
                       {25, "Mean Higher Water", "MHRW", false},
                       {1092, "Mean High Water", "MHW", true},
                       {27, "Mean High Water Neaps", "MHWN", false},
                       {1088, "Mean High Water Springs", "MHWS", true},
                       {1086, "Mean Lower Low Water Springs", "MLLS", true},
                       {1089, "Mean Lower Low Water", "MLLW", true},
                       {1091, "Mean Low Water", "MLW", true},
                       {32, "Mean Low Water Neaps", "MLWN", false},
                       {1087, "Mean Low Water Springs", "MLWS", true},
                       {5100, "Mean Sea", "MSL", true},
                       {35, "Mean Tide Level", "MTL", false},
                       {36, "Nearly Lowest Low Water", "NLLW", false},
                       {37, "Neap Tide", "NT", false},
                       {38, "Spring Tide", "ST", false},
                       {5113, "Instantaneous Water Level", "UNCORRECTED", true},
                   }
{
}

const vertical_level* vertical_level_catalogue::level_at(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return nullptr;
    return &table[static_cast<size_t>(index)];
}

const vertical_level* vertical_level_catalogue::find_by_code(uint32_t key) const
{
    // Codes are 64-bit, so a key above 2147483647 stays positive in the comparison.
    for (const vertical_level& level : table)
        if (level.code == static_cast<int64_t>(key))
            return &level;
    return nullptr;
}

const vertical_level* vertical_level_catalogue::find(const std::string& text) const
{
    // The comparison is case-sensitive: "LAT" finds a level, "lat" does not.
    for (const vertical_level& level : table)
        if (level.name == text || level.abbreviation == text)
            return &level;
    return nullptr;
}

// The field is a pointer to a data member, so one filter serves names and abbreviations; for the
// same kind, entry i of both lists belongs to the same level.
template <typename Field>
std::vector<std::string> vertical_level_catalogue::listed(int32_t kind, Field field) const
{
    std::vector<std::string> list;
    // With kind 1, code 10 is left out and 1094 is kept. In the present table the marked rows are
    // exactly those from 1024 up, so kinds 1 and 2 select the same levels.
    for (const vertical_level& level : table)
        if (kind == 0 || (kind == 1 && level.code >= first_epsg_datum_code) || (kind == 2 && level.marked))
            list.push_back(level.*field);
    return list;
}

std::vector<std::string> vertical_level_catalogue::names(int32_t kind) const
{
    return listed(kind, &vertical_level::name);
}

std::vector<std::string> vertical_level_catalogue::abbreviations(int32_t kind) const
{
    return listed(kind, &vertical_level::abbreviation);
}

std::string vertical_level_catalogue::crs_name(const std::string& level_name, epsg_code unit_code,
                                               bool height, bool identifier, const std::string& location,
                                               int32_t epoch_start, int32_t epoch_years) const
{
    std::string name = level_name + (height ? " height" : " depth");
    if (!location.empty())
        name += " at " + location;
    // The last year is inclusive, hence the minus 1: a start of 1983 with 19 years ends in 2001.
    if (epoch_start != 0)
        name += std::to_string(epoch_start) + "-" + std::to_string(epoch_start + epoch_years - 1);
    // A unit code with bits set above the low 32 gets no suffix at all.
    if ((static_cast<uint64_t>(unit_code) >> 32) == 0)
    {
        // 9002 is the EPSG foot and 9003 the US survey foot. The metre, 9001, is left unmarked, so
        // a name without a suffix can mean metres or a unit that could not be named.
        if (unit_code == 9002)
            name += " (ft)";
        else if (unit_code == 9003)
            name += " (ftUS)";
        else if (unit_code != 9001)
        {
            // The starting values only give GetUnit() an object to fill; if it fails, the name
            // simply goes without a unit.
            unit_of_measure unit(1.0, unit_kind::length);
            if (dataset.GetUnit(unit_code, unit))
                name += " (" + unit.name + ")";
        }
    }
    // Runs last so that the spaces and brackets brought in by the location and the unit are
    // normalised too.
    if (identifier)
        EpsgDatabase::NormalizeName({}, name, 0);
    return name;
}

std::string vertical_level_catalogue::vertical_crs_wkt(const std::string& level_text, epsg_code unit_code,
                                                       bool height, bool identifier,
                                                       const std::string& location, int32_t epoch_start,
                                                       int32_t epoch_years) const
{
    const vertical_level* level = find(level_text);
    if (level == nullptr)
        return {};
    std::string errors;
    // The unit and the direction take part in the search as well as the datum. A system found here
    // is returned under the dataset's own name: identifier, location and epoch count only for an
    // assembled one. If its text comes back empty, that is the result; nothing is assembled
    // instead.
    if (const epsg_code code = dataset.FindVerticalCrsCode(level->code, unit_code, height); code != 0)
        return dataset.GetVerticalCrsWkt(code, errors);
    // For "AMSL" the datum is written here with its name, 2006 and the code 6 under the
    // catalogue's own authority, which keeps 6 from passing as an EPSG code. For "LAT" the dataset
    // is asked for datum 1080.
    const std::string datum = level->code < first_epsg_datum_code
                                  ? kw_vert_datum + "[" + EpsgDatabase::Quote(level->name) + "," +
                                        std::to_string(own_datum_type) + "," + kw_authority + "[" +
                                        EpsgDatabase::Quote(authority_vek) + "," +
                                        EpsgDatabase::Quote(std::to_string(level->code)) + "]]"
                                  : dataset.GetVerticalDatumWkt(level->code, errors);
    const std::string unit = dataset.GetUnitWkt(unit_code, errors);
    // Empty elements are no WKT: other readers refuse the text, and ours would take the unit for metres.
    if (datum.empty() || unit.empty())
        return {};
    // The same flag picks the axis here and the " height" or " depth" in the name, so the two
    // agree.
    const std::string axis = kw_axis + "[" +
                             (height ? EpsgDatabase::Quote(param_height) + "," + axis_up
                                     : EpsgDatabase::Quote(param_depth) + "," + axis_down) +
                             "]";
    // The name is built from the row and not from the caller's text, so asking by abbreviation or
    // by full name gives the same system.
    return kw_vert_cs + "[" +
           EpsgDatabase::Quote(
               crs_name(level->name, unit_code, height, identifier, location, epoch_start, epoch_years)) +
           "," + datum + "," + unit + "," + axis + "]";
}
} // namespace Vek::geo2::wkt
