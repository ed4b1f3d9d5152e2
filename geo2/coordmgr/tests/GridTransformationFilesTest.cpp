// The data files of grid transformations join the manager's referenced files when its definitions are
// resolved; names leading out of the data folders are refused.
#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/grids/transformations/transformation_grid.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using fixtures::datum_on;

TEST(CoordinateManagerGridFiles, AGridTransformationReferencesItsFileWhenItStaysInsideTheDataFolders)
{
    // Plain names and names in a subfolder are accepted. Steps to a parent folder are refused with
    // either kind of slash, and so is an absolute path.
    const struct
    {
        const char* file;
        bool referenced;
    } rows[] = {
        {"BETA2007.gsb", true},     {"germany/BETA2007.gsb", true}, {"../../secret.gsb", false},
        {"/etc/secret.gsb", false}, {"..\\secret.gsb", false},
    };
    for (const auto& r : rows)
    {
        // A new manager for each row, so the file count of 0 or 1 at the end belongs to that row
        // alone.
        coordinate_manager manager;
        // Both datums are added first because add_transformation refers to them by name.
        manager.add_geodetic_datum(datum_on("DHDN", datum_ellipsoid_bessel_1841()));
        manager.add_system_datum(datum_on("ETRS89", datum_ellipsoid_grs_1980()));
        const auto grid = make_ntv2_transformation(r.file);
        ASSERT_GE(manager.add_transformation("DHDN", "ETRS89", grid.get(), true), 0) << r.file;
        // Resolving succeeds for the refused names as well; the refusal shows only in the missing
        // file record.
        EXPECT_TRUE(manager.resolve_transformation_definitions()) << r.file;
        referenced_file record;
        size_t index = 0;
        ASSERT_EQ(manager.files.find_kind(1, record, index), r.referenced) << r.file;
        if (r.referenced)
        {
            // The record may hold a longer path than the name given, hence the search for a part.
            EXPECT_NE(record.path.find(r.file), std::string::npos) << r.file;
        }
        EXPECT_EQ(manager.files.entries().size(), r.referenced ? 1u : 0u) << r.file;
    }
}
} // namespace
