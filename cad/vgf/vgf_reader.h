// The readers that turn vgf streams (plain files, or embedded in TDR containers) into CAD models.
#pragma once

#include "cad/model/elements.h"
#include "cad/vgf/file_iterator.h"

#include <istream>
#include <map>
#include <memory>
#include <string>

namespace Vek::vgf
{
// Files of at least this many bytes are parsed on the file stream; smaller ones from memory.
constexpr int64_t in_memory_limit = 52428800;

void read_file(const std::wstring& path, cad::group& root);
// Reads every hierarchical top-level grup into root, then repairs the identifiers; returns how many it
// renumbered.
int32_t read_model(file_iterator top, cad::group& root);

void read_group(file_iterator range, cad::group& g);
void read_area(file_iterator range, cad::area& a);
void read_line(file_iterator range, cad::line& l);
void read_icon(file_iterator range, cad::point_3d& p);
void read_label(file_iterator range, cad::point_3d& p);
void read_point_cloud(file_iterator range, cad::point_cloud& cloud, uint16_t flags);
void read_triangle_mesh(file_iterator range, cad::triangle_mesh& mesh);

cad::geom::arc read_arc(file_iterator& block);
cad::geom::arc_3d read_arc_3d(file_iterator& block);
cad::geom::elliptical_arc read_elliptical_arc(file_iterator& block);
cad::geom::spline read_spline(file_iterator& block);

void read_attribute(uint32_t tag, file_iterator& block, cad::primitive& element);
void read_text(file_iterator& block, std::string& text);
std::map<std::string, std::string> read_text_map(file_iterator& block);
void read_vertices(file_iterator& block, cad::geom::line& polyline);

// The last element block of the stream with the attribute blocks that follow it; null without one.
std::unique_ptr<cad::primitive> read_primitive(std::istream& stream);
} // namespace Vek::vgf
