#include "transform/TransformationChoice.h"

#include "epsg/EpsgDatabase.h"
#include "geo2/items/models/grid_settings.h"
#include "transform/DegreesAUnit.h"
#include "transform/GridTransformation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace Vek::transform
{
namespace
{
// The methods that run between two geographic systems without grid files: geocentric translations, the
// position vector and coordinate frame rotations, Molodensky-Badekas of both conventions, and geographic
// offsets.
const std::set<int64_t> kMethodsWithoutGrids{9603, 9606, 9607, 9636, 1063, 9619};
// The methods EPSG defines between two geocentric systems, which PROJ runs between the geographic systems of
// the same datums: the same Helmerts and Molodensky-Badekas, and the time-dependent ones. The time-specific
// ones (1065, 1066) are left out: the transformer cannot set them up from the dataset's text.
const std::set<int64_t> kGeocentricMethods{1031, 1032, 1033, 1034, 1053, 1056, 1061};
// Geocentric translations, between geographic 2D, geocentric and geographic 3D systems.
const std::set<int64_t> kTranslationMethods{9603, 1031, 1035};
// The Helmert transformations between geocentric systems that hold at one epoch alone, which neither the
// transformer nor PROJ runs.
const std::set<int64_t> kTimeSpecificMethods{1065, 1066};
// A change of prime meridian, a step of concatenated operations only.
constexpr int64_t kLongitudeRotation = 9601;
// Those of the methods between geographic systems that shift through geocentric coordinates: all but the
// geographic offsets.
const std::set<int64_t> kShiftsThroughGeocentric{9603, 9606, 9607, 9636, 1063};
// The transformer's height mode that writes the ellipsoidal height it reaches, not the one given.
constexpr int32_t kEllipsoidalHeights = 1;

bool RunsWithoutGrids(int64_t method)
{
    return kMethodsWithoutGrids.contains(method) || kGeocentricMethods.contains(method);
}

bool ThroughGrids(int64_t method)
{
    return Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(method);
}

// 0 where every parameter of the transformation is 0, which PROJ runs as no operation, and where it is the
// shift of nothing between a datum ensemble and its member (code 0); 1 otherwise, and for one through grid
// files, whose parameters are files.
size_t Shifts(Vek::geo2::EpsgDatabase& dataset, int64_t code)
{
    std::vector<Vek::geo2::EpsgDatabase::ParameterValueRow> parameters;
    Vek::geo2::EpsgDatabase::TransformationRow row;
    const bool grids = code != 0 && dataset.QueryTransformationRow(code, row) && ThroughGrids(row.methodCode);
    const bool nothing =
        code == 0 || (!grids && dataset.QueryParameterValueRows(code, parameters) && !parameters.empty() &&
                      std::all_of(parameters.begin(), parameters.end(),
                                  [](const auto& parameter) { return parameter.value == 0.0; }));
    return nothing ? 0 : 1;
}

// The shifts PROJ's pipeline keeps of a route's steps: none for a shift of nothing, and one for geocentric
// translations in a row, which PROJ adds up into one (Karbala 1979 to Kudams through WGS 84 by translations
// alone keeps fewer than the way through Kudams' coordinate frame rotation).
size_t PipelineShifts(Vek::geo2::EpsgDatabase& dataset, const std::vector<int64_t>& steps)
{
    size_t count = 0;
    bool translating = false;
    for (const int64_t step : steps)
    {
        if (Shifts(dataset, std::abs(step)) == 0)
            continue;
        Vek::geo2::EpsgDatabase::TransformationRow row;
        const bool translation = dataset.QueryTransformationRow(std::abs(step), row) &&
                                 kTranslationMethods.contains(row.methodCode);
        if (!translation || !translating)
            ++count;
        translating = translation;
    }
    return count;
}

// An overlap met across the antimeridian is turned by 360 degrees and back, which leaves its edges a rounding
// away from the box it came from.
bool SameBox(const Vek::geo2::AreaBox& a, const Vek::geo2::AreaBox& b)
{
    constexpr double kDegrees = 1e-9;
    return std::abs(a.west - b.west) < kDegrees && std::abs(a.south - b.south) < kDegrees &&
           std::abs(a.east - b.east) < kDegrees && std::abs(a.north - b.north) < kDegrees;
}

// A route's accuracy as PROJ sums it: a change of prime meridian adds nothing, and one step without a stated
// accuracy leaves the route's unstated.
double RouteAccuracy(const std::vector<Vek::geo2::EpsgDatabase::TransformationRow>& steps)
{
    double sum = 0.0;
    for (const auto& step : steps)
        if (step.methodCode != kLongitudeRotation)
        {
            if (!step.accuracyStated)
                return -1.0;
            sum += step.accuracy;
        }
    return sum;
}

template <typename Leg> bool Passes(const Leg& leg, int64_t code)
{
    return std::find(leg.passes.begin(), leg.passes.end(), code) != leg.passes.end();
}

// A route through a third system that EPSG does not name goes by its steps' names alone.
template <typename Candidate> std::string Named(const Candidate& candidate)
{
    return candidate.code == 0 ? candidate.name
                               : "EPSG:" + std::to_string(candidate.code) + " " + candidate.name;
}

// The part two boxes share as PROJ's intersection has it: boxes that only touch along a parallel share that
// line, while boxes that only touch along a meridian share nothing. Alaska mainland's area, whose south edge
// is the Aleutians' north edge, meets the Aleutians'; a route through a third system whose legs' areas touch
// at Czechia's south edge is PROJ's route along that line; Egypt's Western Desert, east to 30 degrees, does
// not meet a UTM zone from 30 degrees east.
std::optional<Vek::geo2::AreaBox> Shared(const Vek::geo2::AreaBox& a, const Vek::geo2::AreaBox& b)
{
    if (const auto overlap = Vek::geo2::AreaBox::Overlap(a, b))
        return overlap;
    for (const double turn : {0.0, 360.0, -360.0})
    {
        const Vek::geo2::AreaBox moved{b.west + turn, b.south, b.east + turn, b.north};
        if (a.west < moved.east && moved.west < a.east && a.south <= moved.north && moved.south <= a.north)
            return Vek::geo2::AreaBox::Intersection(a, moved);
    }
    return std::nullopt;
}

bool Meets(const Vek::geo2::AreaBox& a, const Vek::geo2::AreaBox& b)
{
    return Shared(a, b).has_value();
}

bool StrictlyInside(const Vek::geo2::AreaBox& inner, const Vek::geo2::AreaBox& outer)
{
    return inner.west > outer.west && inner.south > outer.south && inner.east < outer.east &&
           inner.north < outer.north;
}

std::string Metres(double accuracy)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g m", accuracy);
    return text;
}

bool Contains(const Vek::geo2::AreaBox& outer, const Vek::geo2::AreaBox& inner)
{
    for (const double turn : {0.0, 360.0, -360.0})
        if (outer.west <= inner.west + turn && inner.east + turn <= outer.east &&
            outer.south <= inner.south && inner.north <= outer.north)
            return true;
    return false;
}

// Whether two geographic systems lie on one ellipsoid, by its size and shape as PROJ compares them, not by
// its name.
bool SameEllipsoid(const WktCrs& a, const WktCrs& b)
{
    const Vek::geo2::wkt::wkt_object* first = a.Find("SPHEROID");
    const Vek::geo2::wkt::wkt_object* second = b.Find("SPHEROID");
    constexpr double kRelative = 1e-10;
    const auto near = [](double p, double q) { return std::abs(p - q) <= kRelative * std::abs(p); };
    return first && second && near(first->double_value(1), second->double_value(1)) &&
           near(first->double_value(2), second->double_value(2));
}
} // namespace

