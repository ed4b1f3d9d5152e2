/*
 * Prepares a transformer between two coordinate systems and answers questions about the result.
 * SetUp creates both endpoints, then Initialise tries to build a chain of its own: a source
 * projection run backwards, a datum step or grid, and a target projection. When Initialise returns
 * false, FinishInitialisation falls back on the endpoints' coordinate managers, and if those are
 * not ready it clears the object and leaves a failed status. The area chosen in ChooseArea steers
 * the table searches in ChooseDatumStep, so it has to run first. The search box lives in the EPSG
 * database and is shared with other transformers.
 */
#include "transform/TransformCodeTables.h"
#include "transform/TransformNames.h"
#include "transform/WktTransformer.h"

#include "epsg/AreaBox.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/operations/transformations/transformation_definition.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

#include <cstdlib>
#include <utility>

namespace
{
constexpr int32_t kCassiniSoldner = 9806;
constexpr int32_t kAmericanPolyconic = 9818;
// SetHeightMode clears this bit from a position kind in mode 1, so 0x22 becomes 0x02.
constexpr uint16_t kVerticalBit = 0x20;
// Recorded as the transformation code when no known shift was found and only the prime meridians
// are reconciled.
constexpr int64_t kZeroShiftCode = 100;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Set-up mode in which ChooseDatumStep gives up, leaving the pair to the managers, instead of
// searching the dataset once the tables and the systems' own nodes gave nothing.
constexpr int32_t kNoStepWithoutTables = 4;
constexpr int64_t kUserArea = Vek::geo2::EpsgDatabase::kUserDefinedAreaCode;
constexpr int64_t kWorldArea = 1262;
constexpr int64_t kWgs84Code = 4326;
constexpr int32_t kWithGridFiles = 1;
constexpr double kMostOfTheArea = 0.75;

// A TRANSFORM of the EPSG dataset's, by its own authority.
bool IsEpsgTransformation(const Vek::geo2::wkt::wkt_object& node)
{
    for (const Vek::geo2::wkt::wkt_object& child : node.children())
        if (child.is_keyword("AUTHORITY") && child.value_count() > 0 && child.value(0) == "EPSG")
            return true;
    return false;
}

// Gives 0 for an endpoint without EPSG codes. ChooseArea hands that 0 to the area lookup like any
// other code and takes the whole world when the lookup fails.
int64_t AreaOf(const TransformEndpoint& endpoint)
{
    return endpoint.Codes() ? endpoint.Codes()->areaOfUseCode : 0;
}
} // namespace

// Leaves the object without endpoints. Until SetUp has run, conversions fail and queries such as
// IsIdentity return false.
WktTransformer::WktTransformer(Vek::geo2::EpsgDatabase* epsgDatabase,
                               const Vek::geo2::wkt::geoid_model_catalogue* geoids)
    : epsg(epsgDatabase), geoidCatalogue(geoids)
{
}

// Code 0 leaves the choice of transformation to ChooseDatumStep. The option passed as true has no
// effect then, because the direction is read from it only for a requested code.
WktTransformer::WktTransformer(Vek::geo2::EpsgDatabase* epsgDatabase,
                               const Vek::geo2::wkt::geoid_model_catalogue* geoids,
                               const WktCrs* sourceDefinition, const WktCrs* targetDefinition, int32_t mode)
    : WktTransformer(epsgDatabase, geoids, sourceDefinition, targetDefinition, 0, true, mode)
{
}

// The code, option and mode are stored, not just passed on, because Reinitialise repeats the
// set-up with them.
WktTransformer::WktTransformer(Vek::geo2::EpsgDatabase* epsgDatabase,
                               const Vek::geo2::wkt::geoid_model_catalogue* geoids,
                               const WktCrs* sourceDefinition, const WktCrs* targetDefinition, int32_t code,
                               bool option, int32_t mode)
    : epsg(epsgDatabase), geoidCatalogue(geoids), requestedCode(code), requestedOption(option),
      setupMode(mode)
{
    SetUp(sourceDefinition, targetDefinition);
}

void WktTransformer::SetUp(const WktCrs* sourceDefinition, const WktCrs* targetDefinition)
{
    source = std::make_unique<TransformEndpoint>(sourceDefinition, true);
    target = std::make_unique<TransformEndpoint>(targetDefinition, false);
    initialised = Initialise(requestedCode, setupMode, requestedOption);
    FinishInitialisation();
}

// Returns the object to its state without endpoints, but keeps the database, the geoid catalogue
// and the requested code, option and mode, which Reinitialise needs afterwards. The status becomes
// kOk, so a caller that wants to report a failure has to set it after this call.
void WktTransformer::Clear()
{
    initialised = compound = valid = identity = longitudeWrap = timeDependent = sameSystem = false;
    wgs84Equivalence = true;
    status = kOk;
    gridStatus = kOk;
    heightMode = 0;
    sourceProjectionStep.reset();
    targetProjectionStep.reset();
    datumStep.reset();
    gridOperation.reset();
    source.reset();
    target.reset();
    transformationCode = 0;
    areaCode = kUserArea;
    transformationTree.reset();
    secondCode = 0;
    secondTree.reset();
}

