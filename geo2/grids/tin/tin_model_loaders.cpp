/*
 * Turns the group tree that an installed reader delivers for a CAD model into one mesh and a list
 * of boundary areas, and keeps the prototypes from which loaders are cloned. A load looks up the
 * reader by format name, lets it fill a tree local to the call, and copies out what the two
 * configured layers hold. Readers and prototypes live in separate maps: the prototype lets a
 * format be found, the reader lets its load deliver anything.
 */
#include "geo2/grids/tin/tin_model_loaders.h"

#include "geo2/items/models/grid_settings.h"

#include <exception>
#include <map>

namespace Vek::geo2
{
namespace
{
template <class visit> void walk(const tin_model_group& group, visit&& on_group)
{
    on_group(group);
    for (const tin_model_group& child : group.children)
        walk(child, on_group);
}

const tin_model_group* layer(const tin_model_group& root, const std::string& name)
{
    // A later match overwrites an earlier one, so the walk has no early exit. With a child "g"
    // inside a group "g", the child is chosen and the meshes held directly by the parent are not
    // seen.
    const tin_model_group* chosen = nullptr;
    walk(root,
         [&](const tin_model_group& group)
         {
             if (group.name == name)
                 chosen = &group;
         });
    return chosen;
}

// The last item of the list met in a walk of the named layer, null when there is none.
template <class item>
const item* last_in_layer(const tin_model_group& root, const std::string& name,
                          std::vector<item> tin_model_group::*list)
{
    const item* chosen = nullptr;
    if (const tin_model_group* found = layer(root, name))
        walk(*found,
             [&](const tin_model_group& group)
             {
                 if (!(group.*list).empty())
                     chosen = &(group.*list).back();
             });
    return chosen;
}

std::map<std::string, tin_model_reader>& readers()
{
    static std::map<std::string, tin_model_reader> installed;
    return installed;
}
} // namespace

bool layered_tin_loader::load(tin_mesh& mesh, std::vector<tin_area>& areas)
{
    loaded = false;
    try
    {
        const grid_settings& settings = current_grid_settings();
        const auto found = readers().find(format_name);
        if (found == readers().end() || !found->second)
            return false;
        // A copy is called, so the running function stays alive even if the reader installs
        // another one for its format.
        const tin_model_reader read = found->second;
        tin_model_group root;
        read(file_name, {settings.tin_link_distance_m, settings.tin_link_angle_deg}, root);

        const tin_mesh* chosen_mesh =
            last_in_layer(root, settings.geoid_layer_name, &tin_model_group::meshes);
        // The pointer leads into the local tree, so the mesh is copied out. A model with no mesh
        // in the layer still counts as loaded, with an empty mesh.
        mesh = chosen_mesh ? *chosen_mesh : tin_mesh{};
        loaded = true;

        if (areas_taken == area_choice::last)
        {
            if (const tin_area* chosen_area =
                    last_in_layer(root, settings.area_layer_name, &tin_model_group::areas))
                areas.push_back(*chosen_area);
        }
        else if (const tin_model_group* area_layer = layer(root, settings.area_layer_name))
        {
            walk(*area_layer, [&](const tin_model_group& group)
                 { areas.insert(areas.end(), group.areas.begin(), group.areas.end()); });
        }
    }
    catch (const std::exception&)
    {
    }
    return loaded;
}

void set_tin_model_reader(const std::string& format, tin_model_reader reader)
{
    readers()[format] = std::move(reader);
}

namespace
{
using prototype_map = std::map<std::string, std::unique_ptr<tin_loader>>;

prototype_map& registry()
{
    static std::unique_ptr<prototype_map> map;
    // The map is set before the loader registers itself, because that registration comes back here
    // through find_tin_loader. The inner call finds the map and returns it; a map filled by its
    // own static initialiser would be entered again while still being initialised.
    if (!map)
    {
        map = std::make_unique<prototype_map>();
        vgf::vgf_loader().register_prototype();
    }
    return *map;
}
} // namespace

tin_loader* find_tin_loader(const std::string& format)
{
    auto& prototypes = registry();
    const auto found = prototypes.find(format);
    return found == prototypes.end() ? nullptr : found->second.get();
}

void register_tin_loader(const std::string& format, const tin_loader& prototype)
{
    registry()[format] = prototype.clone();
}

void tin_loader::register_if_absent(const std::string& format, const tin_loader& prototype)
{
    if (!find_tin_loader(format))
        register_tin_loader(format, prototype);
}
} // namespace Vek::geo2
