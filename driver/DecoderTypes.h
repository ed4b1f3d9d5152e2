// The one table of decoder types: the number every part of the driver compares against, the keyword of
// the command line and whether the type's stream arrives in packets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Vek::driver
{
struct DecoderType
{
    int32_t type;
    std::string_view keyword;
    bool packetized;
};

// Types 1 to 35 in order.
std::span<const DecoderType> DecoderTypes();
// The type of an upper-case keyword, 0 when it names none.
int32_t DecoderTypeOfKeyword(std::string_view keyword);
bool IsPacketizedType(int32_t type);

// The maximum position rate in Hz of a type that has one, while the registry holds no value for it.
constexpr int32_t kDefaultPositionRate = 10;
// The registry's name of the maximum position rate for the decoder types that have one, else null.
const char* PositionRateValueName(int32_t type);
} // namespace Vek::driver