// Repeats the set-up from the same definitions. After a failed set-up the endpoints are gone, so a
// further call returns false at once.
bool WktTransformer::Reinitialise()
{
    if (!source || !target)
        return false;
    // The pointers and the height mode are read before Clear destroys the endpoints and zeroes the
    // mode. The definitions must outlive the endpoints, since SetUp reads them again.
    const WktCrs* sourceDefinition = source->SourceDefinition();
    const WktCrs* targetDefinition = target->SourceDefinition();
    const int32_t keptHeightMode = heightMode;
    Clear();
    SetUp(sourceDefinition, targetDefinition);
    if (valid)
        SetHeightMode(keptHeightMode);
    return valid;
}

void WktTransformer::FinishInitialisation()
{
    // The managers are tried only when Initialise returned false. Initialised stays false in that
    // case, and this is what makes ConvertInternal take the manager path.
    valid = initialised || InitialiseThroughManagers();
    if (valid)
    {
        compound = source->IsCompound() || target->IsCompound();
        sameSystem = SameSystem();
        identity = IsIdentity(false);
    }
    else
    {
        Clear();
        // Has to follow Clear, which would set the status back to kOk. ConvertPosition refuses
        // points while it finds this status or no endpoints.
        status = kInitialisationFailed;
    }
}

// Tells whether Initialise may build its own steps for this endpoint. The sign of a method code is
// ignored, so -9806 is turned down like 9806. Definitions that own no transformation do not count
// against the manager, while one whose kind lies outside 0 to 2 does. A null manager also gives
// false, which lets Initialise use Manager() unchecked later on.
bool WktTransformer::IsSimpleManager(const TransformEndpoint& endpoint) const
{
    const Vek::geo2::coordinate_manager* manager = endpoint.Manager();
    if (!manager)
        return false;
    if (const Vek::geo2::map_projection* map = manager->projection.map())
        if (const int32_t method = std::abs(map->method_code());
            method == kCassiniSoldner || method == kAmericanPolyconic)
            return false;
    for (const Vek::geo2::transformation_definition& definition : manager->transformation_definitions())
        if (const Vek::geo2::transformation* held = definition.owned_transformation())
            if (const int32_t kind = held->transformation_kind(); kind < 0 || kind > 2)
                return false;
    return !manager->engineering.held_grid();
}

// Codes decide when there are any: two equal non-zero codes match whatever their texts say, and 0
// against 4326 does not match. The texts are compared only when both codes are 0.
bool WktTransformer::SameSystem() const
{
    if (source->Code() != target->Code())
        return false;
    return source->Code() != 0 || source->Text() == target->Text();
}

// Compares the geographic part alone, so two different projections on one datum can match. As soon
// as one side has a code the answer rests on codes, and two different codes still match if both
// count as equivalent to WGS 84. The GEOGCS nodes are compared only when both codes are 0, and a
// missing node means no match.
bool WktTransformer::SameGeographicSystem() const
{
    const int64_t sourceCode = source->GeographicCode();
    const int64_t targetCode = target->GeographicCode();
    if (sourceCode != 0 || targetCode != 0)
        return sourceCode == targetCode ||
               (IsWgs84EquivalentCode(sourceCode) && IsWgs84EquivalentCode(targetCode));
    const auto* sourceGeographic = source->Find("GEOGCS");
    const auto* targetGeographic = target->Find("GEOGCS");
    return sourceGeographic && targetGeographic && sourceGeographic->equals(*targetGeographic, false);
}

// Returns true when the transformer can run on its own steps, false when the managers have to take
// the pair. False is no error yet: FinishInitialisation decides that.
bool WktTransformer::Initialise(int64_t code, int32_t mode, bool option)
{
    if (!source || !target || !source->IsValid() || !target->IsValid())
        return false;
    if (source->Code() == WktCrs::kEmptySystemCode || target->Code() == WktCrs::kEmptySystemCode)
    {
        // With an empty system on either side no step is built, so ConvertInternal passes the
        // point through unchanged. Marking both ends as WGS 84 makes IsIdentity true for the pair.
        source->SetWgs84(true);
        target->SetWgs84(true);
        gridStatus = kEmptySystemGrid;
        return true;
    }
    if (source->HasTransformation() || target->HasTransformation() || source->IsCompound() ||
        target->IsCompound() || !IsSimpleManager(*source) || !IsSimpleManager(*target))
        return false;

    // Projected input has to become geographic before a datum step or grid can work on it, hence
    // the inverse here and the forward projection for the target. A projected endpoint without a
    // map gets no step.
    if (source->IsProjected())
        if (const Vek::geo2::map_projection* map = source->Manager()->projection.map())
            sourceProjectionStep = map->inverse();
    if (target->IsProjected())
        if (const Vek::geo2::map_projection* map = target->Manager()->projection.map())
            targetProjectionStep = map->clone();
    // Runs after the projection steps are made, because it looks at them to see whose area counts,
    // and before ChooseDatumStep, which searches in that area.
    ChooseArea();
    const bool built = ChooseDatumStep(code, mode, option);
    if (!built)
    {
        // ChooseDatumStep can give up with a tree or a step already in place. Everything is
        // dropped so that TransformationText does not show a transformation the manager path never
        // runs.
        sourceProjectionStep.reset();
        targetProjectionStep.reset();
        datumStep.reset();
        gridOperation.reset();
        transformationTree.reset();
        secondTree.reset();
        secondCode = 0;
    }
    return built;
}

