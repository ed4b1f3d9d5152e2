/*
 * Prepares one end of a conversion: it copies a definition, reads the datum names and position
 * kind from its coordinate manager, and can extend the copy so that its datum reaches WGS 84.
 * Completion collects TRANSFORM texts from the code tables, the EPSG dataset and the geoid
 * catalogue, adds them to the WKT tree and rebuilds the manager from it. The tree is the state
 * that counts: a change to it takes effect only through BuildCoordinateManager. The source
 * definition is held by plain pointer and must outlive the endpoint, because copying an endpoint
 * reads it again.
 */
#include "transform/TransformEndpoint.h"

#include "transform/TransformCodeTables.h"
#include "transform/TransformNames.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/grids/geoids/geoid_model.h"

namespace
{
constexpr int64_t kWgs84Code = 4326;
constexpr int64_t kEtrs89Code = 4258;
constexpr int64_t kNad83Code = 4269;
constexpr int64_t kEtrs89ToWgs84 = 1149;
constexpr int32_t kWithGridFiles = 1;
constexpr int32_t kWithoutGridFiles = 0;

// The manager's kinds, a geographic one widened to geographic radians with an ellipsoidal height.
uint16_t EndpointKind(const Vek::geo2::coordinate_manager& manager)
{
    const auto kinds = static_cast<uint16_t>(manager.available_kinds(1));
    // Only a low nibble of exactly 2 is widened: 0x102 becomes 0x112, while 0x106 is kept as it
    // is.
    return (kinds & 0xF) == 2 ? TransformEndpoint::kGeographicKind : kinds;
}
} // namespace

TransformEndpoint::TransformEndpoint(const WktCrs* definition, bool source)
    : sourceDefinition(definition), isSource(source)
{
    if (!definition)
        return;
    // Tree and manager belong to this endpoint from here on, so completing it or setting an epoch
    // is done on the copy.
    WktCrs::CopyFrom(*definition);
    if (!manager)
        return;
    if (const Vek::geo2::geodetic_datum* datum = manager->system_datum())
        datumName = datum->name;
    positionKind = EndpointKind(*manager);
    // WGS 84 is preferred under its usual name; the manager's reference datum stands in when that
    // name is not registered.
    if (manager->geodetic_datum_index(wgs84_datum_name) != -1)
        referenceDatumName = wgs84_datum_name;
    else if (const Vek::geo2::geodetic_datum* reference = manager->reference_datum())
        referenceDatumName = reference->name;
    else
        valid = false;
    referenceKind = kGeographicKind;
    // Needs both the same datum name and a geographic kind, so a projected system on the WGS 84
    // datum does not count.
    isWgs84 = datumName == referenceDatumName && positionKind == kGeographicKind;
}