void TransformationChoice::AddCandidate(Candidate candidate, int64_t areaCode)
{
    Vek::geo2::area_of_use_degrees area;
    if (!dataset->GetAreaOfUse(areaCode, area))
        return;
    candidate.box = Vek::geo2::AreaBox::Of(area);
    candidate.pseudoArea = candidate.box.PseudoArea();
    candidate.offshore = Offshore(areaCode);
    candidates.push_back(std::move(candidate));
}

bool TransformationChoice::Offshore(int64_t areaCode) const
{
    // PROJ prefers an onshore area to one that also holds waters ("Netherlands - offshore" among the North
    // Sea's countries) for a point in both. Where the dataset keeps no description, the area's name says
    // "offshore" without "onshore"; a coastal area "and offshore" is neither.
    Vek::geo2::area_of_use_degrees area;
    if (!dataset->GetAreaOfUse(areaCode, area))
        return false;
    const std::string description = dataset->GetAreaDescription(areaCode);
    const auto says = [&area](const char* word) { return area.name.find(word) != std::string::npos; };
    return description.empty() ? says("offshore") && !says("onshore") && !says(" and offshore")
                               : description.find("- offshore") != std::string::npos;
}

// The usable transformations of a system (and of the geocentric system of its datum) by the system at
// their other end, those through grid files where the files are installed, as PROJ passes over a route
// whose grid is missing, or of its datum by the datum there (met whether a leg reaches its geographic or its
// geocentric system), those that EPSG replaced by another of them left out. A datum ensemble and its
// members are joined as PROJ joins them, by a shift of nothing (code 0) named from the ensemble to the
// member. With timeSpecific, those that hold at one epoch alone are legs too.
const GridTransformation& TransformationChoice::MissingGrids(int64_t code)
{
    auto found = readings->missingGrids.find(code);
    if (found == readings->missingGrids.end())
        found = readings->missingGrids.emplace(code, MissingGridsOf(*dataset, code)).first;
    return found->second;
}

bool TransformationChoice::GridsInstalled(const Vek::geo2::EpsgDatabase::TransformationRow& row)
{
    return ThroughGrids(row.methodCode) && MissingGrids(row.code).code == 0;
}

const std::map<int64_t, std::vector<TransformationChoice::Leg>>&
TransformationChoice::LegsOf(int64_t code, bool byDatum, bool timeSpecific, bool withMissing)
{
    const std::tuple key{code, byDatum, timeSpecific, withMissing};
    auto found = readings->legs.find(key);
    if (found == readings->legs.end())
        found = readings->legs.emplace(key, ReadLegsOf(code, byDatum, timeSpecific, withMissing)).first;
    return found->second;
}

std::map<int64_t, std::vector<TransformationChoice::Leg>>
TransformationChoice::ReadLegsOf(int64_t code, bool byDatum, bool timeSpecific, bool withMissing)
{
    const auto lacking = [this, withMissing](const Vek::geo2::EpsgDatabase::TransformationRow& row)
    {
        return withMissing && ThroughGrids(row.methodCode) && !dataset->IsDeprecatedOperation(row.code) &&
               MissingGrids(row.code).code != 0;
    };
    const auto systemOf = [this](int64_t datum) { return dataset->FindGeographic2dCrsCodeOfDatum(datum); };
    const int64_t datum = dataset->GetDatumCode(code);
    std::map<int64_t, std::vector<Leg>> legs;
    std::set<int64_t> codes;
    std::set<int64_t> lackingCodes;
    for (const auto& [row, from, to] : dataset->TransformationsOfDatum(datum))
    {
        // At the end, the system's own transformations or its datum's geocentric ones: another geographic
        // system of the datum (its longitude-latitude twin) is not taken for it.
        const bool away = from == datum;
        const bool atOneEpoch = timeSpecific && kTimeSpecificMethods.contains(row.methodCode);
        const bool geocentric = kGeocentricMethods.contains(row.methodCode) || atOneEpoch;
        if (from == to || (!geocentric && (away ? row.sourceCode : row.targetCode) != code))
            continue;
        const bool runs = RunsWithoutGrids(row.methodCode) || row.methodCode == kLongitudeRotation ||
                          GridsInstalled(row) || atOneEpoch;
        if (!runs && !lacking(row))
            continue;
        legs[byDatum ? (away ? to : from) : (away ? row.targetCode : row.sourceCode)].push_back(
            {row, away, {}, {}, {}, runs ? std::vector<std::string>{} : MissingGrids(row.code).missing});
        // Only a leg that runs displaces one that runs and that it replaces: PROJ passes over one whose grid
        // is missing. Of two whose grids are missing, PROJ ranks the newer alone (OSGB36 to WGS 84 through
        // OSTN15, not through OSTN02).
        (runs ? codes : lackingCodes).insert(row.code);
    }
    if (code == systemOf(datum))
        for (const auto& relative : dataset->EnsembleRelatives(datum))
        {
            const int64_t ensemble = relative.isEnsemble ? relative.datumCode : datum;
            const int64_t member = relative.isEnsemble ? datum : relative.datumCode;
            Vek::geo2::EpsgDatabase::TransformationRow row;
            row.name =
                dataset->QueryCrsName(systemOf(ensemble)) + " to " + dataset->QueryCrsName(systemOf(member));
            row.areaCode = dataset->GetCrsAreaCode(systemOf(ensemble));
            row.accuracy = relative.accuracy;
            row.accuracyStated = true;
            legs[byDatum ? relative.datumCode : systemOf(relative.datumCode)].push_back(
                {row, !relative.isEnsemble, {}, {}, {}, {}});
        }
    // EPSG's concatenated operations of the system are legs too, as PROJ meets them among its own
    // operations (Lao 1993 through Lao 1997 to WGS 84, Segara (Jakarta) through Segara), where every step
    // runs here.
    if (!byDatum)
        for (const int64_t concatenated : dataset->ListConcatenatedOf(code))
        {
            Leg leg;
            leg.steps = dataset->ConcatenatedSteps(concatenated, leg.row);
            std::vector<Vek::geo2::EpsgDatabase::TransformationRow> stepRows(leg.steps.size());
            bool usable = !leg.steps.empty() && leg.row.sourceCode != leg.row.targetCode;
            for (size_t i = 0; i < leg.steps.size() && usable; ++i)
            {
                usable = dataset->QueryTransformationRow(std::abs(leg.steps[i]), stepRows[i]) &&
                         (RunsWithoutGrids(stepRows[i].methodCode) || GridsInstalled(stepRows[i]) ||
                          stepRows[i].methodCode == kLongitudeRotation || lacking(stepRows[i]));
                if (usable && lacking(stepRows[i]))
                    for (const std::string& file : MissingGrids(stepRows[i].code).missing)
                        leg.missing.push_back(file);
            }
            if (!usable || (!leg.missing.empty() && dataset->IsDeprecatedOperation(concatenated)))
                continue;
            leg.row.code = concatenated;
            if (!leg.row.accuracyStated)
            {
                leg.row.accuracy = RouteAccuracy(stepRows);
                leg.row.accuracyStated = leg.row.accuracy >= 0.0;
            }
            for (size_t i = 0; i < stepRows.size(); ++i)
            {
                leg.stepNames.push_back(stepRows[i].name);
                if (i + 1 < stepRows.size())
                    leg.passes.push_back(leg.steps[i] > 0 ? stepRows[i].targetCode : stepRows[i].sourceCode);
            }
            leg.away = leg.row.sourceCode == code;
            legs[leg.away ? leg.row.targetCode : leg.row.sourceCode].push_back(std::move(leg));
        }
    for (auto& [other, rows] : legs)
        std::erase_if(rows,
                      [this, &codes, &lackingCodes](const Leg& leg)
                      {
                          const std::vector<int64_t> replacements = dataset->ReplacementsOf(leg.row.code);
                          return std::any_of(replacements.begin(), replacements.end(),
                                             [&](int64_t code) {
                                                 return codes.contains(code) ||
                                                        (!leg.missing.empty() && lackingCodes.contains(code));
                                             });
                      });
    return legs;
}

