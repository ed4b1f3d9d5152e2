// Fuzz target of the area boolean operations: two ring lists on a small grid (so that edges and vertices
// coincide often) under every operation; each either gives rings of three or more points within the
// grid (up to rounding at crossings), or reports the malformed-area error.
#include "FuzzWays.h"
#include "cad/area/area_binary_operation.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace
{
// Rings follow one another: a byte whose low three bits are the point count, then a byte per point
// holding x and y as two nibbles, in quarter units. A zero byte ends the list.
ring_list ReadRings(const uint8_t*& data, const uint8_t* end)
{
    ring_list rings;
    while (data < end && *data != 0 && rings.size() < 8)
    {
        area_ring ring;
        const int count = *data++ & 7;
        for (int i = 0; i < count && data < end; ++i, ++data)
            ring.points.push_back({(*data >> 4) * 0.25, (*data & 15) * 0.25});
        rings.push_back(ring);
    }
    if (data < end)
        ++data;
    return rings;
}
} // namespace

VEK_FUZZ_ENTRY(area_operations)(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    const ring_list subject = ReadRings(data, end);
    const ring_list clip = ReadRings(data, end);
    // One operation per input (every one in the seed replay): the sweep costs the same for each.
    for (area_operation op = 0; op <= area_op_union; ++op)
    {
        if (!Vek::fuzz::RunsWay(size, static_cast<size_t>(op), area_op_union + 1))
            continue;
        ring_list result;
        try
        {
            area_binary_operation(op, subject, clip, result);
        }
        catch (const std::runtime_error&)
        {
            continue;
        }
        for (const area_ring& ring : result)
        {
            if (ring.points.size() < 3)
                __builtin_trap();
            for (const area_point& p : ring.points)
                if (!(p.x >= -1e-9 && p.x <= 3.75 + 1e-9 && p.y >= -1e-9 && p.y <= 3.75 + 1e-9))
                    __builtin_trap();
        }
    }
    return 0;
}
