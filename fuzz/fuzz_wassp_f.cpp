// Fuzz target of the WASSP_F decoder over a stream cut into datagrams, direct and with bursts re-timed
// (the datagram's length moving the receive time): a decoded ping's beams are its message's, and every
// value can be read.
#include "decoders/ENLWASSP_F.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

// Both decoders live through all datagrams of one input, so a message may start in one datagram
// and end in a later one. They are built anew for each input, so no decoder state passes between
// inputs.
VEK_FUZZ_ENTRY(wassp_f)(const uint8_t* data, size_t size)
{
    CENLWASSP_F direct(true);
    CENLWASSP_F interpolating(false);
    int milliseconds = 0;
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   // The step is 0 to 63 ms: a datagram of 100 bytes adds 36, one
                                   // of 128 adds nothing and repeats the previous receive time.
                                   // The minute below stays 0, so after 60000 ms the clock starts
                                   // again at second 0.
                                   milliseconds += static_cast<int>(datagram.size() % 64);
                                   SYSTEMTIME received{2024,
                                                       5,
                                                       3,
                                                       1,
                                                       12,
                                                       0,
                                                       static_cast<WORD>(milliseconds / 1000 % 60),
                                                       static_cast<WORD>(milliseconds % 1000)};
                                   for (CENLWASSP_F* decoder : {&direct, &interpolating})
                                   {
                                       decoder->AppendData(datagram.data(),
                                                           static_cast<int>(datagram.size()));
                                       // One datagram may complete several pings or none, so
                                       // decoding repeats until it reports nothing more. The
                                       // length's parity picks the second argument, which lets the
                                       // input exercise both values.
                                       while (decoder->Decode(&received, datagram.size() % 2 == 0))
                                       {
                                           const int beams = decoder->GetBeamCount(0);
                                           Check(beams >= 0);
                                           // The loop goes one index past each end. With 2 beams,
                                           // j runs -1, 0, 1, 2 and the expected numbers are 0, 1,
                                           // 2, 0.
                                           for (int j = -1; j <= beams; ++j)
                                           {
                                               int32_t number = 0;
                                               double a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0;
                                               uint8_t quality = 0;
                                               decoder->GetBeamXyz(0, j, number, a, b, c, d, e, quality);
                                               Check(number == (j >= 0 && j < beams ? j + 1 : 0));
                                           }
                                           decoder->GetPingTime(0);
                                           decoder->GetLatitude(0);
                                           decoder->GetLongitude(0);
                                       }
                                       // Checked once decoding has drained, so these limits cover
                                       // what carries over to the next datagram: unread bytes and
                                       // waiting pings.
                                       Check(decoder->m_buffer.GetSize() <= CENLWASSP_F::kMaxMessageSize);
                                       Check(decoder->PendingCount() <= CENLWASSP_F::kMaxBurst);
                                   }
                               });
    return 0;
}
