// The records of a project in chunks that never move: a record keeps its place however many are added.
#pragma once

#include "engine/store/record.h"

#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Vek::engine
{
// Growing a single array would move every record at each doubling and touch twice the memory the records
// need, which for millions of points costs more than the adds themselves. The first chunks double from a
// small size, so that a small project (and each undo copy of it) stays small; past that all chunks have one
// size. A chunk's memory is touched only as records are put into it.
class record_list
{
public:
    template <class R, class List> class basic_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = record;
        using difference_type = std::ptrdiff_t;
        using pointer = R*;
        using reference = R&;

        basic_iterator() = default;
        basic_iterator(List* list, std::size_t at) : m_list(list), m_at(at) {}
        R& operator*() const { return (*m_list)[m_at]; }
        R* operator->() const { return &**this; }
        basic_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const basic_iterator& other) const { return m_at == other.m_at; }

    private:
        List* m_list = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = basic_iterator<record, record_list>;
    using const_iterator = basic_iterator<const record, const record_list>;

    record_list() = default;
    record_list(const record_list& other);
    record_list(record_list&& other) noexcept;
    record_list& operator=(const record_list& other);
    record_list& operator=(record_list&& other) noexcept;
    ~record_list();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    record& operator[](std::size_t at)
    {
        const auto [chunk, offset] = locate(at);
        return m_chunks[chunk][offset];
    }
    const record& operator[](std::size_t at) const
    {
        const auto [chunk, offset] = locate(at);
        return m_chunks[chunk][offset];
    }
    record& back() { return (*this)[m_size - 1]; }
    const record& back() const { return (*this)[m_size - 1]; }

    void push_back(const record& r) { new (next_place()) record(r), ++m_size; }
    void push_back(record&& r) { new (next_place()) record(std::move(r)), ++m_size; }
    // Makes room for that many records in all, so that a block of adds allocates no more.
    void reserve(std::size_t count);
    void clear();
    // Drops the records from count on; their chunks stay for the next adds.
    void truncate(std::size_t count);

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    bool operator==(const record_list& other) const;

    // Records in the first chunk, and in every chunk once they have doubled to the last size.
    static constexpr std::size_t first_chunk = 16;
    static constexpr std::size_t last_chunk = 65536;

private:
    static constexpr int first_shift = std::countr_zero(first_chunk);
    static constexpr int doublings = std::countr_zero(last_chunk) - first_shift + 1;
    // Records held by the chunks that double, first_chunk up to last_chunk.
    static constexpr std::size_t doubling_records = 2 * last_chunk - first_chunk;

    static std::pair<std::size_t, std::size_t> locate(std::size_t at)
    {
        if (at < doubling_records)
        {
            const std::size_t shifted = at + first_chunk;
            const auto chunk = static_cast<std::size_t>(std::bit_width(shifted)) - 1 - first_shift;
            return {chunk, shifted - (first_chunk << chunk)};
        }
        at -= doubling_records;
        return {doublings + at / last_chunk, at % last_chunk};
    }
    static std::size_t chunk_size(std::size_t chunk)
    {
        return chunk < doublings ? first_chunk << chunk : last_chunk;
    }
    static record* new_chunk(std::size_t chunk);
    void* next_place();
    void release();

    std::vector<record*> m_chunks; // raw memory; the records in it are constructed as they are added
    std::size_t m_size = 0;
};
} // namespace Vek::engine
