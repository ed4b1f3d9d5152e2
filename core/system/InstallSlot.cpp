/*
 * Keeps one sorted set of the names of filled slots, guarded by one lock, and reports it.
 */
#include "core/system/InstallSlot.h"

#include <set>

namespace
{
std::mutex g_lock;

std::set<std::string>& Filled()
{
    // Created on first use, so a slot filled during static initialization finds the set ready.
    static std::set<std::string> names;
    return names;
}
} // namespace

void Vek::NoteSlotContent(const char* what, bool filled)
{
    const std::lock_guard lock(g_lock);
    if (filled)
        Filled().insert(what);
    else
        Filled().erase(what);
}

std::vector<std::string> Vek::FilledSlots()
{
    const std::lock_guard lock(g_lock);
    return {Filled().begin(), Filled().end()};
}

void Vek::LogFilledSlots(const char* program)
{
    std::string names;
    for (const std::string& name : FilledSlots())
        names += (names.empty() ? "" : ", ") + name;
    VLog::Log(VLog::Debug, "%s installed: %s", program, names.empty() ? "nothing" : names.c_str());
}
