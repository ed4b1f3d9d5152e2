#include "transform/TransformEndpoint.h"

#include "transform/TransformNames.h"

namespace
{
// The manager's kinds, a geographic one widened to geographic radians with an ellipsoidal height.
uint16_t EndpointKind(const Vek::geo2::coordinate_manager& manager)
{
    const auto kinds = static_cast<uint16_t>(manager.available_kinds(1));
    return (kinds & 0xF) == 2 ? TransformEndpoint::kGeographicKind : kinds;
}
} // namespace

TransformEndpoint::TransformEndpoint(const WktCrs* definition, bool source)
    : sourceDefinition(definition), isSource(source)
{
    if (!definition)
        return;
    WktCrs::CopyFrom(*definition);
    if (!manager)
        return;
    if (const Vek::geo2::geodetic_datum* datum = manager->system_datum())
        datumName = datum->name;
    positionKind = EndpointKind(*manager);
    if (manager->geodetic_datum_index(wgs84_datum_name) != -1)
        referenceDatumName = wgs84_datum_name;
    else if (const Vek::geo2::geodetic_datum* reference = manager->reference_datum())
        referenceDatumName = reference->name;
    else
        valid = false;
    referenceKind = kGeographicKind;
    isWgs84 = datumName == referenceDatumName && positionKind == kGeographicKind;
}

TransformEndpoint& TransformEndpoint::operator=(const TransformEndpoint& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void TransformEndpoint::CopyFrom(const TransformEndpoint& other)
{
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

void TransformEndpoint::Reset()
{
    *this = TransformEndpoint();
}

bool TransformEndpoint::CompleteToWgs84()
{
    if (!codes || !manager)
        return false;
    if (tree && tree->find("TRANSFORM"))
        return manager->is_prepared();
    return false;
}

void TransformEndpoint::SetEpoch(double year)
{
    if (isWgs84 || !tree)
        return;
    Vek::geo2::wkt::wkt_object* helmert = tree->find_named("PARAM_MT", "time_dependent_coordinate_frame");
    if (!helmert)
        helmert = tree->find_named("PARAM_MT", "time_dependent_position_vector");
    if (!helmert)
        return;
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
    BuildCoordinateManager(false);
}
