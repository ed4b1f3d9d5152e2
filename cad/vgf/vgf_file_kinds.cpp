/*
 * Maps file kinds to extensions and descriptions, finds the kind of a path from its extension, and
 * builds file dialog filters from both. Kinds in the tables are single bits, so several can be
 * joined in one mask; a value that is no table key, such as 3, gets the plain "vgf" texts. Path
 * look-up and mask filter both walk vgf_kind_order, which decides the order of the filter entries.
 */
#include "cad/vgf/vgf_file_kinds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace Vek::vgf
{
namespace
{
// Returns a reference, so table and fallback have to outlive the call; the callers keep both
// static.
const std::string& look_up(const std::map<vgf_kind, std::string>& table, const std::string& fallback,
                           vgf_kind kind)
{
    const auto found = table.find(kind);
    return found == table.end() ? fallback : found->second;
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    // Sizes are compared first, as std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}
} // namespace

const std::string& vgf_kind_extension(vgf_kind kind)
{
    static const std::map<vgf_kind, std::string> table{{1, "vgfline"},  {2, "vgfback"},  {4, "vgfdes"},
                                                       {8, "vgfanno"},  {16, "vgfvom"},  {32, "vgfhom"},
                                                       {64, "vgfarea"}, {128, "vgfcont"}};
    static const std::string fallback = "vgf";
    return look_up(table, fallback, kind);
}

const std::string& vgf_kind_description(vgf_kind kind)
{
    static const std::map<vgf_kind, std::string> table{
        {1, "Line Planning"},   {2, "Background"},   {4, "Design Model"}, {8, "Annotation"},
        {16, "Vertical Model"}, {32, "Shift Model"}, {64, "Area"},        {128, "Contour or Sounding"}};
    static const std::string fallback = "VGF";
    return look_up(table, fallback, kind);
}

vgf_kind vgf_kind_of_path(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        return vgf_kind_plain;
    // extension() includes the leading dot, which the table entries lack.
    extension.erase(0, 1);
    for (vgf_kind kind : vgf_kind_order)
        if (equal_ignoring_case(extension, vgf_kind_extension(kind)))
            return kind;
    return vgf_kind_plain;
}

std::string vgf_extension_pattern(const std::string& extension)
{
    return " (*." + extension + ")|*." + extension + "|";
}

std::string vgf_kind_pattern(vgf_kind kind)
{
    return vgf_extension_pattern(vgf_kind_extension(kind));
}

std::string vgf_filter_for_kind(vgf_kind kind, const std::string& description)
{
    return description + vgf_kind_pattern(kind) + "|";
}

std::string vgf_filter_for_kinds(vgf_kind mask)
{
    std::string filter;
    // The entry for kind 1 is "Line Planning Files (*.vgfline)|*.vgfline|"; one more bar closes
    // the whole list.
    for (vgf_kind kind : vgf_kind_order)
        if ((mask & kind) == kind)
            filter += vgf_kind_description(kind) + " Files" + vgf_kind_pattern(kind);
    return filter + "|";
}
} // namespace Vek::vgf
