// The kinds of vgf model files, told apart by their extension, and the filter texts of file dialogs for
// sets of kinds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Vek::vgf
{
using vgf_kind = int32_t;

constexpr vgf_kind vgf_kind_line_planning = 1;
constexpr vgf_kind vgf_kind_background = 2;
constexpr vgf_kind vgf_kind_design_model = 4;
constexpr vgf_kind vgf_kind_annotation = 8;
constexpr vgf_kind vgf_kind_vertical_model = 16;
constexpr vgf_kind vgf_kind_shift_model = 32;
constexpr vgf_kind vgf_kind_area = 64;
constexpr vgf_kind vgf_kind_contour = 128;
constexpr vgf_kind vgf_kind_plain = 4096;

constexpr std::array<vgf_kind, 9> vgf_kind_order{1, 2, 4, 8, 16, 32, 64, 128, 4096};

// Without the dot; "vgf" for a value that is not one named kind.
const std::string& vgf_kind_extension(vgf_kind kind);
// "VGF" for a value that is not one named kind.
const std::string& vgf_kind_description(vgf_kind kind);
// The first kind whose extension equals the path's, case ignored; else the plain kind.
vgf_kind vgf_kind_of_path(const std::string& path);
// " (*.ext)|*.ext|".
std::string vgf_extension_pattern(const std::string& extension);
std::string vgf_kind_pattern(vgf_kind kind);
std::string vgf_filter_for_kind(vgf_kind kind, const std::string& description);
// Each kind wholly in the mask, in the order of the kinds, then a closing "|".
std::string vgf_filter_for_kinds(vgf_kind mask);
} // namespace Vek::vgf
