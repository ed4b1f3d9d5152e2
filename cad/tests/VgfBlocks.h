// Builders of vgf streams for the reader tests: blocks, hierarchical blocks and the file header.
#pragma once

#include "cad/model/elements.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace vgf_blocks
{
inline const std::string vgf_header = std::string("\x81VGF\r\n\x1a\n", 8);

template <class T> std::string bytes_of(T value)
{
    std::string out(sizeof value, '\0');
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

inline std::string doubles(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values)
        out += bytes_of(v);
    return out;
}

// A block with flags and size; fixed-size tags are written bare with fixed().
inline std::string block(uint32_t tag, const std::string& payload, uint16_t flags = 0)
{
    return bytes_of(tag) + bytes_of(flags) + bytes_of(static_cast<uint32_t>(payload.size())) + payload;
}

inline std::string block(const char (&tag)[5], const std::string& payload, uint16_t flags = 0)
{
    return block(Vek::cad::fourcc(tag), payload, flags);
}

inline std::string hier(const char (&tag)[5], const std::string& children, uint16_t flags = 1)
{
    return block(tag, children, flags);
}

inline std::string fixed(const char (&tag)[5], const std::string& payload)
{
    return bytes_of(Vek::cad::fourcc(tag)) + payload;
}

// A stream holding one top-level group with the given content.
inline std::string model(const std::string& group_content)
{
    return vgf_header + hier("grup", group_content);
}
} // namespace vgf_blocks
