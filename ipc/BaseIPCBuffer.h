// The parts every IPC buffer has: its cross-process lock and the data segment it has mapped.
#pragma once

#include "ipc/ReadWriteLock.h"
#include "ipc/SharedMemory.h"

#include <memory>
#include <string>

namespace Vek
{
class BaseIPCBuffer
{
public:
    explicit BaseIPCBuffer(const std::string& name) : m_lock(name) {}
    virtual ~BaseIPCBuffer() = default;
    BaseIPCBuffer(const BaseIPCBuffer&) = delete;
    BaseIPCBuffer& operator=(const BaseIPCBuffer&) = delete;

protected:
    std::unique_ptr<SharedMemory> m_data; // null until mapped
    ReadWriteLock m_lock;
};
} // namespace Vek
