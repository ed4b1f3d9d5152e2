// PROJ's cct (Debian proj-bin) run over a list of points: the outside reference of the geodesy tests.
#pragma once

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Vek::TestSupport
{
using CctPoint = std::array<double, 3>;

struct CctOptions
{
    bool inverse = false;
    int decimals = 12;
    // The epoch every point is given at, for time-dependent operations.
    double time = 0.0;
};

// Runs cct with the operation (its words split on blanks, e.g. "+proj=utm +zone=31 +ellps=WGS84") over
// the points, each given as x y z at the options' time (0 unless set), in cct's own units (degrees for
// angles). Returns one row per point in input order; a point cct refuses comes back with infinite values, so
// rows stay aligned.
inline std::vector<CctPoint> RunCct(const std::string& operation, const std::vector<CctPoint>& points,
                                    CctOptions options = {})
{
    const TempFolder folder;
    std::ostringstream input;
    input.precision(17);
    for (const CctPoint& p : points)
        input << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << options.time << '\n';
    std::vector<std::string> arguments{"cct", "-d", std::to_string(options.decimals)};
    if (options.inverse)
        arguments.push_back("-I");
    std::istringstream words(operation);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    arguments.push_back(folder.Write("points.txt", input.str()));

    std::istringstream output(run_program(arguments));
    std::vector<CctPoint> rows;
    for (std::string line; std::getline(output, line);)
    {
        // A refused record is a comment line, followed by its reason in parentheses.
        if (line.starts_with("#"))
        {
            rows.push_back({HUGE_VAL, HUGE_VAL, HUGE_VAL});
            continue;
        }
        // The reason of a refused record is skipped; "nan" (PROJ's longitude at a pole) is read as one.
        std::istringstream fields(line);
        std::string words[3];
        if (!(fields >> words[0] >> words[1] >> words[2]) || words[0].starts_with("("))
            continue;
        CctPoint p{};
        for (size_t k = 0; k < p.size(); ++k)
            p[k] = std::strtod(words[k].c_str(), nullptr);
        rows.push_back(p);
    }
    return rows;
}
} // namespace Vek::TestSupport
