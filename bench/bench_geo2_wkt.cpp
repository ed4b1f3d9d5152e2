// Reading WKT into both trees, timed over growing texts so that the complexity fit shows whether the
// time grows with the size alone: a compound system whose projection has ever more parameters, a catalogue
// of definitions up to a megabyte, and the read-only document turned into the mutable tree at growing
// depths, where a node copied into each of its ancestors would cost in proportion to the depth.
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/wkt_object.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using Vek::geo2::wkt::const_wkt_object;
using Vek::geo2::wkt::wkt_object;

// A compound system whose projected part carries the given number of parameters.
std::string compound_system(int64_t parameters)
{
    std::string text =
        "COMPD_CS[\"ED50 / UTM zone 31N + MSL height\",PROJCS[\"ED50 / UTM zone 31N\",GEOGCS[\"ED50\","
        "DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297,"
        "AUTHORITY[\"EPSG\",\"7022\"]],TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM[\"Greenwich\",0],"
        "UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"]";
    for (int64_t i = 0; i < parameters; ++i)
        text += ",PARAMETER[\"parameter_" + std::to_string(i) + "\"," + std::to_string(i * 0.25) + "]";
    return text + ",UNIT[\"metre\",1],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]],"
                  "VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005],UNIT[\"metre\",1]]]";
}

// Definitions one after another until the text holds the given number of bytes.
std::string catalogue(int64_t bytes)
{
    const std::string one = compound_system(5) + "\n";
    std::string text;
    text.reserve(static_cast<size_t>(bytes) + one.size());
    while (static_cast<int64_t>(text.size()) < bytes)
        text += one;
    return text;
}

void read_both_trees(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        const wkt_object tree(text);
        const const_wkt_object document(text);
        benchmark::DoNotOptimize(tree.child_count() + document.child_count());
    }
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WktCompoundWithParameters(benchmark::State& state)
{
    read_both_trees(state, compound_system(state.range(0)));
}
BENCHMARK(BM_WktCompoundWithParameters)->RangeMultiplier(4)->Range(16, 16384)->Complexity();

void BM_WktCatalogue(benchmark::State& state)
{
    read_both_trees(state, catalogue(state.range(0)));
}
BENCHMARK(BM_WktCatalogue)
    ->RangeMultiplier(4)
    ->Range(4096, 1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// The read-only document turned into the mutable tree, each node built once.
void BM_WktDocumentToTree(benchmark::State& state)
{
    const std::string text = catalogue(state.range(0));
    const const_wkt_object document(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.to_wkt_object().child_count());
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WktDocumentToTree)
    ->RangeMultiplier(4)
    ->Range(4096, 1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// 4,000 parameters below the given number of nested nodes, about 80 KB whatever the depth.
void BM_WktDocumentToTreeAtDepth(benchmark::State& state)
{
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "NODE" + std::to_string(i) + "[\"n\",";
    for (int i = 0; i < 4000; ++i)
        text += "PARAMETER[\"p\"," + std::to_string(i) + "],";
    text += "LAST[1]" + std::string(static_cast<size_t>(state.range(0)), ']');
    const const_wkt_object document(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.to_wkt_object().child_count());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WktDocumentToTreeAtDepth)->Arg(4)->Arg(16)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace
