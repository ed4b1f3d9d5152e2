/*
 * Finds the transformations that lead from one coordinate system to another, by ranked choice, by
 * chaining through a hub system or as plain lists. FindTransformation calls
 * FindTransformationWithOverlap with ever looser area limits, FindTransformationEitherWay adds the
 * opposite direction, and FindTransformationChain builds on that. FindLongitudeRotation,
 * ConcatenatedSteps and the lists between two systems mark an operation used backwards with a
 * negative code, whereas the ranked searches return the plain code. In a ranked search, code 0 as
 * one end stands for any system, and as the result for none found.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/items/angles/packed_angles.h"

#include <set>
#include <string>
#include <vector>

namespace Vek::geo2
{
namespace
{
// A transformation of unknown accuracy ranks as this many metres, behind every stated one.
constexpr double kRankOfUnstatedAccuracy = 999.0;
// The score a candidate must beat: nothing ranked this badly is ever chosen.
constexpr double kWorstScore = 1000000.0;
// The geocentric hub that two transformations are chained through, and the step from it to WGS 84.
constexpr epsg_code kHubCrs = 5332;
constexpr epsg_code kHubToWgs84 = 7666;
constexpr epsg_code kWgs84Geocentric = 7664;
constexpr epsg_code kWgs84 = 4326;

// A selector other than 1 or 2 falls back to the plain transformation methods.
const EpsgDatabase::CodeSet& MethodSet(int32_t selector)
{
    if (selector == 2)
        return EpsgDatabase::kHelmertMethodCodes;
    if (selector == 1)
        return EpsgDatabase::s_transformationAndGridMethodCodes;
    return EpsgDatabase::s_transformationMethodCodes;
}

// ListTransformationsBetween offers a transformation backwards only for these methods.
bool IsReversibleMethod(epsg_code method)
{
    return method == 9603 || method == 9606 || method == 9607;
}
} // namespace

// Reads the candidates in one pass and chooses in a second, because a withdrawn row can come
// before the current row of the same name. The lowest score wins, and version is written only when
// a candidate is chosen. The query has no order, so between equal scores the row SQLite delivers
// first stays.
epsg_code EpsgDatabase::FindTransformationWithOverlap(epsg_code sourceCode, epsg_code targetCode,
                                                      epsg_code areaCode, int32_t methodSet,
                                                      std::string& version, double minimumOverlap)
{
    if (sourceCode == 0 && targetCode == 0)
        return 0;
    const CodeSet& methods = MethodSet(methodSet);
    std::string sql = "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,"
                      "coord_op_method_code,deprecated,coord_op_name FROM epsg_coordoperation WHERE "
                      "coord_op_type='transformation'";
    std::vector<EpsgStatement::Value> values;
    if (sourceCode != 0)
    {
        // A source with an entry here also accepts transformations that start from its rotation
        // target, so the row found may name a system other than sourceCode.
        if (const auto rotation = longitudeRotationTargets.find(sourceCode);
            rotation != longitudeRotationTargets.end())
        {
            sql += " AND (source_crs_code=? OR source_crs_code=?)";
            values.emplace_back(sourceCode);
            values.emplace_back(rotation->second);
        }
        else
        {
            sql += " AND source_crs_code=?";
            values.emplace_back(sourceCode);
        }
    }
    if (targetCode != 0)
    {
        sql += " AND target_crs_code=?";
        values.emplace_back(targetCode);
    }
    EpsgStatement statement(std::move(values));
    if (!Prepare(statement, sql + ";"))
        return 0;
    struct Row
    {
        epsg_code code = 0;
        std::string version;
        double score = 0.0;
        bool deprecated = false;
        std::string name;
    };
    std::vector<Row> rows;
    std::set<std::string> current;
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        const bool deprecated = statement.Int(5) != 0;
        // Names are gathered before the area and method checks, so a current row suppresses its
        // withdrawn namesake even when it is itself ruled out.
        if (!deprecated)
            current.insert(statement.Text(6));
        double accuracy = statement.Real(2);
        // A missing accuracy reads as 0 as well, because SQLite converts NULL to 0.0.
        if (accuracy == 0.0)
            accuracy = kRankOfUnstatedAccuracy;
        const epsg_code area = statement.Int(3);
        // The overlap must exceed the limit: with a limit of 0.75, a fraction of exactly 0.75 is
        // dropped.
        if (code == 0 || AreaOverlapFraction(areaCode, area) <= minimumOverlap ||
            !methods.contains(statement.Int(4)))
            continue;
        // An exact area match is moved ahead of the others. An accuracy of 3 scores 3 - 999 = -996
        // there and 3 elsewhere; an unstated one scores 999 - 999 = 0 there, still ahead of a
        // stated 1 in another area. Area code 0 gets no such preference.
        const double score =
            area == areaCode && areaCode != 0 ? accuracy - kRankOfUnstatedAccuracy : accuracy;
        rows.push_back({code, statement.Text(1), score, deprecated, statement.Text(6)});
    }
    double bestScore = kWorstScore;
    epsg_code best = 0;
    for (const Row& row : rows)
    {
        // EPSG keeps a withdrawn transformation beside its mended copy under the same name (a rotation
        // convention or a sign it had wrong): the copy stands for it.
        if (row.deprecated && current.contains(row.name))
            continue;
        if (row.score < bestScore)
        {
            bestScore = row.score;
            best = row.code;
            version = row.version;
        }
    }
    return best;
}

// Puts overlap before accuracy: the first limit that yields a candidate ends the search. A best
// overlap of 0.5 fails at 0.75 and is found at 0.25, and a coarse candidate above 0.75 wins over a
// finer one at 0.5. The limit of -1.0 admits even a fraction of 0.
epsg_code EpsgDatabase::FindTransformation(epsg_code sourceCode, epsg_code targetCode, epsg_code areaCode,
                                           int32_t methodSet, std::string& version)
{
    for (const double minimumOverlap : {0.75, 0.25, -1.0})
        if (const epsg_code code = FindTransformationWithOverlap(sourceCode, targetCode, areaCode, methodSet,
                                                                 version, minimumOverlap))
            return code;
    return 0;
}

// The reverse search runs only if the forward one finds nothing under its loosest limit. The code
// comes back unsigned either way, so the caller cannot tell from it which direction was found.
epsg_code EpsgDatabase::FindTransformationEitherWay(epsg_code sourceCode, epsg_code targetCode,
                                                    epsg_code areaCode, int32_t methodSet,
                                                    std::string& version)
{
    if (const epsg_code code = FindTransformation(sourceCode, targetCode, areaCode, methodSet, version))
        return code;
    return FindTransformation(targetCode, sourceCode, areaCode, methodSet, version);
}

epsg_code EpsgDatabase::FindLongitudeRotation(epsg_code sourceCode, epsg_code targetCode, double& degrees)
{
    constexpr epsg_code kLongitudeRotationMethod = 9601;
    constexpr epsg_code kLongitudeOffset = 8602;
    constexpr epsg_code kPackedDmsUnit = 9110;
    constexpr epsg_code kDegreeUnit = 9102;
    degrees = 0.0;
    // The ends are bound twice, the second time against the swapped columns. The sorting takes a
    // current operation before a withdrawn one, then the lowest code.
    EpsgStatement statement({kLongitudeRotationMethod, sourceCode, targetCode, sourceCode, targetCode});
    if (sourceCode == 0 || targetCode == 0 ||
        !Prepare(statement,
                 "SELECT coord_op_code,source_crs_code FROM epsg_coordoperation WHERE "
                 "coord_op_type='transformation' AND coord_op_method_code=? AND ((source_crs_code=? "
                 "AND target_crs_code=?) OR (target_crs_code=? AND source_crs_code=?)) ORDER BY "
                 "deprecated,coord_op_code;") ||
        !statement.Step())
        return 0;
    const epsg_code code = statement.Int(0);
    const bool forward = statement.Int(1) == sourceCode;
    EpsgStatement offset({code, kLongitudeOffset});
    if (!Prepare(offset, "SELECT parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE "
                         "coord_op_code=? AND parameter_code=?;") ||
        !offset.Step())
        return 0;
    const double value = offset.Real(0);
    // Packed degrees, minutes and seconds are not proportional to degrees, so no single factor can
    // convert them.
    degrees = offset.Int(1) == kPackedDmsUnit ? packed_dms_to_degrees(value)
                                              : value * ConversionFactor(offset.Int(1), kDegreeUnit);
    if (!forward)
        degrees = -degrees;
    return forward ? code : -code;
}

// Links two systems through their geocentric counterparts, directly if a transformation between
// them exists and otherwise by two transformations that each touch the hub, giving {first, second,
// 7666}. Both lookups receive pairs, and a later failure does not empty it again, so only an empty
// chain tells that no path was found.
std::vector<epsg_code> EpsgDatabase::FindTransformationChain(epsg_code codeA, epsg_code codeB,
                                                             epsg_code areaCode, CodePairs& pairs)
{
    pairs.clear();
    const std::string kindA = GetCrsKind(codeA);
    const std::string kindB = GetCrsKind(codeB);
    const auto isThreeDimensional = [](const std::string& kind)
    { return kind == kGeocentricKind || kind == kGeographic3dKind; };
    if (!isThreeDimensional(kindA) && !isThreeDimensional(kindB))
        return {};
    const epsg_code geocentricA = GetGeocentricCrsCode(codeA, kindA, pairs);
    const epsg_code geocentricB = GetGeocentricCrsCode(codeB, kindB, pairs);
    // A side without a geocentric system would turn the searches below into ones from or to any system.
    if (geocentricA == 0 || geocentricB == 0)
        return {};
    const bool throughHub = codeA == kHubCrs || codeB == kHubCrs;
    std::string version;
    if (const epsg_code direct = FindTransformationEitherWay(geocentricA, geocentricB, areaCode, 1, version))
    {
        std::vector<epsg_code> chain{direct};
        // When one end is the hub itself, the step to WGS 84 is added to a direct transformation
        // too.
        if (throughHub)
        {
            chain.push_back(kHubToWgs84);
            pairs.emplace_back(kWgs84Geocentric, kWgs84);
        }
        return chain;
    }
    const epsg_code first = FindTransformationEitherWay(kHubCrs, geocentricA, areaCode, 1, version);
    if (first == 0)
        return {};
    const epsg_code second = FindTransformationEitherWay(kHubCrs, geocentricB, areaCode, 1, version);
    if (second == 0)
        return {};
    pairs.emplace_back(kWgs84Geocentric, kWgs84);
    return {first, second, kHubToWgs84};
}

// Forward matches keep their code and come first; backward ones are negated. The query does not
// look at the deprecated column, so withdrawn transformations are listed as well. A query that
// cannot be prepared skips only its own direction.
std::vector<epsg_code> EpsgDatabase::ListTransformationsBetween(epsg_code sourceCode, epsg_code targetCode)
{
    std::vector<epsg_code> codes;
    for (const auto& [from, to, reverse] :
         {std::tuple{sourceCode, targetCode, false}, std::tuple{targetCode, sourceCode, true}})
    {
        EpsgStatement statement({from, to});
        if (!Prepare(statement,
                     "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,"
                     "coord_op_method_code FROM epsg_coordoperation WHERE coord_op_type='transformation' "
                     "AND source_crs_code=? AND target_crs_code=?;"))
            continue;
        while (statement.Step())
        {
            const epsg_code code = statement.Int(0);
            const epsg_code method = statement.Int(4);
            if (code == 0)
                continue;
            if (!reverse && s_transformationAndGridMethodCodes.contains(method))
                codes.push_back(code);
            else if (reverse && IsReversibleMethod(method))
                codes.push_back(-code);
        }
    }
    return codes;
}

// Operations stored from target to source come back negated, after the forward ones, and each
// direction is sorted by code. Unlike in ListTransformationsBetween, the method plays no part and
// withdrawn operations are left out.
std::vector<epsg_code> EpsgDatabase::ListConcatenatedBetween(epsg_code sourceCode, epsg_code targetCode)
{
    std::vector<epsg_code> codes;
    // A dataset without concatenated operations has no path table, which is no error.
    constexpr bool kRecordFailure = false;
    for (const auto& [from, to, sign] :
         {std::tuple{sourceCode, targetCode, 1}, std::tuple{targetCode, sourceCode, -1}})
    {
        EpsgStatement statement({from, to});
        if (!Prepare(
                statement,
                "SELECT coord_op_code FROM epsg_coordoperation WHERE coord_op_type='concatenated operation' "
                "AND source_crs_code=? AND target_crs_code=? AND deprecated=0 ORDER BY coord_op_code;",
                kRecordFailure))
            continue;
        while (statement.Step())
            if (const epsg_code code = statement.Int(0); code != 0)
                codes.push_back(sign * code);
    }
    return codes;
}

// The codes are not negated whichever end crsCode is, and an operation that has it at both ends is
// listed once.
std::vector<epsg_code> EpsgDatabase::ListConcatenatedOf(epsg_code crsCode)
{
    std::vector<epsg_code> codes;
    // A dataset without concatenated operations has no path table, which is no error.
    constexpr bool kRecordFailure = false;
    EpsgStatement statement({crsCode, crsCode});
    if (!Prepare(statement,
                 "SELECT coord_op_code FROM epsg_coordoperation WHERE coord_op_type='concatenated operation' "
                 "AND (source_crs_code=? OR target_crs_code=?) AND deprecated=0 ORDER BY coord_op_code;",
                 kRecordFailure))
        return codes;
    while (statement.Step())
        if (const epsg_code code = statement.Int(0); code != 0)
            codes.push_back(code);
    return codes;
}

// Walks the path from the source of the concatenated operation and checks that each step joins the
// system reached so far. From A to C, step 101 stored as A to B and step 102 stored as C to B give
// {101, -102}. A gap or a path that ends elsewhere yields an empty list. The output concatenated
// is filled as soon as the operation is found, so it can be set while the list is empty.
std::vector<epsg_code> EpsgDatabase::ConcatenatedSteps(epsg_code code, TransformationRow& concatenated)
{
    std::vector<epsg_code> steps;
    constexpr bool kRecordFailure = false;
    EpsgStatement start({code});
    if (!Prepare(start,
                 "SELECT coord_op_name,source_crs_code,target_crs_code,area_of_use_code,coord_op_accuracy,"
                 "coord_op_accuracy IS NOT NULL FROM "
                 "epsg_coordoperation WHERE coord_op_type='concatenated operation' AND coord_op_code=?;",
                 kRecordFailure) ||
        !start.Step())
        return steps;
    concatenated = {code, start.Text(0), start.Int(1),     start.Int(2), start.Int(3),
                    0,    start.Real(4), start.Int(5) != 0};
    epsg_code reached = concatenated.sourceCode;
    EpsgStatement path({code});
    if (!Prepare(path,
                 "SELECT single_operation_code FROM epsg_coordoperationpath WHERE concat_operation_code=? "
                 "ORDER BY op_path_step;",
                 kRecordFailure))
        return steps;
    while (path.Step())
    {
        TransformationRow row;
        // QueryTransformationRow finds transformations only, so a step of another type rejects the
        // whole path.
        if (!QueryTransformationRow(path.Int(0), row))
            return {};
        if (row.sourceCode == reached)
        {
            steps.push_back(row.code);
            reached = row.targetCode;
        }
        else if (row.targetCode == reached)
        {
            steps.push_back(-row.code);
            reached = row.sourceCode;
        }
        else
            return {};
    }
    if (reached != concatenated.targetCode)
        return {};
    return steps;
}

// Both ends must be of the same kind, and the inner joins drop operations whose source or target
// has no row in the reference system table. The two datum codes at the end of each entry show
// which side matched.
std::vector<EpsgDatabase::DatumTransformationRow> EpsgDatabase::TransformationsOfDatum(epsg_code datumCode)
{
    std::vector<DatumTransformationRow> rows;
    EpsgStatement statement({datumCode, datumCode});
    if (!Prepare(
            statement,
            "SELECT o.coord_op_code,o.coord_op_name,o.source_crs_code,o.target_crs_code,o.area_of_use_code,"
            "o.coord_op_method_code,o.coord_op_accuracy,o.coord_op_accuracy IS NOT "
            "NULL,s.datum_code,t.datum_code "
            "FROM epsg_coordoperation o JOIN epsg_coordinatereferencesystem s ON "
            "s.coord_ref_sys_code=o.source_crs_code JOIN epsg_coordinatereferencesystem t ON "
            "t.coord_ref_sys_code=o.target_crs_code WHERE o.coord_op_type='transformation' AND "
            "o.deprecated=0 "
            "AND s.coord_ref_sys_kind=t.coord_ref_sys_kind AND s.coord_ref_sys_kind IN ('geographic 2D',"
            "'geocentric') AND (s.datum_code=? OR t.datum_code=?) ORDER BY o.coord_op_code;"))
        return rows;
    while (statement.Step())
        rows.push_back({{statement.Int(0), statement.Text(1), statement.Int(2), statement.Int(3),
                         statement.Int(4), statement.Int(5), statement.Real(6), statement.Int(7) != 0},
                        statement.Int(8),
                        statement.Int(9)});
    return rows;
}

// Each row is read from the point of view of datumCode. For a row with ensemble 10 and member 20,
// asking for 10 gives 20 with the flag false, and asking for 20 gives 10 with the flag true; the
// flag thus says that the relative is the ensemble.
std::vector<EpsgDatabase::EnsembleRelative> EpsgDatabase::EnsembleRelatives(epsg_code datumCode)
{
    std::vector<EnsembleRelative> relatives;
    // A dataset built before ensembles were kept has no such table, which is no error.
    constexpr bool kRecordFailure = false;
    EpsgStatement statement({datumCode, datumCode, datumCode});
    if (!Prepare(statement,
                 "SELECT CASE WHEN ensemble_code=? THEN datum_code ELSE ensemble_code END,ensemble_accuracy,"
                 "ensemble_code!=? FROM vek_datum_ensemble_member WHERE ? IN (ensemble_code,datum_code) "
                 "ORDER BY 1;",
                 kRecordFailure))
        return relatives;
    while (statement.Step())
        relatives.push_back({statement.Int(0), statement.Real(1), statement.Int(2) != 0});
    return relatives;
}

bool EpsgDatabase::GetAreaCentre(epsg_code areaCode, double& longitude, double& latitude)
{
    LoadAreas();
    const auto found = areaCache.find(areaCode);
    if (found == areaCache.end())
        return false;
    const area_of_use_degrees& area = found->second;
    longitude = (area.west.value() + area.east.value()) / 2.0;
    // West 170 and east 200 average 185, which is brought back to -175; an average of exactly 180
    // stays.
    if (longitude > 180.0)
        longitude -= 360.0;
    else if (longitude < -180.0)
        longitude += 360.0;
    latitude = (area.south.value() + area.north.value()) / 2.0;
    return true;
}
} // namespace Vek::geo2