// Tries the sources of a datum step in turn: a requested code, no step for one and the same
// system, a plain longitude rotation, the default tables, a single node in the systems' own texts,
// a search from source to target, and a search the other way run backwards. If the chosen one
// cannot be built, the nodes are tried again, and last a bare change of prime meridian when one
// side is WGS 84. False sends the pair to the managers, except that Initialise first discards what
// was built.
bool WktTransformer::ChooseDatumStep(int64_t code, int32_t mode, bool option)
{
    const int64_t sourceCode = source->GeographicCode();
    const int64_t targetCode = target->GeographicCode();
    // A search from target to source keeps the user area or the area of a projected end. Without
    // projections it takes the target's own area, as the target is then the system searched from.
    const int64_t reverseArea = areaCode == kUserArea                          ? kUserArea
                                : sourceProjectionStep || targetProjectionStep ? areaCode
                                                                               : AreaOf(*target);
    int64_t secondDefault = 0;

    int64_t chosen = 0;
    bool forward = true;
    bool goReverse = false;
    if (code != 0)
    {
        // A requested code without a text fails outright instead of quietly being replaced by
        // another transformation.
        if (TransformationWkt(code).empty())
            return false;
        chosen = code;
        forward = option;
    }
    else
    {
        bool sourceUnique = true;
        bool targetUnique = true;
        const auto* sourceNode = source->DatumTransformationNode(sourceUnique);
        const auto* targetNode = target->DatumTransformationNode(targetUnique);
        // With no shift named in either text and one geographic system, the datum step stays empty
        // and only the projections run.
        if (!sourceNode && !targetNode && SameGeographicSystem())
        {
            transformationCode = 0;
            return true;
        }
        double rotationDegrees = 0.0;
        if (const int64_t rotation =
                !sourceNode && !targetNode && epsg
                    ? epsg->FindLongitudeRotation(sourceCode, targetCode, rotationDegrees)
                    : 0)
        {
            BuildLongitudeRotation(rotationDegrees);
            transformationCode = rotation;
            return true;
        }
        if (const int64_t fromTables =
                DefaultTransformationCode(epsg, sourceCode, targetCode, areaCode, secondDefault))
            chosen = fromTables;
        // A default that runs only the other way is not run backwards here: the managers take the pair.
        else if (DefaultTransformationCode(epsg, targetCode, sourceCode, reverseArea, secondDefault) != 0)
            return false;
        else
        {
            if (sourceUnique && targetUnique)
            {
                bool unused = false;
                // Holds when exactly one side carries a node. Nodes on both sides would take two
                // shifts in a row, which one datum step from a single node does not give. Since
                // the grid flag is discarded here, a grid taken from such a node gets no second
                // transformation behind it.
                if ((sourceNode == nullptr) != (targetNode == nullptr) &&
                    (sourceNode ? SetupFromNode(*sourceNode, *source, true, unused)
                                : SetupFromNode(*targetNode, *target, false, unused)))
                    return true;
                if (mode == kNoStepWithoutTables)
                    return false;
            }
            // A result of 0 means nothing was found from source to target, and the search is then
            // made from target to source.
            chosen = FindTransformation(sourceCode, targetCode, areaCode);
            goReverse = chosen == 0;
        }
    }

    bool built = false;
    // Becomes true when the transformation read is a grid shift, whatever its height behaviour. It
    // triggers the search for a second transformation below.
    bool verticalFollowUp = false;
    int64_t followUpArea = areaCode;
    if (!goReverse)
    {
        transformationTree = std::make_unique<Vek::geo2::wkt::wkt_object>(TransformationWkt(chosen));
        // The text of a negative code runs backwards by its values; a grid file cannot, and is not run
        // the way it was made for on the other system's coordinates.
        if (const auto* node = transformationTree->find("TRANSFORM");
            node && (chosen > 0 || RunsBothWays(*node)))
            built = BuildFromTransformNode(*node, forward, verticalFollowUp);
    }
    else
    {
        followUpArea = reverseArea;
        chosen = FindTransformation(targetCode, sourceCode, reverseArea);
        if (chosen != 0)
        {
            transformationTree = std::make_unique<Vek::geo2::wkt::wkt_object>(TransformationWkt(chosen));
            const auto* node = transformationTree->find("TRANSFORM");
            // RunsBothWays lets no grid through, so this flag comes back false and is not looked
            // at again.
            bool isGrid = false;
            if (node && RunsBothWays(*node))
                built = BuildFromTransformNode(*node, false, isGrid);
            else
                transformationTree.reset();
        }
    }

    if (!built)
    {
        // What stands in next is no transformation of the dataset's: neither its text nor its code stays.
        transformationTree.reset();
        chosen = 0;
        bool sourceUnique = true;
        bool targetUnique = true;
        const auto* sourceNode = source->DatumTransformationNode(sourceUnique);
        const auto* targetNode = target->DatumTransformationNode(targetUnique);
        if (sourceUnique && targetUnique)
        {
            // Each side names its own shift here, and the managers can run both legs through the
            // reference datum, so the pair is left to them.
            if (sourceNode && targetNode)
                return false;
            bool unused = false;
            if (sourceNode || targetNode)
                built = sourceNode ? SetupFromNode(*sourceNode, *source, true, unused)
                                   : SetupFromNode(*targetNode, *target, false, unused);
        }
        // Only a pair with WGS 84 on one side gets this last resort. Other pairs return false and
        // go to the managers.
        if (!built && (source->IsWgs84() || target->IsWgs84()))
        {
            // Two datums without a known shift between them meet as PROJ's ballpark has them: latitude and
            // longitude from Greenwich kept. Kept geocentric X Y Z would also move the point by the
            // difference of the ellipsoids, up to hundreds of metres, on top of the unknown shift.
            BuildLongitudeRotation(source->PrimeMeridian() - target->PrimeMeridian());
            built = true;
            chosen = kZeroShiftCode;
        }
    }
    if (!built)
        return false;
    transformationCode = chosen;

    if (verticalFollowUp)
    {
        // Where the grid holds no value, a transformation without grid files between the same systems
        // stands in.
        int64_t fallback = FindTransformation(sourceCode, targetCode, followUpArea);
        // A target that merely counts as equivalent to WGS 84 may have no entry under its own
        // code, so the search is repeated with 4326.
        if (fallback == 0 && IsWgs84EquivalentCode(targetCode))
            fallback = FindTransformation(sourceCode, kWgs84Code, followUpArea);
        SetupSecondTransformation(fallback);
    }
    return true;
}

