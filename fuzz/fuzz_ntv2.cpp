// Fuzz target of the NTv2 grid file reader and of the shift at positions across its sub-grids.
#include "classicgeo/grids/Ntv2File.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>

// Reads the input as a grid file and, for each sub-grid, asks for the shift at five points along
// its diagonal, two of them beyond its corners; a format error is an accepted outcome, while other
// exceptions escape.
VEK_FUZZ_ENTRY(ntv2)(const uint8_t* data, size_t size)
{
    try
    {
        const Vek::classicgeo::Ntv2File file = Vek::classicgeo::Ntv2File::Read({data, size});
        constexpr double kSecondsToRadians = 3.141592653589793 / 180.0 / 3600.0;
        for (const auto& sub : file.SubGrids())
            for (double f : {-0.5, 0.0, 0.3, 1.0, 1.5})
            {
                const double lat = (sub.south + (sub.north - sub.south) * f) * kSecondsToRadians;
                // The file counts longitude positive to the west, so the sign is turned.
                const double lon = -(sub.east + (sub.west - sub.east) * f) * kSecondsToRadians;
                double dLat = 0, dLon = 0;
                if (const auto* grid = file.SubGridAt(lat, lon))
                    Vek::classicgeo::Ntv2File::ShiftAt(*grid, lat, lon, dLat, dLon);
            }
    }
    catch (const Vek::classicgeo::Ntv2FormatError&)
    {
    }
    return 0;
}
