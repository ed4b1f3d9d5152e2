// Fuzz target of the NADCON grid file reader, with forward and inverse shifts of a grid made of the file
// as both of its halves.
#include "classicgeo/grids/NadConGrid.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>

VEK_FUZZ_ENTRY(nadcon)(const uint8_t* data, size_t size)
{
    const auto file = Vek::classicgeo::ReadNadConFile({data, size});
    if (!file)
        return 0;
    const CNadConGrid grid(*file, *file, 2);
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    for (double f : {-0.01, 0.0, 0.4, 1.0, 1.004})
    {
        double lat = (grid.ymin + (grid.ymax - grid.ymin) * f) * kRadiansPerDegree;
        double lon = (grid.xmin + (grid.xmax - grid.xmin) * f) * kRadiansPerDegree;
        grid.Forward(lat, lon);
        grid.Inverse(lat, lon);
    }
    return 0;
}
