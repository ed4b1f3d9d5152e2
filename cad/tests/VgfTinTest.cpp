// TIN models from vgf files: layer look-up, mesh and area extraction, rings of areas, and the geo2 vgf
// loader reading a model file through the installed reader.
#include "VgfBlocks.h"
#include "cad/vgf/vgf_tin.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vgf_tin_test
{
using namespace vgf_blocks;
using namespace Vek::geo2::vgf;
using Vek::cad::group;

// Three vertices and the single triangle 0, 1, 2, each index four bytes with the low byte first.
// The second string is given its length of 8 because a literal with zero bytes would otherwise end
// at the first of them.
const std::string mesh_one =
    hier("tmsh", block("vtcs", doubles({0, 0, 1, 1, 0, 2, 0, 1, 3})) +
                     block("trgs", std::string(4, '\0') + std::string("\1\0\0\0\2\0\0\0", 8)));
// One vertex against the three of mesh_one, so the vertex count tells which mesh was taken.
const std::string mesh_two = hier("tmsh", block("vtcs", doubles({5, 5, 5})));
const std::string square = block("glin", doubles({0, 0, 0, 4, 4, 4, 4, 0, 0, 0}));
const std::string hole = block("glin", doubles({1, 1, 2, 1}));
const std::string area_with_hole =
    hier("area", block("edge", std::string(1, '\0')) + square + block("edge", "\1") + hole);
const std::string area_with_arc =
    hier("area", block("edge", std::string(1, '\0')) + square + block("garc", std::string(41, '\0')));

// mesh_one lies a group deeper than mesh_two but earlier in the stream, so a depth-first walk
// meets it first and a level-by-level one would not. NESTED sits below DEEP and is no direct child
// of the model.
const std::string layers =
    model(hier("grup", block("layr", "GEOIDPOINTS") + hier("grup", mesh_one) + mesh_two) +
          hier("grup", block("layr", "GEOIDAREA") + area_with_arc + hier("grup", area_with_hole)) +
          hier("grup", block("layr", "DEEP") + hier("grup", block("layr", "NESTED"))));

group read(const std::string& stream)
{
    std::istringstream in(stream);
    return group(in, 0, 0);
}

TEST(VgfTin, FindGroupElementMatchesDirectChildrenExactly)
{
    const group g = read(layers);
    // Compares addresses: the element itself is returned, not a copy.
    EXPECT_EQ(&find_group_element(g, "GEOIDAREA"), &g.children[1]);
    // A deeper layer, another case, a trailing blank and an empty name must each fail to match.
    for (const std::string name : {"NESTED", "geoidarea", "GEOIDAREA ", ""})
    {
        try
        {
            find_group_element(g, name);
            ADD_FAILURE() << name;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(error.what(), "no group element named '" + name + "' found");
        }
    }
}

TEST(VgfTin, MeshIsTheFirstInWalkOrderAndAreasAreAllCollected)
{
    const group g = read(layers);
    Vek::geo2::tin_mesh mesh;
    ASSERT_TRUE(extract_mesh(mesh, g, "GEOIDPOINTS"));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[2].z, 3.0);
    EXPECT_EQ(mesh.triangles, (std::vector<std::array<uint32_t, 3>>{{0, 1, 2}}));

    // Holds a vertex beforehand to show that a layer without a mesh leaves the caller's mesh
    // alone.
    Vek::geo2::tin_mesh untouched;
    untouched.vertices = {{9, 9, 9}};
    EXPECT_FALSE(extract_mesh(untouched, g, "GEOIDAREA"));
    EXPECT_EQ(untouched.vertices.size(), 1u);

    // Starts with one entry: ending with 2 and not 3 shows that the areas found replace the old
    // content.
    std::vector<ring_list> areas(1);
    extract_areas(areas, g, "GEOIDAREA");
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_TRUE(areas[0].empty()) << "a boundary with an arc gives no rings, and still counts";
    ASSERT_EQ(areas[1].size(), 2u);
    EXPECT_FALSE(areas[1][0].hole);
    EXPECT_EQ(areas[1][0].points.size(), 5u) << "the closing point stays";
    EXPECT_TRUE(areas[1][1].hole);

    // Where the layer has no areas, the list keeps its 3 old entries.
    std::vector<ring_list> kept(3);
    extract_areas(kept, g, "GEOIDPOINTS");
    EXPECT_EQ(kept.size(), 3u);
}

TEST(VgfTin, GeoLoaderReadsModelFilesThroughTheInstalledReader)
{
    const Vek::TestSupport::TempFolder folder;
    install_vgf_tin_reader();
    // Only the mesh layer is required: without an area layer the load succeeds with 0 areas.
    // Unreadable or broken files make load return false, not throw.
    const struct
    {
        const char* label;
        std::string stream;
        bool loaded;
        std::size_t vertices;
        std::size_t areas;
    } rows[] = {
        {"both layers: the first mesh, every area", layers, true, 3, 2},
        {"no area layer", model(hier("grup", block("layr", "GEOIDPOINTS") + mesh_two)), true, 1, 0},
        {"no mesh layer", model(hier("grup", block("layr", "OTHER") + mesh_two)), false, 0, 0},
        {"mesh layer only deeper down",
         model(hier("grup", hier("grup", block("layr", "GEOIDPOINTS") + mesh_two))), false, 0, 0},
        {"mesh layer without a mesh", model(hier("grup", block("layr", "GEOIDPOINTS"))), false, 0, 0},
        {"not a vgf file", "plain text", false, 0, 0},
        {"broken block", model(hier("tmsh", block("trgs", "x"))), false, 0, 0},
    };
    for (const auto& row : rows)
    {
        Vek::geo2::vgf::vgf_loader loader;
        loader.set_file(folder.Write("model.vgf", row.stream));
        Vek::geo2::tin_mesh mesh;
        std::vector<Vek::geo2::tin_area> areas;
        EXPECT_EQ(loader.load(mesh, areas), row.loaded) << row.label;
        EXPECT_EQ(mesh.vertices.size(), row.vertices) << row.label;
        EXPECT_EQ(areas.size(), row.areas) << row.label;
    }
    // The installed reader outlives the loader objects, so it is cleared again for tests that run
    // later.
    Vek::geo2::set_tin_model_reader("vgf", {});
}
} // namespace vgf_tin_test
