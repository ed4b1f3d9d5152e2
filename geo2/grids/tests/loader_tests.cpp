// File resolution inside the data roots, the missing-file policy, head reads and the loader registry.
#include "geo2/grids/formats/gtx_loader.h"
#include "geo2/grids/loader_errors.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::grid_tests::data_roots;

TEST(loader, resolves_names_only_inside_the_data_roots)
{
    Vek::TestSupport::TempFolder folder;
    const auto root = folder.path() / "data";
    folder.Write("data/geoid.gtx");
    folder.Write("data/nested/shift.gsb");
    // This file really exists, next to the root and not in it. The climbing rows below are
    // therefore refused because of where they lead, not because nothing is there.
    folder.Write("secret.gtx");
    data_roots roots({root});
    struct row
    {
        std::string label;
        std::string name;
        bool found;
    };
    // Both climbing rows lead to the same file, one directly and one through an existing
    // sub-folder, so checking just the start of the name would not be enough.
    const std::vector<row> rows{
        {"name in a root", "geoid.gtx", true},
        {"name in a sub-folder", "nested/shift.gsb", true},
        {"absolute path inside a root", (root / "geoid.gtx").string(), true},
        {"missing name", "absent.gtx", false},
        {"climbing out of the root", "../secret.gtx", false},
        {"climbing out through a sub-folder", "nested/../../secret.gtx", false},
        {"absolute path elsewhere", folder.Path("secret.gtx"), false},
    };
    for (const auto& r : rows)
    {
        gtx_loader grid;
        grid.set_file(r.name);
        EXPECT_EQ(grid.exists(), r.found) << r.label;
        // One expression covers relative and absolute names: joining a path with an absolute one
        // yields the absolute one, so root drops out for the third row.
        if (r.found)
            EXPECT_EQ(std::filesystem::path(grid.file()), (root / r.name).lexically_normal()) << r.label;
        else
        {
            // A name that is not resolved stays as it was given, and the later calls report
            // failure by returning false instead of throwing.
            EXPECT_EQ(grid.file(), r.name) << r.label;
            EXPECT_FALSE(grid.prepare()) << r.label;
            std::vector<double> values;
            EXPECT_FALSE(grid.read_data(values)) << r.label;
        }
    }
}

TEST(loader, throws_for_a_missing_file_when_not_quiet)
{
    data_roots roots({});
    // Set after roots has saved the settings, so the change is undone when the test ends, even
    // through an exception.
    current_grid_settings().loader_quiet_fail = 0;
    gtx_loader grid;
    try
    {
        // The exception already comes from set_file; no prepare or read is needed to notice the
        // missing file.
        grid.set_file("absent.gtx");
        FAIL() << "no exception";
    }
    catch (const file_not_found& error)
    {
        EXPECT_STREQ(error.what(), "geo2::error: file 'absent.gtx' cannot be found");
    }
}

TEST(loader, reads_the_head_of_a_file)
{
    Vek::TestSupport::TempFolder folder;
    const auto path = folder.Write("head.bin", "abcd");
    std::vector<uint8_t> bytes;
    // Asking for 5 bytes of a 4-byte file returns false but still hands over the 4 bytes read. A
    // short file is thus told apart from one that cannot be opened, which throws.
    EXPECT_FALSE(read_file_head(path, bytes, 5));
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_TRUE(read_file_head(path, bytes, 4));
    EXPECT_THROW(read_file_head(folder.Path("absent"), bytes, 4), Vek::file_open_error);
}

TEST(loader_registry, finds_the_builtin_formats_by_exact_name)
{
    for (const char* format : {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"})
        EXPECT_TRUE(is_registered(format)) << format;
    // Lookup is case-sensitive, and an unknown name gives a null pointer, not an exception.
    EXPECT_EQ(find_grid_loader("NTV2"), nullptr);
    EXPECT_NE(dynamic_cast<gtx_loader*>(find_grid_loader("gtx")), nullptr);
}

TEST(loader_registry, replaces_a_prototype_and_refills_after_release)
{
    // Registering under an existing name replaces the prototype, so a lookup of ntv2 now finds a
    // gtx loader.
    register_grid_loader("ntv2", gtx_loader());
    EXPECT_NE(dynamic_cast<gtx_loader*>(find_grid_loader("ntv2")), nullptr);
    // Releasing drops the replacement too, and the next lookup fills the registry with the
    // built-in formats again. This also keeps the swapped prototype from reaching later tests.
    release_grid_loader_registry();
    EXPECT_EQ(dynamic_cast<gtx_loader*>(find_grid_loader("ntv2")), nullptr);
    EXPECT_TRUE(is_registered("ntv2"));
}

TEST(grid_loader, copies_never_carry_the_loaded_state)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("gtx", "geoid_le.gtx");
    std::vector<double> values;
    ASSERT_TRUE(grid->read_data(values));
    // The clone is made after the data has been read, when there is loaded state to carry over. It
    // keeps the resolved file but has to read the data itself.
    const auto copy = grid->clone();
    EXPECT_TRUE(grid->is_loaded());
    EXPECT_FALSE(copy->is_loaded());
    EXPECT_EQ(copy->file(), grid->file());
}
} // namespace
