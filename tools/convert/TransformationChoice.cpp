#include "tools/convert/TransformationChoice.h"

#include "epsg/EpsgDatabase.h"

#include <algorithm>

namespace Vek::tools
{
namespace
{
// The methods that run between two geographic systems without grid files: geocentric translations, the
// position vector and coordinate frame rotations, Molodensky-Badekas of both conventions, and geographic
// offsets.
const std::set<int64_t> kMethodsWithoutGrids{9603, 9606, 9607, 9636, 1063, 9619};

bool BoxHolds(const Vek::geo2::AreaBox& box, double longitude, double latitude)
{
    if (latitude < box.south || latitude > box.north)
        return false;
    // The dataset keeps a box across the antimeridian with its east beyond 180.
    return (longitude >= box.west && longitude <= box.east) ||
           (longitude + 360.0 >= box.west && longitude + 360.0 <= box.east);
}

bool StrictlyInside(const Vek::geo2::AreaBox& inner, const Vek::geo2::AreaBox& outer)
{
    return inner.west > outer.west && inner.south > outer.south && inner.east < outer.east &&
           inner.north < outer.north;
}
} // namespace

bool TransformationChoice::SetUp(Vek::geo2::EpsgDatabase& epsg, const WktCrs& from, const WktCrs& to)
{
    dataset = &epsg;
    source = &from;
    target = &to;
    candidates.clear();
    between.clear();
    const int64_t sourceCode = from.GeographicCode();
    const int64_t targetCode = to.GeographicCode();
    if (sourceCode == 0 || targetCode == 0 || sourceCode == targetCode)
        return false;
    for (const bool forward : {true, false})
        for (const int64_t listed : epsg.ListTransformationsBetween(forward ? sourceCode : targetCode,
                                                                    forward ? targetCode : sourceCode))
        {
            // The list ends with the other way's transformations that reverse by sign; those are read
            // from the other way's own list, with Molodensky-Badekas among them.
            if (listed > 0)
                between.insert(listed);
            Vek::geo2::EpsgDatabase::TransformationRow row;
            if (listed <= 0 || !epsg.QueryTransformationRow(listed, row) ||
                !kMethodsWithoutGrids.contains(row.methodCode) || epsg.IsDeprecatedOperation(listed))
                continue;
            Vek::geo2::area_of_use_degrees area;
            if (!epsg.GetAreaOfUse(row.areaCode, area))
                continue;
            Candidate candidate;
            candidate.code = listed;
            candidate.forward = forward;
            candidate.name = row.name;
            candidate.accuracy = row.accuracy > 0.0 ? row.accuracy : -1.0;
            candidate.box = Vek::geo2::AreaBox::Of(area);
            candidate.pseudoArea = candidate.box.PseudoArea();
            // PROJ prefers an onshore area to one that also holds waters ("Netherlands - offshore" among the
            // North Sea's countries) for a point in both. Where the dataset keeps no description, the area's
            // name says "offshore" without "onshore"; a coastal area "and offshore" is neither.
            const std::string description = epsg.GetAreaDescription(row.areaCode);
            const auto says = [&area](const char* word) { return area.name.find(word) != std::string::npos; };
            candidate.offshore = description.empty()
                                     ? says("offshore") && !says("onshore") && !says(" and offshore")
                                     : description.find("- offshore") != std::string::npos;
            candidates.push_back(std::move(candidate));
        }
    // A transformation that EPSG replaced by another of the candidates gives way to it, as PROJ has it.
    std::set<int64_t> replaced;
    for (const Candidate& candidate : candidates)
        for (const int64_t replacement : epsg.ReplacementsOf(candidate.code))
            if (std::any_of(candidates.begin(), candidates.end(),
                            [replacement](const Candidate& other) { return other.code == replacement; }))
                replaced.insert(candidate.code);
    std::erase_if(candidates,
                  [&replaced](const Candidate& candidate) { return replaced.contains(candidate.code); });
    // PROJ's order of the candidates: the larger area first, then the better stated accuracy, then one
    // defined this way before one run backwards, then the name that sorts last.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b)
                     {
                         if (a.pseudoArea != b.pseudoArea)
                             return a.pseudoArea > b.pseudoArea;
                         if ((a.accuracy >= 0.0) != (b.accuracy >= 0.0))
                             return a.accuracy >= 0.0;
                         if (a.accuracy != b.accuracy)
                             return a.accuracy < b.accuracy;
                         if (a.forward != b.forward)
                             return a.forward;
                         return a.name > b.name;
                     });
    if (candidates.empty())
        return false;
    // The areas are in degrees of longitude and latitude: a projected source's points are taken back to them.
    if (!from.IsProjected())
        return true;
    sourceGeographic = std::make_unique<WktCrs>(&epsg, from.BaseGeographicText());
    if (!sourceGeographic->IsValid())
        return false;
    toGeographic = std::make_unique<WktTransformer>(&epsg, nullptr, &from, sourceGeographic.get(), 0);
    return toGeographic->IsValid();
}

bool TransformationChoice::Replaces(int64_t code) const
{
    return between.contains(code);
}

int TransformationChoice::Choose(double longitude, double latitude) const
{
    int best = -1;
    double bestAccuracy = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const Candidate& candidate = candidates[i];
        if ((candidate.tried && !candidate.transformer) || !BoxHolds(candidate.box, longitude, latitude))
            continue;
        // The most accurate; of equals the one inside the other's area; an unstated accuracy and an
        // offshore area never displace the first found.
        const bool better =
            best < 0 ||
            (candidate.accuracy >= 0.0 &&
             (candidate.accuracy < bestAccuracy ||
              (candidate.accuracy == bestAccuracy && StrictlyInside(candidate.box, candidates[best].box))) &&
             !candidate.offshore);
        if (better)
        {
            best = static_cast<int>(i);
            bestAccuracy = candidate.accuracy;
        }
    }
    return best;
}

WktTransformer* TransformationChoice::TransformerOf(Candidate& candidate)
{
    if (!candidate.tried)
    {
        candidate.tried = true;
        auto made = std::make_unique<WktTransformer>(dataset, nullptr, source, target, candidate.code,
                                                     candidate.forward, 0);
        if (made->IsValid() && made->TransformationCode() == candidate.code)
            candidate.transformer = std::move(made);
    }
    return candidate.transformer.get();
}

WktTransformer* TransformationChoice::For(double x, double y, double height)
{
    double longitude = x;
    double latitude = y;
    double h = height;
    if (toGeographic)
        toGeographic->TransformPoint(longitude, latitude, h);
    if (!toGeographic || toGeographic->Status() == WktTransformer::kOk)
        // A candidate that cannot be set up is passed over and the choice made again without it.
        for (int chosen = Choose(longitude, latitude); chosen >= 0; chosen = Choose(longitude, latitude))
            if (WktTransformer* transformer = TransformerOf(candidates[static_cast<size_t>(chosen)]))
                return transformer;
    // Where no area holds the point PROJ takes the first candidate that runs.
    for (Candidate& candidate : candidates)
        if (WktTransformer* transformer = TransformerOf(candidate))
            return transformer;
    return nullptr;
}
} // namespace Vek::tools
