// Fuzz target of the PD0 decoder over a stream cut into datagrams: every
// ensemble decoded lies inside what was received, its arrays hold whole
// cells of four beams, and every getter stays inside what it read.
#include "decoders/TeledyneRdiPD0.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;

// One decoder takes the datagrams in turn, so an ensemble may span several of them. After each
// append, Decode runs until it returns false; each success is checked and read through the getters
// before ResetKeepingBytes precedes the next Decode.
VEK_FUZZ_ENTRY(teledyne_rdi_pd0)(const uint8_t* data, size_t size)
{
    CTeledyneRdiAdcpPD0 decoder;
    // A size divisible by 3, such as 9, clears the flag, so one input covers one setting
    // throughout.
    decoder.m_bValidateChecksum = size % 3 != 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   while (decoder.Decode(&received, datagram.size() % 2 == 0))
                                   {
                                       // The bound is the whole input, not this datagram, because
                                       // earlier datagrams may have supplied part of the ensemble.
                                       Check(decoder.GetRawDataSize(0) <= static_cast<int>(size));
                                       const size_t cells = static_cast<size_t>(decoder.GetCellCount(0));
                                       Check(decoder.Velocities().size() % 4 == 0);
                                       // Goes one past both ends: with 2 cells, k takes -1, 0, 1
                                       // and 2. Without the cast to int, -1 would compare as a
                                       // huge unsigned value and the loop would not run.
                                       for (int k = -1; k <= static_cast<int>(cells); ++k)
                                       {
                                           double velocity = 0.0;
                                           float intensity = 0.0f;
                                           uint8_t correlation = 0, status = 0, values[4] = {};
                                           uint8_t system = 0;
                                           decoder.GetCellBeam(0, k, 3, velocity, intensity, correlation,
                                                               status);
                                           decoder.GetCell(0, k, velocity, system, values);
                                       }
                                       for (int i = 0; i <= CTeledyneRdiAdcpPD0::kNavCount; ++i)
                                           decoder.GetNavObsStdDev(i);
                                       decoder.GetPulseLength(0);
                                       decoder.ResetKeepingBytes();
                                   }
                               });
    return 0;
}
