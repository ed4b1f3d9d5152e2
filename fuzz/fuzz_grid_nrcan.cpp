// Fuzz target of the geo2 NRCan grid loader: headers, whole and windowed reads.
#include "fuzz/GridLoaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vek::fuzz::RunGridLoader("nrcan", data, size);
    return 0;
}
