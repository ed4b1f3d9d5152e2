// Fuzz target of the geo2 NRCan grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_nrcan)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("nrcan", data, size);
    return 0;
}
