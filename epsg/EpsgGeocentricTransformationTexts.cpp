/*
 * Writes coordinate transformations as WKT text: an opening, the source and target systems, a
 * method node, the parameters and the closing authority. GeocentricText does this for stored
 * geocentric transformations, and three public methods call it with no epoch, with the caller's
 * epoch or with the transformation's own reference epoch. The other two build texts without stored
 * values: a template whose parameters are all zero, and a zero translation between two systems. A
 * text that can't be built comes back empty, in some cases with no message in errors.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "epsg/EpsgTransformationElements.h"
#include <optional>

namespace Vek::geo2
{
using namespace transformation_text;

namespace
{
constexpr epsg_code kTimeDependentPositionVector = 1053;
constexpr epsg_code kTimeDependentCoordinateFrame = 1056;
constexpr epsg_code kReferenceEpochParameter = 1047;
// A value's code less this is the code of its rate of change (8605 and 1040).
constexpr epsg_code kRateCodeOffset = 7565;
// The lowest epoch that GetTransformationWktAtEpoch accepts; the limit itself is allowed.
constexpr double kEarliestEpoch = 1980.0;
constexpr epsg_code kGeocentricTranslationMethod = 9603;

// The method keywords of the geocentric methods; the Molodensky-Badekas, time-specific and Molodensky
// methods have none, and their PARAM_MT is known by its method authority.
std::string GeocentricKeyword(epsg_code method)
{
    switch (method)
    {
    case 1031:
        return "geocentric_translation";
    case 1032:
        return "coordinate_frame";
    case 1033:
        return "position_vector";
    case kTimeDependentPositionVector:
        return "time_dependent_position_vector";
    case kTimeDependentCoordinateFrame:
        return "time_dependent_coordinate_frame";
    default:
        return {};
    }
}

// The unit each Helmert value and rate is written in: metres, arc-seconds and parts per million, each per
// year for the rates, and the epoch in years.
epsg_code TargetUnit(epsg_code parameter)
{
    // Parameter codes and unit codes are separate number series that happen to overlap: 1042 is a
    // rate parameter in the test and a unit in the result. The code returned here is only
    // meaningful as a unit.
    if (parameter >= 1040 && parameter <= 1042)
        return 1042;
    if (parameter >= 1043 && parameter <= 1045)
        return 1043;
    if (parameter == 1046)
        return 1041;
    if (parameter == kReferenceEpochParameter)
        return 1029;
    if (parameter >= 8605 && parameter <= 8607)
        return 9001;
    if (parameter >= 8608 && parameter <= 8610)
        return 9104;
    if (parameter == 8611)
        return 9202;
    // Zero means the parameter has no fixed unit, and GeocentricText then writes its value as
    // stored.
    return 0;
}

// The unit record itself is thrown away; only whether the lookup succeeds matters, so that
// ConversionFactor is asked solely about units the dataset has.
bool HasUnit(const EpsgDatabase& db, epsg_code code)
{
    unit_of_measure unit;
    return db.GetUnit(code, unit);
}

// The geocentric text, with its values as stored or, given an epoch, evaluated at it.
std::string GeocentricText(EpsgDatabase& db, epsg_code code, int32_t form, std::optional<double> epoch,
                           std::string& errors)
{
    const epsg_code absolute = AbsoluteCode(code);
    std::string text;
    EpsgDatabase::TransformationRow row;
    std::vector<EpsgDatabase::ParameterValueRow> parameters;
    // The row, its parameter values and a known method are all needed before anything is written,
    // so a failed lookup leaves text empty and is reported at the end, not as a half-built text.
    if (db.QueryTransformationRow(absolute, row) && db.QueryParameterValueRows(absolute, parameters) &&
        db.MethodNames().contains(row.methodCode))
    {
        text = Opening(form, row.name);
        AppendElement(text, db.GetCrsWkt(row.sourceCode, false, 0, errors));
        AppendElement(text, db.GetCrsWkt(row.targetCode, false, 0, errors));
        std::string keyword = GeocentricKeyword(row.methodCode);
        // Once evaluated at an epoch the values are fixed numbers, so the two time-dependent
        // methods are written under their static names. With an epoch, other methods get an empty
        // keyword.
        if (epoch)
            keyword = row.methodCode == kTimeDependentPositionVector    ? "Position_Vector"
                      : row.methodCode == kTimeDependentCoordinateFrame ? "Coordinate_Frame"
                                                                        : "";
        text += MethodNode(form, keyword);
        const auto& names = db.NormalizedParameterNames();
        const auto& aliases = db.WktParameterNameAliases();
        EpsgDatabase::ProjectionParameterMap values;
        std::map<epsg_code, double> byCode;
        double years = 0.0;
        // With an epoch this loop works in one pass, so the rates (1040 to 1046) and the reference
        // epoch (1047) must come before the values (8605 to 8611). A value met earlier would be
        // written with a rate of zero or with zero years.
        for (const EpsgDatabase::ParameterValueRow& parameter : parameters)
        {
            // Codes without a name are left out: an unnamed PARAMETER says nothing a reader could use.
            const auto named = names.find(parameter.parameterCode);
            if (named == names.end())
                continue;
            double value = parameter.value;
            // Conversion happens before the value is stored or combined, so a rate and its value
            // are already in matching units when they are added. A rotation stored as 5
            // milliarc-seconds, for example, becomes 0.005 arc-seconds. If either unit is unknown
            // the number stays as it is.
            if (const epsg_code unit = TargetUnit(parameter.parameterCode);
                unit != 0 && HasUnit(db, parameter.unitCode) && HasUnit(db, unit))
                value *= db.ConversionFactor(parameter.unitCode, unit);
            if (!epoch)
            {
                // The transform form uses the WKT spelling of a parameter and the other form the
                // normalized dataset name. Two parameters that resolve to the same name would
                // share one entry, the later replacing the earlier.
                values[form == kTransformForm ? db.ResolveWktParameterName(named->second) : named->second] =
                    value;
                continue;
            }
            byCode[parameter.parameterCode] = value;
            // Years are signed: an epoch before the reference epoch gives a negative number and
            // moves the values backwards.
            if (parameter.parameterCode == kReferenceEpochParameter)
                years = *epoch - parameter.value;
            // Rates and the reference epoch have done their work once they are in byCode and
            // years; writing them too would describe the motion a second time.
            if (parameter.parameterCode <= kReferenceEpochParameter)
                continue;
            std::string name = named->second;
            if (form == kTransformForm)
                if (const auto alias = aliases.find(name); alias != aliases.end())
                    name = alias->second;
            // For 8605 the rate is looked up under 8605 - 7565 = 1040. With a value of 0.1 m, a
            // rate of 0.01 m per year, reference epoch 2000 and epoch 2010, the result is 0.01 *
            // 10 + 0.1 = 0.2 m. A value without a rate is written unchanged.
            const auto rate = byCode.find(parameter.parameterCode - kRateCodeOffset);
            values[name] = (rate == byCode.end() ? 0.0 : rate->second) * years + value;
        }
        // If no parameter was kept, this adds a message to errors but the text is still finished
        // and returned, so a non-empty result doesn't prove that errors is empty.
        text += db.GetParametersWkt(row.methodCode, values, errors);
        if (form == kTransformForm)
            text += ParamMtClosing(row.accuracy, row.methodCode);
    }
    if (text.empty())
        errors += "No transform found. ";
    else
        text += EpsgDatabase::AuthorityWkt(absolute) + "]";
    return text;
}
} // namespace

std::string EpsgDatabase::GetGeocentricTransformationWkt(epsg_code code, int32_t form, std::string& errors)
{
    return GeocentricText(*this, code, form, std::nullopt, errors);
}

std::string EpsgDatabase::GetTransformationWktAtEpoch(epsg_code code, int32_t form, double epoch,
                                                      std::string& errors)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is turned
    // away along with early epochs. The empty result comes without a message in errors.
    if (!(epoch >= kEarliestEpoch))
        return {};
    return GeocentricText(*this, code, form, epoch, errors);
}

std::string EpsgDatabase::GetTransformationWktWithoutEpoch(epsg_code code, std::string& errors)
{
    TransformationRow row;
    std::vector<ParameterValueRow> parameters;
    // Evaluating at the transformation's own reference epoch makes years zero, so the stored
    // values pass through with only their units converted, and the text names a static method.
    // Other methods, codes that aren't positive and transformations without a reference epoch fall
    // through to the ordinary text.
    if (code > 0 && QueryTransformationRow(code, row) &&
        (row.methodCode == kTimeDependentPositionVector || row.methodCode == kTimeDependentCoordinateFrame) &&
        QueryParameterValueRows(code, parameters))
        for (const ParameterValueRow& parameter : parameters)
            if (parameter.parameterCode == kReferenceEpochParameter)
                return GeocentricText(*this, code, kTransformForm, parameter.value, errors);
    return GetTransformationWkt(code, kTransformForm, errors);
}

std::string EpsgDatabase::GetMethodTemplateWkt(const std::string& name, int32_t form, epsg_code methodCode,
                                               epsg_code sourceCode, epsg_code targetCode,
                                               std::string& errors)
{
    const std::string keyword = GetMethodKeyword(methodCode);
    std::string text;
    EpsgStatement statement({methodCode});
    // A method without a keyword has no template; text then stays empty and the error below is
    // added.
    if (!keyword.empty() &&
        Prepare(statement,
                "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?;"))
    {
        text = Opening(form, name);
        AppendElement(text, GetCrsWkt(sourceCode, false, 0, errors));
        AppendElement(text, GetCrsWkt(targetCode, false, 0, errors));
        text += MethodNode(form, keyword);
        ProjectionParameterMap values;
        // Each named parameter of the method gets the placeholder value 0; parameters without a
        // normalized name are skipped, as in GeocentricText.
        while (statement.Step())
            if (const auto named = normalizedParameterNames.find(statement.Int(0));
                named != normalizedParameterNames.end())
                values[form == kTransformForm ? ResolveWktParameterName(named->second) : named->second] = 0.0;
        text += GetParametersWkt(methodCode, values, errors);
        // GetParametersWkt ends each element with a comma. The transform form goes on with the
        // accuracy and authority and closes the inner node here, while the other form has nothing
        // to follow and must drop that comma. The last bracket, added below, closes the whole text
        // in both forms.
        if (form == kTransformForm)
            text += "PARAMETER[\"transformation_accuracy\",0]," + AuthorityWkt(methodCode) + "]";
        else
            text.pop_back();
    }
    if (text.empty())
        errors += "No transform found. ";
    else
        text += "]";
    return text;
}

std::string EpsgDatabase::GetNullGeocentricTranslationWkt(int32_t form, epsg_code sourceCode,
                                                          epsg_code targetCode, std::string& errors)
{
    // A system needs no translation to itself, so the result is empty and errors is left alone.
    if (sourceCode == targetCode)
        return {};
    std::string text =
        Opening(form, NormalizedName({}, QueryCrsName(sourceCode) + "_TO_" + QueryCrsName(targetCode),
                                     ExportNameStyle()));
    AppendElement(text, GetCrsWkt(sourceCode, false, 1, errors));
    AppendElement(text, GetCrsWkt(targetCode, false, 1, errors));
    // This form is spelled out literally and closed at once; it carries neither an accuracy nor an
    // authority.
    if (form != kTransformForm)
        return text + "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",0],"
                      "PARAMETER[\"Y_Axis_Translation\",0],PARAMETER[\"Z_Axis_Translation\",0]]";
    text += MethodNode(form, "geocentric_translation");
    text += GetParametersWkt(kGeocentricTranslationMethod, {{"dx", 0.0}, {"dy", 0.0}, {"dz", 0.0}}, errors);
    // The two brackets close the parameterized method and then the whole transformation.
    return text + "PARAMETER[\"transformation_accuracy\",0]," + AuthorityWkt(kGeocentricTranslationMethod) +
           "]]";
}
} // namespace Vek::geo2
