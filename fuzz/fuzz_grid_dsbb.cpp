// Fuzz target of the geo2 DSBB grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_dsbb)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("dsbb", data, size);
    return 0;
}
