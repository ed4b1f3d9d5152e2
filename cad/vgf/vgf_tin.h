// TIN models in vgf files: the triangle mesh and the areas of named layers of a CAD model, and the reader
// that the geo2 TIN loader of vgf files is given.
#pragma once

#include "cad/area/ring_list.h"
#include "cad/model/elements.h"
#include "geo2/grids/tin/tin_mesh.h"
#include "geo2/grids/tin/tin_model_loaders.h"

#include <string>
#include <vector>

namespace Vek::geo2::vgf
{
// The first direct child whose name attribute equals name; std::runtime_error when there is none.
const cad::primitive& find_group_element(const cad::group& g, const std::string& name);
// The first triangle mesh in the layer replaces the output's lists; false, output untouched, without one.
bool extract_mesh(tin_mesh& mesh, const cad::group& g, const std::string& layer);
// Every area in the layer, in walk order, replaces the output; without one the output stays.
void extract_areas(std::vector<ring_list>& areas, const cad::group& g, const std::string& layer);
// The rings of the boundaries in order; empty when a boundary holds a piece that is not a plane polyline.
ring_list area_to_ring_list(const cad::area& a);

// The two layers in the form the geo2 TIN loaders take them: the mesh layer with its first mesh and, when
// the model has it, the area layer with all its areas. Throws when the mesh layer is missing or holds no
// mesh, so that the load fails and leaves its outputs alone.
tin_model_group tin_layers(const cad::group& g, const std::string& mesh_layer, const std::string& area_layer);
// Installs the reader of vgf model files, with the layer names of the current grid settings, into the geo2
// TIN loader.
void install_vgf_tin_reader();
} // namespace Vek::geo2::vgf
