/*
 * Brings names to one canonical spelling and uses it to find codes in name-to-code maps held in
 * memory. NormalizeName does the rewriting; the lookups pass their text through it in lower case,
 * so the maps have to hold keys of the same form. The zone lookups first assemble a full CRS name
 * from the base CRS, zone, family and unit, then normalise and search for it. A code of 0 or an
 * empty string means that nothing was found.
 */
#include "epsg/EpsgDatabase.h"
#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
// Compares ASCII ranges directly, so the answer does not depend on the locale, and the bytes of a
// multi-byte UTF-8 letter count as separators.
bool IsNameCharacter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+';
}

char Upper(char c)
{
    // The cast to unsigned char is needed because std::toupper has undefined behaviour for
    // negative values other than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Words of more than three letters get a capital, shorter ones (mostly "of", "and") are capitalised whole.
void TitleCase(std::string& name)
{
    std::transform(name.begin(), name.end(), name.begin(), Lower);
    size_t start = 0;
    // With <= the loop also accepts an empty last word: find gives npos, min turns that into
    // size(), and start becomes size() + 1, which ends the loop. "north_of_utm" becomes
    // "North_OF_UTM".
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('_', start), name.size());
        const size_t length = end - start;
        if (length > 3)
            name[start] = Upper(name[start]);
        else
            std::transform(name.begin() + static_cast<std::ptrdiff_t>(start),
                           name.begin() + static_cast<std::ptrdiff_t>(end),
                           name.begin() + static_cast<std::ptrdiff_t>(start), Upper);
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

// Works in place: in mode 2, "WGS 84 / UTM zone 33N" becomes "wgs_84_utm_zone_33n". Modes 1, 2 and
// 4 select upper, lower and title case, and other values keep the case as it is. Trailing
// underscores are removed but a leading one stays. An empty name gives false and does not receive
// the prefix.
bool EpsgDatabase::NormalizeName(const std::string& prefix, std::string& name, int32_t mode)
{
    if (name.empty())
        return false;
    for (char& c : name)
        if (!IsNameCharacter(static_cast<unsigned char>(c)))
            c = '_';
    CollapseRepeatedCharacter(name, '_');
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    if (mode == 1)
        std::transform(name.begin(), name.end(), name.begin(), Upper);
    else if (mode == 2)
        std::transform(name.begin(), name.end(), name.begin(), Lower);
    else if (mode == 4)
        TitleCase(name);
    // Inserted after the case change, so the prefix keeps its own case. A name of punctuation
    // alone is empty by now and yields just the prefix, still with true.
    name.insert(0, prefix);
    return true;
}

std::string EpsgDatabase::NormalizedName(const std::string& prefix, const std::string& name, int32_t mode)
{
    std::string copy = name;
    NormalizeName(prefix, copy, mode);
    return copy;
}

epsg_code EpsgDatabase::FindCodeByName(const NameCodeMap& map, const std::string& name) const
{
    if (name.empty() || connection == nullptr)
        return 0;
    // The prefixes are taken off in this order, so a text may carry more than one of them. They
    // are matched in upper case, before normalisation lowers the key, and the size tests leave at
    // least one character. "GCS_WGS_1984" is searched as "wgs_1984".
    std::string key = name;
    if (key.size() > 3 && key[0] == 'W' && key[2] == '_')
        key.erase(0, 3);
    if (key.size() > 2 && StartsWith(key, "D_"))
        key.erase(0, 2);
    if (key.size() > 4 && StartsWith(key, "GCS_"))
        key.erase(0, 4);
    NormalizeName({}, key, 2);
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

epsg_code EpsgDatabase::FindCrsCode(const std::string& name) const
{
    // The order decides which kind wins when the same name occurs in several maps: a geographic
    // CRS is preferred to a projected one, and so on down the list.
    for (const NameCodeMap* map :
         {&geographicCrsCodesByName, &projectedCrsCodesByName, &compoundCrsCodesByName,
          &verticalCrsCodesByName, &geocentricCrsCodesByName})
        if (const epsg_code code = FindCodeByName(*map, name))
            return code;
    return 0;
}

std::string EpsgDatabase::GetCrsName(epsg_code code) const
{
    const auto found = crsNames.find(code);
    return found == crsNames.end() ? std::string() : found->second;
}

namespace
{
bool IsFootUnit(const std::string& unit)
{
    return unit == "ftus" || unit == "ft";
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}
} // namespace

// Builds base, family, "zone", zone and unit in that order. With a base named "NAD83", family
// "UTM", zone "10N" and unit "ftUS" the key is "nad83_utm_zone_10n_ftus". Units other than the two
// foot spellings add nothing to the name.
epsg_code EpsgDatabase::FindZoneCrsCode(std::string zone, epsg_code baseCrsCode, std::string family,
                                        std::string unit) const
{
    zone = Lowered(std::move(zone));
    family = Lowered(std::move(family));
    unit = Lowered(std::move(unit));
    const auto base = crsNames.find(baseCrsCode);
    if (base == crsNames.end())
        return 0;
    std::string name = base->second;
    if (!family.empty())
        name += "_" + family;
    name += "_zone_" + zone;
    if (IsFootUnit(unit))
        name += "_" + unit;
    NormalizeName({}, name, 2);
    const auto found = projectedCrsCodesByName.find(name);
    return found == projectedCrsCodesByName.end() ? 0 : found->second;
}

// Differs from FindZoneCrsCode in the word order: the zone follows the base directly, without the
// word "zone", and the family comes after it. Base "NAD83", zone "Texas Central" and unit "ftUS"
// give "nad83_texas_central_ftus".
epsg_code EpsgDatabase::FindPlainZoneCrsCode(const std::string& zone, epsg_code baseCrsCode,
                                             const std::string& family, const std::string& unit) const
{
    const auto base = crsNames.find(baseCrsCode);
    if (base == crsNames.end())
        return 0;
    std::string name = base->second + "_" + zone;
    if (!family.empty())
        name += "_" + family;
    if (const std::string lowered = Lowered(unit); IsFootUnit(lowered))
        name += "_" + lowered;
    NormalizeName({}, name, 2);
    const auto found = projectedCrsCodesByName.find(name);
    return found == projectedCrsCodesByName.end() ? 0 : found->second;
}

std::string EpsgDatabase::GetMethodKeyword(epsg_code methodCode)
{
    // Built once, on the first call. Several codes share a keyword, so a keyword cannot be turned
    // back into a single method code.
    static const std::map<epsg_code, std::string> keywords{{1031, "geocentric_translation"},
                                                           {1035, "geocentric_translation"},
                                                           {9603, "geocentric_translation"},
                                                           {1032, "coordinate_frame"},
                                                           {1038, "coordinate_frame"},
                                                           {9607, "coordinate_frame"},
                                                           {1033, "position_vector"},
                                                           {1037, "position_vector"},
                                                           {9606, "position_vector"},
                                                           {1034, "molodensky_badekas_coordinate_frame"},
                                                           {1039, "molodensky_badekas_coordinate_frame"},
                                                           {9636, "molodensky_badekas_coordinate_frame"},
                                                           {1061, "molodensky_badekas_position_vector"},
                                                           {1062, "molodensky_badekas_position_vector"},
                                                           {1063, "molodensky_badekas_position_vector"},
                                                           {1053, "time_dependent_position_vector"},
                                                           {1054, "time_dependent_position_vector"},
                                                           {1055, "time_dependent_position_vector"},
                                                           {1056, "time_dependent_coordinate_frame"},
                                                           {1057, "time_dependent_coordinate_frame"},
                                                           {1058, "time_dependent_coordinate_frame"},
                                                           {1065, "time_specific_position_vector"},
                                                           {1066, "time_specific_coordinate_frame"},
                                                           {9604, "standard_molodensky"},
                                                           {9605, "abridged_molodensky"},
                                                           {9613, "nadcon"},
                                                           {9615, "ntv2"},
                                                           {9619, "geographic_offset_2d"},
                                                           {9620, "norway_offshore_interpolation"},
                                                           {9660, "geographic_offset_3d"}};
    const auto found = keywords.find(methodCode);
    return found == keywords.end() ? std::string() : found->second;
}
} // namespace Vek::geo2
