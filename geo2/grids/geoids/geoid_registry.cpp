/*
 * Chooses the geoid form for a model definition and builds a ready geoid from a stored prototype.
 * create_geoid derives a key, clones the prototype under it, copies the parameters in, locates the
 * data file and builds the shift last. The prototypes live in one process-wide slot that is filled
 * on first use and can be released.
 */
#include "geo2/grids/geoids/geoid_registry.h"

#include "core/text/StringFunctions.h"
#include "geo2/items/settings/geodetic_settings.h"

#include <filesystem>

namespace Vek::geo2
{
namespace
{
using id_t = grid_model_parameter_id_t;

std::unique_ptr<geoid_prototypes>& registry_slot()
{
    // Holding a pointer rather than the registry itself lets release_geoid_registry destroy it
    // early and a later call start anew.
    static std::unique_ptr<geoid_prototypes> registry;
    return registry;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string form_key(const grid_model_item& parameters)
{
    // The interpolation name wins, then the format, then the file name. With the first two empty,
    // "Area.VGF" gives "tin". An empty key matches none of the built-in forms, so a grid needs its
    // interpolation named.
    std::string key = parameters.interpolation_name();
    if (key.empty() && parameters.has_value(id_t::file_format))
    {
        const std::string format = ToLower(parameters.file_format_name());
        if (contains(format, "vgf") || contains(format, "pro"))
            key = "tin";
    }
    if (key.empty() && parameters.has_value(id_t::file_name))
    {
        const std::string file = ToLower(parameters.file_name());
        if (contains(file, ".vgfvom") || contains(file, ".vgf") || contains(file, ".pro"))
            key = "tin";
    }
    key = ToLower(key);
    return key == "pro" ? "tin" : key;
}

void locate_data_file(geoid& model)
{
    // When nothing is found, the path stays as the caller left it.
    const auto folder = settings::locate_file(model.file_name(), settings::folder_kind::geoid);
    if (!folder.empty())
        model.set_text(id_t::file_path, folder.string(), false);
}
} // namespace

std::unique_ptr<geoid> geoid_prototypes::find(const std::string& key) const
{
    const auto found = prototypes.find(key);
    return found == prototypes.end() ? nullptr : found->second->clone();
}

void geoid_prototypes::add(const std::string& key, const geoid& prototype)
{
    prototypes[key] = prototype.clone();
}

geoid_prototypes& geoid_registry()
{
    auto& registry = registry_slot();
    // Tests for a missing registry, not an empty one: after clear() the three forms are not added
    // again until the registry is released. A release also ends the life of references returned
    // here.
    if (!registry)
    {
        registry = std::make_unique<geoid_prototypes>();
        registry->add("bilinear", geoid_grid_bilinear());
        registry->add("spline", geoid_grid_spline());
        registry->add("tin", geoid_tin());
    }
    return *registry;
}

void release_geoid_registry()
{
    registry_slot().reset();
}

std::unique_ptr<geoid> create_geoid(const grid_model_item& parameters)
{
    if (parameters.code() == -1)
        return nullptr;
    auto model = geoid_registry().find(form_key(parameters));
    if (!model)
        return nullptr;
    // Assigns only the parameter part, so the clone keeps its concrete form.
    static_cast<grid_model_item&>(*model) = parameters;
    // Engine projects are read through the TIN model file exported beside them in the geoid folders.
    if (contains(ToLower(model->file_name()), ".pro"))
    {
        // "Area.pro" becomes "Area.vgfvom". The path is cleared too, since it would still point to
        // the project file if the lookup finds nothing.
        model->set_file_name(std::filesystem::path(model->file_name()).replace_extension(".vgfvom").string(),
                             false);
        model->set_file_path({}, false);
        locate_data_file(*model);
    }
    else if (model->has_value(id_t::file_name) && !model->has_value(id_t::file_path))
        locate_data_file(*model);
    // Must follow the file lookup, because filling the shift copies the model file into it.
    model->rebuild_shift();
    return model;
}
} // namespace Vek::geo2
