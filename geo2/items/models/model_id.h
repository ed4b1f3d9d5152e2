// The 128-bit identifier that keys a geoid or shift model in the catalogues; zero means none.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2
{
struct model_id
{
    uint64_t low = 0;
    uint64_t high = 0;

    // The code sign-extended into the low half.
    static constexpr model_id from_code(int32_t code)
    {
        return {static_cast<uint64_t>(static_cast<int64_t>(code)), 0};
    }
    // Each digit shifts the value left by four bits, so digits beyond 32 push the high ones out; an empty
    // text gives zero and a character that is not a hexadecimal digit raises hex_error.
    static model_id from_hex(const std::string& text);

    int32_t code() const { return static_cast<int32_t>(static_cast<uint32_t>(low)); }
    bool is_zero() const { return low == 0 && high == 0; }
    // 32 lower-case digits, the high half first.
    std::string to_string() const;

    bool operator==(const model_id&) const = default;
};
} // namespace Vek::geo2
