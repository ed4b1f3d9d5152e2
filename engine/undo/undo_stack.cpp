/*
 * Keeps a bounded stack of undo steps, each holding old records and settings. begin() opens a
 * step; before_write() and before_whole() must then run ahead of a change, while the old values
 * still stand. changes() and undo() read the last step unchecked, so they need empty() to be
 * false.
 */
#include "engine/undo/undo_stack.h"

#include <algorithm>

namespace Vek::engine
{
void undo_stack::set_depth(int depth)
{
    m_depth = depth < 0 ? 0 : depth;
    while (static_cast<int>(m_steps.size()) > m_depth)
        m_steps.pop_front();
}

void undo_stack::begin(std::string name, const project& state)
{
    if (m_depth == 0)
        return;
    step& s = m_steps.emplace_back();
    s.name = std::move(name);
    s.count = state.records.size();
    settings_of(s.settings) = settings_of(state);
    while (static_cast<int>(m_steps.size()) > m_depth)
        m_steps.pop_front();
}

void undo_stack::before_write(int32_t handle, const record& now)
{
    if (m_steps.empty())
        return;
    step& s = m_steps.back();
    // The first write to a handle wins: try_emplace leaves an earlier copy alone. Handles start at
    // 1, so with a count of 5, handle 6 was added within the step and needs no copy.
    if (!s.whole && static_cast<std::size_t>(handle) <= s.count)
        s.before.try_emplace(handle, now);
}

void undo_stack::before_whole(const project& now)
{
    if (m_steps.empty() || m_steps.back().whole)
        return;
    step& s = m_steps.back();
    // The start is rebuilt from the present: kept records are laid over it, then those added since
    // are cut off.
    project began = now;
    for (const auto& [handle, r] : s.before)
        began.records[static_cast<std::size_t>(handle) - 1] = r;
    began.records.truncate(s.count);
    settings_of(began) = settings_of(std::as_const(s.settings));
    s.whole = std::move(began);
    s.before.clear();
    s.settings = project{};
}

std::pair<std::set<int32_t>, bool> undo_stack::changes(const project& now) const
{
    std::set<int32_t> changed;
    const step& s = m_steps.back();
    if (s.whole)
    {
        const auto& before = s.whole->records;
        for (std::size_t i = 0; i < std::max(before.size(), now.records.size()); ++i)
            if (i >= before.size() || i >= now.records.size() || !(before[i] == now.records[i]))
                changed.insert(static_cast<int32_t>(i + 1));
        return {std::move(changed), !(settings_of(*s.whole) == settings_of(now))};
    }
    for (const auto& [handle, r] : s.before)
        if (!(r == now.records[static_cast<std::size_t>(handle) - 1]))
            changed.insert(handle);
    // With 3 records at the start and 5 now, handles 4 and 5 are added.
    for (std::size_t i = s.count; i < now.records.size(); ++i)
        changed.insert(static_cast<int32_t>(i + 1));
    return {std::move(changed), !(settings_of(s.settings) == settings_of(now))};
}

void undo_stack::undo(store& data)
{
    step s = std::move(m_steps.back());
    m_steps.pop_back();
    // Putting the step back is no change of the step before it, which began where this one ended.
    struct unwatched
    {
        store& data;
        undo_stack* watcher;
        // Runs on every way out, exceptions included, so later changes are watched again.
        ~unwatched() { data.watch(watcher); }
    } during{data, this};
    data.watch(nullptr);
    if (s.whole)
        data.assign(std::move(*s.whole));
    else
        data.take_back(std::move(s.before), s.count, s.settings);
}

std::size_t undo_stack::records_kept() const
{
    std::size_t kept = 0;
    for (const step& s : m_steps)
        kept += s.whole ? s.whole->records.size() : s.before.size();
    return kept;
}
} // namespace Vek::engine
