// The MD5 digest (RFC 1321) of a run of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vek
{
// Writes the 16 bytes of the digest to out.
void md5_digest(const uint8_t* data, size_t size, uint8_t* out);
} // namespace Vek
