// Compact length, count and string encodings over an archive, and one-call (de)serialisation of a value.
#pragma once

#include "core/archive/IArchive.h"
#include "core/archive/ISerializable.h"
#include "core/bytes/ByteVector.h"

#include <cstdint>
#include <string>

namespace Vek
{

// Below 255: one byte. Up to 65533: 0xFF and 16 bits. From 65534 on: 0xFF, 0xFFFF and 32 bits.
void write_compact_length(IArchive& archive, uint32_t n);
uint32_t read_compact_length(IArchive& archive);

// Below 65535: 16 bits. Otherwise 0xFFFF and 32 bits.
void write_compact_count(IArchive& archive, uint32_t n);
uint32_t read_compact_count(IArchive& archive);

// The compact length and the bytes. Reading keeps the text before the first zero byte but consumes
// all the bytes that were written.
void write_compact_string(IArchive& archive, const std::string& text);
void read_compact_string(IArchive& archive, std::string& text);

// Exactly width bytes behind a compact length: the text cut or padded with zero bytes. Nothing at
// all for width 0. Read back with read_compact_string.
void write_fixed_string(IArchive& archive, const std::string& text, uint32_t width);

// Empties bytes, reserves at least reserve bytes and writes the value with version 0.
bool serialize_to_bytes(byte_vector& bytes, const ISerializable& value, uint32_t reserve);

// Reads the value from bytes; an empty vector leaves it untouched.
bool deserialize_from_bytes(ISerializable& value, const byte_vector& bytes);

} // namespace Vek
