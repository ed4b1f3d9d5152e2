// Which of a target's ways of reading an input run for it. Under libFuzzer one way runs per input, chosen
// by the input's length, so that an input costs one read of its file instead of one per way, and length
// mutations walk through the ways; the seed replay of the test build runs every way on every seed, so that
// a seed keeps testing what it was kept for.
#pragma once

#include <cstddef>

namespace Vek::fuzz
{
// Set by the seed replay before the first input.
inline bool everyWay = false;

inline bool RunsWay(size_t size, size_t way, size_t ways)
{
    return everyWay || size % ways == way;
}
} // namespace Vek::fuzz
