// Per-point conversion by the WKT transformer beside PROJ's pipeline of the same steps: ED50 degrees with a
// seven-parameter TOWGS84 to WGS 84 UTM 31N metres, once as the transformer's own datum step and once through
// the two coordinate managers (a second shifted datum as the target), with and without the process-wide lock;
// and DHDN to ETRS89 through the BETA2007 NTv2 grid of Debian's proj-data beside PROJ's hgridshift.
#include "bench/ProjPipeline.h"
#include "geo2/items/models/grid_settings.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double degree = std::numbers::pi / 180.0;

const std::string ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)"
    R"(TOWGS84[-89.5,-93.8,-123.1,0,0,-0.156,1.2]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
const std::string wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";
const std::string wgs84_utm31 =
    R"(PROJCS["WGS 84 / UTM zone 31N",)" + wgs84 +
    R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],)"
    R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
    R"(UNIT["metre",1]])";
const std::string airy =
    R"(GEOGCS["Airy",DATUM["Airy_Datum",SPHEROID["Airy 1830",6377563.396,299.3249646],)"
    R"(TOWGS84[375,-111,431,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// A spread of points over the North Sea in degrees.
std::vector<WktTransformer::Point> Points()
{
    std::vector<WktTransformer::Point> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({0.5 + 5.0 * (i % 89) / 88.0, 51.0 + 10.0 * (i % 97) / 96.0, 0.0});
    return points;
}

void Convert(benchmark::State& state, const std::string& sourceText, const std::string& targetText,
             bool locked)
{
    const WktCrs source(nullptr, sourceText);
    const WktCrs target(nullptr, targetText);
    WktTransformer transformer(nullptr, nullptr, &source, &target, 0);
    if (!transformer.IsValid())
    {
        state.SkipWithError("the transformer cannot be set up");
        return;
    }
    const auto points = Points();
    for (auto _ : state)
        for (const auto& p : points)
        {
            double x = p.x;
            double y = p.y;
            if (locked)
                transformer.TransformPoint(x, y);
            else
                transformer.Transform2D(x, y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    state.counters["datum step"] = transformer.IsInitialised() ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void TransformerEd50ToUtm(benchmark::State& state)
{
    Convert(state, ed50, wgs84_utm31, state.range(0) != 0);
}
BENCHMARK(TransformerEd50ToUtm)->ArgName("locked")->Arg(0)->Arg(1);

void TransformerEd50ToAiryThroughManagers(benchmark::State& state)
{
    Convert(state, ed50, airy, true);
}
BENCHMARK(TransformerEd50ToAiryThroughManagers);

void ProjPipelineEd50ToUtm(benchmark::State& state)
{
    std::vector<PJ_COORD> inputs;
    for (const auto& p : Points())
        inputs.push_back(proj_coord(p.x * degree, p.y * degree, 0.0, 0.0));
    RunProjPipeline(state, kEd50ToUtm31Pipeline, inputs);
}
BENCHMARK(ProjPipelineEd50ToUtm);

const std::filesystem::path proj_data = "/usr/share/proj";

const std::string dhdn =
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128],)"
    R"(TOWGS84[598.1,73.7,418.2,0.202,0.045,-2.455,6.7]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";
const std::string beta2007 =
    R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",)w"
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],)"
    R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID["GRS 1980",6378137,)"
    R"(298.257222101]]],PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"]]])";

// A spread of points over Germany in degrees, inside the grid.
std::vector<WktTransformer::Point> GermanPoints()
{
    std::vector<WktTransformer::Point> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({6.5 + 7.0 * (i % 89) / 88.0, 48.0 + 6.5 * (i % 97) / 96.0, 0.0});
    return points;
}

void TransformerDhdnThroughTheGrid(benchmark::State& state)
{
    if (!std::filesystem::exists(proj_data / "BETA2007.gsb"))
    {
        state.SkipWithError("proj-data is not installed");
        return;
    }
    Vek::geo2::current_grid_settings().data_roots = {proj_data};
    const WktCrs source(nullptr, dhdn);
    const WktCrs target(nullptr, wgs84);
    WktTransformer transformer(nullptr, nullptr, &source, &target, 0);
    if (!transformer.SetDatumTransformationText(beta2007, true))
    {
        state.SkipWithError("the grid cannot be set up");
        return;
    }
    const auto points = GermanPoints();
    for (auto _ : state)
        for (const auto& p : points)
        {
            double x = p.x;
            double y = p.y;
            transformer.TransformPoint(x, y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(TransformerDhdnThroughTheGrid);

void ProjHgridshiftDhdn(benchmark::State& state)
{
    std::vector<PJ_COORD> inputs;
    for (const auto& p : GermanPoints())
        inputs.push_back(proj_coord(p.x * degree, p.y * degree, 0.0, 0.0));
    const std::string definition = "+proj=hgridshift +grids=" + (proj_data / "BETA2007.gsb").string();
    RunProjPipeline(state, definition.c_str(), inputs);
}
BENCHMARK(ProjHgridshiftDhdn);
} // namespace
