// Per-point cost of the geo2 grid corrections beside PROJ on the same grids and points: the geoid height
// operation on egm96_15.gtx against vgridshift, and the NTv2 position operation on ntf_r93.gsb, forward
// and in reverse, against hgridshift (Debian proj-data).
#include "geo2/grids/operations/grid_height_operation.h"
#include "geo2/grids/operations/grid_position_operation.h"
#include "geo2/items/models/grid_settings.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr const char* kProjData = "/usr/share/proj";
constexpr double kDeg = std::numbers::pi / 180.0;

struct Position
{
    double lon, lat;
};

// Over the world for the geoid, over France for the NTv2 grid; in degrees.
std::vector<Position> Points(bool world)
{
    std::vector<Position> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back(world ? Position{-179.0 + 358.0 * (i % 97) / 96.0, -85.0 + 170.0 * (i % 89) / 88.0}
                               : Position{-4.0 + 11.0 * (i % 89) / 88.0, 42.0 + 8.0 * (i % 97) / 96.0});
    return points;
}

void UseProjData()
{
    Vek::geo2::current_grid_settings().data_roots = {kProjData};
}

void Geo2Shift(benchmark::State& state, bool height, bool inverse)
{
    UseProjData();
    std::unique_ptr<Vek::geo2::grid_shift_operation> operation;
    if (height)
        operation = std::make_unique<Vek::geo2::grid_height_operation>(
            0x212, 0, -1, "gtx", Vek::geo2::scale_point{}, 0.0, "egm96_15.gtx");
    else
        operation = std::make_unique<Vek::geo2::grid_position_operation>(
            0x212, 0, -1, "ntv2", Vek::geo2::scale_point{}, 0.0, "ntf_r93.gsb", "");
    const Vek::geo2::coordinate_type_t type = Vek::geo2::coordinate_type::geographic_radians;
    std::vector<Vek::geo2::position_item> inputs;
    for (const Position& p : Points(height))
        inputs.emplace_back("", type, Vek::geo2::point3{p.lon * kDeg, p.lat * kDeg, 100.0});
    // The grid is read at the first conversion; that reading is not the per-point cost.
    benchmark::DoNotOptimize(operation->forward(inputs.back()).coordinate[2]);
    for (auto _ : state)
        for (const auto& input : inputs)
        {
            const auto& out = inverse ? operation->reverse(input) : operation->forward(input);
            benchmark::DoNotOptimize(out.coordinate[0] + out.coordinate[2]);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

void ProjShift(benchmark::State& state, bool height, bool inverse)
{
    PJ_CONTEXT* context = proj_context_create();
    const std::string definition = height
                                       ? std::string("+proj=vgridshift +grids=") + kProjData + "/egm96_15.gtx"
                                       : std::string("+proj=hgridshift +grids=") + kProjData + "/ntf_r93.gsb";
    PJ* operation = proj_create(context, definition.c_str());
    if (!operation)
    {
        state.SkipWithError("PROJ cannot open the grid");
        proj_context_destroy(context);
        return;
    }
    const auto points = Points(height);
    benchmark::DoNotOptimize(proj_trans(operation, PJ_FWD, proj_coord(0.1, 0.8, 100.0, 0)).xyz.z);
    for (auto _ : state)
        for (const Position& p : points)
        {
            const PJ_COORD out = proj_trans(operation, inverse ? PJ_INV : PJ_FWD,
                                            proj_coord(p.lon * kDeg, p.lat * kDeg, 100.0, 0));
            benchmark::DoNotOptimize(out.xyz.x + out.xyz.z);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    proj_destroy(operation);
    proj_context_destroy(context);
}

BENCHMARK_CAPTURE(Geo2Shift, height_forward, true, false);
BENCHMARK_CAPTURE(ProjShift, height_forward, true, false);
BENCHMARK_CAPTURE(Geo2Shift, height_reverse, true, true);
BENCHMARK_CAPTURE(ProjShift, height_reverse, true, true);
BENCHMARK_CAPTURE(Geo2Shift, position_forward, false, false);
BENCHMARK_CAPTURE(ProjShift, position_forward, false, false);
BENCHMARK_CAPTURE(Geo2Shift, position_reverse, false, true);
BENCHMARK_CAPTURE(ProjShift, position_reverse, false, true);
} // namespace