// Returns an empty text for code 0 or without a database. Error messages from the database are
// dropped, so callers can judge a failure only by the text itself or by the missing TRANSFORM
// node.
std::string WktTransformer::TransformationWkt(int64_t code) const
{
    if (!epsg || code == 0)
        return {};
    // The points carry no epoch: a time-dependent transformation runs at its reference epoch, as PROJ
    // runs it, not at the day of the run.
    std::string errors;
    return epsg->GetTransformationWktWithoutEpoch(code, errors);
}

// Unknown system codes give 0, the same answer as a search without a result, so callers treat both
// alike.
int64_t WktTransformer::FindTransformation(int64_t from, int64_t to, int64_t area) const
{
    if (!epsg || from == 0 || to == 0)
        return 0;
    std::string version;
    return epsg->FindTransformation(from, to, area, 0, version);
}

// Reads the node into a throwaway definition just to learn its kind. Helmert shifts and geographic
// offsets can be inverted from their values, so only these are accepted, and a node that cannot be
// read is refused.
bool WktTransformer::RunsBothWays(const Vek::geo2::wkt::wkt_object& node)
{
    Vek::geo2::transformation_definition definition;
    Vek::geo2::wkt::wkt_reader reader;
    if (!reader.read_transformation(node, definition, nullptr) || !definition.owned_transformation())
        return false;
    const int32_t kind = definition.owned_transformation()->transformation_kind();
    return kind == Vek::geo2::transformation_kind_code::helmert ||
           kind == Vek::geo2::transformation_kind_code::geographic_offsets;
}

void WktTransformer::SetupSecondTransformation(int64_t code)
{
    if (code == 0)
        return;
    // The sign carries the direction: for -1234 the text of 1234 is loaded and run backwards.
    secondTree = std::make_unique<Vek::geo2::wkt::wkt_object>(TransformationWkt(std::abs(code)));
    secondCode = code;
    // The grid operation stays: the second transformation stands in only where the grid has no value.
    bool isGrid = false;
    // Building a shift that is not a grid fills datumStep and leaves gridOperation alone, which is
    // the pair ConvertInternal expects: grid first, datum step where the grid gives nothing. If no
    // step comes of it, points outside the grids fail.
    if (const auto* node = secondTree->find("TRANSFORM"))
        BuildFromTransformNode(*node, code > 0, isGrid);
}

