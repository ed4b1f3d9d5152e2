/*
 * Finds the description of a grid shift model and derives from it a shift method and an authority.
 * The look-up asks the catalogue once per model found and keeps the answer, so that builders can
 * hold the pointer. A record's code and method are resolved through that look-up, and once a
 * transformation has been registered, its index is used to write the model's authority into the
 * definition.
 */
#include "geo2/geodb/builder/shift_models.h"

#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/geodb/builder/shift_methods.h"

#include <memory>
#include <vector>

namespace Vek::geo2::db
{
namespace
{
constexpr model_id no_model = model_id::from_code(-1);

authority own_code(const shift_model_description& description)
{
    // Only a positive identifier can serve as an authority code; otherwise the pair says that
    // there is none.
    if (description.id.code() > 0)
        return {"VEK", description.id.code()};
    return {"", -1};
}
} // namespace

shift_model_lookup catalogue_shift_models()
{
    // The builders keep the raw pointers they are given, so each answer is kept here, made once per model.
    auto answered = std::make_shared<std::vector<std::unique_ptr<shift_model_description>>>();
    // Copies of the look-up share the list through the captured pointer. The list holds unique
    // pointers, so its growth moves those and not the descriptions already handed out.
    return [answered](const model_id& id) -> const shift_model_description*
    {
        for (const auto& description : *answered)
            if (description->id == id)
                return description.get();
        // A miss is not remembered, so an unknown identifier asks the catalogue again each time.
        const auto info = wkt::shift_model_catalogue::instance().find_by_id(id);
        if (!info)
            return nullptr;
        // The catalogue writes 0 for a code it was not given; the builders take -1.
        const auto code_or_none = [](int32_t code) { return code != 0 ? code : -1; };
        answered->push_back(std::make_unique<shift_model_description>(
            shift_model_description{info->id, info->name, info->model_file, code_or_none(info->method_code),
                                    code_or_none(info->transformation_code)}));
        return answered->back().get();
    };
}

record_model record_model_of(int32_t code, int32_t method, const shift_model_lookup& models)
{
    const shift_model_description* description = models ? models(model_id::from_code(code)) : nullptr;
    // A method stored in the record wins over the model's: code 7 with method 3 gives 3 even if no
    // description is found.
    if (code == 0 || method != 0)
        return {method, description, false};
    if (description == nullptr)
        return {-1, nullptr, true};
    // The number can be -1 here too, for a method code that names no shift method, and unresolved
    // is false then.
    return {shift_method_number(description->method_code, description->file_name, true), description, false};
}

authority model_authority(int32_t kind, const shift_model_description* description)
{
    if (description == nullptr || description->id == no_model)
        return {"", -1};
    switch (kind)
    {
    case authority_kind::transformation:
        if (description->method_code != -1)
            return {"EPSG", description->method_code};
        return own_code(*description);
    case authority_kind::definition:
        // A model with a grid file is identified by its own number, even if a transformation code
        // is known.
        if (!description->file_name.empty())
            return {"VEK", description->id.code()};
        if (description->transformation_code != -1)
            return {"EPSG", description->transformation_code};
        return own_code(*description);
    case authority_kind::model:
        if (description->id.code() > 0)
            return {"EPSG", description->id.code()};
        return {"", -1};
    default:
        return {"", -1};
    }
}

bool set_definition_authority(int32_t kind, const shift_model_description* description,
                              coordinate_manager* manager, int32_t index)
{
    if (description == nullptr || manager == nullptr || index < 0)
        return false;
    transformation_definition* definition = manager->transformation_definition_at(static_cast<size_t>(index));
    if (definition == nullptr || definition->owned_transformation() == nullptr)
        return false;
    const authority given = model_authority(kind, description);
    if (given.code < 0 || given.name.empty())
        return false;
    // The kind decides whether the transformation or the definition around it is marked. The model
    // kind has no place in either, so it ends in false with nothing changed.
    if (kind == authority_kind::transformation)
        definition->owned_transformation()->authority = given;
    else if (kind == authority_kind::definition)
        definition->authority = given;
    else
        return false;
    return true;
}
} // namespace Vek::geo2::db
