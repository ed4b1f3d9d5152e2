/*
 * Collects lists of operation codes from the dataset and joins the texts of a set of systems and
 * transformations into one string. The two listing methods need an open connection, empty their
 * output before the query and return false when it cannot be prepared. GetTransformationSetWkt
 * gets its pieces from the class's text writers and passes errors through to each of them.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"

namespace Vek::geo2
{
bool EpsgDatabase::ListTransformationCodes(std::vector<epsg_code>& horizontal,
                                           std::vector<epsg_code>& vertical)
{
    if (connection == nullptr)
        return false;
    horizontal.clear();
    vertical.clear();
    EpsgStatement statement;
    if (!Prepare(statement, "SELECT coord_op_code,source_crs_code,target_crs_code FROM epsg_coordoperation "
                            "WHERE coord_op_type='transformation';"))
        return false;
    const auto isVertical = [this](epsg_code crs)
    {
        // A nonzero area code counts as a match; the number itself is not used. One vertical end
        // is enough to put a transformation in the vertical list.
        return QueryInt("coord_ref_sys_code", crs, "area_of_use_code", "epsg_coordinatereferencesystem",
                        "COORD_REF_SYS_KIND='vertical'") != 0;
    };
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        if (code == 0)
            continue;
        (isVertical(statement.Int(1)) || isVertical(statement.Int(2)) ? vertical : horizontal)
            .push_back(code);
    }
    return true;
}

bool EpsgDatabase::QueryCodes(const std::string& sql, std::vector<epsg_code>& codes)
{
    if (connection == nullptr)
        return false;
    codes.clear();
    EpsgStatement statement;
    if (!Prepare(statement, sql))
        return false;
    // Preparing does not run the SQL, so a writing statement is turned away here before its first
    // step.
    if (!statement.IsReadOnly())
    {
        SetError(SQLITE_READONLY, nullptr, "only queries are run");
        return false;
    }
    while (statement.Step())
        codes.push_back(statement.Int(0));
    return true;
}

std::string EpsgDatabase::GetTransformationSetWkt(epsg_code sourceCode, epsg_code targetCode,
                                                  const std::vector<epsg_code>& transformations,
                                                  const CodePairs& pairs, std::string& errors)
{
    std::vector<std::string> pieces{GetCrsWkt(sourceCode, false, 0, errors),
                                    GetCrsWkt(targetCode, false, 0, errors)};
    for (const epsg_code code : transformations)
        pieces.push_back(GetGeocentricTransformationWkt(code, 0, errors));
    for (const auto& [source, target] : pairs)
        pieces.push_back(GetNullGeocentricTranslationWkt(0, source, target, errors));
    // A piece that could not be written is left out, never left as an empty element between two commas.
    std::string text;
    // The pieces "A", "" and "B" give "A,B".
    for (const std::string& piece : pieces)
        if (!piece.empty())
            text += (text.empty() ? "" : ",") + piece;
    return text;
}
} // namespace Vek::geo2
