// The MD5 compression function (RFC 1321) on which the MD5 digest runs.
#pragma once

#include <cstdint>

// Runs the 64 MD5 steps over one 64-byte block (sixteen little-endian words) from the chaining state in
// and stores in + result, word by word, in out. out may be in itself. Returns out.
uint32_t* md5_block_transform(uint32_t* out, const uint8_t* block, const uint32_t* in);