// A projected end has the narrower area, so it decides, and the target overrides the source when
// both are projected. Without projections, an end covering the whole world yields to the area of
// the other. If that settles nothing, the overlap of both areas becomes the user area in the
// database.
void WktTransformer::ChooseArea()
{
    const int64_t sourceArea = AreaOf(*source);
    const int64_t targetArea = AreaOf(*target);
    areaCode = kUserArea;
    if (sourceProjectionStep)
        areaCode = sourceArea;
    if (targetProjectionStep)
        areaCode = targetArea;
    if (areaCode == kUserArea)
    {
        if (sourceArea == kWorldArea)
            areaCode = targetArea;
        else if (targetArea == kWorldArea)
            areaCode = sourceArea;
    }
    if (areaCode != kUserArea || !epsg)
        return;
    using Vek::unit::degrees;
    const Vek::geo2::area_of_use_degrees world(degrees(-180.0), degrees(180.0), degrees(-90.0),
                                               degrees(90.0));
    Vek::geo2::area_of_use_degrees sourceBox = world;
    Vek::geo2::area_of_use_degrees targetBox = world;
    // The box is set again after a failed lookup, so that nothing the lookup may have written to
    // it is used.
    if (!epsg->GetAreaOfUse(sourceArea, sourceBox))
        sourceBox = world;
    if (!epsg->GetAreaOfUse(targetArea, targetBox))
        targetBox = world;
    // The user area is the dataset's, shared by every set-up: one that finds no common box must not search
    // in the box the set-up before it left.
    using Vek::geo2::AreaBox;
    const AreaBox common = AreaBox::Overlap(AreaBox::Of(sourceBox), AreaBox::Of(targetBox))
                               .value_or(AreaBox{-180.0, -90.0, 180.0, 90.0});
    // The arguments run west, east, south, north, while an AreaBox is laid out west, south, east,
    // north. Areas from 0 to 10 and from 5 to 20 degrees east give a box from 5 to 10.
    epsg->SetUserDefinedArea(common.west, common.east, common.south, common.north);
}

// Forward is true for a node of the source, whose shift leads away from its datum, and false for
// one of the target, whose shift has to be run back to it. A TRANSFORM node brings its own datums,
// whereas TOWGS84 holds only numbers and takes the datums from the endpoint's manager.
bool WktTransformer::SetupFromNode(const Vek::geo2::wkt::wkt_object& node, const TransformEndpoint& endpoint,
                                   bool forward, bool& verticalFollowUp)
{
    verticalFollowUp = false;
    const Vek::geo2::coordinate_manager* manager = endpoint.Manager();
    if (!manager)
        return false;
    if (node.is_keyword("TRANSFORM"))
        return BuildFromTransformNode(node, forward, verticalFollowUp);
    if (!node.is_keyword("TOWGS84"))
        return false;
    Vek::geo2::wkt::wkt_reader reader;
    std::unique_ptr<Vek::geo2::transformation_matrix> matrix;
    if (!reader.read_towgs84(node, matrix) || !matrix)
        return false;
    return BuildDatumChain(*matrix, manager->find_geodetic_datum(endpoint.DatumName()),
                           manager->find_geodetic_datum(endpoint.ReferenceDatumName()), forward);
}

// Reads the node, settles the form of its rotation matrix and hands it to BuildDatumChain. The
// grid flag is set as soon as the kind is known, so it can be true even when the method returns
// false.
bool WktTransformer::BuildFromTransformNode(const Vek::geo2::wkt::wkt_object& node, bool forward,
                                            bool& isGrid)
{
    isGrid = false;
    Vek::geo2::coordinate_manager datums;
    Vek::geo2::transformation_definition definition;
    Vek::geo2::wkt::wkt_reader reader;
    if (!reader.read_transformation(node, definition, &datums) || !definition.owned_transformation())
        return false;
    Vek::geo2::transformation& read = *definition.owned_transformation();
    isGrid = read.transformation_kind() == Vek::geo2::transformation_kind_code::grid_shift;
    // EPSG defines its Helmert methods by the small-angle rotation matrix, which PROJ applies too; the exact
    // one parts from it by up to a few centimetres on the ground. The dataset's texts name no form.
    const Vek::geo2::geodetic_datum* first = datums.find_geodetic_datum(definition.source_datum.name);
    const Vek::geo2::geodetic_datum* second = datums.find_geodetic_datum(definition.target_datum.name);
    if (auto* matrix = dynamic_cast<Vek::geo2::transformation_matrix*>(&read);
        matrix && IsEpsgTransformation(node) && !node.find_named("PARAMETER", "matrix"))
    {
        // Reached only for EPSG's own texts that do not name a matrix form. A text that names one
        // keeps it.
        matrix->form = Vek::geo2::matrix_form::helmert_ra;
        // Backwards, not by the exact inverse of the small-angle matrix but by its transpose, as PROJ runs
        // them: a few millimetres apart for a national shift, centimetres for a large rotation.
        if (!forward && !matrix->is_time_dependent())
        {
            matrix->reverse_by_transposed_rotation();
            // The matrix now leads from the second datum to the first. The datums are swapped and
            // the direction set to forward to match, because BuildDatumChain would otherwise
            // invert the shift once more.
            std::swap(first, second);
            forward = true;
        }
    }
    return BuildDatumChain(read, first, second, forward);
}

