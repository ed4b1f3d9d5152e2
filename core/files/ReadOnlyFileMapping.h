// A whole file mapped read-only into memory and shared with every process that maps the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Vek::files
{
class ReadOnlyFileMapping
{
public:
    ReadOnlyFileMapping() = default;
    // Maps the file open on the descriptor as it is now; empty when it is empty or cannot be mapped.
    explicit ReadOnlyFileMapping(int descriptor);
    ~ReadOnlyFileMapping();
    ReadOnlyFileMapping(ReadOnlyFileMapping&& other) noexcept;
    ReadOnlyFileMapping& operator=(ReadOnlyFileMapping&& other) noexcept;
    ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
    ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;

    bool empty() const { return m_size == 0; }
    std::span<const uint8_t> bytes() const { return {m_data, m_size}; }

private:
    void release();

    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
} // namespace Vek::files
