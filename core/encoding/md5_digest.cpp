#include "core/encoding/md5_digest.h"

#include "core/encoding/md5_block.h"

#include <cstring>

namespace Vek
{
void md5_digest(const uint8_t* data, size_t size, uint8_t* out)
{
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    size_t done = 0;
    for (; size - done >= 64; done += 64)
        md5_block_transform(state, data + done, state);
    // The rest, the byte 0x80, zeros up to 56 modulo 64 and the length in bits, little-endian.
    uint8_t tail[128] = {};
    const size_t rest = size - done;
    if (rest > 0)
        std::memcpy(tail, data + done, rest);
    tail[rest] = 0x80;
    const size_t tail_size = rest < 56 ? 64 : 128;
    const uint64_t bits = uint64_t(size) * 8;
    for (size_t k = 0; k < 8; ++k)
        tail[tail_size - 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
    for (size_t block = 0; block < tail_size; block += 64)
        md5_block_transform(state, tail + block, state);

    for (size_t word = 0; word < 4; ++word)
        for (size_t k = 0; k < 4; ++k)
            out[word * 4 + k] = static_cast<uint8_t>(state[word] >> (8 * k));
}
} // namespace Vek
