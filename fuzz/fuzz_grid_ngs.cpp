// Fuzz target of the geo2 NGS geoid grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_ngs)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("ngs", data, size);
    return 0;
}
