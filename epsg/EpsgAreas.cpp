/*
 * Finds areas of use by name and tests points and overlaps against them. Areas live in areaCache
 * by code, and addedAreas marks those put there by this code and not read from the dataset.
 * ForgetAreas() relies on that mark to hand only read rows on to the next load.
 */
#include "epsg/AreaBox.h"
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"

namespace Vek::geo2
{
namespace
{
const std::map<std::string, epsg_code>& NamedAreas()
{
    static const std::map<std::string, epsg_code> areas{{"CONUS", 2374},
                                                        {"USA", 2374},
                                                        {"Corsica", 1327},
                                                        {"South Korea", 1135},
                                                        {"Nederland", 1172},
                                                        {"Noordzee", 2330},
                                                        {"Eastern USA", 2948},
                                                        {"Central USA", 2949},
                                                        {"Western USA", 2950},
                                                        {"Northern Ireland", 2530},
                                                        {"Earth", 1262},
                                                        {"PR/VI", 1335},
                                                        {"Republic of Ireland", 3744},
                                                        {"Great Britain", 2792}};
    return areas;
}

area_of_use_degrees WholeWorld()
{
    using Vek::unit::degrees;
    return area_of_use_degrees(degrees(-180.0), degrees(180.0), degrees(-90.0), degrees(90.0));
}

// Removes each prefix wherever it occurs, so "USA - Texas" becomes "Texas".
std::string WithoutCountryPrefixes(std::string name)
{
    for (const std::string prefix : {"USA - ", "UK - ", "Canada - "})
        for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
            name.erase(at, prefix.size());
    return name;
}
} // namespace

bool EpsgDatabase::GetAreaOfUseByName(const std::string& name, area_of_use_degrees& area)
{
    if (connection == nullptr)
        return false;
    if (areasLoaded)
    {
        // These names go by code and come before the cached names, so they work whatever name the
        // row itself has.
        if (const auto named = NamedAreas().find(name); named != NamedAreas().end())
        {
            // A code without a row gets the whole world as its area. It is marked as added so that
            // it is not later kept as a row that was read.
            const auto [found, added] = areaCache.try_emplace(named->second, WholeWorld());
            if (added)
                addedAreas.insert(named->second);
            area = found->second;
            return true;
        }
        for (const auto& [code, cached] : areaCache)
            if (cached.name == name || WithoutCountryPrefixes(cached.name) == name)
            {
                area = cached;
                return true;
            }
    }
    EpsgStatement statement({name});
    return QueryArea(statement, " WHERE area_name=?;", area);
}

bool EpsgDatabase::IsPointInArea(const std::string& name, area_of_use_degrees& area, double longitude,
                                 double latitude)
{
    using Vek::unit::degrees;
    if (!GetAreaOfUseByName(name, area))
        return false;
    // The longitude is tried as given, then a whole turn away, since an area across the
    // antimeridian may run past 180: -170 is tried again as 190, and 200 as -160.
    if (area.contains(degrees(longitude), degrees(latitude)))
        return true;
    if (longitude < 0.0 && area.contains(degrees(longitude + 360.0), degrees(latitude)))
        return true;
    return longitude > 180.0 && area.contains(degrees(longitude - 360.0), degrees(latitude));
}

// The share of a that b covers, so the order matters: with 50 square degrees in common, an a of
// 100 gives 0.5, but an a of 400 gives 0.125. Code 0 counts as full cover, an unknown code as
// none.
double EpsgDatabase::AreaOverlapFraction(epsg_code a, epsg_code b)
{
    LoadAreas();
    if (a == 0 || b == 0)
        return 1.0;
    const auto first = areaCache.find(a);
    const auto second = areaCache.find(b);
    if (first == areaCache.end() || second == areaCache.end())
        return 0.0;
    const AreaBox boxA = AreaBox::Of(first->second);
    const AreaBox boxB = AreaBox::Of(second->second);
    // A box without area would make the division below meaningless.
    if (boxA.Area() == 0.0 || boxB.Area() == 0.0)
        return 0.0;
    return AreaBox::OverlapArea(boxA, boxB) / boxA.Area();
}

void EpsgDatabase::SetUserDefinedArea(double west, double east, double south, double north)
{
    using Vek::unit::degrees;
    // East is kept above west: 170 to -170 becomes 170 to 190.
    if (west > east)
        east += 360.0;
    area_of_use_degrees area("USER-DEFINED", degrees(west), degrees(east), degrees(south), degrees(north));
    area.authority = {kEpsgAuthority, static_cast<int32_t>(kUserDefinedAreaCode)};
    if (areasLoaded)
    {
        // This must come before the code is marked as added: a cached code without the mark is a
        // row that was read, and it is about to be overwritten. Once set, the flag holds until
        // ForgetAreas(), which then drops the whole cache so that the next load cannot reuse a
        // changed row.
        rowReplaced = rowReplaced || (areaCache.contains(kUserDefinedAreaCode) &&
                                      !addedAreas.contains(kUserDefinedAreaCode));
        addedAreas.insert(kUserDefinedAreaCode);
    }
    areaCache.insert_or_assign(kUserDefinedAreaCode, area);
}

void EpsgDatabase::ForgetAreas()
{
    // The rows read are kept for the next load, which then reads none of them again: a sweep that keeps the
    // dataset open for thousands of runs reads its thousands of areas once.
    if (areasLoaded && !rowReplaced)
    {
        for (const epsg_code code : addedAreas)
            areaCache.erase(code);
        // Only rows that were read are left by now. The move leaves the map in an unspecified
        // state, so it is still cleared below.
        readAreas = std::move(areaCache);
    }
    areaCache.clear();
    addedAreas.clear();
    rowReplaced = false;
    areasLoaded = false;
    lastError.clear();
}
} // namespace Vek::geo2
