/*
 * Checks which mesh and which areas the pro and vgf loaders pick from a tree of named model
 * groups. The trees are built in memory, and a fake reader installed for the format hands one to
 * the loader, so no real model file is parsed. Meshes are told apart by their z value and areas by
 * their ring sizes. Readers live in a table shared by the whole process, so whoever installs one
 * here also sets it back to empty. The last test drives the same path through a whole height
 * operation, which adds the file lookup and the triangulation.
 */
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/grids/tests/tin_reference.h"
#include "geo2/grids/tin/tin_model_loaders.h"
#include "geo2/grids/tin/tin_operations.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vek;
using namespace Vek::geo2;

namespace
{
// All three corners carry the same z, so reading vertex 0 of a loaded mesh is enough to tell which
// mesh of the tree was chosen.
tin_mesh triangle(double z)
{
    tin_mesh mesh;
    mesh.vertices = {{0, 0, z}, {10, 0, z}, {0, 10, z}};
    mesh.triangles = {{0, 1, 2}};
    return mesh;
}

// The children come before the areas in the parameters but after them in the returned aggregate,
// so a change of order in tin_model_group has to be followed here.
tin_model_group group(std::string name, std::vector<tin_mesh> meshes,
                      std::vector<tin_model_group> children = {}, std::vector<tin_area> areas = {})
{
    return {std::move(name), std::move(meshes), std::move(areas), std::move(children)};
}

const tin_area square_area = {{{{1, 1}, {5, 1}, {5, 5}, {1, 5}}, false}};

// Each area as its rings' point counts, a hole marked "h": "4 3h" is a square with a triangular hole.
std::vector<std::string> shapes(const std::vector<tin_area>& areas)
{
    std::vector<std::string> result;
    for (const tin_area& area : areas)
    {
        // The text stays empty for an area without rings, so such an area still shows up as an
        // entry "" and is counted.
        std::string text;
        for (const tin_ring& ring : area)
            text += (text.empty() ? "" : " ") + std::to_string(ring.points.size()) + (ring.hole ? "h" : "");
        result.push_back(text);
    }
    return result;
}

struct load_result
{
    bool loaded = false;
    tin_mesh mesh;
    std::vector<tin_area> areas;
};

// Installs one reader for both formats, so the loader passed in may be of either kind. The path
// and the link rules are ignored; whatever the loader asks for, it gets a copy of the tree.
load_result load_with(tin_loader& loader, const tin_model_group& tree)
{
    // The lambda refers to the caller's tree, so it must not stay installed after this function:
    // both entries are emptied before the return.
    const tin_model_reader reader = [&tree](const std::string&, const tin_link_rules&, tin_model_group& root)
    { root = tree; };
    set_tin_model_reader("pro", reader);
    set_tin_model_reader("vgf", reader);
    load_result result;
    result.loaded = loader.load(result.mesh, result.areas);
    set_tin_model_reader("pro", {});
    set_tin_model_reader("vgf", {});
    return result;
}
} // namespace

TEST(tin_loaders, the_last_geoid_layer_and_its_last_mesh_win)
{
    struct row
    {
        const char* label;
        tin_model_group tree;
        double z; // the value of the chosen mesh; NaN for an empty network
        std::size_t areas;
    };
    // NaN marks the rows that expect no mesh. It compares unequal to everything, itself included,
    // so the loop below has to ask for it with isnan.
    const double none = std::nan("");
    // The first tree is walked through GEOIDPOINTS with z 1, then down into "x" to the one with z
    // 2, which wins. In the second, "sub" is no geoid name, but it lies inside a geoid layer, so
    // its mesh with z 4 counts and replaces 3.
    const row rows[] = {
        {"two geoid layers: the one met last",
         group("", {},
               {group("GEOIDPOINTS", {triangle(1)}), group("x", {}, {group("GEOIDPOINTS", {triangle(2)})})}),
         2, 0},
        {"a geoid layer with two meshes, one in a child group: the one met last",
         group("", {}, {group("GEOIDPOINTS", {triangle(3)}, {group("sub", {triangle(4)})})}), 4, 0},
        {"the layer name's case matters", group("", {}, {group("geoidpoints", {triangle(5)})}), none, 0},
        {"no geoid layer: an empty network, still loaded", group("", {}, {group("OTHER", {triangle(6)})}),
         none, 0},
        {"the area layer's empty area is delivered",
         group("", {}, {group("GEOIDPOINTS", {triangle(7)}), group("GEOIDAREA", {}, {}, {tin_area{}})}), 7,
         1},
    };
    for (const row& r : rows)
        for (tin_loader* loader :
             std::initializer_list<tin_loader*>{new pro::pro_loader, new vgf::vgf_loader})
        {
            const std::unique_ptr<tin_loader> owned(loader);
            SCOPED_TRACE(r.label);
            const load_result result = load_with(*owned, r.tree);
            EXPECT_TRUE(result.loaded);
            if (std::isnan(r.z))
            {
                // A missing layer is no failure: the load reports success and leaves the network
                // empty.
                EXPECT_TRUE(result.mesh.vertices.empty());
            }
            else
            {
                // Three vertices show that a later mesh replaces the earlier one; two triangles
                // joined together would give six.
                ASSERT_EQ(result.mesh.vertices.size(), 3u) << "the mesh of one layer";
                EXPECT_EQ(result.mesh.vertices[0].z, r.z);
            }
            ASSERT_EQ(result.areas.size(), r.areas);
            if (r.areas == 1)
            {
                EXPECT_TRUE(result.areas[0].empty());
            }
        }
}

