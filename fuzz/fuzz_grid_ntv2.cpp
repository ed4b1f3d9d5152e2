// Fuzz target of the geo2 NTv2 grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_ntv2)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("ntv2", data, size);
    return 0;
}
