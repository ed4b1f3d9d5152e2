// A field of a record written to bytes, read at its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vek::obs::test
{
template <class T> T FieldAt(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace Vek::obs::test
