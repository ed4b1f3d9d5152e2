// A 64-bit digest of the numbers a DTM is made of, by which a link that would make the same DTM keeps it and
// a DTM read back from a project is known to be the one saved for its points. It finds damage, not forgery.
#pragma once

#include <bit>
#include <cstdint>

namespace Vek::engine
{
class dtm_digest
{
public:
    void add(uint64_t value)
    {
        value *= 0x87c37b91114253d5ull;
        value = std::rotl(value, 31) * 0x4cf5ad432745937full;
        m_state ^= value;
        m_state = std::rotl(m_state, 27) * 5 + 0x52dce729ull;
        ++m_count;
    }
    // By its bits: -0.0 and 0.0 place a point alike, yet a changed bit is a changed file.
    void add_real(double value) { add(std::bit_cast<uint64_t>(value)); }

    uint64_t value() const
    {
        uint64_t h = m_state ^ m_count;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return h;
    }

private:
    uint64_t m_state = 0x9e3779b97f4a7c15ull;
    uint64_t m_count = 0;
};
} // namespace Vek::engine
