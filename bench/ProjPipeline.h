// Times PROJ's proj_trans over prepared input coordinates with a pipeline given by its definition, so that a
// benchmark can put PROJ's per-point figure beside its own.
#pragma once

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdint>
#include <vector>

// ED50 degrees (as radians) through the seven-parameter Helmert to WGS 84 UTM zone 31N metres.
inline constexpr const char* kEd50ToUtm31Pipeline =
    "+proj=pipeline +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0 +ry=0 +rz=-0.156 +s=1.2 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84 +step +proj=utm +zone=31 +ellps=WGS84";

inline void RunProjPipeline(benchmark::State& state, const char* definition,
                            const std::vector<PJ_COORD>& inputs)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* pipeline = proj_create(context, definition);
    if (!pipeline)
    {
        state.SkipWithError("PROJ cannot create the pipeline");
        proj_context_destroy(context);
        return;
    }
    for (auto _ : state)
        for (const PJ_COORD& in : inputs)
            benchmark::DoNotOptimize(proj_trans(pipeline, PJ_FWD, in));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
    proj_destroy(pipeline);
    proj_context_destroy(context);
}
