// An IPC buffer whose data segment can change size while other processes use it: each size is a new
// generation.
#pragma once

#include "ipc/BaseIPCBuffer.h"
#include "ipc/ILockable.h"
#include "ipc/IpcLayout.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek
{
// The management segment N_MNGT publishes the current size and generation; the data lives in the
// segment N_<generation>, and every process maps the newest one the next time it locks.
class ResizableIPCBuffer : public BaseIPCBuffer, public virtual ILockable
{
public:
    explicit ResizableIPCBuffer(const std::string& name);
    ~ResizableIPCBuffer() override;

    // A lock that maps a newer generation; when mapping throws, the lock is released again.
    bool lock_exclusive(int timeout_ms) override;
    bool lock_shared(int timeout_ms) override;
    bool unlock() override;
    bool is_locked() const override;
    // Whether the current hold follows a writer that died inside the lock: the data it was writing may be
    // half-written (ReadWriteLock::abandoned).
    bool abandoned() const { return m_lock.abandoned(); }

    // Moves the data to a segment of the next generation of new_size bytes, keeping what fits.
    void resize(uint32_t new_size);
    // Maps the generation the management record names, when it is not the mapped one; true then.
    bool remap();
    // Maps a new, zero-filled segment of the next generation and publishes it; returns the old segment
    // for the caller to copy from. Throws IpcBuffer::ResizeError, leaving everything as it was.
    std::unique_ptr<SharedMemory> reallocate(uint32_t new_size);

    uint32_t size() const { return m_record->size; }
    void set_size(uint32_t size) { m_record->size = size; }
    uint32_t generation() const { return m_record->generation; }
    void bump_generation() { ++m_record->generation; }
    std::string data_name() const;
    std::string next_data_name() const;

protected:
    // After a lock has mapped the current generation, and before an unlock releases the lock.
    virtual void after_lock() {}
    virtual void before_unlock() {}

    // Bytes of the mapped data segment as the process that made it sized it; 0 when none is mapped.
    uint64_t mapped_size() const { return m_data ? m_data->size() : 0; }
    char* mapped_bytes() const { return m_data ? static_cast<char*>(m_data->address()) : nullptr; }

private:
    bool finish_lock(bool locked);

    SharedMemory m_management;
    IpcManagementRecord* m_record;
    std::string m_name;
    uint32_t m_mapped_generation = 0;
};
} // namespace Vek
