/*
 * Supplies the grid tests with input files and with reference values computed outside the library.
 * A test first points the data roots at a folder, often the one filled by the fixture script, and
 * then builds loaders or operations that resolve their file names there. Results are compared with
 * node values printed by a GDAL script or with positions from PROJ's cct. The grid settings are
 * shared by the whole process, so changes to them are tied to the lifetime of a data_roots object.
 */
#include "geo2/grids/tests/grid_test_support.h"

#include "testsupport/Cct.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

namespace Vek::geo2::grid_tests
{
namespace
{
constexpr double degree = std::numbers::pi / 180.0;
} // namespace

// The whole settings object is copied before the folders are replaced. Other settings that a test
// changes later are therefore undone as well.
data_roots::data_roots(std::vector<std::filesystem::path> folders) : saved(current_grid_settings())
{
    current_grid_settings().data_roots = std::move(folders);
}

data_roots::~data_roots()
{
    current_grid_settings() = saved;
}

const std::filesystem::path& fixture_folder()
{
    static const Vek::TestSupport::TempFolder folder;
    // The flag exists for its initialiser: a function-local static is initialised once, even with
    // several threads calling. If the script call throws, the static stays uninitialised and the
    // next call tries again. The folder is declared first because the script writes into it.
    static const bool written = []
    {
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) +
                                         "/geo2/grids/tests/scripts/make_grid_fixtures.py",
                                     {folder.path().string()});
        return true;
    }();
    (void)written;
    return folder.path();
}

std::vector<double> gdal_nodes(const std::string& file, int band,
                               const std::vector<std::array<int, 2>>& nodes)
{
    std::vector<std::string> arguments{file, std::to_string(band)};
    for (const auto& node : nodes)
        arguments.push_back(std::to_string(node[0]) + "," + std::to_string(node[1]));
    std::istringstream output(Vek::TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/gdal_nodes.py", arguments));
    std::vector<double> values;
    // Reading stops at the first token that is not a number, so a failed script shows up as a
    // short list. Callers check the size before indexing; node k is at k + 2.
    for (double v = 0; output >> v;)
        values.push_back(v);
    return values;
}

std::unique_ptr<grid_loader> prepared(const std::string& format, const std::string& file, uint16_t flags,
                                      double mask)
{
    // The format must be a registered name, as an unknown one yields a null pointer. Cloning keeps
    // the file and units set here out of the shared prototype.
    auto loader = find_grid_loader(format)->clone();
    loader->set_file(file);
    loader->set_units(flags, scale_point{}, mask);
    // The result is not checked here; tests that depend on the header assert is_header_loaded
    // themselves.
    loader->prepare();
    return loader;
}

std::vector<point3> cct(const std::string& operation, const std::vector<lon_lat>& points, bool inverse)
{
    std::vector<point3> input;
    for (const auto& p : points)
        input.push_back({p.lon, p.lat, 100.0});
    return Vek::TestSupport::RunCct(operation, input, {.inverse = inverse});
}

// Input and output are scaled between degrees and radians, so type must be a coordinate type with
// angles in radians. The height passes unscaled.
point3 convert(operation& op, coordinate_type_t type, const lon_lat& p, bool inverse)
{
    const position_item input("", type, {p.lon * degree, p.lat * degree, 100.0});
    const position_item& out = inverse ? op.reverse(input) : op.forward(input);
    EXPECT_EQ(out.validity & validity::invalid_marks, 0) << p.lon << ", " << p.lat;
    return {out.coordinate[0] / degree, out.coordinate[1] / degree, out.coordinate[2]};
}

void expect_like_cct(operation& op, coordinate_type_t type, const std::string& proj,
                     const std::vector<lon_lat>& points)
{
    for (bool inverse : {false, true})
    {
        const auto reference = cct(proj, points, inverse);
        // Stops before a short cct answer is indexed out of range.
        ASSERT_EQ(reference.size(), points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
        {
            const point3 got = convert(op, type, points[k], inverse);
            const std::string label = std::string(inverse ? "reverse " : "forward ") +
                                      std::to_string(points[k].lon) + ", " + std::to_string(points[k].lat);
            // 1e-9 degrees is about 0.1 mm along a meridian.
            EXPECT_NEAR(got[0], reference[k][0], 1e-9) << label;
            EXPECT_NEAR(got[1], reference[k][1], 1e-9) << label;
            EXPECT_NEAR(got[2], reference[k][2], 1e-6) << label;
        }
    }
}

// The extern declaration in the header gives this const object external linkage. It is filled at
// run time, so initialisers of globals in other source files must not read it.
const std::vector<lon_lat> world_points{{0.1, 0.1},      {-0.2, -0.05},    {-75.3, -33.4},  {135.51, 35.27},
                                        {25.3, -0.01},   {-179.93, 12.6},  {179.7, -60.11}, {10.0, 89.9},
                                        {-60.06, -89.9}, {151.2, -33.87},  {-43.2, -22.9},  {4.0, 52.0},
                                        {-122.4, 47.6},  {100.125, 13.75}, {-0.001, 45.0},  {179.74, 89.99}};
} // namespace Vek::geo2::grid_tests
