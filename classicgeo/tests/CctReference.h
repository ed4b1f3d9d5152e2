// Horizontal grid shifts of PROJ's cct (+proj=hgridshift), the reference of the NTv2 grid tests.
#pragma once

#include "testsupport/Cct.h"

#include <string>
#include <vector>

struct CctPoint
{
    double lon;
    double lat;
};

// Degrees in and out. A point cct cannot shift (outside the grid, or refused with an error record) comes
// back with infinite values.
inline std::vector<CctPoint> CctGridShift(const std::string& grid, const std::vector<CctPoint>& points,
                                          bool inverse)
{
    std::vector<Vek::TestSupport::CctPoint> input;
    for (const CctPoint& p : points)
        input.push_back({p.lon, p.lat, 0.0});
    std::vector<CctPoint> shifted;
    for (const auto& row :
         Vek::TestSupport::RunCct("+proj=hgridshift +grids=" + grid, input, {.inverse = inverse}))
        shifted.push_back({row[0], row[1]});
    return shifted;
}
