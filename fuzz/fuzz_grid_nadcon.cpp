// Fuzz target of the geo2 NADCON grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_nadcon)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("nadcon", data, size);
    return 0;
}