void TransformationChoice::AddRoute(const std::vector<std::pair<const Leg*, bool>>& route)
{
    // Two members of one ensemble are not met through it: that would shift nothing at all.
    if (std::count_if(route.begin(), route.end(),
                      [](const auto& step) { return step.first->row.code == 0; }) > 1)
        return;
    std::vector<Vek::geo2::AreaBox> boxes;
    std::optional<Vek::geo2::AreaBox> box;
    Candidate candidate;
    std::vector<Vek::geo2::EpsgDatabase::TransformationRow> rows;
    for (const auto& [leg, forward] : route)
    {
        Vek::geo2::area_of_use_degrees area;
        if (!dataset->GetAreaOfUse(leg->row.areaCode, area))
            return;
        boxes.push_back(Vek::geo2::AreaBox::Of(area));
        box = box ? Shared(*box, boxes.back()) : boxes.back();
        if (!box)
            return;
        // A concatenated operation's steps, which run backwards from the last where it does.
        std::vector<int64_t> steps = leg->steps.empty() ? std::vector<int64_t>{leg->row.code} : leg->steps;
        std::vector<std::string> names =
            leg->steps.empty() ? std::vector<std::string>{leg->row.name} : leg->stepNames;
        if (!forward)
        {
            std::reverse(steps.begin(), steps.end());
            std::reverse(names.begin(), names.end());
            for (int64_t& step : steps)
                step = -step;
        }
        for (size_t k = 0; k < steps.size(); ++k)
        {
            candidate.steps.push_back(steps[k]);
            // Named as PROJ names a route, a step run backwards as the inverse of its transformation.
            const bool backwards = steps[k] < 0 || (steps[k] == 0 && !forward);
            candidate.name += (candidate.name.empty() ? "" : " + ") +
                              std::string(backwards ? "Inverse of " : "") + names[k];
        }
        rows.push_back(leg->row);
        for (const std::string& file : leg->missing)
            if (std::find(candidate.missing.begin(), candidate.missing.end(), file) ==
                candidate.missing.end())
                candidate.missing.push_back(file);
    }
    candidate.stepCount = candidate.steps.size();
    candidate.shiftingSteps = PipelineShifts(*dataset, candidate.steps);
    candidate.accuracy = RouteAccuracy(rows);
    candidate.box = *box;
    candidate.pseudoArea = box->PseudoArea();
    // PROJ's route keeps the area of the leg whose area lies within the others', the last such, and with it
    // whether it is offshore; where none holds the others, its area has no name at all.
    for (size_t i = route.size(); i-- > 0;)
        if (SameBox(*box, boxes[i]))
        {
            candidate.offshore = Offshore(route[i].first->row.areaCode);
            break;
        }
    (candidate.missing.empty() ? candidates : passedOver).push_back(std::move(candidate));
}

void TransformationChoice::AddRoutesThroughThird(int64_t sourceCode, int64_t targetCode, bool byDatum)
{
    const auto& fromSource = LegsOf(sourceCode, byDatum, false, true);
    const auto& toTarget = LegsOf(targetCode, byDatum, false, true);
    const int64_t sourceKey = byDatum ? dataset->GetDatumCode(sourceCode) : sourceCode;
    const int64_t targetKey = byDatum ? dataset->GetDatumCode(targetCode) : targetCode;
    // PROJ goes only through a datum published no earlier than the older of the two, where both have a
    // date, or through one without a date (WGS 84's ensemble): WGS 72 reaches RGF93 v2 through WGS 84, not
    // back through NTF of 1895. It asks that of a third system only between two geographic ones: between the
    // datums' geocentric systems any third serves, so ITRF2008 reaches NAD83(CORS96) through ITRF97's.
    const std::string sourceDate = dataset->GetDatumPublicationDate(dataset->GetDatumCode(sourceCode));
    const std::string targetDate = dataset->GetDatumPublicationDate(dataset->GetDatumCode(targetCode));
    const std::string earliest =
        sourceDate.empty() || targetDate.empty() ? std::string() : std::min(sourceDate, targetDate);
    const auto tooOld = [&](int64_t third)
    {
        if (!byDatum && dataset->GetCrsKind(third) == Vek::geo2::kGeocentricKind)
            return false;
        const std::string date =
            dataset->GetDatumPublicationDate(byDatum ? third : dataset->GetDatumCode(third));
        return !earliest.empty() && !date.empty() && date < earliest;
    };
    for (const auto& [third, firsts] : fromSource)
    {
        const auto seconds = toTarget.find(third);
        if (third == sourceKey || third == targetKey || seconds == toTarget.end() || tooOld(third))
            continue;
        for (const Leg& first : firsts)
            for (const Leg& second : seconds->second)
            {
                // A concatenated operation that passes the other end on its way (Makassar (Jakarta) through
                // Makassar to WGS 84) is no route between the two: PROJ takes the way to that end itself.
                if (Passes(first, targetCode) || Passes(second, sourceCode))
                    continue;
                AddRoute({{&first, first.away}, {&second, !second.away}});
            }
    }
}

