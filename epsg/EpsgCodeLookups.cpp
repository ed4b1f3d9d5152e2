/*
 * Finds codes related to a given system, or matching a name or a vertical datum, and offers small
 * text helpers for axis directions and numbers. Geocentric, 3D and 2D geographic systems are
 * linked through the source_geogcrs_code column, which the first two methods follow one step at a
 * time, noting links from a 2D system in the caller's list of pairs. Vertical systems are sought
 * by datum and narrowed by the coordinate system that unit and direction imply. Lookups by name
 * use the cached maps, which must be loaded first.
 */
#include "core/text/FormatString.h"
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"
#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
constexpr const char* kCrsTable = "epsg_coordinatereferencesystem";
constexpr const char* kCrsCode = "coord_ref_sys_code";
constexpr const char* kSource = "source_geogcrs_code";

// The vertical coordinate system of an axis in the unit pointing the direction; 0 when there is none.
epsg_code VerticalCoordinateSystem(epsg_code unitCode, const std::string& direction)
{
    const bool up = direction == "UP";
    const bool down = direction == "DOWN";
    // The direction has to be in capitals. Unit 9001 with "UP" gives 6499 and with "DOWN" 6498,
    // and any other text gives 0.
    switch (unitCode)
    {
    case 9001:
        return up ? 6499 : down ? 6498 : 0;
    case 9002:
        return up ? 1030 : down ? 6495 : 0;
    case 9003:
        return up ? 6497 : down ? 1043 : 0;
    // This unit has a single coordinate system, returned whatever the direction, even an empty
    // one.
    case 9095:
        return 6496;
    default:
        return 0;
    }
}

epsg_code FindNormalized(const EpsgDatabase::NameCodeMap& map, const std::string& name)
{
    // The maps are keyed with style 2, so the name has to be normalised the same way.
    const auto found = map.find(EpsgDatabase::NormalizedName({}, name, 2));
    return found == map.end() ? 0 : found->second;
}
} // namespace

epsg_code EpsgDatabase::GetGeocentricCrsCode(epsg_code code, const std::string& kind, CodePairs& pairs)
{
    if (kind == kGeocentricKind)
        return code;
    // The source of a 3D system is its geocentric system, so one step suffices: 4979 leads to
    // 4978.
    if (kind == kGeographic3dKind)
        return QueryInt(kCrsCode, code, kSource, kCrsTable);
    epsg_code geographic2d = 0;
    if (kind == kGeographic2dKind)
        geographic2d = code;
    else if (kind == kProjectedKind || kind == kCompoundKind)
    {
        // A projected system is its own horizontal part, while a compound one names it in a
        // column. The base of that horizontal system is then the 2D code.
        const epsg_code horizontal =
            kind == kProjectedKind ? code : QueryInt(kCrsCode, code, "cmpd_horizcrs_code", kCrsTable);
        geographic2d = QueryInt(kCrsCode, horizontal, kSource, kCrsTable);
    }
    else
        return 0;
    // Two steps are needed from 2D, as each system points to the next: 4326 to 4979, then 4979 to
    // 4978.
    const epsg_code geographic3d = QueryInt(kCrsCode, geographic2d, kSource, kCrsTable);
    const epsg_code geocentric = QueryInt(kCrsCode, geographic3d, kSource, kCrsTable);
    // The pair starts with the 2D code even when a projected or compound code was passed in.
    if (geocentric != 0)
        pairs.emplace_back(geographic2d, geocentric);
    return geocentric;
}

epsg_code EpsgDatabase::GetGeographic3dCrsCode(epsg_code code, const std::string& kind, CodePairs& pairs)
{
    // Goes against the direction of the link, looking for the system whose source is this code.
    // Since other kinds also fill that column, the condition restricts the match to 3D systems.
    if (kind == kGeocentricKind)
        return QueryInt(kSource, code, kCrsCode, kCrsTable,
                        "COORD_REF_SYS_KIND='geographic 3D' AND COORD_REF_SYS_CODE<32767");
    if (kind == kGeographic3dKind)
        return code;
    if (kind != kGeographic2dKind)
        return 0;
    const epsg_code geographic3d = QueryInt(kCrsCode, code, kSource, kCrsTable);
    if (geographic3d != 0)
        pairs.emplace_back(code, geographic3d);
    return geographic3d;
}

epsg_code EpsgDatabase::FindVerticalCrsForDatum(epsg_code datumCode, const std::string& direction,
                                                epsg_code unitCode)
{
    const epsg_code coordinateSystem = VerticalCoordinateSystem(unitCode, direction);
    std::string sql =
        "SELECT coord_ref_sys_code,coord_sys_code FROM epsg_coordinatereferencesystem WHERE datum_code=?";
    // The values bind to the question marks in order, so the coordinate system is added to the
    // text and to this list together.
    std::vector<EpsgStatement::Value> values{datumCode};
    if (coordinateSystem != 0)
    {
        sql += " AND coord_sys_code=?";
        values.emplace_back(coordinateSystem);
    }
    EpsgStatement statement(std::move(values));
    if (!Prepare(statement, sql + ";"))
        return 0;
    std::vector<epsg_code> codes;
    while (statement.Step())
        codes.push_back(statement.Int(0));
    // Several matches count as none: with no way to choose between them, 0 is returned rather than
    // an arbitrary system.
    return codes.size() == 1 ? codes.front() : 0;
}

epsg_code EpsgDatabase::FindVerticalCrsCode(epsg_code datumCode, epsg_code unitCode, bool up)
{
    if (connection == nullptr)
        return 0;
    // Without a coordinate system of that unit and direction the datum's search would answer with whatever
    // single system the datum has, in metres or the other direction.
    const char* direction = up ? "UP" : "DOWN";
    if (VerticalCoordinateSystem(unitCode, direction) == 0)
        return 0;
    return FindVerticalCrsForDatum(datumCode, direction, unitCode);
}

epsg_code EpsgDatabase::FindPrimeMeridianCode(const std::string& name) const
{
    return FindNormalized(primeMeridianCodesByName, name);
}

epsg_code EpsgDatabase::FindEllipsoidCode(const std::string& name) const
{
    return FindNormalized(ellipsoidCodesByName, name);
}

void EpsgDatabase::AddSpacelessNames(NameCodeMap& map)
{
    NameCodeMap spaceless;
    for (const auto& [key, code] : map)
        if (key.find(' ') != std::string::npos)
        {
            std::string stripped = key;
            std::erase(stripped, ' ');
            spaceless[stripped] = code;
        }
    // The copies are gathered in a separate map so that the loop does not change the one it walks.
    // insert keeps existing entries, so "new york" adds "newyork" only if that key is still free.
    map.insert(spaceless.begin(), spaceless.end());
}

std::string EpsgDatabase::FormatNumber(double x)
{
    // %g keeps six significant digits and switches to an exponent for large values: 1234567
    // becomes 1.23457e+06.
    return FormatString("%g", x);
}

std::string EpsgDatabase::GetAxisDirection(const wkt::wkt_object* node)
{
    if (node == nullptr)
        return {};
    const wkt::wkt_object* axis = node->find(wkt::kw_axis);
    if (axis == nullptr)
        return {};
    // The direction is the second value, after the axis name. It is put in capitals because
    // VerticalCoordinateSystem compares it with "UP" and "DOWN".
    std::string direction = axis->value(1);
    std::transform(direction.begin(), direction.end(), direction.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return direction;
}
} // namespace Vek::geo2
