// Byte vectors of archives and byte strings: raw appends, first-byte address, copies, cuts and searches.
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

// A copy of n bytes; empty when data is null or n is 0.
byte_vector make_byte_vector(const void* data, uint32_t n);

// Keeps the first n bytes when n is below the size; returns the number of bytes removed.
uint32_t truncate_byte_vector(byte_vector& bytes, uint32_t n);

// Removes n bytes at position when they lie within the vector and returns n; otherwise 0.
uint32_t erase_from_byte_vector(byte_vector& bytes, uint32_t position, uint32_t n);

// Appends n bytes of other from offset (nothing when other is empty or n is 0). A range that runs past
// the end of other raises std::out_of_range.
void append_byte_range(byte_vector& bytes, const byte_vector& other, uint32_t offset, uint32_t n);

bool byte_vectors_equal(const byte_vector& a, const byte_vector& b);

// The index of the first occurrence at or after start; -1 when there is none or start is not below the size.
int32_t find_byte(const byte_vector& bytes, uint8_t value, uint32_t start);

// The index of the first byte at or after start that occurs in set; -1 when there is none, set is empty
// or start is not below the size.
int32_t find_any_byte(const byte_vector& bytes, const byte_vector& set, uint32_t start);

} // namespace Vek
