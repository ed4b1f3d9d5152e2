// The classic geoid models' TIN loader over geo2: the network of a model file through the installed geo2
// model reader, heights from its triangle planes, and files that give no network.
#include "engine/geoid/Geo2TinSurfaces.h"
#include "classicgeo/geoid/GeoidTin.h"
#include "geo2/grids/tin/tin_model_loaders.h"
#include "geo2/items/models/grid_settings.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

// Heights on the plane 1 + 0.2 x - 0.1 y.
double Plane(double x, double y)
{
    // At (3, 4) this gives 1 + 0.6 - 0.4 = 1.2. Linear interpolation in a triangle with corners on
    // the plane gives the plane's own height.
    return 1.0 + 0.2 * x - 0.1 * y;
}

// Wraps one mesh as the single GEOIDPOINTS entry of a group. Triangles hold zero-based indexes
// into the vertices.
tin_model_group Model(std::vector<tin_vertex> vertices, std::vector<std::array<uint32_t, 3>> triangles)
{
    tin_mesh mesh;
    mesh.vertices = std::move(vertices);
    mesh.triangles = std::move(triangles);
    return {"", {}, {}, {{"GEOIDPOINTS", {mesh}, {}, {}}}};
}

// The model files live in the data folder; each format's reader hands over the given model.
class Geo2TinSurfaces : public ::testing::Test
{
protected:
    Geo2TinSurfaces() : m_saved(current_grid_settings())
    {
        // The settings are shared by the whole process, hence the copy taken first and put back by
        // the destructor.
        current_grid_settings().data_roots = {m_folder.path()};
    }
    ~Geo2TinSurfaces() override
    {
        current_grid_settings() = m_saved;
        // Replaces the test's readers with empty ones, so no later test gets this model.
        set_tin_model_reader("vgf", {});
        set_tin_model_reader("pro", {});
    }

    void Serve(const tin_model_group& model)
    {
        // The reader captures a copy of the model, so callers may pass a temporary. It ignores the
        // path and the link rules.
        const tin_model_reader reader = [model](const std::string&, const tin_link_rules&,
                                                tin_model_group& root) { root = model; };
        set_tin_model_reader("vgf", reader);
        set_tin_model_reader("pro", reader);
    }

    Vek::TestSupport::TempFolder m_folder;
    const Vek::engine::Geo2TinSurfaceLoader m_loader;

private:
    Vek::geo2::grid_settings m_saved;
};

TEST_F(Geo2TinSurfaces, BothFormatsGiveThePlaneHeightsOfTheirTriangles)
{
    // Two triangles split the square along x + y = 10: triangle 0 holds (1, 1), triangle 1 holds
    // (9, 9).
    Serve(Model({{0, 0, Plane(0, 0)}, {10, 0, Plane(10, 0)}, {0, 10, Plane(0, 10)}, {10, 10, Plane(10, 10)}},
                {{0, 1, 2}, {1, 3, 2}}));
    for (const char* format : {"vgf", "pro"})
    {
        SCOPED_TRACE(format);
        const auto surface = m_loader.Load(m_folder.Write(std::string("model.") + format), format);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->TriangleCount(), 2);
        // One point in each triangle and one on a corner, with heights 1.2, 1.8 and 1.
        for (const auto& [x, y] : {std::pair{3.0, 4.0}, std::pair{8.5, 9.0}, std::pair{0.0, 0.0}})
        {
            const std::optional<double> height = surface->HeightAt(x, y);
            ASSERT_TRUE(height.has_value()) << x << " " << y;
            EXPECT_NEAR(*height, Plane(x, y), 1e-12) << x << " " << y;
        }
        EXPECT_EQ(surface->TriangleAt(1, 1), 0);
        EXPECT_EQ(surface->TriangleAt(9, 9), 1);
        // x = 20 lies outside the square, so there is neither a height nor a triangle.
        EXPECT_FALSE(surface->HeightAt(20, 5).has_value());
        EXPECT_EQ(surface->TriangleAt(20, 5), -1);
    }
}

TEST_F(Geo2TinSurfaces, FilesWithoutANetworkGiveNone)
{
    Serve(Model({{0, 0, 1}, {10, 0, 2}}, {}));
    EXPECT_EQ(m_loader.Load(m_folder.Write("two_points.vgf"), "vgf"), nullptr) << "nothing to triangulate";
    // From here the reader has a usable triangle, so the missing file and the unknown format are
    // what give null. The last line shows that the same model does load.
    Serve(Model({{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, {{0, 1, 2}}));
    EXPECT_EQ(m_loader.Load(m_folder.Path("missing.vgf"), "vgf"), nullptr);
    EXPECT_EQ(m_loader.Load(m_folder.Write("model.tin"), "tin"), nullptr) << "no geo2 loader of the format";
    EXPECT_NE(m_loader.Load(m_folder.Write("model.vgf"), "vgf"), nullptr);
}

TEST_F(Geo2TinSurfaces, InstalledItServesTheClassicTinData)
{
    Serve(Model({{0, 0, Plane(0, 0)}, {10, 0, Plane(10, 0)}, {0, 10, Plane(0, 10)}}, {{0, 1, 2}}));
    // The loader is global, so the previous one is put back at the end. The EXPECT checks between
    // do not leave the test early, so a failed one does not skip that step.
    const Vek::classicgeo::TinSurfaceLoader* previous = Vek::classicgeo::GetTinSurfaceLoader();
    Vek::engine::InstallGeo2TinSurfaces();
    CGeoidTIN tin(m_folder.Write("model.vgf").c_str());
    EXPECT_TRUE(tin.OpenShared(nullptr, 0));
    tin.Offset = 0.5;
    // Offset plus surface height minus the third argument: 0.5 + 1.1 - 0.25 = 1.35.
    EXPECT_NEAR(tin.GetValue(2, 3, 0.25), 0.5 + Plane(2, 3) - 0.25, 1e-12);
    Vek::classicgeo::SetTinSurfaceLoader(previous);
}
} // namespace
