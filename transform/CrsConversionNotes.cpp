#include "transform/CrsConversionNotes.h"

#include "geo2/wkt/wkt_object.h"

#include <algorithm>

namespace Vek::transform
{
std::string DatumName(const WktCrs& crs)
{
    const Vek::geo2::wkt::wkt_object* datum = crs.Find("DATUM");
    return datum ? datum->name() : std::string();
}

std::string UnknownShiftNote(const WktCrs& source, const WktCrs& target, Vek::geo2::EpsgDatabase* dataset,
                             const WktTransformer& transformer, bool joined)
{
    const bool withDataset = dataset != nullptr;
    bool unique = true;
    // The transformer meets two datums on one ellipsoid, or on GRS 1980 and WGS 84, as one: no known shift
    // either, unless both are systems it takes for WGS 84 itself. A dataset that has no way between those
    // two (NAD83(PA11) and WGS 84) leaves PROJ its ballpark, which converts as if they were one datum too,
    // and is said.
    const bool takenForOne = transformer.IsIdentityFlag() && source.IsWgs84Equivalent() &&
                             target.IsWgs84Equivalent() && (!withDataset || joined);
    if (takenForOne || source.DatumTransformationNode(unique) || target.DatumTransformationNode(unique))
        return {};
    const std::string from = DatumName(source);
    const std::string to = DatumName(target);
    // With the dataset, a transformer that runs none of its transformations (code 0, the two systems met
    // through their ways to WGS 84) knows no shift either.
    const int64_t code = transformer.TransformationCode();
    if (from.empty() || to.empty() || from == to || (withDataset && code != kZeroShiftCode && code != 0))
        return {};
    // The dataset writes a datum under its own name ("World_Geodetic_System_1984_ensemble" for the WGS_1984
    // of a text): two names of one datum are one datum. A datum ensemble and its member (WGS 84 and
    // WGS 84 (G1762)) are one as well: EPSG puts the member in the ensemble, and PROJ's way between the two
    // shifts nothing, within the ensemble's stated accuracy.
    if (withDataset)
        if (const int64_t datum = dataset->GetDatumCode(source.GeographicCode()); datum != 0)
        {
            const int64_t other = dataset->GetDatumCode(target.GeographicCode());
            const auto relatives = dataset->EnsembleRelatives(datum);
            if (datum == other ||
                std::any_of(relatives.begin(), relatives.end(),
                            [other](const auto& relative) { return relative.datumCode == other; }))
                return {};
        }
    return "no transformation between the datums " + from + " and " + to +
           " is known: the points are converted as if they were one datum, latitude and longitude kept as "
           "they are (PROJ's ballpark); give one with " +
           (withDataset ? "" : "--epsg DATASET or ") + "a TOWGS84 in a definition";
}

std::string OwnOutsideTheAreaNote(const WktCrs& source, const WktCrs& target,
                                  const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return "no transformation between the datums " + DatumName(source) + " and " + DatumName(target) +
           " serves the area of use of both systems (" + list +
           "): the points are converted as if they were one datum, latitude and longitude kept as they are "
           "(PROJ's ballpark)";
}
} // namespace Vek::transform
