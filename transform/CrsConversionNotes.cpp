#include "transform/CrsConversionNotes.h"

#include "epsg/AreaBox.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/DegreesAUnit.h"

#include <algorithm>
#include <cmath>

namespace Vek::transform
{
namespace
{
// Whether the two ellipsoids have the same size and shape; a text without one agrees with anything.
bool SameSpheroid(const WktCrs& given, const WktCrs& listed)
{
    const Vek::geo2::wkt::wkt_object* first = given.Find("SPHEROID");
    const Vek::geo2::wkt::wkt_object* second = listed.Find("SPHEROID");
    constexpr double kRelative = 1e-10;
    const auto near = [](double p, double q) { return std::abs(p - q) <= kRelative * std::abs(q); };
    return !first || !second ||
           (near(first->double_value(1), second->double_value(1)) &&
            near(first->double_value(2), second->double_value(2)));
}

// Where each projected system's own projection puts the point (degrees from Greenwich), in metres; false
// where either cannot convert it, which leaves nothing to compare.
bool SameProjection(const WktCrs& given, const WktCrs& listed, double longitude, double latitude)
{
    constexpr double kMetres = 0.001;
    double place[2][2] = {};
    const WktCrs* systems[2] = {&given, &listed};
    for (int i = 0; i < 2; ++i)
    {
        const WktCrs base(nullptr, systems[i]->BaseGeographicText());
        WktTransformer projection(nullptr, nullptr, &base, systems[i], 0);
        const double degrees = DegreesAUnit(base);
        double x = (longitude - base.PrimeMeridian()) / degrees;
        double y = latitude / degrees;
        double height = 0.0;
        if (!base.IsValid() || !projection.IsValid())
            return true;
        projection.TransformPoint(x, y, height);
        if (projection.Status() != WktTransformer::kOk || !std::isfinite(x) || !std::isfinite(y))
            return true;
        place[i][0] = x * systems[i]->HorizontalFactor();
        place[i][1] = y * systems[i]->HorizontalFactor();
    }
    return std::hypot(place[0][0] - place[1][0], place[0][1] - place[1][1]) <= kMetres;
}
} // namespace

std::string DefinitionDiffersNote(Vek::geo2::EpsgDatabase& dataset, const std::string& side,
                                  const std::string& text)
{
    const WktCrs given(nullptr, text);
    const int64_t code = given.IsValid() ? Vek::geo2::EpsgDatabase::GetAuthorityCode(given.FirstObject()) : 0;
    if (code <= 0)
        return {};
    std::string errors;
    const std::string own = dataset.GetCrsWkt(code, false, 0, errors);
    const WktCrs listed(nullptr, own);
    if (own.empty() || !listed.IsValid())
        return {};
    std::vector<std::string> differences;
    if (!SameSpheroid(given, listed))
        differences.push_back("ellipsoid");
    constexpr double kDegrees = 1e-9;
    if (std::abs(given.PrimeMeridian() - listed.PrimeMeridian()) > kDegrees)
        differences.push_back("prime meridian");
    Vek::geo2::area_of_use_degrees area;
    if (given.IsProjected() && listed.IsProjected() &&
        dataset.GetAreaOfUse(dataset.GetCrsAreaCode(code), area))
    {
        const Vek::geo2::AreaBox box = Vek::geo2::AreaBox::Of(area);
        const double middle = (box.west + box.east) / 2.0;
        if (!SameProjection(given, listed, middle > 180.0 ? middle - 360.0 : middle,
                            (box.south + box.north) / 2.0))
            differences.push_back("projection");
    }
    if (differences.empty())
        return {};
    std::string list;
    for (size_t i = 0; i < differences.size(); ++i)
        list += (i == 0 ? "" : i + 1 == differences.size() ? " and " : ", ") + differences[i];
    const std::string name = "EPSG:" + std::to_string(code);
    return side + "'s AUTHORITY names " + name +
           ", whose definition in the dataset differs from the text's in its " + list +
           ": the system is identified by the code, and the datum step chosen for " + name +
           " may put the points far from where the text's parameters would";
}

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
