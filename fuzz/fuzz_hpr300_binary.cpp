// Fuzz target of the HPR 300 binary telegram decoder over pieces cut at '@': a decoded telegram is 32
// bytes and its angles lie within one turn either way (a sign bit with all groups zero is a whole turn
// back).
#include "decoders/Hpr300Binary.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzTerminated.h"

using Vek::fuzz::Check;

VEK_FUZZ_ENTRY(hpr300_binary)(const uint8_t* data, size_t size)
{
    CSimradUsblHpr300Binary decoder;
    Vek::fuzz::ForEachTerminatedMessage(
        decoder, data, size,
        [&](bool decoded)
        {
            decoder.ValidateChecksum(false);
            if (decoded)
                Check(decoder.m_buffer.GetSize() == CSimradUsblHpr300Binary::kMessageLength &&
                      decoder.GetRoll(0) >= -360.0 && decoder.GetRoll(0) <= 180.0 &&
                      decoder.GetNavObsValue(0) >= -360.0);
        });
    return 0;
}
