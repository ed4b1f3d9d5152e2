// Cost of opening the EPSG dataset (the connection and every cache but the areas), of a CRS look-up by name
// in the caches and of a single-record query by code. The dataset is built from Debian's proj.db first.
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
    static const std::string path = [] {
        const std::string output = (std::filesystem::temp_directory_path() / "bench_epsg_dataset.db").string();
        const std::string command =
            "/usr/bin/python3 " VEK_SOURCE_DIR "/epsg/tests/make_epsg_dataset.py " + output;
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
} // namespace
