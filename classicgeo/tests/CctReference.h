// Horizontal grid shifts of PROJ's cct (+proj=hgridshift), the reference of the NTv2 grid tests.
#pragma once

#include "testsupport/Programs.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CctPoint
{
    double lon;
    double lat;
};

// Degrees in and out; the points are written to inputPath first. A point cct cannot shift (outside the
// grid, or refused with an error record) comes back with infinite values.
inline std::vector<CctPoint> CctGridShift(const std::string& grid, const std::vector<CctPoint>& points,
                                          bool inverse, const std::string& inputPath)
{
    {
        std::ofstream out(inputPath);
        out.precision(17);
        for (const CctPoint& p : points)
            out << p.lon << " " << p.lat << " 0 0\n";
    }
    std::vector<std::string> arguments{"cct", "-d", "12"};
    if (inverse)
        arguments.push_back("-I");
    arguments.push_back("+proj=hgridshift");
    arguments.push_back("+grids=" + grid);
    arguments.push_back(inputPath);
    std::istringstream lines(Vek::TestSupport::run_program(arguments));
    std::vector<CctPoint> shifted;
    std::string line, x, y;
    while (std::getline(lines, line))
    {
        // A refused record is reported on a comment line followed by its reason in parentheses.
        if (line.starts_with("#"))
        {
            shifted.push_back({HUGE_VAL, HUGE_VAL});
            continue;
        }
        std::istringstream fields(line);
        if (fields >> x >> y && !x.starts_with("("))
            shifted.push_back({std::stod(x), std::stod(y)});
    }
    return shifted;
}
