// Helpers of the grid loader tests: data roots, fixtures from the committed script, GDAL reference nodes.
#pragma once

#include "geo2/grids/grid_loader.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/operations/base/operation.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2::grid_tests
{
// Points the data roots at the folders for the test's lifetime, restoring the settings afterwards.
class data_roots
{
public:
    explicit data_roots(std::vector<std::filesystem::path> folders);
    ~data_roots();
    data_roots(const data_roots&) = delete;
    data_roots& operator=(const data_roots&) = delete;

private:
    grid_settings saved;
};

// The folder holding the fixtures written by make_grid_fixtures.py, written once per test program.
const std::filesystem::path& fixture_folder();

// GDAL's value of each node (column, row counted from the south) of a band; the first two numbers
// are GDAL's row and column counts.
std::vector<double> gdal_nodes(const std::string& file, int band,
                               const std::vector<std::array<int, 2>>& nodes);

// A loader of the format, cloned from the registry, with its file set and header prepared.
std::unique_ptr<grid_loader> prepared(const std::string& format, const std::string& file, uint16_t flags = 0,
                                      double mask = 0.0);
struct lon_lat
{
    double lon;
    double lat;
};

// Both hemispheres, both sides of Greenwich and of the equator, near the poles and near the grid's sides.
extern const std::vector<lon_lat> world_points;

// PROJ's cct answer for every point (degrees, height 100 m), forward or with -I.
std::vector<point3> cct(const std::string& operation, const std::vector<lon_lat>& points, bool inverse);
// The operation's answer for a point in degrees at height 100 m, in degrees.
point3 convert(operation& op, coordinate_type_t type, const lon_lat& p, bool inverse);
// The operation agrees with cct running the PROJ string at every point, forward and in reverse.
void expect_like_cct(operation& op, coordinate_type_t type, const std::string& proj,
                     const std::vector<lon_lat>& points);
} // namespace Vek::geo2::grid_tests