bool TransformationChoice::SetUp(Vek::geo2::EpsgDatabase& epsg, const WktCrs& from, const WktCrs& to,
                                 Memo* memo)
{
    dataset = &epsg;
    source = &from;
    target = &to;
    candidates.clear();
    passedOver.clear();
    between.clear();
    ownOutside.clear();
    timeSpecific.clear();
    timeSpecificAlone = false;
    exactBallpark.reset();
    ownMemo.Clear();
    // The grid files found, and so the legs that run, depend on where they are looked for.
    std::vector<std::string> folders;
    for (const auto& folder : Vek::geo2::current_grid_settings().data_roots)
        folders.push_back(folder.string());
    readings = &(memo ? *memo : ownMemo).readings[{std::move(folders), epsg.NamePrefixMode()}];
    const int64_t sourceCode = from.GeographicCode();
    const int64_t targetCode = to.GeographicCode();
    if (sourceCode == 0 || targetCode == 0 || sourceCode == targetCode)
        return false;
    const int64_t sourceSystem = from.SecondCode() != 0 ? from.SecondCode() : sourceCode;
    const int64_t targetSystem = to.SecondCode() != 0 ? to.SecondCode() : targetCode;
    // PROJ takes from its database only operations whose area meets the areas of use of both systems (a
    // projected one's own, not its geographic system's), and searches on where none does: a transformation
    // wholly elsewhere (IG05/12's in Israel for ITRF2008 to WGS 84 in a UTM zone of America) neither serves
    // nor ends the search.
    std::vector<Vek::geo2::AreaBox> systemAreas;
    for (const int64_t system : {sourceSystem, targetSystem})
        if (Vek::geo2::area_of_use_degrees area; epsg.GetAreaOfUse(epsg.GetCrsAreaCode(system), area))
            systemAreas.push_back(Vek::geo2::AreaBox::Of(area));
    const auto meetsBoth = [&systemAreas](const Candidate& candidate)
    {
        return std::all_of(systemAreas.begin(), systemAreas.end(),
                           [&candidate](const Vek::geo2::AreaBox& area)
                           { return Meets(candidate.box, area); });
    };
    const auto served = [this, &meetsBoth]
    { return std::any_of(candidates.begin(), candidates.end(), meetsBoth); };
    for (const bool forward : {true, false})
        for (const int64_t listed : epsg.ListTransformationsBetween(forward ? sourceCode : targetCode,
                                                                    forward ? targetCode : sourceCode))
        {
            // The list ends with the other way's transformations that reverse by sign; those are read
            // from the other way's own list, with Molodensky-Badekas among them.
            if (listed > 0)
                between.insert(listed);
            Vek::geo2::EpsgDatabase::TransformationRow row;
            const bool known = listed > 0 && epsg.QueryTransformationRow(listed, row);
            if (!known || !kMethodsWithoutGrids.contains(row.methodCode) ||
                epsg.IsDeprecatedOperation(listed))
                continue;
            Candidate candidate;
            candidate.code = listed;
            candidate.forward = forward;
            candidate.name = row.name;
            candidate.accuracy = row.accuracyStated ? row.accuracy : -1.0;
            candidate.shiftingSteps = Shifts(epsg, listed);
            AddCandidate(std::move(candidate), row.areaCode);
        }
    // Where the two systems have transformations of their own, PROJ searches no further, even when none of
    // them meets the systems' areas (Perroud 1950 to RGTAAF07 at Petrels island, for a UTM zone west of it):
    // it then takes its ballpark.
    std::vector<std::string> own;
    for (const Candidate& candidate : candidates)
        own.push_back(candidate.name);
    const int64_t sourceDatum = epsg.GetDatumCode(sourceCode);
    const int64_t targetDatum = epsg.GetDatumCode(targetCode);
    // A change of prime meridian between the two is the transformer's own, and with it PROJ looks no further.
    bool rotation = false;
    for (const auto& [row, fromDatum, toDatum] : epsg.TransformationsOfDatum(sourceDatum))
        rotation = rotation || (row.methodCode == kLongitudeRotation &&
                                ((row.sourceCode == sourceCode && row.targetCode == targetCode) ||
                                 (row.sourceCode == targetCode && row.targetCode == sourceCode)));
    // EPSG defines some transformations between the two datums' geocentric systems alone; PROJ takes them
    // where there is none between the systems themselves.
    if (!served() && sourceDatum != 0 && targetDatum != 0 && sourceDatum != targetDatum)
        for (const auto& [row, fromDatum, toDatum] : epsg.TransformationsOfDatum(sourceDatum))
            if (kGeocentricMethods.contains(row.methodCode) &&
                (fromDatum == targetDatum || toDatum == targetDatum))
            {
                between.insert(row.code);
                Candidate candidate;
                candidate.code = row.code;
                candidate.forward = fromDatum == sourceDatum;
                candidate.name = row.name;
                candidate.accuracy = row.accuracyStated ? row.accuracy : -1.0;
                candidate.shiftingSteps = Shifts(epsg, row.code);
                candidate.geocentric = true;
                AddCandidate(std::move(candidate), row.areaCode);
            }
    // EPSG's routes through a third system, where every step runs without grid files.
    for (const int64_t listed : epsg.ListConcatenatedBetween(sourceCode, targetCode))
    {
        between.insert(std::abs(listed));
        Vek::geo2::EpsgDatabase::TransformationRow row;
        std::vector<int64_t> steps = epsg.ConcatenatedSteps(std::abs(listed), row);
        std::vector<Vek::geo2::EpsgDatabase::TransformationRow> stepRows(steps.size());
        const auto withoutGrids = [&](size_t i)
        {
            return epsg.QueryTransformationRow(std::abs(steps[i]), stepRows[i]) &&
                   (kMethodsWithoutGrids.contains(stepRows[i].methodCode) ||
                    stepRows[i].methodCode == kLongitudeRotation);
        };
        bool usable = !steps.empty();
        for (size_t i = 0; i < steps.size() && usable; ++i)
            usable = withoutGrids(i);
        if (!usable)
            continue;
        Candidate candidate;
        candidate.code = std::abs(listed);
        candidate.forward = listed > 0;
        if (listed < 0)
        {
            std::reverse(steps.begin(), steps.end());
            for (int64_t& step : steps)
                step = -step;
        }
        candidate.stepCount = steps.size();
        candidate.shiftingSteps = PipelineShifts(epsg, steps);
        candidate.steps = std::move(steps);
        candidate.name = row.name;
        candidate.accuracy = row.accuracyStated ? row.accuracy : RouteAccuracy(stepRows);
        AddCandidate(std::move(candidate), row.areaCode);
    }
    // EPSG's concatenated operations between the two are among those that end PROJ's search too, grid steps
    // and all where the grids are installed: Tokyo 1892 to WGS 84 (1), made for South Korea, leaves a UTM
    // zone of Japan to the ballpark, not to a route through Tokyo.
    for (const int64_t listed : epsg.ListConcatenatedBetween(sourceCode, targetCode))
    {
        Vek::geo2::EpsgDatabase::TransformationRow row;
        const std::vector<int64_t> steps = epsg.ConcatenatedSteps(std::abs(listed), row);
        if (!steps.empty() && !epsg.IsDeprecatedOperation(std::abs(listed)) &&
            std::none_of(steps.begin(), steps.end(),
                         [this](int64_t step) { return MissingGrids(std::abs(step)).code != 0; }))
            own.push_back(row.name);
    }
    // As PROJ looks for them: through a third system both have transformations with (geographic, or
    // geocentric from the datums' geocentric systems), and only where there is none, through a third datum.
    // A member of a datum ensemble and the ensemble are one to PROJ, by a shift of nothing.
    const auto relatives = epsg.EnsembleRelatives(sourceDatum);
    const bool oneEnsemble =
        std::any_of(relatives.begin(), relatives.end(),
                    [targetDatum](const auto& relative) { return relative.datumCode == targetDatum; });
    // PROJ finds a transformation between the two datums that holds at one epoch alone between their
    // geocentric systems; where it is exact (0 m) over the whole area PROJ works in, PROJ takes it for
    // perfect and looks no further, though it cannot run it (NAD83(CSRS)v6 to NAD83(2011) in Oregon).
    const auto interest = Interest(sourceSystem, targetSystem);
    bool exactAtOneEpoch = false;
    for (const auto& [row, fromDatum, toDatum] : epsg.TransformationsOfDatum(sourceDatum))
        if (Vek::geo2::area_of_use_degrees area;
            kTimeSpecificMethods.contains(row.methodCode) &&
            (fromDatum == targetDatum || toDatum == targetDatum) && row.accuracyStated &&
            row.accuracy == 0.0 && epsg.GetAreaOfUse(row.areaCode, area) &&
            (!interest || Contains(Vek::geo2::AreaBox::Of(area), *interest)))
            exactAtOneEpoch = true;
    if (!served() && own.empty() && !oneEnsemble && !rotation && !exactAtOneEpoch)
        AddRoutesThroughThird(sourceCode, targetCode, false);
    if (!served() && own.empty() && !oneEnsemble && !rotation && !exactAtOneEpoch && sourceDatum != 0 &&
        targetDatum != 0 && sourceDatum != targetDatum)
        AddRoutesThroughThird(sourceCode, targetCode, true);
    const bool runs = !candidates.empty();
    AddMissingGrids(sourceCode, targetCode);
    // A transformation that EPSG replaced by another of the candidates gives way to it, as PROJ has it; not
    // to one whose grid is missing, which PROJ passes over.
    std::set<int64_t> replaced;
    for (const Candidate& candidate : candidates)
        for (const int64_t replacement : epsg.ReplacementsOf(candidate.code))
            if (std::any_of(candidates.begin(), candidates.end(),
                            [replacement](const Candidate& other)
                            { return other.code == replacement && other.missing.empty(); }))
                replaced.insert(candidate.code);
    std::erase_if(candidates,
                  [&replaced](const Candidate& candidate) { return replaced.contains(candidate.code); });
    // The area PROJ works in is the smaller of the two, so this also leaves out a projected source's envelope
    // of a far state's area, which would hold points it never serves.
    std::erase_if(candidates, [&meetsBoth](const Candidate& candidate) { return !meetsBoth(candidate); });
    std::erase_if(passedOver, [&meetsBoth](const Candidate& candidate) { return !meetsBoth(candidate); });
    Rank(interest);
    if (candidates.empty() && own.empty())
        timeSpecific = FindTimeSpecific(sourceCode, targetCode, systemAreas, interest);
    if (candidates.empty())
        ownOutside = std::move(own);
    if (!runs || std::all_of(candidates.begin(), candidates.end(),
                             [](const Candidate& candidate) { return !candidate.missing.empty(); }))
        return false;
    // The candidates run between the geographic systems, and a projected end's projection apart from them:
    // the transformer does not run a given transformation behind every projection (polyconic, Cassini).
    if (from.IsProjected())
    {
        sourceGeographic = std::make_unique<WktCrs>(&epsg, from.BaseGeographicText());
        toGeographic = std::make_unique<WktTransformer>(&epsg, nullptr, &from, sourceGeographic.get(), 0);
        toSource = std::make_unique<WktTransformer>(&epsg, nullptr, sourceGeographic.get(), &from, 0);
        if (!sourceGeographic->IsValid() || !toGeographic->IsValid() || !toSource->IsValid())
            return false;
        for (std::vector<Candidate>* ranked : {&candidates, &passedOver})
            for (Candidate& candidate : *ranked)
            {
                const Vek::geo2::AreaBox& box = candidate.box;
                if (box.west <= -180.0 && box.east >= 180.0 && box.south <= -90.0 && box.north >= 90.0)
                    continue;
                if (box.east <= 180.0)
                    candidate.envelopes = {EnvelopeOf(box)};
                else
                    candidate.envelopes = {EnvelopeOf({box.west, box.south, 180.0, box.north}),
                                           EnvelopeOf({-180.0, box.south, box.east - 360.0, box.north})};
            }
    }
    if (to.IsProjected())
    {
        targetGeographic = std::make_unique<WktCrs>(&epsg, to.BaseGeographicText());
        fromGeographic = std::make_unique<WktTransformer>(&epsg, nullptr, targetGeographic.get(), &to, 0);
        if (!targetGeographic->IsValid() || !fromGeographic->IsValid())
            return false;
    }
    if (KeepsExactBallpark(interest))
    {
        exactBallpark = std::make_unique<BallparkRoute>();
        if (!exactBallpark->SetUp(&epsg, from, to))
            exactBallpark.reset();
    }
    return true;
}