TEST(tin_loaders, a_project_gives_the_last_area_of_its_layer_and_a_vgf_file_every_area_in_walk_order)
{
    const tin_area triangle_area = {{{{0, 0}, {4, 0}, {0, 4}}, true}};
    // The layer's own areas are met before those of its child group: the square "4", the empty
    // area "", then "3h" from "inner". The project loader keeps the last of these, the vgf loader
    // all three.
    const tin_model_group tree =
        group("", {},
              {group("GEOIDPOINTS", {triangle(1)}),
               group("GEOIDAREA", {}, {group("inner", {}, {}, {triangle_area})}, {square_area, tin_area{}})});
    pro::pro_loader project;
    EXPECT_EQ(shapes(load_with(project, tree).areas), std::vector<std::string>{"3h"});
    vgf::vgf_loader model;
    EXPECT_EQ(shapes(load_with(model, tree).areas), (std::vector<std::string>{"4", "", "3h"}));
}

TEST(tin_loaders, settings_name_the_layers_and_a_failing_reader_loads_nothing)
{
    const grid_tests::data_roots guard({});
    current_grid_settings().geoid_layer_name = "Heights";
    pro::pro_loader loader;
    // Both the usual layer name and the configured one are present; z 2 belongs to the layer that
    // the settings name.
    const tin_model_group tree =
        group("", {}, {group("GEOIDPOINTS", {triangle(1)}), group("Heights", {triangle(2)})});
    EXPECT_EQ(load_with(loader, tree).mesh.vertices.at(0).z, 2);

    // The reader's exception must not leave load; the caller only sees false.
    set_tin_model_reader("pro", [](const std::string&, const tin_link_rules&, tin_model_group&)
                         { throw std::runtime_error("broken project"); });
    tin_mesh mesh;
    std::vector<tin_area> areas;
    EXPECT_FALSE(loader.load(mesh, areas));
    set_tin_model_reader("pro", {});
    // The loader is the one that succeeded above, so the reader is looked up at each load and not
    // when the loader is constructed.
    EXPECT_FALSE(loader.load(mesh, areas)) << "no reader installed";
}

TEST(tin_loaders, vgf_is_registered_from_the_start_and_pro_on_demand_without_replacing)
{
    EXPECT_NE(dynamic_cast<vgf::vgf_loader*>(find_tin_loader("vgf")), nullptr);
    // The temporary loader is gone at the end of this statement, before the lookup that follows.
    pro::pro_loader().register_prototype();
    tin_loader* first = find_tin_loader("pro");
    ASSERT_NE(dynamic_cast<pro::pro_loader*>(first), nullptr);
    pro::pro_loader().register_prototype();
    // The address is compared, not just the type, to show that the second registration left the
    // first entry in place.
    EXPECT_EQ(find_tin_loader("pro"), first);
}

TEST(tin_loaders, a_network_of_points_from_a_model_is_triangulated_by_the_operation)
{
    const grid_tests::tin_reference reference = grid_tests::scipy_tin(41, 80, -30.0, 30.0, -20.0, 20.0);
    // Only the vertices are taken over, so any triangles found later were made by the operation.
    tin_mesh points;
    points.vertices = reference.mesh.vertices;
    const tin_model_group tree =
        group("", {}, {group("GEOIDPOINTS", {points}), group("GEOIDAREA", {}, {}, {{}})});
    TestSupport::TempFolder folder;
    const grid_tests::data_roots roots({folder.path()});
    folder.Write("model.vgfvom");
    // Zero switches both link rules off. Otherwise thin triangles along the hull could be dropped
    // and the comparison with the full scipy network would fail.
    current_grid_settings().tin_link_distance_m = 0.0;
    current_grid_settings().tin_link_angle_deg = 0.0;
    std::string seen;
    set_tin_model_reader("vgf",
                         [&](const std::string& path, const tin_link_rules&, tin_model_group& root)
                         {
                             seen = path;
                             root = tree;
                         });
    // The constructor does the loading, so the reader and the file must be in place before this
    // line, and the reader can be removed right after it.
    const tin_height_operation operation(coordinate_type::projected_metres, "vgf", scale_point{}, 0.0,
                                         "model.vgfvom");
    set_tin_model_reader("vgf", {});
    EXPECT_EQ(seen, folder.Path("model.vgfvom"));
    EXPECT_EQ(grid_tests::triangle_set(operation.network_shift().network()),
              grid_tests::triangle_set(reference.mesh));
    EXPECT_TRUE(operation.network_shift().boundary().empty()) << "the empty area is dropped";
}
