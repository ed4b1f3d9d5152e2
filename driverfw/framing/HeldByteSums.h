// Running sums of the bytes a decoder holds, kept by their position in the stream: the 16-bit byte sum of
// any range held is the difference of two of them, so that testing the checksums of many overlapping
// messages (sync bytes formed by other bytes, each announcing a long one) adds each byte once.
#pragma once

#include "driverfw/framing/DecoderBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vek::framing
{
class HeldByteSums
{
public:
    // The sum modulo 65,536 of count bytes of buffer from offset bytes after its front, a range the buffer
    // holds; the bytes up to its end that were not added before are added now.
    uint16_t Sum16(const DecoderBuffer& buffer, size_t offset, size_t count);
    // Forgets every sum, and gives back a large store.
    void Clear();
    // The bytes added since construction.
    uint64_t BytesAdded() const { return m_bytesAdded; }

private:
    // The stream position of the first byte summed: m_sums[i] is the sum of the i bytes from there.
    uint64_t m_first = 0;
    std::vector<uint16_t> m_sums;
    uint64_t m_bytesAdded = 0;
};
} // namespace Vek::framing
