// A whole file mapped read-only into memory and shared with every process that maps the same file; a file
// cut short in place while mapped reads as zeros past its new end, marked truncated, instead of killing
// the process with SIGBUS.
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
    // Maps the file open on the descriptor as it is now; empty when it is empty or cannot be mapped, or when
    // every guard of the process is taken.
    explicit ReadOnlyFileMapping(int descriptor);
    ~ReadOnlyFileMapping();
    ReadOnlyFileMapping(ReadOnlyFileMapping&& other) noexcept;
    ReadOnlyFileMapping& operator=(ReadOnlyFileMapping&& other) noexcept;
    ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
    ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;

    bool empty() const { return m_size == 0; }
    std::span<const uint8_t> bytes() const { return {m_data, m_size}; }
    // True once a read met a page the file no longer has: bytes read since may be zeros, not the file's.
    bool truncated() const;

private:
    void release();

    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    int m_guard = -1;
};
} // namespace Vek::files
