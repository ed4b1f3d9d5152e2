// vek_wkt_convert: converts points read from standard input from one WKT coordinate system to another.
#include "core/system/StandardOptions.h"
#include "epsg/EpsgDatabase.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kNotAPoint = "Not a point";
constexpr const char* kUsage =
    "usage: vek_wkt_convert [--epsg DATASET] SOURCE TARGET\n"
    "  SOURCE and TARGET are WKT texts, or @FILE for a file holding one; an empty text is the empty system,\n"
    "  which passes points through. With an EPSG dataset the systems are identified in it and the datum\n"
    "  step may be one of its transformations; without one only the texts' own shifts are used. Reads one\n"
    "  point a line from standard input, \"x y\" or \"x y height\" in the source's units (longitude before\n"
    "  latitude), and writes \"x y height\" in the target's, or the transformer's status text for a point "
    "it\n"
    "  cannot convert (\"Not a point\" for a line that holds no two numbers or a height that is none;\n"
    "  blank lines are passed over).\n"
    "  Exit codes: 0 every point converted, 1 the systems cannot be set up or a point failed\n"
    "  (the status text on standard error), 2 a bad command line or a file that cannot be read.\n";

bool ReadDefinition(const std::string& argument, std::string& text)
{
    if (!argument.starts_with("@"))
    {
        text = argument;
        return true;
    }
    std::ifstream file(argument.substr(1));
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return true;
}

// A number as strtod reads it, so that "nan" and "inf" reach the transformer, which refuses them, instead of
// the line being dropped and the results no longer lining up with the points.
bool ParseNumber(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_wkt_convert", kUsage))
        return 0;
    const bool withDataset = argc == 5 && std::string(argv[1]) == "--epsg";
    if (argc != 3 && !withDataset)
    {
        const std::string first = argc > 1 ? argv[1] : "";
        std::fprintf(stderr, "vek_wkt_convert: %s\n%s",
                     first.starts_with("-") && first != "--epsg" ? ("unknown option " + first).c_str()
                                                                 : "a SOURCE and a TARGET are needed",
                     kUsage);
        return 2;
    }
    std::unique_ptr<Vek::geo2::EpsgDatabase> dataset;
    if (withDataset)
    {
        dataset = std::make_unique<Vek::geo2::EpsgDatabase>(argv[2]);
        if (!dataset->IsOpen())
        {
            std::fprintf(stderr, "vek_wkt_convert: %s cannot be opened: %s\n", argv[2],
                         dataset->LastError().c_str());
            return 2;
        }
    }
    char** definitions = argv + (withDataset ? 3 : 1);
    std::string texts[2];
    for (int i = 0; i < 2; ++i)
        if (!ReadDefinition(definitions[i], texts[i]))
        {
            std::fprintf(stderr, "vek_wkt_convert: %s cannot be read\n", definitions[i] + 1);
            return 2;
        }
    const WktCrs source(dataset.get(), texts[0]);
    const WktCrs target(dataset.get(), texts[1]);
    WktTransformer transformer(dataset.get(), nullptr, &source, &target, 0);
    if (!transformer.IsValid())
    {
        std::fprintf(stderr, "vek_wkt_convert: %s%s%s\n", transformer.StatusText().c_str(),
                     source.Error().empty() ? "" : ": ",
                     source.Error().empty() ? target.Error().c_str() : source.Error().c_str());
        return 1;
    }
    int result = 0;
    for (std::string line; std::getline(std::cin, line);)
    {
        std::istringstream fields(line);
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        // A height that is given must be a number too, not taken as 0.
        std::string words[3];
        fields >> words[0] >> words[1] >> words[2];
        if (!ParseNumber(words[0], x) || !ParseNumber(words[1], y) ||
            (!words[2].empty() && !ParseNumber(words[2], height)))
        {
            // A blank line holds no point; any other line answers with a line of its own, so that the
            // output keeps lining up with the input.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            std::printf("%s\n", kNotAPoint);
            std::fprintf(stderr, "vek_wkt_convert: %s: %s\n", line.c_str(), kNotAPoint);
            result = 1;
            continue;
        }
        transformer.TransformPoint(x, y, height);
        if (transformer.Status() == WktTransformer::kOk)
            std::printf("%.10f %.10f %.4f\n", x, y, height);
        else
        {
            std::printf("%s\n", transformer.StatusText().c_str());
            std::fprintf(stderr, "vek_wkt_convert: %s: %s\n", line.c_str(), transformer.StatusText().c_str());
            result = 1;
        }
    }
    return result;
}
