// Appends little-endian numbers and length-prefixed texts to a growing byte image.
#pragma once

#include "database/blockfile/ByteReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vek::engine
{
class byte_writer
{
public:
    template <class T> void put(const T& value)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        Vek::database::PutBytes(m_bytes.data() + at, value);
    }
    void put_u8(bool value) { put<uint8_t>(value ? 1 : 0); }
    void put_text(std::string_view text);
    void put_raw(const void* bytes, std::size_t length);
    // Overwrites a value written earlier.
    template <class T> void put_at(std::size_t offset, const T& value)
    {
        Vek::database::PutBytes(m_bytes.data() + offset, value);
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads back what byte_writer wrote, in order; throws a format failure at the first field that does not
// lie inside the bytes or break a limit.
class byte_cursor
{
public:
    explicit byte_cursor(std::span<const uint8_t> bytes, std::size_t at = 0) : m_reader(bytes), m_at(at) {}

    template <class T> T get()
    {
        need(sizeof(T));
        const T value = m_reader.get<T>(m_at);
        m_at += sizeof(T);
        return value;
    }
    bool get_flag();
    std::string get_text(std::size_t limit);
    std::vector<uint8_t> get_raw(std::size_t length);
    // A count of elements that each take at least element_size bytes: more than the bytes left is refused.
    uint32_t get_count(std::size_t element_size);

    std::size_t at() const { return m_at; }
    std::size_t left() const { return m_reader.size() - m_at; }
    void need(std::size_t length) const;

private:
    Vek::database::ByteReader m_reader;
    std::size_t m_at;
};
} // namespace Vek::engine