// Turns one transformation into the datum step, or passes a grid on to TakeGridOperation. A
// Helmert shift is wrapped in conversions to and from geocentric coordinates, so both datums are
// needed for their ellipsoids.
bool WktTransformer::BuildDatumChain(const Vek::geo2::transformation& transformation,
                                     const Vek::geo2::geodetic_datum* first,
                                     const Vek::geo2::geodetic_datum* second, bool forward)
{
    // The old step goes before anything is checked, so a call that returns false leaves none.
    // Callers that want to keep the old one must move it away first.
    datumStep.reset();
    const int32_t kind = transformation.transformation_kind();
    if (kind == Vek::geo2::transformation_kind_code::grid_shift)
        return TakeGridOperation(transformation, forward);
    const bool geocentric = kind == Vek::geo2::transformation_kind_code::helmert;
    if ((!geocentric && kind != Vek::geo2::transformation_kind_code::geographic_offsets) || !first || !second)
        return false;
    std::unique_ptr<Vek::geo2::transform> shift = transformation.create_transform();
    if (shift && !forward)
        shift = shift->inverse();
    // Catches both a transformation that yields no transform and one that has no inverse.
    if (!shift)
        return false;
    // Run backwards, the chain starts on the ellipsoid of the second datum and ends on that of the
    // first.
    const Vek::geo2::geodetic_datum& from = forward ? *first : *second;
    const Vek::geo2::geodetic_datum& to = forward ? *second : *first;
    auto chain = std::make_unique<Vek::geo2::combine>();
    const double sourceMeridian = source->PrimeMeridian();
    const double targetMeridian = target->PrimeMeridian();
    // The shift works on longitudes from Greenwich, so a source meridian at 2.5 degrees turns
    // longitude 10 into 12.5 before it, and a target meridian at 2.5 turns 12.5 back into 10 after
    // it. When both ends share a meridian neither rotation is added.
    if (sourceMeridian != targetMeridian && sourceMeridian != 0.0)
        chain->append(std::make_unique<Vek::geo2::longitude_rotation>(
            Vek::geo2::point3{sourceMeridian * kRadiansPerDegree, 0.0, 0.0}));
    // Offsets and Molodensky shifts work on geographic positions themselves.
    if (geocentric)
        chain->append(std::make_unique<Vek::geo2::geographic_to_geocentric>(from.ellipsoid));
    chain->append(std::move(shift));
    if (geocentric)
        chain->append(std::make_unique<Vek::geo2::geocentric_to_geographic>(to.ellipsoid));
    if (sourceMeridian != targetMeridian && targetMeridian != 0.0)
        chain->append(std::make_unique<Vek::geo2::longitude_rotation>(
            Vek::geo2::point3{-targetMeridian * kRadiansPerDegree, 0.0, 0.0}));
    datumStep = std::move(chain);
    return true;
}

// Replaces the datum step with a rotation that adds the given degrees to the longitude. A source
// meridian of 2.5 and a target meridian of 0 give +2.5, so longitude 1 becomes 3.5, with latitude
// and height kept.
void WktTransformer::BuildLongitudeRotation(double degrees)
{
    auto chain = std::make_unique<Vek::geo2::combine>();
    chain->append(std::make_unique<Vek::geo2::longitude_rotation>(
        Vek::geo2::point3{degrees * kRadiansPerDegree, 0.0, 0.0}));
    datumStep = std::move(chain);
}

bool WktTransformer::TakeGridOperation(const Vek::geo2::transformation& transformation, bool forward)
{
    // The grid is applied to geographic positions only, and only in the direction it was made for.
    const auto* grid = dynamic_cast<const Vek::geo2::transformation_grid*>(&transformation);
    if (!forward || !grid || !grid->shift() ||
        (grid->shift()->type_code & Vek::geo2::coordinate_type::projected))
        return false;
    std::unique_ptr<Vek::geo2::operation> made = grid->shift()->create_operation();
    auto* position = dynamic_cast<Vek::geo2::grid_position_operation*>(made.get());
    if (!position)
        return false;
    // Ownership passes to gridOperation only once the cast has succeeded. Until then the first
    // pointer holds the operation and destroys it on the early return.
    made.release();
    gridOperation.reset(position);
    source->SetReferenceKind(TransformEndpoint::kGeographicKind);
    return true;
}

