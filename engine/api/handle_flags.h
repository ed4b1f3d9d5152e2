// A set of record handles kept as one flag per handle, for sets that take every record as it is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vek::engine
{
// Marking a handle costs no allocation of its own, and the marked handles are visited in ascending order.
class handle_flags
{
public:
    void insert(int32_t handle)
    {
        if (handle < 1)
            return;
        if (static_cast<std::size_t>(handle) > m_flags.size())
            m_flags.resize(static_cast<std::size_t>(handle));
        m_flags[static_cast<std::size_t>(handle) - 1] = true;
    }
    void erase(int32_t handle)
    {
        if (handle >= 1 && static_cast<std::size_t>(handle) <= m_flags.size())
            m_flags[static_cast<std::size_t>(handle) - 1] = false;
    }
    void clear() { m_flags.clear(); }
    template <class F> void for_each(F visit) const
    {
        for (std::size_t i = 0; i < m_flags.size(); ++i)
            if (m_flags[i])
                visit(static_cast<int32_t>(i + 1));
    }

private:
    std::vector<bool> m_flags;
};
} // namespace Vek::engine
