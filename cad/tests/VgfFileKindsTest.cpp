// vgf file kinds: recognition by extension and the filter texts of file dialogs.
#include "cad/vgf/vgf_file_kinds.h"

#include <gtest/gtest.h>

namespace vgf_file_kinds_test
{
using namespace Vek::vgf;

TEST(VgfFileKinds, KindOfPath)
{
    const struct
    {
        const char* path;
        vgf_kind kind;
    } rows[] = {
        {"/plans/route.VGFLINE", 1},
        {"model.vgfvom", 16},
        {"c.vgfcont", 128},
        {"dir.vgfarea/plain.vgf", 4096},
        {"other.txt", 4096},
        {"noextension", 4096},
        {"x.vgfhom", 32},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vgf_kind_of_path(row.path), row.kind) << row.path;
}

TEST(VgfFileKinds, FiltersListWholeKindsInTableOrder)
{
    // Kinds are bits, so a mask can ask for several: 20 is 4 + 16 and lists design and vertical
    // models. A mask that matches no kind, such as 0 or 256, leaves a lone bar.
    const struct
    {
        vgf_kind mask;
        std::string filter;
    } rows[] = {
        {0, "|"},
        {256, "|"},
        {20, "Design Model Files (*.vgfdes)|*.vgfdes|Vertical Model Files (*.vgfvom)|*.vgfvom||"},
        {4096, "VGF Files (*.vgf)|*.vgf||"},
        {255, "Line Planning Files (*.vgfline)|*.vgfline|Background Files (*.vgfback)|*.vgfback|"
              "Design Model Files (*.vgfdes)|*.vgfdes|Annotation Files (*.vgfanno)|*.vgfanno|"
              "Vertical Model Files (*.vgfvom)|*.vgfvom|Shift Model Files (*.vgfhom)|*.vgfhom|"
              "Area Files (*.vgfarea)|*.vgfarea|Contour or Sounding Files (*.vgfcont)|*.vgfcont||"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vgf_filter_for_kinds(row.mask), row.filter) << row.mask;

    EXPECT_EQ(vgf_filter_for_kind(2, "Drawings"), "Drawings (*.vgfback)|*.vgfback||");
    EXPECT_EQ(vgf_kind_pattern(8), " (*.vgfanno)|*.vgfanno|");
    // 3 combines two bits and is no single kind, so the general vgf entry answers.
    EXPECT_EQ(vgf_kind_extension(3), "vgf");
    EXPECT_EQ(vgf_kind_description(3), "VGF");
    // Both fallbacks return the same stored string, not a temporary, so callers may keep the
    // reference.
    EXPECT_EQ(&vgf_kind_extension(3), &vgf_kind_extension(5000)) << "references stay valid";
}
} // namespace vgf_file_kinds_test
