// A count of what the queries of a DTM examined, kept by what they read it through, so that a test sees
// a query's cost stay the same however many points lie elsewhere; a copy carries the count on.
#pragma once

#include <atomic>
#include <cstdint>

namespace Vek::engine
{
class examined_count
{
public:
    examined_count() = default;
    examined_count(const examined_count& other) : m_count(other.value()) {}
    examined_count& operator=(const examined_count& other)
    {
        m_count.store(other.value(), std::memory_order_relaxed);
        return *this;
    }

    // Queries are const: counting is no change to what they read.
    void add(uint64_t examined) const { m_count.fetch_add(examined, std::memory_order_relaxed); }
    uint64_t value() const { return m_count.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<uint64_t> m_count{0};
};
} // namespace Vek::engine
