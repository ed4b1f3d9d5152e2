// A process-wide slot through which a lower library reaches what a higher one provides. Each program fills
// its slots in one place at start-up and tests through ScopedInstall; a slot used while empty says so once
// in the log, so that a program that forgot one does not silently find nothing.
#pragma once

#include "core/log/VLog.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vek
{
// Keeps the names of the slots that hold something, so that a program can say what it installed.
void NoteSlotContent(const char* what, bool filled);
// The names of the filled slots, sorted.
std::vector<std::string> FilledSlots();
// One debug line: "<program> installed: name, name, ..." ("nothing" when no slot is filled).
void LogFilledSlots(const char* program);

// Value is a pointer or a shared pointer; empty is its null value.
template <typename Value> class InstallSlot
{
public:
    // what names the content in the log line, such as "geodetic environment".
    explicit constexpr InstallSlot(const char* what) : m_what(what) {}
    InstallSlot(const InstallSlot&) = delete;
    InstallSlot& operator=(const InstallSlot&) = delete;

    // Returns the previous content; null empties the slot.
    Value Install(Value value)
    {
        const bool filled = static_cast<bool>(value);
        {
            const std::lock_guard lock(m_lock);
            std::swap(m_value, value);
        }
        NoteSlotContent(m_what, filled);
        return value;
    }

    // The content; the first use while empty logs a warning.
    Value Use()
    {
        bool report = false;
        Value value;
        {
            const std::lock_guard lock(m_lock);
            value = m_value;
            report = !value && !std::exchange(m_reported, true);
        }
        // Outside the lock: logging may reach code that uses the slot again. The line goes to the log's file
        // and console, not to its signal: the hosts and tests that observe the signal see the same lines
        // whichever code used the slot first.
        if (report)
            VLog::LogWithFlags(VLog::CallNoSignal, VLog::Warning, "No %s is installed: working without one",
                               m_what);
        return value;
    }

private:
    const char* m_what;
    std::mutex m_lock;
    Value m_value{};
    bool m_reported = false;
};

// Installs with a setter that returns the previous content and puts that back when it goes.
template <typename Value> class ScopedInstall
{
public:
    using Setter = Value (*)(Value);
    ScopedInstall(Setter set, Value value) : m_set(set), m_previous(set(std::move(value))) {}
    ~ScopedInstall() { m_set(std::move(m_previous)); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Setter m_set;
    Value m_previous;
};

template <typename Value, typename Given> ScopedInstall(Value (*)(Value), Given) -> ScopedInstall<Value>;
} // namespace Vek