bool TransformationChoice::KeepsExactBallpark(const std::optional<Vek::geo2::AreaBox>& interest) const
{
    // Between two datums on one ellipsoid and different prime meridians, PROJ's ballpark is the change of
    // prime meridian alone, which it states exact (0 m) over the whole world. It leaves its ballpark out only
    // where an operation without grid files covers the whole area it works in.
    const WktCrs& from = *LegSource();
    const WktCrs& to = *LegTarget();
    if (!SameEllipsoid(from, to) || from.PrimeMeridian() == to.PrimeMeridian() ||
        dataset->GetDatumCode(from.GeographicCode()) == dataset->GetDatumCode(to.GeographicCode()))
        return false;
    return std::none_of(
        candidates.begin(), candidates.end(),
        [this, &interest](const Candidate& candidate)
        {
            std::vector<int64_t> steps = candidate.steps;
            if (steps.empty())
                steps.push_back(candidate.code);
            Vek::geo2::EpsgDatabase::TransformationRow row;
            return candidate.missing.empty() && (!interest || Contains(candidate.box, *interest)) &&
                   std::none_of(steps.begin(), steps.end(),
                                [this, &row](int64_t step)
                                {
                                    return step != 0 &&
                                           dataset->QueryTransformationRow(std::abs(step), row) &&
                                           ThroughGrids(row.methodCode);
                                });
        });
}

std::string TransformationChoice::FindTimeSpecific(int64_t sourceCode, int64_t targetCode,
                                                   const std::vector<Vek::geo2::AreaBox>& systemAreas,
                                                   const std::optional<Vek::geo2::AreaBox>& interest)
{
    const int64_t sourceDatum = dataset->GetDatumCode(sourceCode);
    const int64_t targetDatum = dataset->GetDatumCode(targetCode);
    if (sourceDatum == 0 || targetDatum == 0 || sourceDatum == targetDatum)
        return {};
    const auto named = [](const Vek::geo2::EpsgDatabase::TransformationRow& row)
    { return row.code == 0 ? row.name : "EPSG:" + std::to_string(row.code) + " " + row.name; };
    // Where the way is exact (0 m) over the whole area PROJ works in, PROJ looks no further, not even for its
    // ballpark, and has no answer; else its ballpark, which runs, goes before the way, which does not.
    const auto exact = [&interest](const std::vector<Vek::geo2::EpsgDatabase::TransformationRow>& rows,
                                   const Vek::geo2::AreaBox& box)
    {
        return (!interest || Contains(box, *interest)) &&
               std::all_of(rows.begin(), rows.end(),
                           [](const auto& row) { return row.accuracyStated && row.accuracy == 0.0; });
    };
    // As PROJ meets them: between the datums' own systems first, and only then through a third datum, over
    // an area that meets both systems'.
    for (const auto& [row, fromDatum, toDatum] : dataset->TransformationsOfDatum(sourceDatum))
        if (Vek::geo2::area_of_use_degrees area; kTimeSpecificMethods.contains(row.methodCode) &&
                                                 (fromDatum == targetDatum || toDatum == targetDatum) &&
                                                 dataset->GetAreaOfUse(row.areaCode, area))
        {
            timeSpecificAlone = exact({row}, Vek::geo2::AreaBox::Of(area));
            return named(row);
        }
    const auto& fromSource = LegsOf(sourceCode, true, true);
    const auto& toTarget = LegsOf(targetCode, true, true);
    for (const auto& [third, firsts] : fromSource)
    {
        const auto seconds = toTarget.find(third);
        if (third == sourceDatum || third == targetDatum || seconds == toTarget.end())
            continue;
        for (const Leg& first : firsts)
            for (const Leg& second : seconds->second)
            {
                Vek::geo2::area_of_use_degrees one;
                Vek::geo2::area_of_use_degrees other;
                if (!(kTimeSpecificMethods.contains(first.row.methodCode) ||
                      kTimeSpecificMethods.contains(second.row.methodCode)) ||
                    !dataset->GetAreaOfUse(first.row.areaCode, one) ||
                    !dataset->GetAreaOfUse(second.row.areaCode, other))
                    continue;
                const auto overlap =
                    Vek::geo2::AreaBox::Overlap(Vek::geo2::AreaBox::Of(one), Vek::geo2::AreaBox::Of(other));
                if (overlap &&
                    std::all_of(systemAreas.begin(), systemAreas.end(),
                                [&overlap](const Vek::geo2::AreaBox& area) { return Meets(*overlap, area); }))
                {
                    timeSpecificAlone = exact({first.row, second.row}, *overlap);
                    return named(first.row) + " and " + named(second.row);
                }
            }
    }
    return {};
}

