/*
 * Answers the classic geodesy's questions about geoid models from geo2's catalogue, converting on
 * the way in and out. A lookup turns the sixteen-byte identifier into a geo2 model_id, finds the
 * model and copies its parameters into a description, or gives an empty optional when there is
 * none. A listing pairs each model's description with its identifier converted back. The class
 * holds no state of its own, so each call asks the catalogue afresh.
 */
#include "transform/classic/Geo2GeoidModelCatalogue.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "transform/classic/Geo2ShiftModelCatalogue.h"

namespace Vek::transform
{
namespace
{
using Vek::classicgeo::GeoidModelIdentifier;
using Vek::geo2::grid_model_parameter_id_t;

// Both identifiers are the same sixteen bytes: the low half little-endian, then the high half.
Vek::geo2::model_id ToModelId(const GeoidModelIdentifier& identifier)
{
    // The highest byte of each half goes in first and is pushed up by those after it: bytes 0x34,
    // 0x12 and then zeros give a low of 0x1234.
    Vek::geo2::model_id id;
    for (int k = 7; k >= 0; --k)
    {
        id.low = id.low << 8 | identifier[static_cast<size_t>(k)];
        id.high = id.high << 8 | identifier[static_cast<size_t>(k + 8)];
    }
    return id;
}

// Undoes ToModelId: the shift and the cast keep one byte, so a low of 0x1234 gives 0x34 at index 0
// and 0x12 at index 1.
GeoidModelIdentifier ToIdentifier(const Vek::geo2::model_id& id)
{
    GeoidModelIdentifier identifier{};
    for (size_t k = 0; k < 8; ++k)
    {
        identifier[k] = static_cast<uint8_t>(id.low >> (8 * k));
        identifier[k + 8] = static_cast<uint8_t>(id.high >> (8 * k));
    }
    return identifier;
}

// The grid model parameters of the description, each taken only where it holds a value.
Vek::classicgeo::GeoidModelDescription Describe(const Vek::geo2::wkt::geoid_model_info& model)
{
    const Vek::geo2::grid_model_parameters parameters = model.parameters();
    const auto has = [&](grid_model_parameter_id_t id) { return parameters.has_value(id); };
    Vek::classicgeo::GeoidModelDescription description;
    description.code = parameters.code();
    description.name = parameters.name;
    description.areaOfUseName = model.area_name;
    // Either parameter id is enough for the ellipsoid to be taken; with neither, the field stays
    // as the description was built.
    if (has(grid_model_parameter_id_t::source_ellipsoid) || has(grid_model_parameter_id_t::ellipsoid))
        description.sourceEllipsoid = ClassicModelEllipsoid(parameters.source_ellipsoid());
    if (has(grid_model_parameter_id_t::file_name))
        description.dataFileName = parameters.file_name();
    if (has(grid_model_parameter_id_t::file_format))
        description.fileFormat = parameters.file_format();
    if (has(grid_model_parameter_id_t::file_unit))
        description.fileUnit = parameters.file_unit();
    if (has(grid_model_parameter_id_t::interpolation))
        description.interpolation = parameters.interpolation();
    if (has(grid_model_parameter_id_t::data_mask))
        description.noDataValue = parameters.data_mask();
    if (has(grid_model_parameter_id_t::default_accuracy))
        description.defaultAccuracy = parameters.default_accuracy();
    return description;
}
} // namespace

std::optional<Vek::classicgeo::GeoidModelDescription>
Geo2GeoidModelCatalogue::FindById(const GeoidModelIdentifier& identifier) const
{
    const auto model = Vek::geo2::wkt::geoid_model_catalogue::instance().find_by_id(ToModelId(identifier));
    if (!model)
        return std::nullopt;
    return Describe(*model);
}

std::vector<Vek::classicgeo::CataloguedGeoidModel> Geo2GeoidModelCatalogue::All() const
{
    std::vector<Vek::classicgeo::CataloguedGeoidModel> all;
    // Null entries are passed over because Describe needs a model, so the result can be shorter
    // than geo2's list.
    for (const auto& model : Vek::geo2::wkt::geoid_model_catalogue::instance().all())
        if (model)
            all.push_back({ToIdentifier(model->identifier), Describe(*model)});
    return all;
}
} // namespace Vek::transform
