// Feeds a fuzz input to a terminated decoder as its feeder does: cut after each terminator, one piece
// per Decode after a Reset; a rest without one is handed over too.
#pragma once

#include "driverfw/framing/CTerminatedDecoder.h"

#include <cstddef>
#include <cstdint>

namespace Vek::fuzz
{
template <class Visit>
void ForEachTerminatedMessage(CTerminatedDecoder& decoder, const uint8_t* data, size_t size, Visit visit)
{
    const auto terminator = static_cast<uint8_t>(decoder.GetTerminator());
    SYSTEMTIME received{2024, 5, 3, 1, 23, 59, 59, 500};
    size_t start = 0;
    while (start < size)
    {
        size_t end = start;
        while (end < size && data[end] != terminator)
            ++end;
        const size_t next = end < size ? end + 1 : size;
        decoder.Reset();
        decoder.AppendData(data + start, static_cast<int>(next - start));
        // The odd pieces take the sensor's time of day.
        visit(decoder.Decode(&received, (start & 1) != 0));
        start = next;
    }
}
} // namespace Vek::fuzz