void TransformationChoice::AddMissingGrids(int64_t sourceCode, int64_t targetCode)
{
    // PROJ ranks a transformation whose grid is missing as it would with the grid, and passes over it only
    // when it runs: the point it would serve is the one where the user is told what stands in.
    const auto add = [this](Candidate candidate, const Vek::geo2::EpsgDatabase::TransformationRow& row)
    {
        if (candidate.missing.empty())
            return;
        if (candidate.name.empty())
            candidate.name = row.name;
        candidate.accuracy = row.accuracyStated ? row.accuracy : -1.0;
        AddCandidate(std::move(candidate), row.areaCode);
    };
    for (const bool forward : {true, false})
        for (const int64_t listed : dataset->ListTransformationsBetween(forward ? sourceCode : targetCode,
                                                                        forward ? targetCode : sourceCode))
        {
            Vek::geo2::EpsgDatabase::TransformationRow row;
            if (listed <= 0 || !dataset->QueryTransformationRow(listed, row) ||
                !Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(row.methodCode) ||
                dataset->IsDeprecatedOperation(listed))
                continue;
            Candidate candidate;
            candidate.code = listed;
            candidate.forward = forward;
            const GridTransformation& lacking = MissingGrids(listed);
            candidate.name = lacking.name;
            candidate.missing = lacking.missing;
            add(std::move(candidate), row);
        }
    for (const int64_t listed : dataset->ListConcatenatedBetween(sourceCode, targetCode))
    {
        Vek::geo2::EpsgDatabase::TransformationRow row;
        Candidate candidate;
        candidate.code = std::abs(listed);
        candidate.forward = listed > 0;
        if (dataset->IsDeprecatedOperation(candidate.code))
            continue;
        for (const int64_t step : dataset->ConcatenatedSteps(candidate.code, row))
            for (const std::string& file : MissingGrids(std::abs(step)).missing)
                candidate.missing.push_back(file);
        add(std::move(candidate), row);
    }
}

bool TransformationChoice::OwnTransformations() const
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const Candidate& candidate) { return candidate.code != 0; });
}

bool TransformationChoice::Replaces(int64_t code) const
{
    // EPSG's own route through a third system, or its transformation between the geocentric systems, stands
    // in for whatever way the transformer composed.
    return between.contains(code) || std::any_of(candidates.begin(), candidates.end(),
                                                 [](const Candidate& candidate) {
                                                     return !candidate.steps.empty() || candidate.geocentric;
                                                 });
}

std::optional<Vek::geo2::AreaBox> TransformationChoice::Interest(int64_t sourceSystem,
                                                                 int64_t targetSystem) const
{
    // Without an area given, PROJ works in the smaller of the two systems' areas of use.
    std::optional<Vek::geo2::AreaBox> interest;
    for (const int64_t system : {sourceSystem, targetSystem})
        if (Vek::geo2::area_of_use_degrees area; dataset->GetAreaOfUse(dataset->GetCrsAreaCode(system), area))
            if (const auto box = Vek::geo2::AreaBox::Of(area);
                !interest || box.PseudoArea() < interest->PseudoArea())
                interest = box;
    return interest;
}

void TransformationChoice::Rank(const std::optional<Vek::geo2::AreaBox>& interest)
{
    // PROJ ranks a transformation by how much of the area it works in it covers.
    for (Candidate& candidate : candidates)
    {
        const auto within = interest ? Vek::geo2::AreaBox::Overlap(candidate.box, *interest) : candidate.box;
        candidate.pseudoArea = within ? within->PseudoArea() : 0.0;
    }
    // A stated accuracy first, then the larger area, the better accuracy, the fewer steps, the fewer of them
    // that shift, then by name as PROJ names a transformation run backwards ("Inverse of ..."): the
    // shorter, then the one that sorts last. Only that last tie depends on the direction: where EPSG defines
    // a transformation for each way between the same systems (Reunion 1947 and RGR92), each way takes its
    // own.
    const auto runName = [](const Candidate& candidate)
    { return candidate.forward ? candidate.name : "Inverse of " + candidate.name; };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&runName](const Candidate& a, const Candidate& b)
                     {
                         if ((a.accuracy >= 0.0) != (b.accuracy >= 0.0))
                             return a.accuracy >= 0.0;
                         if (a.pseudoArea != b.pseudoArea)
                             return a.pseudoArea > b.pseudoArea;
                         if (a.accuracy != b.accuracy)
                             return a.accuracy < b.accuracy;
                         if (a.stepCount != b.stepCount)
                             return a.stepCount < b.stepCount;
                         if (a.shiftingSteps != b.shiftingSteps)
                             return a.shiftingSteps < b.shiftingSteps;
                         const std::string nameA = runName(a);
                         const std::string nameB = runName(b);
                         if (nameA.size() != nameB.size())
                             return nameA.size() < nameB.size();
                         return nameA > nameB;
                     });
}

