/*
 * Resolves the unit, the projection method and the projection parameters of a WKT tree to EPSG
 * codes. Each search starts with the code the tree states itself, goes on to recognised names and
 * then to the database's own maps; units have the numeric factor as a last resort. A code of 0 or
 * an empty list means that nothing was found. The method has to be settled before the parameters,
 * because a parameter's code is looked up under its method.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgWordTests.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"
#include <cmath>

namespace Vek::geo2
{
namespace
{
// An absolute difference between conversion factors. It forgives a shortened decimal but keeps
// close units apart: 0.3048 and 0.3048006096 differ by about 6.1e-7, far more than 1e-9.
constexpr double kUnitFactorTolerance = 1e-9;

struct MethodRow
{
    // A plain function pointer is enough as long as the lambdas in the table capture nothing.
    bool (*test)(std::string_view name);
    // The order matters, since GetProjectionParameters takes the front code. An empty list means
    // the name is recognised but has no method to offer.
    std::vector<epsg_code> codes;
};

// Tried in order, the first that holds decides; the families come before the words they share with
// others, so that "transverse_mercator" never reads as a Gauss projection.
const MethodRow kMethodRows[] = {
    {[](std::string_view n) {
         return HasWord(n, "mercator") && HasAnyWord(n, {"hotine", "oblique"});
     },
     {9812, 9813, 9814, 9815}},
    {[](std::string_view n)
     {
         // Has to stand before the plain transverse row, whose two words these names hold as well.
         return HasWord(n, "mercator") && HasWord(n, "transverse") && HasWord(n, "south") &&
                HasWord(n, "orientated");
     },
     {9808}},
    {[](std::string_view n) { return HasWord(n, "mercator") && HasWord(n, "transverse"); }, {9807, 9824}},
    {[](std::string_view n) {
         return HasWord(n, "mercator") && HasAnyWord(n, {"pseudo", "spherical", "auxiliary"});
     },
     {1024, 1026}},
    {[](std::string_view n) {
         return HasWord(n, "mercator") && HasAnyWord(n, {"1sp", "variant"});
     },
     {9804, 1024}},
    {[](std::string_view n) { return HasWord(n, "mercator") && HasWord(n, "2sp"); }, {9805}},
    {[](std::string_view n) { return HasWord(n, "mercator"); }, {9805, 9804, 1044}},
    {[](std::string_view n) { return HasWord(n, "lambert") && HasWord(n, "azimuthal"); }, {9820, 1027}},
    {[](std::string_view n) { return HasWord(n, "lambert") && HasWord(n, "1sp"); }, {9801, 9826, 9841}},
    {[](std::string_view n) { return HasWord(n, "lambert") && HasWord(n, "2sp") && HasWord(n, "belgium"); },
     {9803}},
    {[](std::string_view n) { return HasWord(n, "lambert") && HasWord(n, "2sp"); }, {9802}},
    {[](std::string_view n) { return HasWord(n, "lambert") && HasWord(n, "conformal"); },
     {9801, 9802, 9826, 9841, 9803}},
    {[](std::string_view n) { return HasWord(n, "lambert"); }, {}},
    {[](std::string_view n) { return HasWord(n, "stereographic") && HasWord(n, "polar"); },
     {9810, 9829, 9830}},
    {[](std::string_view n) { return HasWord(n, "stereographic"); }, {9809}},
    {[](std::string_view n) { return HasWord(n, "new_zealand"); }, {9811}},
    {[](std::string_view n) { return HasWord(n, "cassini"); }, {9806}},
    {[](std::string_view n) { return HasWord(n, "polyconic"); }, {9818}},
    {[](std::string_view n) { return HasWord(n, "carree"); }, {9825}},
    {[](std::string_view n) { return HasWord(n, "tangent"); }, {9602, 9836, 9621}},
    {[](std::string_view n) { return HasWord(n, "albers"); }, {9822}},
    {[](std::string_view n) { return HasWord(n, "cylindrical") && HasWord(n, "spherical"); }, {1029, 9823}},
    {[](std::string_view n) { return HasWord(n, "cylindrical"); }, {1028, 9842}},
    {[](std::string_view n) {
         // Reached only by names without "mercator"; they get the same codes as a transverse
         // Mercator.
         return HasWord(n, "gauss") && HasAnyWord(n, {"kruger", "boaga"});
     },
     {9807, 9824}},
};
} // namespace

epsg_code EpsgDatabase::GetUnitCode(const wkt::wkt_object* node) const
{
    if (node == nullptr)
        return 0;
    const wkt::wkt_object* unit = node->find(wkt::kw_unit);
    if (unit == nullptr)
        return 0;
    // A code stated in the unit node outranks its name and its factor.
    if (const epsg_code code = GetAuthorityCode(unit))
        return code;
    // GetUnitCodeByCommonName compares with lower-case literals, so "Meter" would be missed
    // without this copy.
    const std::string name = LowerCopy(unit->name());
    if (const epsg_code code = GetUnitCodeByCommonName(name))
        return code;
    if (const epsg_code code = FindCodeByName(unitCodesByName, name))
        return code;
    // The outer node goes along, not the unit, because its keyword decides between angles and
    // lengths. Value 1 is the factor that follows the unit's name.
    return GetUnitCodeByFactor(unit->double_value(1), node);
}

epsg_code EpsgDatabase::GetUnitCodeByFactor(double factor, const wkt::wkt_object* node) const
{
    // Only a node that is itself a GEOGCS counts as angular; with a null node or another keyword
    // the lengths are searched.
    const bool angular = node != nullptr && node->is_keyword(wkt::kw_geogcs);
    const epsg_code first = angular ? 9101 : 9001;
    const epsg_code last = angular ? 9199 : 9099;
    // Walks the cached codes in ascending order within the chosen range, both ends included, so
    // the lowest code wins when several factors lie within the tolerance.
    for (auto it = unitCache.lower_bound(first); it != unitCache.end() && it->first <= last; ++it)
        if (std::abs(it->second.factor - factor) < kUnitFactorTolerance)
            return it->first;
    return 0;
}

std::vector<epsg_code> EpsgDatabase::FindMethodCodes(const std::string& projectionName) const
{
    const std::string name = NormalizedName({}, projectionName, 2);
    // A row that holds ends the search even when its list is empty: a Lambert name without a known
    // variant returns no codes and never reaches methodCodesByName.
    for (const MethodRow& row : kMethodRows)
        if (row.test(name))
            return row.codes;
    const auto found = methodCodesByName.find(name);
    if (found == methodCodesByName.end())
        return {};
    return {found->second};
}

// Succeeds only when both projection nodes exist, the method is known and each parameter has a
// code. The outputs are filled along the way, so after false they may hold partial results, and
// entries already in the map are not cleared.
bool EpsgDatabase::GetProjectionParameters(const wkt::wkt_object* node, epsg_code& methodCode,
                                           std::map<epsg_code, double>& parameters) const
{
    if (node == nullptr)
        return false;
    const wkt::wkt_object* projcs = node->find(wkt::kw_projcs);
    const wkt::wkt_object* projection = node->find(wkt::kw_projection);
    if (projcs == nullptr || projection == nullptr)
        return false;
    methodCode = GetAuthorityCode(projection);
    if (methodCode == 0)
    {
        const std::vector<epsg_code> methods = FindMethodCodes(projection->name());
        if (methods.empty())
            return false;
        // A name can fit several methods, as "transverse_mercator" fits 9807 and 9824; the front
        // one, here 9807, is used.
        methodCode = methods.front();
    }
    for (const wkt::wkt_object& child : projcs->children())
    {
        if (child.keyword != wkt::kw_parameter)
            continue;
        const epsg_code code = GetParameterCode(methodCode, child.name());
        // One parameter without a code under this method fails the whole reading, so a true result
        // never hides a dropped parameter.
        if (code == 0)
            return false;
        parameters[code] = child.double_value(1);
    }
    return true;
}
} // namespace Vek::geo2
