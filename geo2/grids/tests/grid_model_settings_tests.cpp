// The grid layer's values and data roots taken from the geodetic settings.
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
namespace fs = std::filesystem;

TEST(grid_model_settings, values_and_data_roots_come_from_the_geodetic_settings)
{
    const Vek::TestSupport::TempFolder folder;
    folder.Write("public/Geoid/a.gtx");
    folder.Write("public/Shift/b.gsb");
    settings::set_paths({{settings::path_role::public_data, (folder.path() / "public").u16string()}});
    // The NadCon folder is named in the settings but not created on disk, so it must not become a
    // data root; that is why two roots are expected for three folders.
    settings::set_directories({{settings::folder_kind::geoid, u"Geoid"},
                               {settings::folder_kind::shift, u"Shift"},
                               {settings::folder_kind::nadcon, u"NadCon"}});
    // Settings arrive as text and take effect only when load_grid_model_settings() runs, so they
    // are all written before that call.
    settings::set_value("grid_mask_value", u"-32767");
    settings::set_value("geoid_max_size_mb", u"25");
    settings::set_value("geoid_layer_name", u"");

    load_grid_model_settings();
    const grid_settings& values = current_grid_settings();
    EXPECT_EQ(values.grid_mask_value, -32767.0);
    EXPECT_EQ(values.geoid_max_size_mb, 25);
    EXPECT_EQ(values.geoid_layer_name, "GEOIDPOINTS") << "an empty value keeps the default";
    // This value is not set here, so it shows the default surviving a load that changes its
    // neighbours.
    EXPECT_EQ(values.tin_link_angle_deg, 160.0);
    ASSERT_EQ(values.data_roots.size(), 2u) << "only folders that exist";
    EXPECT_EQ(resolve_grid_file("a.gtx"), (folder.path() / "public/Geoid/a.gtx").lexically_normal());
    EXPECT_EQ(resolve_grid_file("../a.gtx"), fs::path()) << "a name climbing out of every root is refused";

    // Clearing a value after -32767 was loaded tells two behaviours apart: the second load must
    // return to the default of -999, not keep the earlier number. Removing the paths must likewise
    // empty the list of roots.
    settings::set_value("grid_mask_value", u"");
    settings::set_value("geoid_max_size_mb", u"");
    settings::set_paths({});
    load_grid_model_settings();
    EXPECT_EQ(current_grid_settings().grid_mask_value, -999.0);
    EXPECT_TRUE(current_grid_settings().data_roots.empty());
}
} // namespace
