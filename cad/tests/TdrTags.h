// Tag headers of TDR containers for the tests: the plain layout, big-endian.
#pragma once

#include <cstdint>
#include <string>

namespace tdr_tags
{
inline std::string plain_tag(int32_t id, int32_t size)
{
    std::string tag(32, '\0');
    for (int i = 0; i < 4; ++i)
    {
        tag[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(id) >> (24 - 8 * i));
        tag[static_cast<std::size_t>(4 + i)] = static_cast<char>(static_cast<uint32_t>(size) >> (24 - 8 * i));
    }
    return tag;
}
} // namespace tdr_tags
