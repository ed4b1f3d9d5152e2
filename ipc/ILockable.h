// What users of an IPC buffer lock it through: shared for readers, exclusive for the writer.
#pragma once

namespace Vek
{
struct ILockable
{
    virtual ~ILockable() = default;
    // Time-outs in milliseconds; -1 waits without limit.
    virtual bool lock_exclusive(int timeout_ms) = 0;
    virtual bool lock_shared(int timeout_ms) = 0;
    // Releases whichever hold the object has; false when it holds nothing.
    virtual bool unlock() = 0;
    virtual bool is_locked() const = 0;
};
} // namespace Vek
