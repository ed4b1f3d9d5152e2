#include "core/files/ReadOnlyFileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <utility>

namespace Vek::files
{
ReadOnlyFileMapping::ReadOnlyFileMapping(int descriptor)
{
    struct stat status
    {
    };
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        return;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED)
        return;
    m_data = static_cast<const uint8_t*>(data);
    m_size = size;
}

ReadOnlyFileMapping::~ReadOnlyFileMapping()
{
    release();
}

ReadOnlyFileMapping::ReadOnlyFileMapping(ReadOnlyFileMapping&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

ReadOnlyFileMapping& ReadOnlyFileMapping::operator=(ReadOnlyFileMapping&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void ReadOnlyFileMapping::release()
{
    if (m_data)
        munmap(const_cast<uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}
} // namespace Vek::files
