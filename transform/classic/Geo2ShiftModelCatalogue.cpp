/*
 * Looks up grid shift models in geo2's catalogue by integer code and copies what it finds into the
 * classic geodesy's description. The code is first turned into a geo2 model_id, and a code without
 * a model gives an empty optional. Both ellipsoids of a model pass through ClassicModelEllipsoid.
 */
#include "transform/classic/Geo2ShiftModelCatalogue.h"

#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"

namespace Vek::transform
{
namespace
{
constexpr const char* kEpsgAuthority = "EPSG";
} // namespace

Vek::classicgeo::ShiftModelEllipsoid ClassicModelEllipsoid(const Vek::geo2::datum_ellipsoid& ellipsoid)
{
    Vek::classicgeo::ShiftModelEllipsoid classic;
    classic.name = ellipsoid.name;
    classic.semiMajorAxis = ellipsoid.semi_major_axis;
    classic.flattening = ellipsoid.flattening;
    // The code is taken over only under the EPSG authority and above zero; the same number under
    // another authority would otherwise read as an EPSG code.
    if (ellipsoid.authority.name == kEpsgAuthority && ellipsoid.authority.code > 0)
        classic.epsgCode = ellipsoid.authority.code;
    return classic;
}

bool Geo2ShiftModelCatalogue::HasModels() const
{
    return !Vek::geo2::wkt::shift_model_catalogue::instance().empty();
}

std::optional<Vek::classicgeo::ShiftModelDescription> Geo2ShiftModelCatalogue::FindById(int id) const
{
    const auto model =
        Vek::geo2::wkt::shift_model_catalogue::instance().find_by_id(Vek::geo2::model_id::from_code(id));
    if (!model)
        return std::nullopt;
    Vek::classicgeo::ShiftModelDescription description;
    description.code = model->id.code();
    description.name = model->name;
    description.areaOfUseName = model->area_name;
    description.epsgMethodCode = model->method_code;
    description.source = ClassicModelEllipsoid(model->source_ellipsoid);
    description.target = ClassicModelEllipsoid(model->target_ellipsoid);
    description.dataFileName = model->model_file;
    // Without the flag the accuracy stays unset, so a caller can tell an unknown accuracy from a
    // stored number.
    if (model->has_accuracy)
        description.defaultAccuracy = model->accuracy;
    return description;
}
} // namespace Vek::transform
