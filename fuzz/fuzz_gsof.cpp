// Fuzz target of the GSOF decoder over a stream cut into datagrams, one packet each: every
// observation of a completed report can be read, a rejected packet leaves nothing buffered, and the
// joined pages never outgrow their bound.
#include "decoders/GSOF.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

// One decoder lives through the whole input, so pages kept from one datagram can meet those of a
// later one. The two closing checks run after each datagram, whether or not it completed a report.
VEK_FUZZ_ENTRY(gsof)(const uint8_t* data, size_t size)
{
    // The input size picks the second argument, so an input always replays the same way: 9 bytes
    // give 0, 10 bytes give 10.
    CGSOF decoder(18.0, size % 3 == 0 ? 0 : 10);
    SYSTEMTIME received{2024, 5, 3, 1, 12, 0, 0, 100};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   // A single call, not a loop, since a datagram carries one
                                   // packet. The flag follows the datagram's length: 40 bytes pass
                                   // true, 41 pass false.
                                   if (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       // The bound is inclusive on purpose: the last pass asks for
                                       // an index one past the end, which the getters must
                                       // survive.
                                       for (int i = 0; i <= CGSOF::kPositionCount; ++i)
                                       {
                                           decoder.IsPosObsUpdated(i);
                                           decoder.GetLatitude(i);
                                           decoder.GetPositionStdDev(i);
                                           decoder.GetPosObsName(i);
                                       }
                                       // This count comes from the decoder. With no observations,
                                       // index 0 is still asked for.
                                       for (int i = 0; i <= decoder.GetNavObsCount(); ++i)
                                       {
                                           decoder.GetNavObsName(i);
                                           decoder.GetNavObsValue(i);
                                           decoder.GetNavObsStdDev(i);
                                           decoder.IsNavObsUpdated(i);
                                       }
                                       for (int i = 0; i <= CGSOF::kVruCount; ++i)
                                       {
                                           decoder.GetRoll(i);
                                           decoder.GetHeave(i);
                                           decoder.GetRollStdDev(i);
                                       }
                                       decoder.GetTimeTag(0);
                                       decoder.GetTimeTagText(0);
                                       decoder.GetPosObsTime(0);
                                       // Reset follows the getters, so they read the report just
                                       // completed.
                                       decoder.Reset();
                                   }
                                   // Holds for an unfinished report too: its waiting pages are
                                   // measured by PendingReportSize, not by this buffer.
                                   Check(decoder.m_buffer.GetSize() == 0);
                                   Check(decoder.PendingReportSize() <= Vek::decoders::gsof::kMaxReportSize);
                               });
    return 0;
}