TransformationChoice::Envelope TransformationChoice::EnvelopeOf(const Vek::geo2::AreaBox& box) const
{
    constexpr int kSteps = 20;
    const WktCrs& geographic = *sourceGeographic;
    const double degrees = DegreesAUnit(geographic);
    Envelope envelope{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    const auto add = [&](double longitude, double latitude)
    {
        const double u = (longitude - geographic.PrimeMeridian()) / degrees;
        const double v = latitude / degrees;
        double x = u;
        double y = v;
        double height = 0.0;
        toSource->TransformPoint(x, y, height);
        if (toSource->Status() != WktTransformer::kOk)
            return;
        double backU = x;
        double backV = y;
        toGeographic->TransformPoint(backU, backV, height);
        constexpr double kBackDegrees = 1e-6;
        if (toGeographic->Status() != WktTransformer::kOk ||
            std::abs(std::remainder(backU - u, 360.0 / degrees)) * degrees > kBackDegrees ||
            std::abs(backV - v) * degrees > kBackDegrees)
            return;
        envelope.minX = std::min(envelope.minX, x);
        envelope.minY = std::min(envelope.minY, y);
        envelope.maxX = std::max(envelope.maxX, x);
        envelope.maxY = std::max(envelope.maxY, y);
    };
    for (int step = 0; step <= kSteps; ++step)
    {
        const double longitude = box.west + step * (box.east - box.west) / kSteps;
        const double latitude = box.south + step * (box.north - box.south) / kSteps;
        add(longitude, box.south);
        add(longitude, box.north);
        add(box.west, latitude);
        add(box.east, latitude);
    }
    return envelope;
}

bool TransformationChoice::Holds(const Candidate& candidate, const Place& place) const
{
    if (candidate.envelopes.empty())
        return candidate.box.Holds(place.longitude, place.latitude);
    return std::any_of(candidate.envelopes.begin(), candidate.envelopes.end(),
                       [&place](const Envelope& envelope)
                       {
                           return place.x >= envelope.minX && place.x <= envelope.maxX &&
                                  place.y >= envelope.minY && place.y <= envelope.maxY;
                       });
}

int TransformationChoice::Choose(const Place& place, bool withMissing, bool withGrids) const
{
    int best = -1;
    double bestAccuracy = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const Candidate& candidate = candidates[i];
        if ((candidate.tried && candidate.legs.empty()) || (!withMissing && !candidate.missing.empty()) ||
            (!withGrids && candidate.tried && HasGrids(candidate)) || !Holds(candidate, place))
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

TransformationChoice::Candidate* TransformationChoice::PassedOver(const Place& place, const Candidate& taken)
{
    Candidate* best = nullptr;
    for (Candidate& route : passedOver)
        if (route.accuracy >= 0.0 && (taken.accuracy < 0.0 || route.accuracy < taken.accuracy) &&
            (!best || route.accuracy < best->accuracy) && Holds(route, place))
            best = &route;
    return best;
}

bool TransformationChoice::SetUpLegs(Candidate& candidate)
{
    // A step of nothing between a datum ensemble and its member leaves the point as it is.
    std::erase(candidate.steps, 0);
    if (candidate.steps.empty())
    {
        auto made = std::make_unique<WktTransformer>(dataset, nullptr, LegSource(), LegTarget(),
                                                     candidate.code, candidate.forward, 0);
        if (!made->IsValid() || made->TransformationCode() != candidate.code)
            return false;
        candidate.keepsHeight.assign(1, candidate.geocentric);
        if (candidate.geocentric)
            made->SetHeightMode(kEllipsoidalHeights);
        candidate.legs.push_back(std::move(made));
        return true;
    }
    std::vector<Vek::geo2::EpsgDatabase::TransformationRow> rows(candidate.steps.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!dataset->QueryTransformationRow(std::abs(candidate.steps[i]), rows[i]))
            return false;
    // PROJ runs two shifts in a row through geocentric coordinates without going back to the middle system's
    // surface between them: the height one reaches there is where the next starts from, and the height given
    // comes back only after the last of them.
    const auto geocentric = [&rows](size_t i)
    {
        return i < rows.size() && (kShiftsThroughGeocentric.contains(rows[i].methodCode) ||
                                   kGeocentricMethods.contains(rows[i].methodCode));
    };
    candidate.carriesHeight.assign(rows.size(), false);
    candidate.keepsHeight.assign(rows.size(), false);
    const WktCrs* from = LegSource();
    for (size_t i = 0; i < candidate.steps.size(); ++i)
    {
        const int64_t step = candidate.steps[i];
        const Vek::geo2::EpsgDatabase::TransformationRow& row = rows[i];
        const WktCrs* to = LegTarget();
        if (i + 1 < candidate.steps.size())
        {
            int64_t reached = step > 0 ? row.targetCode : row.sourceCode;
            // A geocentric system is met through the geographic system of its datum, which the transformer
            // takes.
            if (dataset->GetCrsKind(reached) == Vek::geo2::kGeocentricKind)
                reached = dataset->FindGeographic2dCrsCodeOfDatum(dataset->GetDatumCode(reached));
            std::string errors;
            const std::string text = dataset->GetCrsWkt(reached, false, 0, errors);
            candidate.between.push_back(std::make_unique<WktCrs>(dataset, text));
            to = candidate.between.back().get();
            if (text.empty() || !to->IsValid())
                return false;
        }
        candidate.carriesHeight[i] = geocentric(i) && geocentric(i + 1);
        candidate.keepsHeight[i] = kGeocentricMethods.contains(row.methodCode);
        if (ThroughGrids(row.methodCode))
        {
            // The grid found between the step's systems must be the step's own, its files installed; it
            // shifts either way, so a step run backwards runs it the other way.
            GridTransformation grid =
                FindGridTransformation(*dataset, row.sourceCode, row.targetCode, row.areaCode);
            if (grid.code != std::abs(step) || !grid.missing.empty())
                return false;
            grid.reversed = grid.reversed != (step < 0);
            auto conversion = std::make_unique<GridConversion>();
            if (!conversion->SetUp(*dataset, *from, *to, grid))
                return false;
            candidate.grids.push_back(std::move(conversion));
            candidate.legs.push_back(nullptr);
            from = to;
            continue;
        }
        // A change of prime meridian is found by the transformer between the two systems themselves.
        const bool rotation = row.methodCode == kLongitudeRotation;
        auto made = std::make_unique<WktTransformer>(dataset, nullptr, from, to,
                                                     rotation ? 0 : std::abs(step), step > 0, 0);
        if (!made->IsValid() || made->TransformationCode() == 0 ||
            (!rotation && made->TransformationCode() != std::abs(step)))
            return false;
        if (candidate.carriesHeight[i] || (i > 0 && candidate.carriesHeight[i - 1]) ||
            candidate.keepsHeight[i])
            made->SetHeightMode(kEllipsoidalHeights);
        candidate.legs.push_back(std::move(made));
        candidate.grids.push_back(nullptr);
        from = to;
    }
    return true;
}

bool TransformationChoice::Ready(Candidate& candidate)
{
    if (!candidate.tried)
    {
        candidate.tried = true;
        if (!SetUpLegs(candidate))
        {
            candidate.legs.clear();
            candidate.grids.clear();
            candidate.between.clear();
        }
    }
    return !candidate.legs.empty();
}

bool TransformationChoice::HasGrids(const Candidate& candidate)
{
    return std::any_of(candidate.grids.begin(), candidate.grids.end(),
                       [](const std::unique_ptr<GridConversion>& grid) { return grid != nullptr; });
}

TransformStatus TransformationChoice::RunLegs(Candidate& candidate, double& x, double& y, double& height,
                                              bool& outside, std::string& reason)
{
    TransformStatus status = WktTransformer::kOk;
    double given = height;
    double written = height;
    for (size_t i = 0; i < candidate.legs.size(); ++i)
    {
        if (i == 0 || !candidate.carriesHeight[i - 1])
            given = height;
        const double before = height;
        if (candidate.grids.size() > i && candidate.grids[i])
            status = candidate.grids[i]->Convert(x, y, height, outside);
        else
        {
            candidate.legs[i]->TransformPoint(x, y, height);
            status = candidate.legs[i]->Status();
            if (status != WktTransformer::kOk)
                reason = candidate.legs[i]->FailureReason();
        }
        if (status != WktTransformer::kOk)
            return status;
        if (candidate.keepsHeight.size() > i && candidate.keepsHeight[i])
            written += height - before;
        if (!candidate.carriesHeight.empty() && !candidate.carriesHeight[i])
            height = given;
    }
    height = written;
    return status;
}

bool TransformationChoice::PlaceOf(double& x, double& y, double& height, Place& place) const
{
    place = Place{0.0, 0.0, x, y};
    if (toGeographic)
    {
        double longitude = x;
        double latitude = y;
        double h = height;
        toGeographic->TransformPoint(longitude, latitude, h);
        if (toGeographic->Status() != WktTransformer::kOk)
            return false;
        x = longitude;
        y = latitude;
        height = h;
    }
    // The areas are in degrees from Greenwich; a system may count in grads from Paris or degrees from Ferro.
    const WktCrs& geographic = *LegSource();
    const double degrees = DegreesAUnit(geographic);
    place.longitude = x * degrees + geographic.PrimeMeridian();
    place.latitude = y * degrees;
    return true;
}

void TransformationChoice::TellBetterMissing(double x, double y, double height, double accuracy,
                                             const std::string& standIn, std::string& notice)
{
    Place place;
    if (!PlaceOf(x, y, height, place))
        return;
    Candidate* better = nullptr;
    for (std::vector<Candidate>* ranked : {&candidates, &passedOver})
        for (Candidate& candidate : *ranked)
            if (!candidate.missing.empty() && candidate.accuracy >= 0.0 &&
                (accuracy < 0.0 || candidate.accuracy < accuracy) &&
                (!better || candidate.accuracy < better->accuracy) && Holds(candidate, place))
                better = &candidate;
    if (!better || better->told)
        return;
    better->told = true;
    notice += (notice.empty() ? "" : "\n") + Named(*better) + " needs " + MissingGridsText(better->missing) +
              "\nconverting with " + standIn + " instead, as PROJ does without the grid";
}

bool TransformationChoice::Convert(double& x, double& y, double& height, TransformStatus& status,
                                   std::string& reason, std::string& notice)
{
    const double givenX = x;
    const double givenY = y;
    const double givenHeight = height;
    Place place;
    if (!PlaceOf(x, y, height, place))
        return false;
    // The choice PROJ would make with the missing grids, whichever way the points go: a grid serves both.
    // Without them PROJ takes the next candidate, and so does the choice, saying so.
    const int first = Choose(place, true);
    Candidate* lacking = first >= 0 && !candidates[static_cast<size_t>(first)].missing.empty()
                             ? &candidates[static_cast<size_t>(first)]
                             : nullptr;
    bool newlyLacking = lacking && !lacking->told;
    if (newlyLacking)
    {
        lacking->told = true;
        notice = Named(*lacking) + " needs " + MissingGridsText(lacking->missing);
    }
    // A candidate that cannot be set up is passed over and the choice made again without it.
    Candidate* chosen = nullptr;
    for (int at = Choose(place, false); at >= 0 && !chosen; at = Choose(place, false))
        if (Ready(candidates[static_cast<size_t>(at)]))
            chosen = &candidates[static_cast<size_t>(at)];
    // A projected source's point is met in the envelope of an area in the source's grid, as PROJ meets it,
    // which holds more than the area itself. Where no candidate's area holds the point, none is run there:
    // the point is beyond every area of use, refused in this form as in the geographic ones and the other
    // way.
    const bool beyondEveryArea = chosen && !chosen->envelopes.empty() &&
                                 std::none_of(candidates.begin(), candidates.end(),
                                              [&place](const Candidate& candidate) {
                                                  return candidate.box.Holds(place.longitude, place.latitude);
                                              });
    if (beyondEveryArea)
        chosen = nullptr;
    // PROJ takes its exact ballpark at a point where the candidate it would take states a lesser accuracy.
    if (chosen && exactBallpark && chosen->accuracy > 0.0)
    {
        if (!toldBallpark)
        {
            toldBallpark = true;
            notice += (notice.empty() ? "" : "\n") + Named(*chosen) + " (" + Metres(chosen->accuracy) +
                      ") gives way to PROJ's ballpark, which only changes the prime meridian and which PROJ "
                      "states exact: the points are converted as if the datums were one, latitude and "
                      "longitude kept as they are";
        }
        x = givenX;
        y = givenY;
        height = givenHeight;
        status = exactBallpark->Convert(x, y, height);
        return true;
    }
    // A route PROJ would have taken at the point, more accurate than the one taken, may be passed over for a
    // missing grid as well: the file to install is named all the same.
    if (!lacking && chosen)
        if (Candidate* better = PassedOver(place, *chosen))
        {
            lacking = better;
            newlyLacking = !better->told;
            if (newlyLacking)
            {
                better->told = true;
                notice += (notice.empty() ? "" : "\n") + Named(*better) + " needs " +
                          MissingGridsText(better->missing);
            }
        }
    if (lacking && chosen && (newlyLacking || !chosen->told))
    {
        chosen->told = true;
        notice += (notice.empty() ? "" : "\n") + std::string("converting with ") +
                  (chosen->code != 0 ? DescribeForUser(*dataset, chosen->code) : chosen->name) +
                  " instead, as PROJ does without the grid";
    }
    // Nothing else of the dataset holds the point: PROJ takes its ballpark in place of the missing grid.
    if (!chosen && lacking && !gridBallpark)
    {
        gridBallpark = std::make_unique<BallparkRoute>();
        if (!gridBallpark->SetUp(dataset, *source, *target))
            gridBallpark.reset();
    }
    if (!chosen && lacking && gridBallpark)
    {
        if (!toldGridBallpark)
        {
            toldGridBallpark = true;
            notice += (notice.empty() ? "" : "\n") + std::string(kBallparkForMissingGrid);
        }
        x = givenX;
        y = givenY;
        height = givenHeight;
        status = gridBallpark->Convert(x, y, height);
        return true;
    }
    if (!chosen && lacking)
    {
        status = WktTransformer::kTransformationFailed;
        reason = Named(*lacking) +
                 ", the transformation for the point, needs a grid file that is missing, and no other "
                 "transformation of the dataset holds the point in its area of use";
        return true;
    }
    if (!chosen)
    {
        // No transformation is run beyond its area of use, where nothing says how far off it is.
        status = WktTransformer::kTransformationFailed;
        const auto holding = std::find_if(candidates.begin(), candidates.end(),
                                          [&](const Candidate& candidate)
                                          { return candidate.missing.empty() && Holds(candidate, place); });
        if (holding != candidates.end() && !beyondEveryArea)
        {
            reason = Named(*holding) +
                     " holds the point in its area of use but cannot be set up between the two systems";
            return true;
        }
        reason = "outside the area of use of every transformation of the dataset between the two datums (";
        for (size_t i = 0; i < candidates.size() && i < 3; ++i)
            reason += (i ? ", " : "") + Named(candidates[i]);
        reason += candidates.size() > 3 ? ", ...)" : ")";
        return true;
    }
    const double startX = x;
    const double startY = y;
    const double startHeight = height;
    bool outside = false;
    status = RunLegs(*chosen, x, y, height, outside, reason);
    if (outside)
    {
        // As at a point outside the grid of a transformation between the two systems themselves: refused,
        // unless --grid-fallback lets the best candidate without grid files stand in.
        Candidate* standIn = nullptr;
        for (int at = gridFallback ? Choose(place, false, false) : -1; at >= 0 && !standIn;
             at = Choose(place, false, false))
            if (Ready(candidates[static_cast<size_t>(at)]) && !HasGrids(candidates[static_cast<size_t>(at)]))
                standIn = &candidates[static_cast<size_t>(at)];
        if (!standIn)
        {
            reason = "outside the grid of " + Named(*chosen) +
                     (gridFallback ? ", and no transformation without grid files holds the point"
                                   : "; --grid-fallback converts without the grid");
            return true;
        }
        if (!toldOutside)
        {
            toldOutside = true;
            notice += (notice.empty() ? "" : "\n") + std::string("outside the grid of ") + Named(*chosen) +
                      ": converting with " + Named(*standIn) + " instead, as --grid-fallback asks";
        }
        x = startX;
        y = startY;
        height = startHeight;
        status = RunLegs(*standIn, x, y, height, outside, reason);
    }
    if (status != WktTransformer::kOk)
        return true;
    if (fromGeographic)
    {
        fromGeographic->TransformPoint(x, y, height);
        status = fromGeographic->Status();
        if (!fromGeographic->FailureReason().empty())
            reason = fromGeographic->FailureReason();
    }
    return true;
}
} // namespace Vek::transform
