// Throughput of the XML pull reader and of building the element tree over a settings-like document.
#include "core/xml/dom.h"
#include "core/xml/reader.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{

std::string settings_document()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n";
    for (int i = 0; i < 5000; ++i)
    {
        const std::string n = std::to_string(i);
        text +=
            "  <datum code=\"" + n + "\" kind=\"geodetic\">\n    <name>Datum " + n +
            "</name>\n    <semi_major>6378137.0</semi_major>\n    <flattening>298.257223563</flattening>\n"
            "    <!-- entry " +
            n + " -->\n  </datum>\n";
    }
    return text + "</settings>\n";
}

void BM_XmlReaderSteps(benchmark::State& state)
{
    const std::string document = settings_document();
    int64_t nodes = 0;
    for (auto _ : state)
    {
        std::istringstream input(document);
        Vek::xml::reader r(input);
        while (r.next())
            ++nodes;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XmlReaderSteps)->Unit(benchmark::kMillisecond);

void BM_XmlDomBuild(benchmark::State& state)
{
    const std::string document = settings_document();
    for (auto _ : state)
    {
        std::istringstream input(document);
        Vek::xml::reader r(input);
        Vek::xml::dom tree(r);
        benchmark::DoNotOptimize(boost::num_vertices(tree));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_XmlDomBuild)->Unit(benchmark::kMillisecond);

} // namespace