// Replaces the datum part of a transformer that runs on its own steps and already has one. One
// that works through the managers, or needs no datum step, is refused.
bool WktTransformer::SetDatumTransformationText(const std::string& text, bool forward)
{
    if (!initialised || (!datumStep && !gridOperation))
        return false;
    const Vek::geo2::wkt::wkt_object parsed(text);
    const Vek::geo2::wkt::wkt_object* node =
        parsed.is_keyword("TRANSFORM") ? &parsed : parsed.find("TRANSFORM");
    if (!node)
        return false;
    // A text that builds nothing leaves the steps the transformer had, never none at all.
    std::unique_ptr<Vek::geo2::combine> keptStep = std::move(datumStep);
    // The grid is moved out as well, because ConvertInternal tries a grid before the datum step:
    // an old grid left in place would go on answering in front of a new Helmert shift.
    std::unique_ptr<Vek::geo2::grid_position_operation> keptGrid = std::move(gridOperation);
    bool isGrid = false;
    if (BuildFromTransformNode(*node, forward, isGrid))
        return true;
    datumStep = std::move(keptStep);
    gridOperation = std::move(keptGrid);
    return false;
}

// Readies both managers so that ConvertThroughManagers can run a leg from the source's datum to a
// reference datum and another from there to the target's. Returns false when a manager is missing
// or not prepared.
bool WktTransformer::InitialiseThroughManagers()
{
    if (!source || !target)
        return false;
    Vek::geo2::coordinate_manager* sourceManager = source->Manager();
    Vek::geo2::coordinate_manager* targetManager = target->Manager();
    bool unique = true;
    // Two ends on one geographic system meet at its datum: each way to WGS 84 is chosen for its own area
    // of use, and two such ways (a grid for one, a Helmert shift for the other) would part the points. A
    // height system still needs its way to the ellipsoid, which runs through WGS 84.
    if (sourceManager && targetManager && SameGeographicSystem() && !source->IsCompound() &&
        !target->IsCompound() && !source->DatumTransformationNode(unique) &&
        !target->DatumTransformationNode(unique) && source->DatumName() == target->DatumName())
        for (TransformEndpoint* endpoint : {source.get(), target.get()})
        {
            endpoint->SetReferenceDatumName(endpoint->DatumName());
            endpoint->SetReferenceKind(TransformEndpoint::kGeographicKind);
        }
    else if (sourceManager && targetManager)
    {
        if (!source->IsWgs84())
            source->CompleteToWgs84(geoidCatalogue);
        if (!target->IsWgs84())
            target->CompleteToWgs84(geoidCatalogue);
        // Fetched again so that the checks below look at the managers as they stand after
        // completion.
        sourceManager = source->Manager();
        targetManager = target->Manager();
        // Lets the two ends meet at the datum of one of them when the other's manager knows that
        // datum too. Marking the end as WGS 84 makes ConvertThroughManagers skip its leg, so the
        // point is converted once and straight to that datum.
        const auto meetAt = [](TransformEndpoint& geographic, TransformEndpoint& other,
                               const Vek::geo2::coordinate_manager& otherManager)
        {
            if ((geographic.PositionKind() & 0xF) != 2 ||
                otherManager.geodetic_datum_index(geographic.DatumName()) == -1)
                return;
            geographic.SetReferenceDatumName(geographic.DatumName());
            other.SetReferenceDatumName(geographic.DatumName());
            geographic.SetReferenceKind(geographic.PositionKind());
            geographic.SetWgs84(true);
        };
        meetAt(*target, *source, *sourceManager);
        meetAt(*source, *target, *targetManager);
    }
    if (!sourceManager || !targetManager || !sourceManager->is_prepared() || !targetManager->is_prepared())
        return false;
    const auto timeDependentNode = [](const TransformEndpoint& endpoint)
    {
        return !endpoint.IsWgs84() && endpoint.Tree() &&
               (endpoint.Tree()->find_named("PARAM_MT", "time_dependent_coordinate_frame") ||
                endpoint.Tree()->find_named("PARAM_MT", "time_dependent_position_vector"));
    };
    // SetEpoch does nothing unless this is true. An end taken as WGS 84 does not count, because
    // its leg is not run.
    timeDependent = timeDependentNode(*source) || timeDependentNode(*target);
    return true;
}

// Mode 1 takes the vertical bit out of both position kinds, mode 0 restores what the manager
// offers, and another mode leaves the kinds as they are. The return value is the new identity
// flag, not a sign of success.
bool WktTransformer::SetHeightMode(int32_t mode)
{
    heightMode = mode;
    for (TransformEndpoint* endpoint : {source.get(), target.get()})
    {
        if (!endpoint)
            continue;
        if (mode == 1)
            endpoint->SetPositionKind(endpoint->PositionKind() & ~kVerticalBit);
        else if (mode == 0 && endpoint->Manager())
            endpoint->SetPositionKind(static_cast<uint16_t>(endpoint->Manager()->available_kinds(1)));
    }
    identity = IsIdentity(false);
    return identity;
}

