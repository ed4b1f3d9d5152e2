/*
 * Guards byte vector access against null pointers, non-positive counts and empty vectors.
 */
#include "core/ByteVector.h"

namespace Vek
{

void append_to_byte_vector(byte_vector& bytes, const void* data, int32_t count)
{
    if (data == nullptr || count <= 0)
        return;
    const auto* first = static_cast<const uint8_t*>(data);
    // The source must not lie inside bytes itself, since growing may move the storage.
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

} // namespace Vek
