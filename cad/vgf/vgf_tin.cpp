/*
 * Takes a triangle mesh and areas out of a CAD model by layer name and repacks them for the TIN
 * loader. The installed callback parses the file into a temporary model, tin_layers looks up the
 * two named children, visitors collect what lies below them, and converters copy the coordinates
 * into the TIN types, so the result does not depend on the model. The mesh is required, the areas
 * are optional.
 */
#include "cad/vgf/vgf_tin.h"

#include "cad/model/visitors.h"
#include "geo2/grids/grid_settings.h"

#include <filesystem>
#include <stdexcept>

namespace Vek::geo2::vgf
{
namespace
{
class area_visitor : public cad::visitor
{
public:
    void visit(const cad::area& a) override
    {
        // Set even when the area converts to an empty ring list, so it tells that an area exists,
        // not that it has rings.
        found = true;
        areas.push_back(area_to_ring_list(a));
    }

    bool found = false;
    std::vector<ring_list> areas;
};

tin_mesh to_tin_mesh(const std::vector<vertex3d<double, double>>& vertices,
                     const std::vector<std::array<unsigned, 3>>& triangles)
{
    tin_mesh mesh;
    mesh.vertices.reserve(vertices.size());
    for (const auto& v : vertices)
        mesh.vertices.push_back({v.x, v.y, v.z});
    // Indices carry over unchanged because the vertices were copied in the same order.
    mesh.triangles.assign(triangles.begin(), triangles.end());
    return mesh;
}

tin_area to_tin_area(const ring_list& rings)
{
    tin_area area;
    for (const area_ring& ring : rings)
    {
        tin_ring converted;
        converted.hole = ring.hole;
        for (const area_point& p : ring.points)
            converted.points.push_back({p.x, p.y});
        area.push_back(std::move(converted));
    }
    return area;
}
} // namespace

const cad::primitive& find_group_element(const cad::group& g, const std::string& name)
{
    for (const cad::primitive& child : g.children)
        if (child.has_text(cad::fourcc("name"), name))
            return child;
    throw std::runtime_error("no group element named '" + name + "' found");
}

bool extract_mesh(tin_mesh& mesh, const cad::group& g, const std::string& layer)
{
    cad::mesh_visitor meshes;
    find_group_element(g, layer).accept(meshes);
    if (!meshes.found)
        return false;
    mesh = to_tin_mesh(meshes.vertices, meshes.triangles);
    return true;
}

void extract_areas(std::vector<ring_list>& areas, const cad::group& g, const std::string& layer)
{
    area_visitor visitor;
    find_group_element(g, layer).accept(visitor);
    if (visitor.found)
        areas = std::move(visitor.areas);
}

ring_list area_to_ring_list(const cad::area& a)
{
    ring_list rings;
    for (const cad::area_edge& edge : a.edges)
    {
        area_ring ring;
        ring.hole = edge.hole;
        for (const cad::geom::primitive& piece : edge.pieces)
        {
            // One arc, spline or 3D line makes the whole area come back empty, including the rings
            // already built.
            const auto* polyline = dynamic_cast<const cad::geom::line*>(&piece);
            if (!polyline)
                return {};
            // Pieces are joined without merging: (0,0)-(1,0) followed by (1,0)-(1,1) gives four
            // points, the shared one twice.
            for (const auto& p : polyline->points)
                ring.points.push_back({p.x, p.y});
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

tin_model_group tin_layers(const cad::group& g, const std::string& mesh_layer, const std::string& area_layer)
{
    tin_model_group root;
    tin_model_group meshes{mesh_layer, {}, {}, {}};
    meshes.meshes.emplace_back();
    if (!extract_mesh(meshes.meshes.back(), g, mesh_layer))
        throw std::runtime_error("no triangle mesh in the layer '" + mesh_layer + "'");
    root.children.push_back(std::move(meshes));

    std::vector<ring_list> areas;
    // Only the area lookup is inside the try: a missing area layer leaves the mesh group alone in
    // the result, while a missing mesh layer has already thrown above.
    try
    {
        extract_areas(areas, g, area_layer);
    }
    catch (const std::runtime_error&)
    {
        return root;
    }
    tin_model_group area_group{area_layer, {}, {}, {}};
    for (const ring_list& rings : areas)
        area_group.areas.push_back(to_tin_area(rings));
    root.children.push_back(std::move(area_group));
    return root;
}

void install_vgf_tin_reader()
{
    set_tin_model_reader("vgf",
                         [](const std::string& path, const tin_link_rules&, tin_model_group& root)
                         {
                             // Settings are fetched on each load, so layer names changed after
                             // installation take effect. root is assigned only once tin_layers has
                             // returned.
                             const grid_settings& settings = current_grid_settings();
                             const cad::group model(std::filesystem::path(path).wstring());
                             root = tin_layers(model, settings.geoid_layer_name, settings.area_layer_name);
                         });
}
} // namespace Vek::geo2::vgf
