// vek_wkt_convert: converts points read from standard input from one WKT coordinate system to another.
#include "core/system/StandardOptions.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kUsage =
    "usage: vek_wkt_convert SOURCE TARGET\n"
    "  SOURCE and TARGET are WKT texts, or @FILE for a file holding one; an empty text is the empty system,\n"
    "  which passes points through. Reads one point a line from standard input, \"x y\" or \"x y height\" in\n"
    "  the source's units (longitude before latitude), and writes \"x y height\" in the target's, or the\n"
    "  transformer's status text for a point it cannot convert. Exit codes: 0 every point converted, 1 the\n"
    "  systems cannot be set up or a point failed (the status text on standard error), 2 a bad command line\n"
    "  or a file that cannot be read.\n";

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
bool ReadNumber(std::istringstream& fields, double& value)
{
    std::string word;
    if (!(fields >> word))
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_wkt_convert", kUsage))
        return 0;
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string texts[2];
    for (int i = 0; i < 2; ++i)
        if (!ReadDefinition(argv[i + 1], texts[i]))
        {
            std::fprintf(stderr, "vek_wkt_convert: %s cannot be read\n", argv[i + 1] + 1);
            return 2;
        }
    const WktCrs source(nullptr, texts[0]);
    const WktCrs target(nullptr, texts[1]);
    WktTransformer transformer(nullptr, &source, &target, 0);
    if (!transformer.IsValid())
    {
        std::fprintf(stderr, "vek_wkt_convert: %s%s%s\n", transformer.StatusText().c_str(),
                     source.Error().empty() ? "" : ": ", source.Error().empty() ? target.Error().c_str()
                                                                                  : source.Error().c_str());
        return 1;
    }
    int result = 0;
    for (std::string line; std::getline(std::cin, line);)
    {
        std::istringstream fields(line);
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        if (!ReadNumber(fields, x) || !ReadNumber(fields, y))
            continue;
        if (!ReadNumber(fields, height))
            height = 0.0;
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
