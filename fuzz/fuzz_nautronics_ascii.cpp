// Fuzz target of the Nautronics text telegram decoder over lines cut at CR: no line throws, and a
// decoded one has a message time with a date.
#include "decoders/NautronicsAscii.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzTerminated.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(nautronics_ascii)(const uint8_t* data, size_t size)
{
    CNautronicsAscii decoder;
    Vek::fuzz::ForEachTerminatedMessage(decoder, data, size,
                                        [&](bool decoded)
                                        {
                                            if (decoded)
                                                Check(decoder.GetUsblTargetTime(0).wYear != 0);
                                        });
    return 0;
}
