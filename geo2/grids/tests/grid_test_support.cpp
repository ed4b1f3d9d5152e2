#include "geo2/grids/tests/grid_test_support.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <sstream>

namespace Vek::geo2::grid_tests
{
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
    static const bool written = [] {
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/make_grid_fixtures.py",
                                     {folder.path().string()});
        return true;
    }();
    (void)written;
    return folder.path();
}

std::vector<double> gdal_nodes(const std::string& file, int band, const std::vector<std::array<int, 2>>& nodes)
{
    std::vector<std::string> arguments{file, std::to_string(band)};
    for (const auto& node : nodes)
        arguments.push_back(std::to_string(node[0]) + "," + std::to_string(node[1]));
    std::istringstream output(
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/gdal_nodes.py", arguments));
    std::vector<double> values;
    for (double v = 0; output >> v;)
        values.push_back(v);
    return values;
}

std::unique_ptr<grid_loader> prepared(const std::string& format, const std::string& file, uint16_t flags, double mask)
{
    auto loader = find_grid_loader(format)->clone();
    loader->set_file(file);
    loader->set_units(flags, scale_point{}, mask);
    loader->prepare();
    return loader;
}
} // namespace Vek::geo2::grid_tests
