/*
 * Constructs and destroys records by hand in raw chunks. The first m_size places hold live records
 * and the rest is raw memory, so a place counts only once push_back has built a record in it.
 * next_place and reserve add chunks, and locate turns an index into chunk and offset. release
 * destroys the records before it frees their memory, while truncate keeps the chunks.
 */
#include "engine/store/record_list.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace Vek::engine
{
record_list::record_list(const record_list& other)
{
    reserve(other.size());
    try
    {
        for (const record& r : other)
            push_back(r);
    }
    catch (...)
    {
        release();
        throw;
    }
}

record_list::record_list(record_list&& other) noexcept
    : m_chunks(std::exchange(other.m_chunks, {})), m_size(std::exchange(other.m_size, 0))
{
}

record_list& record_list::operator=(const record_list& other)
{
    // The copy is made in full before the old records go, so a failed copy leaves this list as it
    // was.
    if (this != &other)
        *this = record_list(other);
    return *this;
}

record_list& record_list::operator=(record_list&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_chunks = std::exchange(other.m_chunks, {});
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

record_list::~record_list()
{
    release();
}

record* record_list::new_chunk(std::size_t chunk)
{
    const std::size_t bytes = chunk_size(chunk) * sizeof(record);
    auto* memory = static_cast<record*>(::operator new(bytes));
    // Each first touch of a small page costs a fault; a chunk of many megabytes takes huge pages where the
    // system gives them on request, at a fraction of the faults. Only a hint: without them nothing changes.
    constexpr std::uintptr_t page = 4096, huge_page = 2 << 20;
    if (bytes >= 2 * huge_page)
    {
        // madvise wants a page-aligned start; rounding the start up and the end down keeps the
        // advice within this chunk's own memory.
        const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(page - 1);
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return memory;
}

void* record_list::next_place()
{
    const auto [chunk, offset] = locate(m_size);
    // Records fill the chunks in order, so at most one is lacking: with 16 records, locate(16)
    // gives chunk 1, offset 0.
    if (chunk == m_chunks.size())
        m_chunks.push_back(new_chunk(chunk));
    return m_chunks[chunk] + offset;
}

void record_list::reserve(std::size_t count)
{
    if (count == 0)
        return;
    // For 100 records, locate(99) gives chunk 2, so three chunks are needed: 16 + 32 + 64 = 112
    // places.
    const std::size_t chunks = locate(count - 1).first + 1;
    m_chunks.reserve(chunks);
    while (m_chunks.size() < chunks)
        m_chunks.push_back(new_chunk(m_chunks.size()));
}

void record_list::clear()
{
    release();
}

void record_list::truncate(std::size_t count)
{
    while (m_size > count)
        (*this)[--m_size].~record();
}

bool record_list::operator==(const record_list& other) const
{
    if (m_size != other.m_size)
        return false;
    for (std::size_t i = 0; i < m_size; ++i)
        if (!((*this)[i] == other[i]))
            return false;
    return true;
}

void record_list::release()
{
    for (std::size_t i = 0; i < m_size; ++i)
        (*this)[i].~record();
    for (record* chunk : m_chunks)
        ::operator delete(chunk);
    m_chunks.clear();
    m_size = 0;
}
} // namespace Vek::engine
