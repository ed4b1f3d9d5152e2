#include "transform/CrsConversion.h"

#include "geo2/wkt/wkt_object.h"
#include "transform/CrsConversionNotes.h"
#include "transform/GridTransformation.h"
#include "transform/TransformCodeTables.h"

#include <string_view>
#include <utility>
#include <vector>

namespace Vek::transform
{
namespace
{
constexpr const char* kGeocentricShiftError =
    "a geocentric system (X Y Z) converts to and from systems of its own datum only: heights are not carried "
    "through a datum shift";
constexpr const char* kGeocentricError =
    "a geocentric system (X Y Z) is converted through its ellipsoid, which this one does not give";

// A system of geocentric X Y Z, which the transformer does not take itself: it converts positions given by
// longitude, latitude and height or by grid coordinates.
bool IsGeocentric(const WktCrs& crs)
{
    return crs.Tree() && crs.Tree()->find("GEOCCS") && !crs.Tree()->find("GEOGCS");
}

// Whether both systems lie on one datum. A geocentric end's height passes the transformer as it is, which
// is right only where no datum shift lies between the two.
bool OnOneDatum(const WktCrs& one, const WktCrs& other)
{
    const Vek::geo2::wkt::wkt_object* first = one.Find("DATUM");
    const Vek::geo2::wkt::wkt_object* second = other.Find("DATUM");
    if (first == nullptr || second == nullptr)
        return false;
    Vek::geo2::wkt::wkt_object firstCopy = *first;
    Vek::geo2::wkt::wkt_object secondCopy = *second;
    for (Vek::geo2::wkt::wkt_object* copy : {&firstCopy, &secondCopy})
        while (const Vek::geo2::wkt::wkt_object* authority = copy->find("AUTHORITY"))
            copy->remove_descendant(authority);
    return firstCopy.equals(secondCopy, false);
}

// EPSG defines some geographic systems again with their axes swapped ("RGF93 v2 (lon-lat)"), which WKT 1
// cannot tell from the system of their datum; PROJ runs such a twin through that system's transformations
// after swapping the axes. The text of that system stands in for the twin's, so that the dataset's
// transformations and grids are found as PROJ finds them.
std::string WithoutAxisTwin(Vek::geo2::EpsgDatabase& dataset, const std::string& text)
{
    const WktCrs system(&dataset, text);
    const int64_t code = system.GeographicCode();
    if (!system.IsValid() || system.IsProjected() || code <= 0)
        return text;
    constexpr std::string_view kSuffix = " (lon-lat)";
    const std::string name = dataset.QueryCrsName(code);
    if (!name.ends_with(kSuffix))
        return text;
    const int64_t datumSystem = dataset.FindCrsCode(name.substr(0, name.size() - kSuffix.size()));
    if (datumSystem <= 0 || dataset.GetDatumCode(datumSystem) != dataset.GetDatumCode(code) ||
        dataset.GetCrsKind(datumSystem) != dataset.GetCrsKind(code))
        return text;
    std::string errors;
    std::string twin = dataset.GetCrsWkt(datumSystem, false, 0, errors);
    return twin.empty() || !WktCrs(&dataset, twin).IsValid() ? text : twin;
}

// Whether the dataset's transformation of the code runs between the two systems' geographic systems
// themselves, either way.
bool JoinsThemselves(Vek::geo2::EpsgDatabase& dataset, int64_t code, const WktCrs& source,
                     const WktCrs& target)
{
    Vek::geo2::EpsgDatabase::TransformationRow row;
    if (!dataset.QueryTransformationRow(code, row))
        return false;
    const int64_t from = source.GeographicCode();
    const int64_t to = target.GeographicCode();
    return (row.sourceCode == from && row.targetCode == to) ||
           (row.sourceCode == to && row.targetCode == from);
}

// The geographic system of the datum ensemble a system's datum is a member of (ETRS89 for ETRF97); 0 where it
// is in none.
int64_t EnsembleSystem(Vek::geo2::EpsgDatabase& dataset, int64_t code)
{
    for (const auto& relative : dataset.EnsembleRelatives(dataset.GetDatumCode(code)))
        if (relative.isEnsemble)
            return dataset.FindGeographic2dCrsCodeOfDatum(relative.datumCode);
    return 0;
}

// The transformer over the dataset's best transformation without grid files: the one from the source to the
// target, else one the other way run backwards, else, where one end is WGS 84 in all but name, one between
// the other end and WGS 84. Null when there is none; code receives its code.
std::unique_ptr<WktTransformer> WithoutGridFiles(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source,
                                                 const WktCrs& target, int64_t areaCode, int64_t& code)
{
    constexpr int32_t kWithoutGridFiles = 0;
    constexpr int64_t kWgs84 = 4326;
    std::string version;
    const int64_t from = source.GeographicCode();
    const int64_t to = target.GeographicCode();
    const auto find = [&](int64_t a, int64_t b)
    { return a == b ? 0 : dataset.FindTransformation(a, b, areaCode, kWithoutGridFiles, version); };
    bool forward = true;
    code = find(from, to);
    if (code == 0 && IsWgs84EquivalentCode(to))
        code = find(from, kWgs84);
    if (code == 0)
    {
        forward = false;
        code = find(to, from);
        if (code == 0 && IsWgs84EquivalentCode(from))
            code = find(to, kWgs84);
    }
    if (code == 0)
        return nullptr;
    auto transformer =
        std::make_unique<WktTransformer>(&dataset, nullptr, &source, &target, code, forward, 0);
    return transformer->IsValid() && transformer->TransformationCode() == code ? std::move(transformer)
                                                                               : nullptr;
}
} // namespace

bool CrsConversion::SetUp(Vek::geo2::EpsgDatabase* dataset, const std::string& sourceText,
                          const std::string& targetText, bool fallBack, const Tell& tell,
                          TransformationChoice::Memo* memo)
{
    gridFallback = fallBack;
    std::string texts[2] = {sourceText, targetText};
    // A compound system's horizontal part converts as that system alone does (the same route, the same
    // refusals and messages), and its height apart.
    const SystemParts parts[2] = {SplitSystem(texts[0]), SplitSystem(texts[1])};
    for (int i = 0; i < 2; ++i)
        if (!parts[i].refusal.empty())
        {
            tell(std::string(WktTransformer::StatusText(WktTransformer::kInitialisationFailed)) + ": " +
                 (i == 0 ? "SOURCE " : "TARGET ") + parts[i].refusal);
            return false;
        }
    if (parts[0].verticalAlone || parts[1].verticalAlone)
        return SetUpVertical(dataset, parts[0], parts[1], texts[0].empty() || texts[1].empty(), tell);
    for (int i = 0; i < 2; ++i)
        texts[i] = parts[i].horizontal;
    if (dataset)
        for (const auto& [side, text] : {std::pair{"SOURCE", &sourceText}, std::pair{"TARGET", &targetText}})
            if (const std::string differs = DefinitionDiffersNote(*dataset, side, *text); !differs.empty())
                tell(differs);
    if (dataset)
        for (std::string& text : texts)
            text = WithoutAxisTwin(*dataset, text);
    // A geocentric end converts through the geographic system of its datum.
    geocentricSource = GeocentricEnd::FromText(texts[0]);
    geocentricTarget = GeocentricEnd::FromText(texts[1]);
    sourceSystem =
        std::make_unique<WktCrs>(dataset, geocentricSource ? geocentricSource->GeographicText() : texts[0]);
    targetSystem =
        std::make_unique<WktCrs>(dataset, geocentricTarget ? geocentricTarget->GeographicText() : texts[1]);
    const WktCrs& source = *sourceSystem;
    const WktCrs& target = *targetSystem;
    HeightConversion::End ends[2] = {HeightConversion::EndOf(source), HeightConversion::EndOf(target)};
    for (int i = 0; i < 2; ++i)
        if (std::string reason;
            parts[i].vertical && !HeightConversion::EndOf(*parts[i].vertical, ends[i], reason))
        {
            tell(std::string(WktTransformer::StatusText(WktTransformer::kInitialisationFailed)) + ": " +
                 (i == 0 ? "SOURCE " : "TARGET ") + reason);
            return false;
        }
    heights.SetUp(ends[0], ends[1]);
    ellipsoidalHeights = !parts[0].vertical && !parts[1].vertical;
    if (dataset && parts[0].vertical && parts[1].vertical)
        heights.TakeOffset(*dataset, *parts[0].vertical, *parts[1].vertical);
    transformer = std::make_unique<WktTransformer>(dataset, nullptr, &source, &target, 0);
    // The empty system passes points through whichever end it is at.
    passThrough = texts[0].empty() || texts[1].empty();
    if ((geocentricSource || geocentricTarget) && !passThrough && !OnOneDatum(source, target))
    {
        tell(kGeocentricShiftError);
        return false;
    }
    // Where the dataset holds a transformation with grid files between the systems, it is the one to take
    // when its grids are installed. Where they are missing, the next transformation stands in as PROJ's does,
    // and the user is told which; with no other, and at a point outside the grids, a point is never quietly
    // converted another way: only --grid-fallback lets the dataset's best transformation without grid files
    // stand in, and the user is told which.
    // A definition's own datum step (a TOWGS84 or a TRANSFORM) is its way to WGS 84 and wins over the
    // dataset's.
    bool unique = true;
    bool withGrid = false;
    const bool ownShift = source.DatumTransformationNode(unique) || target.DatumTransformationNode(unique);
    // Without a grid, the dataset's transformation is chosen point by point among those between the two
    // systems, as PROJ chooses: a national one within its country, a regional one within its region; also
    // where the transformer found none of them, or one run only through the systems' ways to WGS 84. A
    // definition's own shift, a change of prime meridian or the zero shift of unrelated datums stays as set
    // up.
    std::vector<std::string> ownOutside;
    std::string timeSpecific;
    bool timeSpecificAlone = false;
    bool choiceStandsForGrid = false;
    bool missingGridBallpark = false;
    // Whether the dataset has a way between the two systems, which the choice finds.
    bool joined = false;
    if (dataset && !passThrough && !ownShift && source.IsValid() && target.IsValid())
    {
        choice = std::make_unique<TransformationChoice>();
        choice->SetGridFallback(gridFallback);
        joined = choice->SetUp(*dataset, source, target, memo);
        if (!joined)
        {
            ownOutside = choice->OwnOutsideTheArea();
            timeSpecific = choice->TimeSpecific();
            timeSpecificAlone = choice->TimeSpecificAlone();
            choice.reset();
        }
        GridTransformation grid = FindGridTransformation(*dataset, source.GeographicCode(),
                                                         target.GeographicCode(), transformer->AreaCode());
        // A projected system's area may reach offshore beyond the grid made for its datum on land: the
        // geographic systems' own areas find that grid too, when it is installed.
        for (const int64_t system : {source.GeographicCode(), target.GeographicCode()})
            if (grid.code == 0)
                if (GridTransformation onLand =
                        FindGridTransformation(*dataset, source.GeographicCode(), target.GeographicCode(),
                                               dataset->GetCrsAreaCode(system));
                    onLand.code != 0 && onLand.missing.empty())
                    grid = std::move(onLand);
        // PROJ runs a member of a datum ensemble as the ensemble, by a shift of nothing: where the member has
        // no grid of its own, the ensemble's grid to the other system is the member's.
        if (grid.code == 0 && !(choice && choice->OwnTransformations()))
            for (const bool fromSource : {true, false})
                if (const int64_t ensemble =
                        EnsembleSystem(*dataset, (fromSource ? source : target).GeographicCode());
                    grid.code == 0 && ensemble != 0)
                    if (GridTransformation member = FindGridTransformation(
                            *dataset, fromSource ? ensemble : source.GeographicCode(),
                            fromSource ? target.GeographicCode() : ensemble, transformer->AreaCode());
                        member.code != 0 && member.missing.empty())
                        grid = std::move(member);
        // Where nothing of the dataset runs between the two, a grid transformation of theirs whose files are
        // missing is the pair's, over however much of the systems' area it covers: PROJ's ballpark stands in
        // for it, and is told as such, in every form and both ways.
        if (grid.code == 0 && !choice)
            grid = MissingGridBetween(*dataset, source.GeographicCode(), target.GeographicCode(),
                                      transformer->AreaCode());
        // The transformer may have found no area of its own for the pair (two projected systems): the grid is
        // the pair's all the same where its area meets both systems' own, as in the geographic forms.
        const auto areaOf = [&dataset](const WktCrs& system) {
            return dataset->GetCrsAreaCode(system.SecondCode() != 0 ? system.SecondCode()
                                                                    : system.GeographicCode());
        };
        if (grid.code == 0 && !choice)
            if (GridTransformation between = MissingGridBetween(*dataset, source.GeographicCode(),
                                                                target.GeographicCode(), areaOf(source));
                between.code != 0 && dataset->AreaOverlapFraction(areaOf(target), between.areaCode) > 0.0)
                grid = std::move(between);
        // So is one of a route through a third system that PROJ would chain, and which its ballpark stands in
        // for all the same: the missing file is named, never that no transformation is known. PROJ looks for
        // no such route where the dataset has ways of the two themselves (outside the systems' areas, or at
        // one epoch alone).
        if (grid.code == 0 && !choice && ownOutside.empty() && timeSpecific.empty())
            grid = MissingGridThroughThird(*dataset, source.GeographicCode(), target.GeographicCode(),
                                           transformer->AreaCode());
        // The transformer's own choice (a default of its tables: AGD66 through its national grid) needs its
        // grid files as much as one found here, and is not quietly run another way without them.
        if (grid.code == 0 && transformer->IsValid() && transformer->TransformationCode() > 0)
            grid = MissingGridsOf(*dataset, transformer->TransformationCode());
        // A grid found for other systems (the Greenwich twin of a system on another meridian) does not shut
        // out the dataset's own transformations between the two, which PROJ takes. A missing grid never
        // shuts out the choice: one of the two themselves is ranked among its candidates point by point and
        // the next stands in where it would serve, both ways alike; one for other systems (the transformer's
        // own way: AGD66 through its national grid to GDA94, NAD27 through NAD83) is passed over as PROJ
        // passes over it, whichever way the points go.
        if (grid.code != 0 && choice &&
            (!grid.missing.empty() ||
             (!JoinsThemselves(*dataset, grid.code, source, target) && choice->OwnTransformations())))
        {
            grid = GridTransformation{};
            choiceStandsForGrid = true;
        }
        gridText = "EPSG:" + std::to_string(grid.code) + " " + grid.name;
        withGrid = grid.code != 0;
        int64_t fallbackCode = 0;
        if (grid.code != 0 && gridFallback)
        {
            fallback = WithoutGridFiles(*dataset, source, target, transformer->AreaCode(), fallbackCode);
            if (fallback)
                fallbackText = DescribeForUser(*dataset, fallbackCode);
        }
        if (grid.code != 0 && grid.missing.empty())
        {
            throughGrid = std::make_unique<GridConversion>();
            // No transformation is run beyond its area of use, though its grid file may reach further.
            if (Vek::geo2::area_of_use_degrees area; dataset->GetAreaOfUse(grid.areaCode, area))
                throughGrid->KeepToArea(Vek::geo2::AreaBox::Of(area));
            if (!throughGrid->SetUp(*dataset, source, target, grid))
            {
                refuseAll = true;
                refusedBecause = gridText + " cannot be set up on its grid files";
                tell(gridText + " cannot be set up on its grid files: every point is refused");
            }
            // The choice's candidates whose grids are missing are the ones a user may install to convert
            // better than through this grid: they are named where they hold a point.
            else if (Vek::geo2::EpsgDatabase::TransformationRow row;
                     choice && dataset->QueryTransformationRow(grid.code, row))
            {
                gridAccuracy = row.accuracyStated ? row.accuracy : -1.0;
                gridStandIn = DescribeForUser(*dataset, grid.code);
                gridRivals = std::move(choice);
            }
        }
        else if (grid.code != 0)
        {
            tell(gridText + " needs " + MissingGridsText(grid.missing));
            // Nothing else of the dataset runs between the two: PROJ takes its ballpark in every form and
            // either way, and so does the conversion.
            if (!fallback)
            {
                missingGridBallpark = true;
                tell(kBallparkForMissingGrid);
            }
            else
            {
                tell("converting with " + fallbackText + " instead, as --grid-fallback asks");
                transformer = std::move(fallback);
            }
        }
    }
    if (choice && !choiceStandsForGrid &&
        (withGrid || (transformer->IsValid() && transformer->TransformationCode() != 0 &&
                      !choice->Replaces(transformer->TransformationCode()))))
        choice.reset();
    if (!refuseAll && !throughGrid && !choice && !transformer->IsValid())
    {
        // The argument at fault is named: the source's error when it has one, else the target's, else
        // the one that is a kind of system the transformer does not take.
        const bool sourceFault = !source.Error().empty() ||
                                 (target.Error().empty() && (IsGeocentric(source) || !IsGeocentric(target)));
        const std::string& own = sourceFault ? source.Error() : target.Error();
        const std::string error =
            !own.empty() || !IsGeocentric(sourceFault ? source : target) ? own : kGeocentricError;
        tell(transformer->StatusText() + ": " + (sourceFault ? "SOURCE " : "TARGET ") +
             (error.empty() ? "is no system the transformer takes" : error));
        return false;
    }
    // EPSG's way between the datums holds at one epoch alone, and neither the transformer nor PROJ runs it: a
    // shift is known. Where PROJ has that way alone, the zero shift that would stand in is no answer; else
    // PROJ takes its ballpark, and so does the conversion, saying why.
    const bool atOneEpoch =
        !passThrough && !refuseAll && !throughGrid && !choice && !missingGridBallpark &&
        !timeSpecific.empty() &&
        (transformer->TransformationCode() == 0 || transformer->TransformationCode() == kZeroShiftCode);
    if (atOneEpoch)
    {
        refuseAll = timeSpecificAlone;
        refusedBecause =
            timeSpecific + " holds at one epoch alone, and nothing else is known between the datums";
        tell(timeSpecific + ", the dataset's way between the datums " + DatumName(source) + " and " +
             DatumName(target) +
             ", holds at one epoch alone (a time-specific transformation), which is not run here, nor by "
             "PROJ: " +
             (timeSpecificAlone
                  ? "every point is refused"
                  : "the points are converted as if they were one datum, latitude and longitude "
                    "kept as they are (PROJ's ballpark)"));
    }
    if (const std::string note = heights.Note(); !note.empty())
        tell(note);
    // The dataset's choice point by point is a known shift, whatever stand-in the transformer set up.
    const bool byDatum = !passThrough && !refuseAll && !throughGrid && !choice;
    bool asOneDatum = atOneEpoch || missingGridBallpark;
    if (byDatum && !asOneDatum)
    {
        const std::string note = ownOutside.empty()
                                     ? UnknownShiftNote(source, target, dataset, *transformer, joined)
                                     : OwnOutsideTheAreaNote(source, target, ownOutside);
        asOneDatum = !note.empty();
        if (asOneDatum)
            tell(note);
    }
    if (byDatum && asOneDatum)
    {
        ballpark = std::make_unique<BallparkRoute>();
        if (!ballpark->SetUp(dataset, source, target))
            ballpark.reset();
    }
    return true;
}

bool CrsConversion::SetUpVertical(Vek::geo2::EpsgDatabase* dataset, const SystemParts& source,
                                  const SystemParts& target, bool withEmpty, const Tell& tell)
{
    const std::string failed = WktTransformer::StatusText(WktTransformer::kInitialisationFailed);
    // The empty system passes points through whichever end it is at.
    passThrough = withEmpty;
    if (passThrough)
        return true;
    if (!source.verticalAlone || !target.verticalAlone)
    {
        tell(
            failed + ": " + (source.verticalAlone ? "SOURCE" : "TARGET") +
            " is a vertical system alone (VERT_CS), which converts to and from another vertical system only");
        return false;
    }
    HeightConversion::End ends[2];
    for (int i = 0; i < 2; ++i)
        if (std::string reason;
            !HeightConversion::EndOf(*(i == 0 ? source : target).vertical, ends[i], reason))
        {
            tell(failed + ": " + (i == 0 ? "SOURCE " : "TARGET ") + reason);
            return false;
        }
    heights.SetUp(ends[0], ends[1]);
    if (dataset)
        heights.TakeOffset(*dataset, *source.vertical, *target.vertical);
    verticalOnly = true;
    if (const std::string note = heights.Note(); !note.empty())
        tell(note);
    return true;
}
} // namespace Vek::transform