// Looks for a reason to call the pair one system, from the cheapest test to the dearest: WGS 84
// marks and codes first, then the geographic parts, and last the whole texts. Codes equivalent to
// WGS 84 count as the same only if neither side has a transformation of its own.
bool WktTransformer::IsIdentity(bool compareCodes) const
{
    if (!source || !target)
        return false;
    if ((source->IsWgs84() && target->IsWgs84()) || SameSystem())
        return true;
    if (compareCodes && source->Codes() && target->Codes() &&
        source->Codes()->HorizontalCode() == target->Codes()->HorizontalCode())
        return true;
    const bool bothEquivalent =
        IsWgs84EquivalentCode(source->GeographicCode()) && IsWgs84EquivalentCode(target->GeographicCode());
    if (!(bothEquivalent && !source->HasTransformation() && !target->HasTransformation()) &&
        !SameGeographicSystem())
        return false;
    if (source->IsPlainGeographic() && target->IsPlainGeographic())
        return true;
    if (!source->Tree() || !target->Tree())
        return false;
    // Works on copies, since the endpoints still need their full trees. The geographic parts have
    // been matched already and authorities do not affect a conversion, so both are removed, and
    // what remains, such as projection and units, has to agree.
    Vek::geo2::wkt::wkt_object sourceCopy = *source->Tree();
    Vek::geo2::wkt::wkt_object targetCopy = *target->Tree();
    for (Vek::geo2::wkt::wkt_object* copy : {&sourceCopy, &targetCopy})
    {
        copy->remove_all("GEOGCS");
        RemoveAuthorities(*copy);
    }
    return sourceCopy.equals(targetCopy, false);
}

// Takes the matrix of the source if it has one, otherwise that of the target, without telling
// which. When it returns false for want of a matrix, the array is left as it was.
bool WktTransformer::HelmertParameters(double (&parameters)[7]) const
{
    for (const TransformEndpoint* endpoint : {source.get(), target.get()})
    {
        if (!endpoint || endpoint->IsWgs84() || !endpoint->Manager())
            continue;
        if (const auto matrix = endpoint->Manager()->matrix_to_reference_datum())
            return HelmertToWgs84Parameters(*matrix, parameters);
    }
    return false;
}

int64_t WktTransformer::FindTransformationInBox(double west, double east, double south, double north,
                                                int64_t sourceCode, int64_t targetCode) const
{
    if (!epsg)
        return 0;
    // The search below refers to this box through the user area code. The box stays in the
    // database after the call and replaces the one an earlier set-up left there.
    epsg->SetUserDefinedArea(west, east, south, north);
    std::string version;
    return epsg->FindTransformationWithOverlap(sourceCode, targetCode, kUserArea, kWithGridFiles, version,
                                               kMostOfTheArea);
}

std::string WktTransformer::StatusText(TransformStatus value)
{
    switch (value)
    {
    case kOk:
        return "OK";
    case kInitialisationFailed:
        return "Initialization Failed";
    case kOutOfGridBounds:
        return "Out of Grid Bounds";
    case kTransformationFailed:
        return "Transformation Failed";
    case kBadEpsgInput:
        return "Bad EPSG Input";
    default:
        return "Unknown Error";
    }
}

std::string WktTransformer::GridStatusText(::GridStatus value)
{
    switch (value)
    {
    case kOk:
        return "OK";
    case kGridFailed:
        return "Grid transformations failed - could be out of range or grid file is not installed. Examine "
               "the WKT "
               "string to obtain the filenames of the grid.";
    default:
        return "Unknown Error";
    }
}

std::string WktTransformer::StatusText() const
{
    return StatusText(status);
}

std::string WktTransformer::GridStatusText() const
{
    return GridStatusText(gridStatus);
}

// Only ever sets the failure. A result word without the bit does not clear one noted before.
void WktTransformer::NoteGridFlags(uint32_t resultWord)
{
    if (resultWord & 0x100)
        gridStatus = kGridFailed;
}

// Gives the number of source height units in one target unit, so a source height is divided by it.
// From feet at 0.3048 to metres it is about 3.28, and 10 feet become 3.048 metres. Without
// endpoints it is 1.
double WktTransformer::HeightScale() const
{
    if (!source || !target)
        return 1.0;
    return target->VerticalFactor() / source->VerticalFactor();
}

std::string WktTransformer::NonWgs84Text() const
{
    std::string text;
    if (!source || !target)
        return text;
    // If both ends are WGS 84 the second test wins and the source's text is returned. If neither
    // is, the text stays empty.
    if (source->IsWgs84())
        text = target->Text();
    if (target->IsWgs84())
        text = source->Text();
    return text;
}

// Empty when the datum step came from a system's own node, from a longitude rotation or from the
// managers, as the tree is kept only for a transformation taken from the dataset.
std::string WktTransformer::TransformationText() const
{
    return transformationTree ? transformationTree->to_string(false) : std::string();
}
