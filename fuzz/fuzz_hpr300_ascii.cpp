// Fuzz target of the HPR 300 text telegram decoder over lines cut at the line feed: a decoded line had
// the reply OK.
#include "decoders/Hpr300Ascii.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzTerminated.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(hpr300_ascii)(const uint8_t* data, size_t size)
{
    CSimradUsblHpr300Ascii decoder;
    Vek::fuzz::ForEachTerminatedMessage(decoder, data, size,
                                        [&](bool decoded)
                                        {
                                            if (decoded)
                                                Check(decoder.m_nReply == CSimradUsblHpr300Ascii::kOk);
                                            decoder.GetTargetX(0);
                                        });
    return 0;
}
