// Fuzz target of the three HPR 400 sentence decoders, each given every line cut at the line feed: every
// getter answers within its counts, and a decoded sentence has a time of day within the day.
#include "decoders/Hpr400Nmea.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzTerminated.h"

using Vek::fuzz::Check;

namespace
{
// Runs after each message of all three decoders, but judges the time only when the line decoded.
// The limits are exclusive: 23:59:59.9 passes, while 60.0 seconds fails, as does a NaN, which
// compares false.
void CheckTime(CSimradHpr400Sentence& decoder, bool decoded)
{
    if (decoded)
        Check(decoder.m_nHours < 24 && decoder.m_nMinutes < 60 && decoder.m_dSeconds < 60.0);
    // Called after a rejected line as well, so the checksum code must cope with whatever the
    // decoder then holds.
    decoder.ValidateChecksum(false);
}

// Takes the interface so that two of the decoders can share it. The indexes stay below the count,
// and a count of zero reads nothing.
void ReadNavigation(INavObsDecoder& decoder)
{
    for (int i = 0; i < decoder.GetNavObsCount(); ++i)
    {
        decoder.GetNavObsName(i);
        decoder.GetNavObsValue(i);
    }
}
} // namespace

VEK_FUZZ_ENTRY(hpr400_nmea)(const uint8_t* data, size_t size)
{
    CSimradUsblHpr400NmeaSsbl ssbl;
    // Each decoder gets its own pass over the whole input, so no state passes from one to another.
    Vek::fuzz::ForEachTerminatedMessage(ssbl, data, size,
                                        [&](bool decoded)
                                        {
                                            CheckTime(ssbl, decoded);
                                            ReadNavigation(ssbl);
                                            // Index 0 is read even when nothing has decoded yet,
                                            // so these getters must answer without a good
                                            // sentence.
                                            ssbl.GetPosObsName(0);
                                            ssbl.GetTargetObsId(0);
                                            ssbl.GetTargetX(0);
                                        });
    CSimradUsblHpr400NmeaSensor sensor;
    Vek::fuzz::ForEachTerminatedMessage(sensor, data, size,
                                        [&](bool decoded) { CheckTime(sensor, decoded); });
    CSimradUsblHpr400NmeaSsblRaw raw;
    Vek::fuzz::ForEachTerminatedMessage(raw, data, size,
                                        [&](bool decoded)
                                        {
                                            CheckTime(raw, decoded);
                                            ReadNavigation(raw);
                                            // The target count is read from the decoder after each
                                            // message, not assumed.
                                            for (int i = 0; i < raw.GetUsblTargetCount(); ++i)
                                                raw.GetUsblTargetName(i);
                                            raw.GetTargetObsId(0);
                                        });
    return 0;
}
