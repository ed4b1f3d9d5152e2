// Per-point cost of a geoid height from a model opened by id on Debian proj-data's egm96_15.gtx, whose
// nodes are read from the file on demand, beside PROJ's vgridshift on the same grid and points.
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidModelCatalogue.h"
#include "driverfw/project/GeodeticFolders.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr const char* kGrid = "/usr/share/proj/egm96_15.gtx";
constexpr int kModelId = 27;

struct Position
{
    double lat, lon;
};

// A spread of points over the North Sea and the Baltic, many cells apart.
std::vector<Position> Points()
{
    std::vector<Position> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({50.0 + 10.0 * (i % 97) / 96.0, -4.0 + 24.0 * (i % 89) / 88.0});
    return points;
}

class OneModel : public Vek::classicgeo::GeoidModelCatalogue
{
public:
    std::optional<Vek::classicgeo::GeoidModelDescription>
    FindById(const Vek::classicgeo::GeoidModelIdentifier& identifier) const override
    {
        if (identifier != Vek::classicgeo::MakeGeoidModelIdentifier(kModelId))
            return std::nullopt;
        Vek::classicgeo::GeoidModelDescription model;
        model.code = kModelId;
        model.name = "EGM96 height";
        model.dataFileName = "egm96_15.gtx";
        model.fileFormat = 9;
        model.interpolation = 0;
        return model;
    }
    std::vector<Vek::classicgeo::CataloguedGeoidModel> All() const override
    {
        const auto identifier = Vek::classicgeo::MakeGeoidModelIdentifier(kModelId);
        return {{identifier, *FindById(identifier)}};
    }
};

// The grid in the shared geodetic data folder of a temporary public documents folder.
void InstallGrid()
{
    static const bool installed = []
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "vek_bench_geoid";
        const std::filesystem::path geoid = root / "VEK/Shared/Geo/Geoid";
        std::filesystem::create_directories(geoid);
        std::error_code ignored;
        std::filesystem::create_symlink(kGrid, geoid / "egm96_15.gtx", ignored);
        setenv("VEK_COMMON_DOCUMENTS", root.c_str(), 1);
        Vek::project::InstallGeodeticFolders();
        static OneModel catalogue;
        Vek::classicgeo::SetGeoidModelCatalogue(&catalogue);
        return true;
    }();
    benchmark::DoNotOptimize(installed);
}

void ClassicGeoidHeight(benchmark::State& state)
{
    InstallGrid();
    CGeoidModel model(kModelId, 0, -1, nullptr, 0, 0, 1);
    if (!model.IsReady())
    {
        state.SkipWithError("the model did not open egm96_15.gtx");
        return;
    }
    const auto points = Points();
    for (auto _ : state)
        for (const Position& p : points)
            benchmark::DoNotOptimize(model.GetGeoidHeight(p.lat, p.lon, 0));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void ProjVgridshift(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* operation = proj_create(context, (std::string("+proj=vgridshift +grids=") + kGrid).c_str());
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
                proj_trans(operation, PJ_FWD, proj_coord(proj_torad(p.lon), proj_torad(p.lat), 0, 0));
            benchmark::DoNotOptimize(out.xyz.z);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    proj_destroy(operation);
    proj_context_destroy(context);
}

BENCHMARK(ClassicGeoidHeight);
BENCHMARK(ProjVgridshift);
} // namespace
