// Raw appends to and the first-byte address of the byte vectors that archives and byte strings use.
#pragma once

#include <cstdint>
#include <vector>

namespace Vek
{

using byte_vector = std::vector<uint8_t>;

// Appends count bytes from data; nothing for a null pointer or a count of 0 or less.
void append_to_byte_vector(byte_vector& bytes, const void* data, int32_t count);

// The address of the first byte, null for an empty vector.
uint8_t* byte_vector_data(byte_vector& bytes);
const uint8_t* byte_vector_data(const byte_vector& bytes);

} // namespace Vek
