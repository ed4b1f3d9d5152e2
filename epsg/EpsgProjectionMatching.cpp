/*
 * Finds the dataset's projected CRS that matches a PROJCS element by comparing projection
 * parameters rather than names. MatchProjectedCrs collects the parameters stated in the text,
 * while FindProjectedCrsCandidates and GetConversionParameters supply those of the dataset's
 * definitions on the same geographic CRS. Both sides pass through NormalizeProjectionParameters
 * and BuildProjectionWkt, so that equal projections written differently end as equal WKT objects.
 * The geographic CRS code must be known beforehand, because the candidates are selected by it. The
 * unit travels in the parameter map as a code stored under kUnitParameterKey.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/items/angles/packed_angles.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_text_functions.h"
#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr epsg_code kPackedDmsUnit = 9110;
constexpr epsg_code kPackedDmsIntegerUnit = 9121;
constexpr epsg_code kMetre = 9001;
constexpr epsg_code kLambertConic1sp = 9801;
constexpr epsg_code kMercator1sp = 9804;
constexpr epsg_code kMercator2sp = 9805;
constexpr epsg_code kPseudoMercator = 1024;
constexpr epsg_code kLambertAzimuthal = 9820;
constexpr epsg_code kAlbers = 9822;
constexpr epsg_code kPolarStereographicB = 9829;
constexpr const char* kXyPlaneRotation = "xy_plane_rotation";
constexpr const char* kRectifiedGridAngle = "rectified_grid_angle";

void MoveEntry(EpsgDatabase::ProjectionParameterMap& parameters, const std::string& from,
               const std::string& to)
{
    const auto found = parameters.find(from);
    if (found == parameters.end())
        return;
    // Copied before the erase, which invalidates the iterator. An entry already present under the
    // new name is overwritten.
    const double value = found->second;
    parameters.erase(found);
    parameters[to] = value;
}

// A Mercator whose parameters are all zero in metres, however many of them a definition names.
bool IsZeroMercator(const EpsgDatabase::ProjectionParameterMap& parameters)
{
    // The unit entry holds a code, not a measurement, so it is compared with the metre's code
    // instead of zero. A map without a unit entry passes as well. A scale factor of 1 fails the
    // test, since it is not zero.
    return std::all_of(parameters.begin(), parameters.end(),
                       [](const auto& entry) {
                           return entry.first == EpsgDatabase::kUnitParameterKey ? entry.second == kMetre
                                                                                 : entry.second == 0.0;
                       });
}

// The UNIT element of a linear unit of the dataset; empty for a code it lacks.
std::string UnitElement(const std::map<epsg_code, unit_of_measure>& units, epsg_code code)
{
    const auto found = units.find(code);
    if (found == units.end())
        return {};
    return "UNIT[" + EpsgDatabase::Quote(found->second.name) + "," + wkt::number_text(found->second.factor) +
           ",AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]]";
}
} // namespace

EpsgDatabase::CandidateList EpsgDatabase::FindProjectedCrsCandidates(epsg_code geographicCode,
                                                                     std::vector<epsg_code> methodCodes)
{
    CandidateList candidates;
    EpsgStatement statement({geographicCode});
    if (!Prepare(statement, "SELECT coord_ref_sys_code,projection_conv_code,deprecated FROM "
                            "epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='projected' AND "
                            "source_geogcrs_code=? AND coord_ref_sys_code<32767;"))
        return candidates;
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        const epsg_code conversion = statement.Int(1);
        // Deprecated systems are dropped here, so a text is never matched to one of them.
        if (code == 0 || statement.Int(2) == 1)
            continue;
        const auto method = conversionMethodCodes.find(conversion);
        if (method == conversionMethodCodes.end())
            continue;
        // A name can stand for several methods, and a conversion qualifies if it uses one of them.
        // With an empty method list there are no candidates.
        for (const epsg_code wanted : methodCodes)
            if (method->second == wanted)
                candidates.emplace_back(code, conversion);
    }
    return candidates;
}

EpsgDatabase::ProjectionParameterMap EpsgDatabase::GetConversionParameters(epsg_code conversionCode)
{
    ProjectionParameterMap parameters;
    EpsgStatement statement({conversionCode});
    if (!Prepare(statement,
                 "SELECT parameter_code,parameter_value,uom_code FROM epsg_coordoperationparamvalue "
                 "WHERE coord_op_code=?"))
        return parameters;
    // Lengths stay in their stored unit; the unit's code is returned beside them, so that a
    // definition in feet does not equal one in metres with the same numbers. If rows name
    // different linear units, the last one read is kept.
    epsg_code linearUnit = 0;
    while (statement.Step())
    {
        const epsg_code parameter = statement.Int(0);
        if (parameter == 0)
            continue;
        double value = statement.Real(1);
        const epsg_code unit = statement.Int(2);
        // Packed angles have to become decimal degrees before they can be compared: in unit 9110,
        // 49.30 means 49 degrees 30 minutes, that is 49.5. Values in units other than the two
        // packed ones are kept as stored.
        if (unit == kPackedDmsUnit)
            value = packed_dms_to_degrees(value);
        else if (unit == kPackedDmsIntegerUnit)
            value = packed_dms_integer_to_degrees(value);
        else if (unit >= 9001 && unit <= 9099)
            linearUnit = unit;
        const std::string name = GetProjectionParameterName(parameter);
        if (!name.empty())
            parameters[name] = value;
    }
    if (linearUnit != 0)
        parameters[kUnitParameterKey] = static_cast<double>(linearUnit);
    return parameters;
}

void EpsgDatabase::NormalizeProjectionParameters(const std::vector<epsg_code>& methodCodes,
                                                 ProjectionParameterMap& parameters)
{
    // Exchanging the two standard parallels of a conic leaves the projection the same but would
    // make the comparison fail. The smaller value is therefore put first: 60 and 30 become 30 and
    // 60.
    const auto first = parameters.find("standard_parallel_1");
    const auto second = parameters.find("standard_parallel_2");
    if (first != parameters.end() && second != parameters.end() && first->second > second->second)
        std::swap(first->second, second->second);
    if (!methodCodes.empty())
    {
        // The rules in this block follow the first method of the list alone, so the order of the
        // codes matters to the caller. The polar stereographic rule further down searches the
        // whole list instead.
        const epsg_code method = methodCodes.front();
        if (method == kLambertConic1sp || method == kMercator1sp)
            parameters.erase("standard_parallel_1");
        // WKT1 producers write both these methods' origins under the centre's names.
        if (method == kLambertAzimuthal || method == kAlbers)
        {
            MoveEntry(parameters, "central_meridian", "longitude_of_center");
            MoveEntry(parameters, "latitude_of_origin", "latitude_of_center");
        }
        // Mercator 1SP has its natural origin on the equator, which WKT1 texts leave unsaid.
        if (method == kMercator1sp && !parameters.contains("latitude_of_origin"))
            parameters["latitude_of_origin"] = 0.0;
        // The dataset gives the web form no scale factor; texts that call it Mercator_1SP write one of 1.
        if (method == kPseudoMercator)
        {
            const auto scale = parameters.find("scale_factor");
            if (scale != parameters.end() && scale->second == 1.0)
                parameters.erase(scale);
        }
        // Comes after the scale factor of 1 has been removed, as that entry would otherwise fail
        // the zero test. Replacing the map with one fixed set makes a text that names only a
        // central meridian of 0 equal to a definition that lists all the zero parameters.
        if ((method == kMercator1sp || method == kMercator2sp || method == kPseudoMercator) &&
            IsZeroMercator(parameters))
            parameters = {{kUnitParameterKey, static_cast<double>(kMetre)},
                          {"central_meridian", 0.0},
                          {"false_easting", 0.0},
                          {"false_northing", 0.0},
                          {"latitude_of_origin", 0.0}};
    }
    // A polar stereographic of a standard parallel (variant B) is written in WKT1 with that parallel as
    // its latitude of origin; at a pole the latitude of origin is variant A's own.
    const auto origin = parameters.find("latitude_of_origin");
    if (std::find(methodCodes.begin(), methodCodes.end(), kPolarStereographicB) != methodCodes.end() &&
        origin != parameters.end() && std::abs(origin->second) < 90.0 &&
        !parameters.contains("standard_parallel_1"))
        MoveEntry(parameters, "latitude_of_origin", "standard_parallel_1");
    // A text that gives an azimuth but no grid angle is taken to have both equal, so it can match
    // a definition that states the two.
    const auto azimuth = parameters.find("azimuth");
    if (azimuth != parameters.end() && !parameters.contains(kRectifiedGridAngle))
        parameters[kRectifiedGridAngle] = azimuth->second;
}

bool EpsgDatabase::BuildProjectionWkt(const ProjectionParameterMap& parameters, wkt::wkt_object* target) const
{
    if (target == nullptr)
        return false;
    // Required by the call but not passed on: problems in the parameters do not change the return
    // value, which is false only for a null target.
    std::string errors;
    std::string body = GetParametersWkt(0, parameters, errors);
    const auto unit = parameters.find(kUnitParameterKey);
    if (unit != parameters.end())
        body += UnitElement(unitCache, static_cast<epsg_code>(unit->second));
    // The parameter text can end in a comma when no unit element follows, either because the map
    // has no unit or because the cache lacks its code.
    if (!body.empty() && body.back() == ',')
        body.pop_back();
    target->parse("PROJCS[" + body + "]");
    return true;
}

void EpsgDatabase::RenameXyPlaneRotation(std::string& name)
{
    if (name == kXyPlaneRotation)
        name = kRectifiedGridAngle;
}

// Leaves the CRS and method codes untouched unless a candidate matches. The horizontal unit code
// is the exception: it is set as soon as the UNIT element is read.
void EpsgDatabase::MatchProjectedCrs(const wkt::wkt_object& projcs, EpsgCrsCodes& codes)
{
    const wkt::wkt_object* projection = projcs.find(wkt::kw_projection);
    if (projection == nullptr || codes.geographicCrsCode == 0)
        return;
    std::vector<epsg_code> methods = FindMethodCodes(projection->name());
    // A Mercator whose PROJ string projects on a sphere is the web form, however the method is named.
    const wkt::wkt_object* extension = projcs.child(wkt::kw_extension);
    if (std::find(methods.begin(), methods.end(), kPseudoMercator) != methods.end() && extension != nullptr &&
        extension->value_count() > 1 && wkt::proj_string_is_sphere(extension->value(1)))
        methods = {kPseudoMercator};
    ProjectionParameterMap stated;
    for (const wkt::wkt_object& child : projcs.children())
        if (child.keyword == wkt::kw_parameter)
        {
            std::string key = NormalizedName({}, child.name(), 2);
            RenameXyPlaneRotation(key);
            stated[key] = child.double_value(1);
        }
        else if (child.keyword == wkt::kw_unit)
        {
            codes.horizontalUnitCode = GetUnitCode(&child);
            // An unrecognised unit is compared as metres, while the code reported to the caller
            // stays 0.
            stated[kUnitParameterKey] =
                static_cast<double>(codes.horizontalUnitCode != 0 ? codes.horizontalUnitCode : kMetre);
        }
    NormalizeProjectionParameters(methods, stated);
    wkt::wkt_object reference;
    BuildProjectionWkt(stated, &reference);

    CandidateList candidates = FindProjectedCrsCandidates(codes.geographicCrsCode, methods);
    // If the geographic CRS has an entry in this map, projected systems defined on the CRS it
    // points to are considered too. They come after the direct candidates, so on equal terms a
    // direct one is kept.
    const auto rotated = longitudeRotationTargets.find(codes.geographicCrsCode);
    if (rotated != longitudeRotationTargets.end())
    {
        const CandidateList more = FindProjectedCrsCandidates(rotated->second, methods);
        candidates.insert(candidates.end(), more.begin(), more.end());
    }

    epsg_code chosen = 0;
    std::string bestName;
    bool first = true;
    for (const auto& [code, conversion] : candidates)
    {
        ProjectionParameterMap defined = GetConversionParameters(conversion);
        NormalizeProjectionParameters(methods, defined);
        wkt::wkt_object candidate;
        BuildProjectionWkt(defined, &candidate);
        if (!reference.equals(candidate, true))
            continue;
        const std::string name = GetCrsName(code);
        // Several systems can share the same projection. A UTM name replaces a best name without
        // UTM whatever their lengths; otherwise a strictly shorter name wins, and on a tie the
        // earlier one stays.
        const bool utm = name.find("UTM") != std::string::npos && bestName.find("UTM") == std::string::npos;
        if (utm || name.size() < bestName.size() || first)
        {
            chosen = code;
            bestName = name;
        }
        // Reached only after a match. The flag is needed because no name is shorter than the
        // initially empty bestName, so the first match could otherwise be passed over.
        first = false;
    }
    if (chosen == 0)
        return;
    codes.projectedCrsCode = chosen;
    // The method is read back through the chosen system's conversion, since the PROJECTION name
    // may have stood for several methods.
    const epsg_code conversion =
        QueryInt("coord_ref_sys_code", chosen, "projection_conv_code", "epsg_coordinatereferencesystem");
    codes.projectionMethodCode =
        QueryInt("coord_op_code", conversion, "coord_op_method_code", "epsg_coordoperation");
}
} // namespace Vek::geo2
