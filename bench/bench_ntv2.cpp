// Per-point cost of an NTv2 grid shift through the classic adapter, forward and inverse, beside PROJ's
// hgridshift on the same grid (Debian proj-data's ntf_r93.gsb) and the same points.
#include "classicgeo/grids/NTv2Grid.h"
#include "driverfw/project/GeodeticFolders.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace
{
constexpr const char* kGrid = "/usr/share/proj/ntf_r93.gsb";
constexpr double kDeg = std::numbers::pi / 180.0;

struct Position
{
    double lat, lon;
};

// A spread of points over France, inside the grid.
std::vector<Position> Points()
{
    std::vector<Position> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({(42.0 + 8.0 * (i % 97) / 96.0) * kDeg, (-4.0 + 11.0 * (i % 89) / 88.0) * kDeg});
    return points;
}

// The grid in the shared geodetic data folder of a temporary public documents folder.
const CNTv2Grid& Grid()
{
    static const CNTv2Grid grid = []
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "vek_bench_ntv2";
        const std::filesystem::path shift = root / "VEK/Shared/Geo/Shift";
        std::filesystem::create_directories(shift);
        std::error_code ignored;
        std::filesystem::create_symlink(kGrid, shift / "ntf_r93.gsb", ignored);
        setenv("VEK_COMMON_DOCUMENTS", root.c_str(), 1);
        Vek::project::InstallGeodeticFolders();
        CNTv2Grid loaded;
        loaded.Load("ntf_r93");
        if (loaded.GetStatus() != 12)
            throw std::runtime_error("ntf_r93.gsb did not load");
        return loaded;
    }();
    return grid;
}

void ClassicShift(benchmark::State& state, bool inverse)
{
    const CNTv2Grid& grid = Grid();
    const auto points = Points();
    for (auto _ : state)
        for (const Position& p : points)
        {
            double lat = p.lat, lon = p.lon;
            benchmark::DoNotOptimize(inverse ? grid.InverseShift(lat, lon) : grid.Shift(lat, lon));
            benchmark::DoNotOptimize(lat + lon);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void ProjShift(benchmark::State& state, bool inverse)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* operation = proj_create(context, (std::string("+proj=hgridshift +grids=") + kGrid).c_str());
    if (!operation)
    {
        state.SkipWithError("PROJ cannot open the grid");
        proj_context_destroy(context);
        return;
    }
    const auto points = Points();
    for (auto _ : state)
        for (const Position& p : points)
        {
            const PJ_COORD out =
                proj_trans(operation, inverse ? PJ_INV : PJ_FWD, proj_coord(p.lon, p.lat, 0, 0));
            benchmark::DoNotOptimize(out.lp.lam + out.lp.phi);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    proj_destroy(operation);
    proj_context_destroy(context);
}

BENCHMARK_CAPTURE(ClassicShift, forward, false);
BENCHMARK_CAPTURE(ProjShift, forward, false);
BENCHMARK_CAPTURE(ClassicShift, inverse, true);
BENCHMARK_CAPTURE(ProjShift, inverse, true);
} // namespace
