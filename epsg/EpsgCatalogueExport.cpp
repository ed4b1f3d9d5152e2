/*
 * Writes the systems of the dataset that are not deprecated to a text file as nested directories:
 * the kind, then the region, then a short WKT entry for each system. For each kind every area is
 * visited, its systems are queried, and their entries are gathered under the region derived from
 * the area's name before that kind is written. The set of names spans all kinds, so an earlier
 * group takes a plain name first. The conversion methods must be loaded beforehand, or no system
 * is left out for its method.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include <fstream>

namespace Vek::geo2
{
namespace
{
constexpr int kFileError = 1000;

struct KindGroup
{
    const char* opening;
    const char* kind;
};

// The order matters beyond the layout: 2D systems claim their names before the 3D ones, which then
// receive the "_3D" suffix.
constexpr KindGroup kKindGroups[] = {
    {"<dir=\"Geographic Coordinate Systems\">", kGeographic2dKind},
    {"<dir=\"Projected Coordinate Systems\">", kProjectedKind},
    {"<dir=\"Compound Coordinate Systems\">", kCompoundKind},
    {"<dir=\"Vertical Coordinate Systems\">", kVerticalKind},
    {"<dir=\"Geographic 3D Coordinate Systems\">", kGeographic3dKind},
};

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    // substr throws when its start is npos, so a text of blanks alone has to return here.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}
} // namespace

std::string EpsgDatabase::CatalogueRegion(const std::string& areaName)
{
    // Only the part before the first '-' or '(' names the region, so "Germany - onshore" falls
    // under "Germany".
    std::vector<std::string> pieces{{}};
    for (const char c : areaName)
        if (c == '-' || c == '(')
            pieces.emplace_back();
        else
            pieces.back() += c;
    const std::string first = Trimmed(pieces[0]);
    // States get regions of their own: "USA - Texas - north" gives "USA - Texas". A second part
    // that does not start with a capital, as in "USA - onshore", stays under "USA".
    if (first == "USA" && pieces.size() > 1)
        if (const std::string second = Trimmed(pieces[1]);
            !second.empty() && second[0] >= 'A' && second[0] <= 'Z')
            return "USA - " + second;
    return first;
}

void EpsgDatabase::AppendCatalogueEntries(std::vector<std::string>& entries, EpsgStatement& statement,
                                          const std::string& kind, std::set<std::string>& names)
{
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        std::string name = statement.Text(1);
        const epsg_code baseCode = statement.Int(2);
        // Comes before the name is recorded, so an excluded system does not use up a name. Systems
        // without a known conversion pass.
        if (const auto method = conversionMethodCodes.find(statement.Int(3));
            method != conversionMethodCodes.end() && excludedMethodCodes.contains(method->second))
            continue;
        // A second system named "X" with code 4000 becomes "X_4000"; a 3D one becomes "X_3D".
        if (names.contains(name))
            name += kind == kGeographic3dKind ? std::string("_3D") : "_" + std::to_string(code);
        names.insert(name);
        if (code == 0)
            continue;
        const bool is3d = kind == kGeographic3dKind;
        // A 3D entry is written with the code of its base system, so one without a base has
        // nothing to refer to.
        if (is3d && baseCode == 0)
            continue;
        const std::string prefix = kind == kGeographic2dKind ? Prefixes().geographic
                                   : kind == kProjectedKind  ? Prefixes().projected
                                   : kind == kVerticalKind   ? Prefixes().vertical
                                   : kind == kCompoundKind   ? Prefixes().compound
                                                             : std::string();
        const std::string keyword = kind == kProjectedKind  ? "PROJCS"
                                    : kind == kVerticalKind ? "VERT_CS"
                                    : kind == kCompoundKind ? "COMPD_CS"
                                                            : "GEOGCS";
        const std::string normalised = NormalizedName(prefix, name, 0);
        if (!normalised.empty())
            entries.push_back(keyword + "[" + Quote(normalised) + "," + AuthorityWkt(is3d ? baseCode : code) +
                              "]");
    }
}

bool EpsgDatabase::ExportCoordinateSystemCatalogue(const std::string& path)
{
    if (connection == nullptr)
        return false;
    std::ofstream file(path, std::ios::trunc);
    if (!file)
    {
        SetError(kFileError, nullptr, path);
        return false;
    }
    file << "<Sallowmere Coordinate System File Version - Version 2.0>\n";
    // Declared outside the loop on purpose: names have to stay unique across the whole file, not
    // just within a kind.
    std::set<std::string> names;
    for (const KindGroup& group : kKindGroups)
    {
        file << group.opening << "\n";
        // Several areas can map to one region, and the map joins their entries and sorts the
        // regions by name.
        std::map<std::string, std::vector<std::string>> regions;
        EpsgStatement areas;
        if (Prepare(areas, "SELECT area_code,area_name FROM epsg_area ORDER BY area_name;"))
            while (areas.Step())
            {
                // Runs once for each area while the outer statement is still being stepped, so the
                // two need separate statement objects.
                EpsgStatement systems({std::string(group.kind), areas.Int(0)});
                if (!Prepare(systems,
                             "SELECT "
                             "coord_ref_sys_code,coord_ref_sys_name,source_geogcrs_code,projection_conv_code "
                             "FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind=? AND "
                             "area_of_use_code=? AND coord_ref_sys_code<32767 AND deprecated=0;",
                             false))
                    continue;
                AppendCatalogueEntries(regions[CatalogueRegion(areas.Text(1))], systems, group.kind, names);
            }
        for (const auto& [region, entries] : regions)
        {
            // Indexing the map creates a region even when its areas yield no entry, so empty ones
            // are dropped here.
            if (entries.empty())
                continue;
            file << "\t<dir=" << Quote(region) << ">\n";
            for (const std::string& entry : entries)
                file << "\t\t" << entry << "\n";
            file << "\t</dir>\n";
        }
        file << "</dir>\n";
    }
    // Closing flushes the buffer, so a write that fails only now, on a full disk for example,
    // still shows in the check below.
    file.close();
    if (!file)
    {
        SetError(kFileError, nullptr, path);
        return false;
    }
    return true;
}
} // namespace Vek::geo2
