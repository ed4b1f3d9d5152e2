// One layer of an engine project: its name and the eleven values the engine keeps for it.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::engine
{
// Names hold at most this many characters; callers pass them in buffers one byte longer.
constexpr std::size_t layer_name_length = 16;

struct layer
{
    std::string name;
    double d1 = 0.0;
    double d2 = 0.0;
    int32_t colour = 14;
    int32_t colour2 = 14;
    int32_t value5 = 0;
    int32_t dtm = 0;
    int32_t visible = 1;
    int32_t locked = 0;
    int32_t value9 = 0;
    int32_t value10 = 0;
    int32_t value11 = 0;

    bool operator==(const layer&) const = default;
};
} // namespace Vek::engine
