// Fuzz target of the geo2 latitude-longitude simple-header grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_lldlld)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("lldlld", data, size);
    return 0;
}
