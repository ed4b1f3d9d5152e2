// Fuzz target of the TSS motion line decoder over lines cut at the line feed: a decoded line has a
// format, and its values lie within what five-character fields hold.
#include "decoders/TSSxAuto.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzTerminated.h"

#include <cmath>

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(tss)(const uint8_t* data, size_t size)
{
    CTSSxAuto decoder;
    Vek::fuzz::ForEachTerminatedMessage(decoder, data, size,
                                        [&](bool decoded)
                                        {
                                            // A line of a known shape whose fields are no numbers
                                            // is not decoded.
                                            Check(!decoded || decoder.m_nFormat != CTSSxAuto::kNone);
                                            if (decoder.IsVruObsUpdated(0))
                                                Check(std::fabs(decoder.GetRoll(0)) < 1000.0 &&
                                                      std::fabs(decoder.GetHeave(0)) < 1000.0);
                                        });
    return 0;
}
