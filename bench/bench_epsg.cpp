// Cost of opening the EPSG dataset (the connection and every cache but the areas), of a CRS look-up by name
// in the caches, of a single-record query by code, and of identifying a projected system given as WKT: by
// its stated authority, and without authority or known name, matched by parameters against every current
// Transverse Mercator system of WGS 84. The dataset is built from Debian's proj.db first.
#include "epsg/EpsgDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
const std::string& DatasetPath()
{
    static const std::string path = []
    {
        const std::string output =
            (std::filesystem::temp_directory_path() / "bench_epsg_dataset.db").string();
        const std::string command =
            "/usr/bin/python3 " VEK_SOURCE_DIR "/epsg/vek_make_epsg_dataset.py " + output;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("could not build the EPSG dataset");
        return output;
    }();
    return path;
}

void BM_OpenDataset(benchmark::State& state)
{
    const std::string& path = DatasetPath();
    for (auto _ : state)
    {
        Vek::geo2::EpsgDatabase db(path);
        benchmark::DoNotOptimize(db.CachesLoaded());
    }
}
BENCHMARK(BM_OpenDataset)->Unit(benchmark::kMicrosecond);

void BM_CrsCodeByName(benchmark::State& state)
{
    Vek::geo2::EpsgDatabase db(DatasetPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(db.FindCrsCode("WGS 84 / UTM zone 31N"));
}
BENCHMARK(BM_CrsCodeByName)->Unit(benchmark::kMicrosecond);

void BM_DatumCodeQuery(benchmark::State& state)
{
    Vek::geo2::EpsgDatabase db(DatasetPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(db.GetDatumCode(32631));
}
BENCHMARK(BM_DatumCodeQuery)->Unit(benchmark::kMicrosecond);

const std::string kUtmBody =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],)"
    R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["False_Easting",500000],PARAMETER["False_Northing",10000000],PARAMETER["Central_Meridian",15],)"
    R"(PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0],UNIT["Meter",1])";

void Identify(benchmark::State& state, const std::string& text, Vek::geo2::epsg_code expected)
{
    Vek::geo2::EpsgDatabase db(DatasetPath());
    const auto candidates = db.FindProjectedCrsCandidates(4326, db.FindMethodCodes("Transverse_Mercator"));
    for (auto _ : state)
    {
        Vek::geo2::EpsgCrsCodes codes;
        db.IdentifyCrsText(text, codes);
        if (codes.projectedCrsCode != expected)
            state.SkipWithError("identified another system");
        benchmark::DoNotOptimize(codes);
    }
    state.counters["candidates"] = static_cast<double>(candidates.size());
}

void BM_IdentifyStatedProjectedSystem(benchmark::State& state)
{
    Identify(state, R"(PROJCS["x",)" + kUtmBody + R"(,AUTHORITY["EPSG","32733"]])", 32733);
}
BENCHMARK(BM_IdentifyStatedProjectedSystem)->Unit(benchmark::kMicrosecond);

void BM_IdentifyProjectedSystemByParameters(benchmark::State& state)
{
    Identify(state, R"(PROJCS["UTM 33 south",)" + kUtmBody + "]", 32733);
}
BENCHMARK(BM_IdentifyProjectedSystemByParameters)->Unit(benchmark::kMillisecond);
} // namespace
