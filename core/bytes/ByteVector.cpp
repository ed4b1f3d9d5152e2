#include "core/bytes/ByteVector.h"

#include <algorithm>
#include <stdexcept>

namespace Vek
{

void append_to_byte_vector(byte_vector& bytes, const void* data, int32_t count)
{
    if (data == nullptr || count <= 0)
        return;
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
}

uint8_t* byte_vector_data(byte_vector& bytes)
{
    return bytes.empty() ? nullptr : bytes.data();
}

const uint8_t* byte_vector_data(const byte_vector& bytes)
{
    return bytes.empty() ? nullptr : bytes.data();
}

byte_vector make_byte_vector(const void* data, uint32_t n)
{
    if (!data || n == 0)
        return {};
    const auto* first = static_cast<const uint8_t*>(data);
    return byte_vector(first, first + n);
}

uint32_t truncate_byte_vector(byte_vector& bytes, uint32_t n)
{
    if (n >= bytes.size())
        return 0;
    const auto removed = static_cast<uint32_t>(bytes.size() - n);
    bytes.resize(n);
    return removed;
}

uint32_t erase_from_byte_vector(byte_vector& bytes, uint32_t position, uint32_t n)
{
    if (uint64_t(position) + n > bytes.size())
        return 0;
    bytes.erase(bytes.begin() + position, bytes.begin() + position + n);
    return n;
}

void append_byte_range(byte_vector& bytes, const byte_vector& other, uint32_t offset, uint32_t n)
{
    if (other.empty() || n == 0)
        return;
    if (uint64_t(offset) + n > other.size())
        throw std::out_of_range("append_byte_range: range outside the source vector");
    bytes.insert(bytes.end(), other.begin() + offset, other.begin() + offset + n);
}

bool byte_vectors_equal(const byte_vector& a, const byte_vector& b)
{
    return a == b;
}

int32_t find_byte(const byte_vector& bytes, uint8_t value, uint32_t start)
{
    if (start >= bytes.size())
        return -1;
    const auto found = std::find(bytes.begin() + start, bytes.end(), value);
    return found == bytes.end() ? -1 : static_cast<int32_t>(found - bytes.begin());
}

int32_t find_any_byte(const byte_vector& bytes, const byte_vector& set, uint32_t start)
{
    if (set.empty() || start >= bytes.size())
        return -1;
    const auto found = std::find_first_of(bytes.begin() + start, bytes.end(), set.begin(), set.end());
    return found == bytes.end() ? -1 : static_cast<int32_t>(found - bytes.begin());
}

} // namespace Vek
