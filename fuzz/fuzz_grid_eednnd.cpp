// Fuzz target of the geo2 east-north simple-header grid loader: headers, whole and windowed reads.
#include "fuzz/FuzzEntry.h"
#include "fuzz/GridLoaderFuzz.h"

VEK_FUZZ_ENTRY(grid_eednnd)(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("eednnd", data, size);
    return 0;
}
