#include "ipc/ResizableIPCBuffer.h"

#include "ipc/IpcBufferErrors.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>

namespace Vek
{
ResizableIPCBuffer::ResizableIPCBuffer(const std::string& name)
    : BaseIPCBuffer(name), m_management(name + "_MNGT", sizeof(IpcManagementRecord)),
      m_record(static_cast<IpcManagementRecord*>(m_management.address())), m_name(name)
{
}

ResizableIPCBuffer::~ResizableIPCBuffer()
{
    // The newest data segment may be held by this process alone, when it made that generation and the
    // others have not locked since: it goes on to every process that still holds the buffer, so that
    // nothing written into it is lost when this process lets go.
    try
    {
        const uint32_t current = generation();
        if (current == 0)
            return;
        if (current == m_mapped_generation && m_data)
            m_data->share_with_holders_of(m_management);
        else if (const auto newest = SharedMemory::open_existing(data_name()))
            newest->share_with_holders_of(m_management);
    }
    catch (...)
    {
        // A destructor lets nothing escape; the others then find the segment as a new one would.
    }
}

std::string ResizableIPCBuffer::data_name() const
{
    return m_name + "_" + std::to_string(generation());
}

std::string ResizableIPCBuffer::next_data_name() const
{
    return m_name + "_" + std::to_string(generation() + 1);
}

bool ResizableIPCBuffer::finish_lock(bool locked)
{
    if (!locked)
        return false;
    try
    {
        remap();
        after_lock();
    }
    catch (...)
    {
        unlock();
        throw;
    }
    return true;
}

bool ResizableIPCBuffer::lock_exclusive(int timeout_ms)
{
    return finish_lock(m_lock.lock_exclusive(timeout_ms));
}

bool ResizableIPCBuffer::lock_shared(int timeout_ms)
{
    return finish_lock(m_lock.lock_shared(timeout_ms));
}

bool ResizableIPCBuffer::unlock()
{
    if (m_lock.is_shared())
    {
        m_lock.unlock_shared();
        return true;
    }
    if (m_lock.is_exclusive())
    {
        before_unlock();
        m_lock.unlock_exclusive();
        return true;
    }
    return false;
}

bool ResizableIPCBuffer::is_locked() const
{
    return m_lock.is_locked();
}

bool ResizableIPCBuffer::remap()
{
    const uint32_t current = generation();
    if (current == m_mapped_generation)
        return false;
    m_data.reset();
    m_data = std::make_unique<SharedMemory>(data_name(), size());
    m_mapped_generation = current;
    return true;
}

void ResizableIPCBuffer::resize(uint32_t new_size)
{
    if (new_size == size())
        return;
    const uint64_t old_size = mapped_size();
    bump_generation();
    set_size(new_size);
    auto old = std::move(m_data);
    m_data = std::make_unique<SharedMemory>(data_name(), new_size);
    m_mapped_generation = generation();
    if (old && m_data->address())
        std::memcpy(m_data->address(), old->address(),
                    std::min<uint64_t>({new_size, old_size, m_data->size()}));
    if (old)
        old->retire();
}

std::unique_ptr<SharedMemory> ResizableIPCBuffer::reallocate(uint32_t new_size)
{
    std::unique_ptr<SharedMemory> fresh;
    try
    {
        fresh = std::make_unique<SharedMemory>(next_data_name(), new_size);
        if (fresh->size() < new_size)
            throw std::runtime_error("Could not create shared memory: " + next_data_name());
    }
    catch (const std::exception& e)
    {
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: %2%") % new_size % e.what()).str());
    }
    bump_generation();
    set_size(new_size);
    m_mapped_generation = generation();
    std::swap(m_data, fresh);
    // Under the exclusive lock no reader is inside the old segment, and every next lock maps the new one:
    // a process that is listed in the old one, having mapped it or been handed it, and stays idle would
    // keep it alive for nothing. The caller still copies from this process's mapping.
    if (fresh)
        fresh->retire();
    return fresh;
}
} // namespace Vek
