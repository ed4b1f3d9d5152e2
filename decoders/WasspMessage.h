// The common header of the WASSP stream's messages: sync bytes, total length and eight type characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vek::decoders::wassp
{
inline constexpr uint8_t kSync[4] = {0x5A, 0x34, 0xF9, 0x77};
inline constexpr size_t kHeaderLength = 20;
inline constexpr size_t kTypeOffset = 8;
inline constexpr size_t kTypeLength = 8;

// The eight type characters; empty for a message too short to hold them.
inline std::string_view TypeOf(std::span<const uint8_t> message)
{
    if (message.size() < kTypeOffset + kTypeLength)
        return {};
    return {reinterpret_cast<const char*>(message.data() + kTypeOffset), kTypeLength};
}
} // namespace Vek::decoders::wassp
