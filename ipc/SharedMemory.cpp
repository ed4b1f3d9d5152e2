/*
 * Keeps one named file mapping with its address and size cached. The creating constructor and
 * open_existing both end in keep_mapping but fail differently: the first throws, the second
 * returns null.
 */
#include "ipc/SharedMemory.h"

#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/Win32Error.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace Vek
{
SharedMemory::SharedMemory(const std::string& name, uint64_t size, const void* initial)
{
    try
    {
        // Segment creation is serialised per name, so exactly one process fills a new segment.
        Win32::NamedMutex constructing(name + "CTOR_MUX");
        constructing.wait(INFINITE);
        struct Release
        {
            // Runs on the early return for size 0 and when the mapping throws, so the mutex is
            // released on those paths too.
            Win32::NamedMutex& mutex;
            ~Release() { mutex.release(); }
        } release{constructing};

        if (size == 0)
            return;
        keep_mapping(std::make_unique<Win32::FileMapping>(name, size));
        // An opened segment may be smaller than size, so only a new one is filled.
        if (!m_mapping->already_existed() && initial)
            std::memcpy(m_address, initial, size);
    }
    catch (const Win32::Win32Error&)
    {
        throw std::runtime_error("Could not create shared memory: " + name);
    }
}

std::unique_ptr<SharedMemory> SharedMemory::open_existing(const std::string& name)
{
    // make_unique cannot reach the private constructor.
    std::unique_ptr<SharedMemory> segment(new SharedMemory());
    try
    {
        segment->keep_mapping(std::make_unique<Win32::FileMapping>(name, 0, true));
    }
    catch (const Win32::Win32Error&)
    {
        return nullptr;
    }
    return segment;
}

// Defaulted here because unique_ptr needs the complete FileMapping to delete it.
SharedMemory::~SharedMemory() = default;

void SharedMemory::keep_mapping(std::unique_ptr<Win32::FileMapping> mapping)
{
    m_mapping = std::move(mapping);
    m_address = m_mapping->data();
    m_size = m_mapping->size();
}

void SharedMemory::share_with_holders_of(const SharedMemory& other)
{
    if (m_mapping && other.m_mapping)
        m_mapping->object()->share_with_holders_of(*other.m_mapping->object());
}

void SharedMemory::retire()
{
    // m_mapping stays set, so a caller can still copy from address().
    if (m_mapping)
        m_mapping->object()->retire();
}
} // namespace Vek
