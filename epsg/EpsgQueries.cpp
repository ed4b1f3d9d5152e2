/*
 * Answers single questions about the dataset's systems, datums, areas and operations with SQL
 * queries. Most methods bind their codes to an EpsgStatement, let Prepare compile the text and
 * read rows with Step, while plain one-column lookups go through QueryInt. A missing row shows as
 * 0, an empty string or false, not as an exception. Where Prepare gets false as its last argument,
 * a failure is expected with some datasets and is not recorded as an error.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include <cstdlib>

namespace Vek::geo2
{
namespace
{
constexpr const char* kCrsTable = "epsg_coordinatereferencesystem";
constexpr const char* kCrsCode = "coord_ref_sys_code";
constexpr epsg_code kMetreUnit = 9001;
constexpr double kUnstatedAccuracy = 999.0;
} // namespace

// Reads the history row with the highest code. A number of 9.8.15 returns 9.8, while versionText
// keeps the full number. If no row is read, the result is 0.0 and versionText is left as it was.
double EpsgDatabase::GetVersion(std::string& versionText)
{
    EpsgStatement statement;
    if (!Prepare(statement,
                 "SELECT version_date,version_number FROM epsg_versionhistory WHERE "
                 "version_history_code=(SELECT MAX(version_history_code) FROM epsg_versionhistory);"))
        return 0.0;
    double version = 0.0;
    while (statement.Step())
    {
        const std::string date = statement.Text(0);
        const std::string number = statement.Text(1);
        // Only the leading decimal number counts: 9.8.15 is version 9.8.
        version = std::strtod(number.c_str(), nullptr);
        versionText = "EPSG Geodetic Database v" + number + ", Release Date: " + date;
    }
    return version;
}

bool EpsgDatabase::FindInstalledGridName(const std::string& gridName, std::string& installedName,
                                         bool& inverse)
{
    EpsgStatement statement({gridName});
    // A dataset without the table (one not made by our builder) names no other file.
    if (!Prepare(statement,
                 "SELECT installed_name,inverse_direction FROM vek_grid_alternative WHERE grid_name=?;",
                 false) ||
        !statement.Step())
        return false;
    // Both outputs are written as soon as a row exists, even if its name is empty and the result
    // is false, so they count only when true is returned.
    installedName = statement.Text(0);
    inverse = statement.Int(1) != 0;
    return !installedName.empty();
}

bool EpsgDatabase::IsDeprecatedOperation(epsg_code code)
{
    return QueryInt("coord_op_code", code, "deprecated", "epsg_coordoperation") != 0;
}

// Gives the direct successors only; a successor that has itself been superseded is not followed
// further. The order is whatever the query delivers.
std::vector<epsg_code> EpsgDatabase::ReplacementsOf(epsg_code code)
{
    std::vector<epsg_code> replacements;
    EpsgStatement statement({code});
    // A dataset without the table records no supersession, which is no error.
    constexpr bool kRecordFailure = false;
    if (Prepare(
            statement,
            "SELECT superseded_by FROM epsg_supersession WHERE object_table_name='epsg_coordoperation' AND "
            "object_code=?;",
            kRecordFailure))
        while (statement.Step())
            replacements.push_back(statement.Int(0));
    return replacements;
}

std::string EpsgDatabase::GetAreaDescription(epsg_code areaCode)
{
    EpsgStatement statement({areaCode});
    std::string description;
    // A dataset without the column describes no area, which is no error.
    constexpr bool kRecordFailure = false;
    if (Prepare(statement, "SELECT area_of_use FROM epsg_area WHERE area_code=?;", kRecordFailure))
        while (statement.Step())
            description = statement.Text(0);
    return description;
}

std::string EpsgDatabase::GetCrsKind(epsg_code code)
{
    EpsgStatement statement({code});
    std::string kind;
    if (Prepare(statement,
                "SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;"))
        while (statement.Step())
            kind = statement.Text(0);
    return kind;
}

epsg_code EpsgDatabase::GetCrsAreaCode(epsg_code code)
{
    return QueryInt(kCrsCode, code, "area_of_use_code", kCrsTable);
}

// Tries the system's own datum first, then that of the geographic CRS it is based on, and finally
// goes through the horizontal part of a compound. Projected 32633, for example, leads to 4326 and
// so to datum 6326. A 0 at one step sends the search to the next.
epsg_code EpsgDatabase::GetDatumCode(epsg_code code)
{
    if (const epsg_code datum = QueryInt(kCrsCode, code, "datum_code", kCrsTable))
        return datum;
    if (const epsg_code source = QueryInt(kCrsCode, code, "source_geogcrs_code", kCrsTable))
        return QueryInt(kCrsCode, source, "datum_code", kCrsTable);
    const epsg_code horizontal = QueryInt(kCrsCode, code, "cmpd_horizcrs_code", kCrsTable);
    const epsg_code geographic = QueryInt(kCrsCode, horizontal, "source_geogcrs_code", kCrsTable);
    return QueryInt(kCrsCode, geographic, "datum_code", kCrsTable);
}

epsg_code EpsgDatabase::GetGeographic2dCrsCode(epsg_code code, const std::string& kind)
{
    // Searches in reverse: given a CRS, it finds the one that names it as its source. The
    // geocentric case needs two such steps, from 4978 to 4979 and on to 4326.
    const auto derivedFrom = [this](epsg_code source)
    { return QueryInt("source_geogcrs_code", source, kCrsCode, kCrsTable); };
    if (kind == kGeocentricKind)
    {
        const epsg_code geographic3d = derivedFrom(code);
        return geographic3d != 0 ? derivedFrom(geographic3d) : 0;
    }
    if (kind == kGeographic2dKind)
        return code;
    if (kind == kGeographic3dKind)
        return derivedFrom(code);
    // Projected, vertical, compound and other kinds have no answer here.
    return 0;
}

epsg_code EpsgDatabase::FindGeographic2dCrsCodeOfDatum(epsg_code datumCode)
{
    // The extra condition is needed because geocentric and geographic 3D systems can refer to the
    // same datum.
    return QueryInt("datum_code", datumCode, kCrsCode, kCrsTable, "coord_ref_sys_kind='geographic 2D'");
}

// The join yields a row only if the conversion is itself present among the operations, so a
// conversion code without such an entry gives 0.
epsg_code EpsgDatabase::GetProjectionConversionCode(epsg_code code)
{
    EpsgStatement statement({code});
    epsg_code conversion = 0;
    if (Prepare(
            statement,
            "SELECT B.coord_op_code,B.coord_op_name FROM epsg_coordinatereferencesystem A JOIN "
            "epsg_coordoperation B ON A.projection_conv_code = B.coord_op_code WHERE A.coord_ref_sys_code=?;",
            false))
        while (statement.Step())
            conversion = statement.Int(0);
    return conversion;
}

epsg_code EpsgDatabase::FindCompoundCrsCode(epsg_code horizontalCode, epsg_code verticalCode)
{
    EpsgStatement statement({horizontalCode, verticalCode});
    epsg_code compound = 0;
    if (Prepare(statement, "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE "
                           "coord_ref_sys_kind='compound' AND cmpd_horizcrs_code=? AND cmpd_vertcrs_code=?;"))
        while (statement.Step())
            compound = statement.Int(0);
    return compound;
}

int32_t EpsgDatabase::GetDatumRealizationEpoch(epsg_code datumCode)
{
    if (connection == nullptr)
        return 0;
    return static_cast<int32_t>(QueryInt("datum_code", datumCode, "realization_epoch", "epsg_datum"));
}

std::string EpsgDatabase::GetDatumPublicationDate(epsg_code datumCode)
{
    // A dataset built before the column was kept has no dates: no failure to record.
    EpsgStatement statement({datumCode});
    std::string date;
    if (Prepare(statement, "SELECT publication_date FROM epsg_datum WHERE datum_code=?;", false))
        while (statement.Step())
            date = statement.Text(0);
    return date;
}

// Looks for a vertical offset in both directions and returns the more accurate one. A negative
// operation code means that the stored operation runs from target to source. The offset is valid
// only when true is returned, since an operation without parameter rows leaves its code set and
// still gives false.
bool EpsgDatabase::FindVerticalOffset(epsg_code sourceCode, epsg_code targetCode, epsg_code& operation,
                                      double& offset)
{
    if (connection == nullptr)
        return false;
    operation = 0;
    double best = 1000000.0;
    for (const auto& [from, to, sign] :
         {std::tuple{sourceCode, targetCode, 1}, std::tuple{targetCode, sourceCode, -1}})
    {
        EpsgStatement statement({from, to});
        if (!Prepare(statement, "SELECT coord_op_code,coord_op_accuracy FROM epsg_coordoperation WHERE "
                                "source_crs_code=? AND target_crs_code=? AND coord_op_method_code=9616;"))
            continue;
        while (statement.Step())
        {
            double accuracy = statement.Real(1);
            // An accuracy of 0 means that none is stated, not that the offset is perfect. Ranked
            // as 999 it loses to an operation with, say, 0.1, but stays below the starting limit
            // and can still be chosen if nothing better exists.
            if (accuracy == 0.0)
                accuracy = kUnstatedAccuracy;
            // Strictly less, so on equal accuracy the forward operation, which is queried first,
            // is kept.
            if (accuracy < best)
            {
                best = accuracy;
                operation = sign * statement.Int(0);
            }
        }
    }
    if (operation == 0)
        return false;
    // The sign only marks the direction, so the stored code is its absolute value.
    EpsgStatement parameters({std::llabs(operation)});
    if (!Prepare(parameters,
                 "SELECT parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=?;"))
        return false;
    bool found = false;
    while (parameters.Step())
    {
        double value = parameters.Real(0);
        unit_of_measure unit;
        // Converts to metres: 2 in a unit with factor 0.3048 becomes 0.6096, and the reverse
        // direction then makes it -0.6096.
        if (parameters.Int(1) != kMetreUnit && GetUnit(parameters.Int(1), unit))
            value *= unit.factor;
        offset = operation > 0 ? value : -value;
        found = true;
    }
    return found;
}

bool EpsgDatabase::GetMethodParameterCodes(epsg_code methodCode, std::vector<epsg_code>& codes)
{
    EpsgStatement statement({methodCode});
    if (!Prepare(statement,
                 "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?;",
                 false))
        return false;
    bool found = false;
    while (statement.Step())
    {
        // Appends to the caller's list without clearing it; the return value tells whether this
        // call added anything.
        codes.push_back(statement.Int(0));
        found = true;
    }
    return found;
}

// Compares the given values with the range the dataset itself uses for this method and collects
// the complaints in one text; an empty result means there were none. If the stored false eastings
// run from 0 to 500000, a value of 600000 is reported as above the maximum. If the query cannot be
// prepared, the result is the error text instead.
std::string EpsgDatabase::CheckParameterValues(epsg_code methodCode,
                                               const std::map<epsg_code, double>& values, int32_t labelMode)
{
    EpsgStatement statement({methodCode});
    if (!Prepare(statement, "SELECT PARAMETER_CODE, AVG(PARAMETER_VALUE), MIN(PARAMETER_VALUE), "
                            "MAX(PARAMETER_VALUE) FROM epsg_coordoperationparamvalue WHERE "
                            "COORD_OP_METHOD_CODE=? GROUP BY PARAMETER_CODE;"))
        return lastError;
    std::string report;
    while (statement.Step())
    {
        const epsg_code parameter = statement.Int(0);
        double minimum = statement.Real(2);
        double maximum = statement.Real(3);
        const std::string name =
            QueryText("parameter_code", parameter, "parameter_name", "epsg_coordoperationparam");
        const std::string label = labelMode == 1 ? GetWktParameterName(parameter) : name;
        // The range found in the dataset reflects only the places it happens to cover, so
        // longitudes get fixed limits. They admit both the -180 to 180 and the 0 to 360
        // convention.
        if (name.find("Longitude") != std::string::npos)
        {
            minimum = -180.0;
            maximum = 360.0;
        }
        const auto value = values.find(parameter);
        // A missing parameter is reported under its normalised name, whatever labelMode says, and
        // has no value to compare.
        if (value == values.end())
        {
            report += GetNormalizedParameterName(parameter) + " parameter is missing. ";
            continue;
        }
        if (value->second < minimum)
            report += label + " is below the minimum normals. ";
        if (value->second > maximum)
            report += label + " is above the maximum normals. ";
    }
    return report;
}
} // namespace Vek::geo2
