/*
 * Writes a transformation of the dataset as text, in the TRANSFORM or the GEOGTRAN form.
 * QueryTransformationRow and QueryParameterValueRows read the stored data; GetTransformationWkt
 * and GetVerticalTransformationWkt then open the text, add both systems, the method and the
 * parameters, and close it. A negative code asks for the reverse direction, which, where the
 * method allows it, swaps the two systems and changes the sign of values. Many problems are only
 * appended to errors and do not stop the writing, so a caller can get a text and messages
 * together.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "epsg/EpsgTransformationElements.h"
#include "geo2/items/angles/packed_angles.h"

namespace Vek::geo2
{
using namespace transformation_text;

namespace
{
constexpr epsg_code kPackedDmsUnit = 9110;
constexpr epsg_code kPackedDmsIntegerUnit = 9121;
constexpr epsg_code kMetreUnit = 9001;
constexpr epsg_code kArcSecondUnit = 9104;
constexpr epsg_code kDegreeUnit = 9102;
constexpr epsg_code kPartsPerMillionUnit = 9202;
constexpr epsg_code kMetresPerYearUnit = 1042;
constexpr epsg_code kArcSecondsPerYearUnit = 1043;
constexpr epsg_code kPartsPerMillionPerYearUnit = 1041;
constexpr epsg_code kYearUnit = 1029;
constexpr epsg_code kVerticalOffsetParameter = 8603;
constexpr epsg_code kVerticalOffsetMethod = 9616;
// Messages are appended to errors one after another; the blank at the end separates them.
constexpr const char* kNotReversible = "Not Reversible. Original order used. ";

struct ParameterRule
{
    // 0 asks for no conversion.
    epsg_code unit = 0;
    bool signed_ = true;
};

// The unit a parameter is written in and whether a reversal changes its sign: the evaluation point of a
// Molodensky-Badekas transformation and the reference epoch stay where they are.
ParameterRule RuleOf(epsg_code parameter)
{
    switch (parameter)
    {
    case 8605:
    case 8606:
    case 8607:
        return {kMetreUnit, true};
    case 8608:
    case 8609:
    case 8610:
        return {kArcSecondUnit, true};
    case 8611:
        return {kPartsPerMillionUnit, true};
    // The latitude and longitude offsets, which the readers take in degrees.
    case 8601:
    case 8602:
        return {kDegreeUnit, true};
    case 8617:
    case 8618:
    case 8667:
        return {kMetreUnit, false};
    // The rates and the reference epoch of the time-dependent methods of the geographic domain, which the
    // readers take in metres, arc-seconds and parts per million a year, and in years.
    case 1040:
    case 1041:
    case 1042:
        return {kMetresPerYearUnit, true};
    case 1043:
    case 1044:
    case 1045:
        return {kArcSecondsPerYearUnit, true};
    case 1046:
        return {kPartsPerMillionPerYearUnit, true};
    case 1047:
        return {kYearUnit, false};
    // A parameter not listed is not converted, yet does change its sign on reversal.
    default:
        return {};
    }
}

// The grid-file parameter named by its file's ending, for files whose parameter has no name.
std::string GridFileParameterName(const std::string& file)
{
    // The endings are compared in lower case only; with another ending, the empty name lets the
    // caller report the parameter.
    if (file.ends_with(".las"))
        return "latitude_difference_file";
    if (file.ends_with(".los"))
        return "longitude_difference_file";
    if (file.ends_with(".gsb") || file.ends_with(".bin"))
        return "latitude_and_longitude_difference_file";
    return {};
}

// The format of a geoid model file by its ending; empty when not known.
std::string GeoidFileFormat(const std::string& file)
{
    // The ending .bin means a geoid model here but a latitude and longitude grid in
    // GridFileParameterName, so the two lists must stay apart.
    for (const auto& [ending, format] : {std::pair{".bin", "LLDLLD"}, std::pair{".byn", "NRCan"},
                                         std::pair{".grd", "DSBB"}, std::pair{".gtx", "GTX"}})
        if (file.ends_with(ending))
            return format;
    return {};
}
} // namespace

// Finds withdrawn transformations too, as the query goes by code and type alone. The last column
// tells a stated accuracy of 0 from a missing one, both of which read as 0.0. On failure row is
// not touched.
bool EpsgDatabase::QueryTransformationRow(epsg_code code, TransformationRow& row)
{
    EpsgStatement statement({code});
    if (!Prepare(statement,
                 "SELECT coord_op_name,source_crs_code,target_crs_code,area_of_use_code,"
                 "coord_op_method_code,coord_op_accuracy,coord_op_accuracy IS NOT NULL FROM "
                 "epsg_coordoperation WHERE coord_op_type='transformation' AND coord_op_code=?;") ||
        !statement.Step())
        return false;
    row = {code,
           NormalizedName({}, statement.Text(0), ExportNameStyle()),
           statement.Int(1),
           statement.Int(2),
           statement.Int(3),
           statement.Int(4),
           statement.Real(5),
           statement.Int(6) != 0};
    return true;
}

// Appends to rows without emptying them, so callers pass a fresh vector. A transformation without
// parameters still returns true; false means that the query could not be prepared.
bool EpsgDatabase::QueryParameterValueRows(epsg_code code, std::vector<ParameterValueRow>& rows)
{
    EpsgStatement statement({code});
    if (!Prepare(statement,
                 "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM "
                 "epsg_coordoperationparamvalue WHERE coord_op_code=?;",
                 false))
        return false;
    while (statement.Step())
        rows.push_back({statement.Int(0), statement.Real(1), statement.Text(2), statement.Int(3)});
    return true;
}

// Builds TRANSFORM[name,source,target,PARAM_MT[...],authority] or
// GEOGTRAN[name,source,target,METHOD[...],parameters,authority]. For code -1234 the systems trade
// places and a shift of 84 metres is written as -84; the two changes belong together, since either
// alone would describe another transformation. The authority carries the positive code. An unknown
// transformation, a failed parameter query or a method without a name leaves the text empty, with
// a message in errors.
std::string EpsgDatabase::GetTransformationWkt(epsg_code code, int32_t form, std::string& errors,
                                               epsg_code substitutedCrs)
{
    const double sign = code < 0 ? -1.0 : 1.0;
    const epsg_code absolute = AbsoluteCode(code);
    std::string text;
    TransformationRow row;
    std::vector<ParameterValueRow> parameters;
    if (QueryTransformationRow(absolute, row))
    {
        // A system found through the Greenwich twin of another is written as the one it started from.
        for (epsg_code* system : {&row.sourceCode, &row.targetCode})
            if (substitutedCrs != 0 && *system == substitutedCrs)
                if (const auto found = longitudeRotationSources.find(substitutedCrs);
                    found != longitudeRotationSources.end())
                    *system = found->second;
        // The geocentric writer gets the positive code, so a reversed request yields the forward
        // text together with the message.
        if (kGeocentricMethodCodes.contains(row.methodCode))
        {
            if (sign < 0.0)
                errors += kNotReversible;
            return GetGeocentricTransformationWkt(absolute, form, errors);
        }
        if (QueryParameterValueRows(absolute, parameters) && methodNames.contains(row.methodCode))
        {
            text = Opening(form, row.name);
            const std::string source = GetCrsWkt(row.sourceCode, false, 0, errors);
            const std::string target = GetCrsWkt(row.targetCode, false, 0, errors);
            AppendElement(text, sign < 0.0 ? target : source);
            AppendElement(text, sign < 0.0 ? source : target);
            text += MethodNode(form, GetMethodKeyword(row.methodCode));
            ProjectionParameterMap values;
            std::set<std::string> fileReferences;
            for (const ParameterValueRow& parameter : parameters)
            {
                const auto named = normalizedParameterNames.find(parameter.parameterCode);
                if (!parameter.fileReference.empty())
                {
                    // The GEOGTRAN form hands file names to GetParametersWkt as keys with a filler
                    // value of 0.0, and fileReferences tells them from numeric parameters. The
                    // TRANSFORM form writes them at once, ahead of the numeric ones.
                    if (form != kTransformForm)
                    {
                        values[parameter.fileReference] = 0.0;
                        fileReferences.insert(parameter.fileReference);
                        continue;
                    }
                    const std::string name = named != normalizedParameterNames.end()
                                                 ? NormalizedName({}, named->second, 2)
                                                 : GridFileParameterName(parameter.fileReference);
                    if (name.empty())
                        errors += "Parameter not found. ";
                    else
                        text += TextParameter(name, parameter.fileReference);
                    continue;
                }
                // A numeric parameter without a known name is skipped without a message.
                if (named == normalizedParameterNames.end())
                    continue;
                double value = parameter.value;
                // The packed units need their own functions, because their digits hold degrees,
                // minutes and seconds and no single factor fits.
                if (parameter.unitCode == kPackedDmsUnit)
                    value = packed_dms_to_degrees(value);
                else if (parameter.unitCode == kPackedDmsIntegerUnit)
                    value = packed_dms_integer_to_degrees(value);
                const ParameterRule rule = RuleOf(parameter.parameterCode);
                // If the target unit is not in the cache, no factor is applied.
                if (rule.unit != 0 && unitCache.contains(rule.unit))
                    value *= ConversionFactor(parameter.unitCode, rule.unit);
                std::string name = named->second;
                if (form == kTransformForm)
                    if (const auto alias = wktParameterNameAliases.find(name);
                        alias != wktParameterNameAliases.end())
                        name = alias->second;
                // Two parameters that end up with one name leave only the later value.
                values[name] = rule.signed_ ? value * sign : value;
            }
            text += GetParametersWkt(row.methodCode, values, errors, false, fileReferences);
            // MethodNode leaves PARAM_MT open but closes METHOD at once, so only the TRANSFORM
            // form needs an ending here.
            if (form == kTransformForm)
                text += ParamMtClosing(row.accuracy, row.methodCode);
        }
    }
    // Opening never returns an empty text, so an empty one means that nothing was begun and no
    // bracket is left to close.
    if (text.empty())
        errors += "No transform found. ";
    else
        text += AuthorityWkt(absolute) + "]";
    return text;
}

// Differs from GetTransformationWkt in that the systems follow the parameters, only the fixed
// offset method can be reversed, and only the offset itself is converted to metres. With
// substituteGeographic2d the source is replaced by a geographic 2D system that names it as its
// base; if there is none, the source stays and errors says so.
std::string EpsgDatabase::GetVerticalTransformationWkt(epsg_code code, int32_t form,
                                                       bool substituteGeographic2d, std::string& errors)
{
    double sign = code < 0 ? -1.0 : 1.0;
    const epsg_code absolute = AbsoluteCode(code);
    std::string text;
    TransformationRow row;
    std::vector<ParameterValueRow> parameters;
    if (QueryTransformationRow(absolute, row))
    {
        if (substituteGeographic2d)
        {
            // The limit keeps out codes from 32767 up.
            const epsg_code geographic2d = QueryInt(
                "source_geogcrs_code", row.sourceCode, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767");
            if (geographic2d != 0)
                row.sourceCode = geographic2d;
            else
                errors += "No corresponding geographic 2d CRS was found. ";
        }
        const auto method = methodNames.find(row.methodCode);
        if (QueryParameterValueRows(absolute, parameters) && method != methodNames.end())
        {
            text = Opening(form, row.name);
            std::string methodName = NormalizedName({}, method->second, 0);
            if (methodName.find("Geographic3D_to") != std::string::npos)
                methodName = "Geoid_Height_Model";
            // The offset method is the only one that honours a negative code. For the others sign
            // goes back to 1, so that a request for -5 gives the text of 5 plus the message.
            if (row.methodCode == kVerticalOffsetMethod)
                methodName = "Fixed_Height_Offset";
            else if (sign < 0.0)
            {
                errors += kNotReversible;
                sign = 1.0;
            }
            text += MethodNode(form, methodName);
            std::string format;
            ProjectionParameterMap values;
            std::set<std::string> fileReferences;
            for (const ParameterValueRow& parameter : parameters)
            {
                if (!parameter.fileReference.empty())
                {
                    if (form != kTransformForm)
                    {
                        values[parameter.fileReference] = 0.0;
                        fileReferences.insert(parameter.fileReference);
                        continue;
                    }
                    text += TextParameter("geoid_model_file", parameter.fileReference);
                    // With several files the last one decides the format.
                    format = GeoidFileFormat(parameter.fileReference);
                    if (format.empty())
                        errors += "File format unknown. ";
                    continue;
                }
                const auto named = normalizedParameterNames.find(parameter.parameterCode);
                if (named == normalizedParameterNames.end())
                    continue;
                std::string name = named->second;
                double value = parameter.value;
                // A reversed offset of 0.5 metres becomes -0.5, matching the swapped systems
                // below. Other parameters keep their stored value.
                if (parameter.parameterCode == kVerticalOffsetParameter)
                {
                    name = "vertical_offset";
                    if (unitCache.contains(kMetreUnit))
                        value *= ConversionFactor(parameter.unitCode, kMetreUnit);
                    value *= sign;
                }
                if (form == kTransformForm)
                    if (const auto alias = wktParameterNameAliases.find(name);
                        alias != wktParameterNameAliases.end())
                        name = alias->second;
                values[name] = value;
            }
            // The format is known only after the loop, so these parameters follow the file names.
            // The interpolation method is fixed and does not come from the dataset.
            if (form == kTransformForm && !format.empty())
                text +=
                    TextParameter("file_format", format) + TextParameter("interpolation_method", "spline");
            text += GetParametersWkt(row.methodCode, values, errors, false, fileReferences);
            if (form == kTransformForm)
                text += ParamMtClosing(row.accuracy, row.methodCode);
            const std::string source = GetCrsWkt(row.sourceCode, false, 0, errors);
            const std::string target = GetCrsWkt(row.targetCode, false, 0, errors);
            AppendElement(text, sign < 0.0 ? target : source);
            AppendElement(text, sign < 0.0 ? source : target);
        }
    }
    if (text.empty())
        errors += "No transform found. ";
    else
        text += AuthorityWkt(absolute) + "]";
    return text;
}

// The title shows the positive code, while the text is built from the signed one, so it can
// describe the reverse. A true result means that the row was found, not that the text could be
// written. The caller's areaName stays as it was when the area is not found, and without a row no
// output changes.
bool EpsgDatabase::DescribeTransformation(epsg_code code, std::string& title, std::string& accuracy,
                                          std::string& areaName, std::string& wkt, std::string& errors,
                                          epsg_code& methodCode)
{
    const epsg_code absolute = AbsoluteCode(code);
    EpsgStatement statement({absolute});
    if (!Prepare(statement,
                 "SELECT coord_op_name,coord_tfm_version,area_of_use_code,coord_op_method_code,"
                 "coord_op_accuracy FROM epsg_coordoperation WHERE coord_op_type='transformation' AND "
                 "coord_op_code=?;"))
        return false;
    bool found = false;
    while (statement.Step())
    {
        title =
            "EPSG Code " + std::to_string(absolute) + " : " + statement.Text(0) + " : " + statement.Text(1);
        if (area_of_use_degrees area; GetAreaOfUse(statement.Int(2), area))
            areaName = area.name;
        methodCode = statement.Int(3);
        // A missing accuracy reaches FormatNumber as 0.0, just like a stated 0.
        accuracy = FormatNumber(statement.Real(4));
        wkt = GetTransformationWkt(code, kTransformForm, errors, 0);
        found = true;
    }
    return found;
}
} // namespace Vek::geo2
