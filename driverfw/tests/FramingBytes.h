// Byte texts of the framing tests: "01 AA bb" as bytes and back.
#pragma once

#include "testsupport/Hex.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vek::framing::test
{
inline std::vector<uint8_t> Bytes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    const std::string raw = Vek::TestSupport::unhex(text);
    return {raw.begin(), raw.end()};
}

inline std::string Hex(std::span<const uint8_t> bytes)
{
    std::string text;
    const std::string digits = Vek::TestSupport::hex(bytes);
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        if (i)
            text += ' ';
        text.append(digits, i, 2);
    }
    return text;
}
} // namespace Vek::framing::test