TransformEndpoint& TransformEndpoint::operator=(const TransformEndpoint& other)
{
    // Copying an endpoint onto itself would reload the source definition and lose an earlier
    // completion.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void TransformEndpoint::CopyFrom(const TransformEndpoint& other)
{
    // Starts from the source definition and not from the other's tree, so a copy has to be
    // completed itself.
    if (other.sourceDefinition)
        WktCrs::CopyFrom(*other.sourceDefinition);
    else
        WktCrs::Reset();
    sourceDefinition = other.sourceDefinition;
    datumName = other.datumName;
    referenceDatumName = other.referenceDatumName;
    positionKind = other.positionKind;
    referenceKind = other.referenceKind;
    isWgs84 = other.isWgs84;
    isSource = other.isSource;
}

// Assigning a default endpoint takes the branch without a source definition, which resets the base
// part and returns the fields to their defaults, isWgs84 being true.
void TransformEndpoint::Reset()
{
    *this = TransformEndpoint();
}

bool TransformEndpoint::CompleteToWgs84(const Vek::geo2::wkt::geoid_model_catalogue* geoids)
{
    if (!codes || !manager)
        return false;
    // A datum that already leads to WGS 84, by a TRANSFORM or by its own TOWGS84, keeps that way: the
    // dataset's (perhaps a grid this program cannot find) would replace what the text says.
    if (tree && (tree->find("TRANSFORM") || tree->find("TOWGS84")))
        return manager->is_prepared();
    std::string text;
    bool leadsToWgs84 = false;
    // Only a projected system narrows the search by its area of use; others search with the
    // user-defined area code.
    const int64_t area = projected ? codes->areaOfUseCode : Vek::geo2::EpsgDatabase::kUserDefinedAreaCode;
    if (epsg && codes->BestCode() != 0)
        leadsToWgs84 = AppendWayToWgs84(text, area);
    if (epsg && codes->verticalCrsCode != 0)
    {
        // The geoid model is attached to WGS 84, so a datum for which no way was found still gets
        // a null translation there. Code 4326 is there already and needs none.
        if (text.empty() && codes->geographicCrsCode != kWgs84Code)
        {
            std::string errors;
            text = epsg->GetNullGeocentricTranslationWkt(0, codes->geographicCrsCode, kWgs84Code, errors);
        }
        if (geoids)
            AppendGeoidModel(*geoids, area, text);
    }
    // Nothing was found to add, so tree and manager stay as they were.
    if (text.empty() || !tree)
        return false;
    // The text is a comma-joined list with no enclosing keyword, and its objects are read as the
    // children of the parsed root.
    const Vek::geo2::wkt::wkt_object parsed(text);
    for (const Vek::geo2::wkt::wkt_object& object : parsed.children())
        tree->add_child(object);
    const bool built = BuildCoordinateManager(false);
    // The dataset names WGS 84's datum in its own way; the endpoint meets the other at the name the
    // rebuilt manager knows it by.
    if (built && leadsToWgs84)
        referenceDatumName = Wgs84DatumName(manager.get());
    return built;
}

bool TransformEndpoint::AppendWayToWgs84(std::string& text, int64_t area) const
{
    const int64_t geographic = codes->geographicCrsCode;
    std::string errors;
    std::string version;
    // Joins a further TRANSFORM to the text. An empty piece is skipped before the comma is
    // written, so it leaves no stray separator.
    const auto append = [&](int64_t transformation)
    {
        const std::string piece = epsg->GetTransformationWkt(transformation, 0, errors);
        if (piece.empty())
            return;
        if (!text.empty())
            text += ',';
        text += piece;
    };
    int64_t second = 0;
    // The tables come before any dataset search, which fixes the choice for the listed systems:
    // 4277 gives 7709 followed by 1149.
    if (const int64_t fromTables = DefaultTransformationCode(epsg, geographic, kWgs84Code, area, second))
    {
        append(fromTables);
        if (second != 0)
            append(second);
        return true;
    }
    if (const int64_t direct =
            epsg->FindTransformation(geographic, kWgs84Code, area, kWithGridFiles, version))
    {
        append(direct);
        return true;
    }
    // Reached only when no direct transformation was found. The way then has two steps, to ETRS89
    // and on by 1149, and their order in the text is the order of travel.
    if (const int64_t toEtrs89 =
            epsg->FindTransformation(geographic, kEtrs89Code, area, kWithoutGridFiles, version))
    {
        append(toEtrs89);
        append(kEtrs89ToWgs84);
        return true;
    }
    if (const int64_t toNad83 =
            epsg->FindTransformation(geographic, kNad83Code, area, kWithoutGridFiles, version))
    {
        append(toNad83);
        if (const int64_t onward =
                epsg->FindTransformation(kNad83Code, kWgs84Code, area, kWithoutGridFiles, version))
            append(onward);
        else
        {
            // When the dataset has no step from NAD83 onward, a null translation closes the gap.
            const std::string null = epsg->GetNullGeocentricTranslationWkt(0, kNad83Code, kWgs84Code, errors);
            if (!null.empty())
                text += ',' + null;
        }
    }
    return false;
}

// Each early return leaves the text unchanged, so a geoid model that cannot be had does not
// disturb the datum steps already collected.
void TransformEndpoint::AppendGeoidModel(const Vek::geo2::wkt::geoid_model_catalogue& geoids, int64_t area,
                                         std::string& text) const
{
    const int64_t id = DefaultGeoidModelId(epsg, codes->verticalCrsCode, kWgs84Code, area);
    if (id == 0)
        return;
    const auto description = geoids.find_by_id(Vek::geo2::model_id{static_cast<uint64_t>(id), 0});
    if (!description)
        return;
    const Vek::geo2::geoid_model model(description->parameters(), wgs84_datum_name, 0);
    // The description alone is not enough: the operation is created once as a trial, so that a
    // model that cannot be built stays out of the tree.
    if (!model.is_valid() || !model.create_operation())
        return;
    Vek::geo2::wkt::wkt_writer writer(1);
    const std::string geoid = writer.geoid_model_wkt(model);
    std::string errors;
    const std::string geographic = epsg->GetCrsWkt(kWgs84Code, false, 0, errors);
    const std::string vertical = epsg->GetCrsWkt(codes->verticalCrsCode, false, 0, errors);
    // The TRANSFORM needs all three parts; one empty text would leave a gap in the argument list.
    if (geoid.empty() || geographic.empty() || vertical.empty())
        return;
    if (!text.empty())
        text += ',';
    text += "TRANSFORM[\"2D_to_3D_transformation\"," + geoid + "," + geographic + "," + vertical + "]";
}

void TransformEndpoint::SetEpoch(double year)
{
    if (isWgs84 || !tree)
        return;
    // The coordinate-frame form is looked for first and the position-vector form only if it is
    // absent. Without either there is no epoch to set and the manager is not rebuilt.
    Vek::geo2::wkt::wkt_object* helmert = tree->find_named("PARAM_MT", "time_dependent_coordinate_frame");
    if (!helmert)
        helmert = tree->find_named("PARAM_MT", "time_dependent_position_vector");
    if (!helmert)
        return;
    // Value 0 of the PARAMETER is its name and value 1 its number, so an existing epoch is
    // overwritten in place instead of added a second time.
    if (Vek::geo2::wkt::wkt_object* epoch = helmert->child_with_value("PARAMETER", "t"))
        epoch->set_number_value(1, year);
    else
    {
        Vek::geo2::wkt::wkt_object parameter;
        parameter.keyword = "PARAMETER";
        parameter.add_quoted_value("t");
        parameter.add_number_value(year);
        helmert->add_child(parameter);
    }
    // The manager was built from the tree with the former epoch and has to be built again to use
    // the new one.
    BuildCoordinateManager(false);
}
