/*
 * Keeps each number in one of two places: the table if it is within the table's size, the tree if
 * it is above. Only emplace grows the table, moving numbers over from the tree as it does, and
 * erase and find rely on that split to look in one place. A handle of 0 marks an empty slot, so a
 * stored handle must not be 0.
 */
#include "engine/store/point_index.h"

namespace Vek::engine
{
bool point_index::emplace(int32_t number, int32_t handle)
{
    if (number < 1)
        return false;
    const auto at = static_cast<std::size_t>(number);
    // Growth is bounded by the present size: an empty table takes number 1000 and then has 1000
    // slots, so it reaches 3024 at most next and 5000 goes to the tree.
    if (at > m_table.size() && at <= 2 * m_table.size() + 1024)
    {
        m_table.resize(at);
        // The table now reaches numbers the tree held: they move into it.
        while (!m_tree.empty() && static_cast<std::size_t>(m_tree.begin()->first) <= m_table.size())
        {
            m_table[static_cast<std::size_t>(m_tree.begin()->first) - 1] = m_tree.begin()->second;
            m_tree.erase(m_tree.begin());
        }
    }
    if (at <= m_table.size())
    {
        // A duplicate that was in the tree is caught here too, as the growth above has just moved
        // it.
        if (m_table[at - 1] != 0)
            return false;
        m_table[at - 1] = handle;
    }
    else if (!m_tree.emplace(number, handle).second)
        return false;
    ++m_count;
    return true;
}

void point_index::erase(int32_t number)
{
    if (number < 1)
        return;
    const auto at = static_cast<std::size_t>(number);
    if (at <= m_table.size())
    {
        if (m_table[at - 1] == 0)
            return;
        m_table[at - 1] = 0;
    }
    else if (m_tree.erase(number) == 0)
        return;
    --m_count;
}

int32_t point_index::find(int32_t number) const
{
    if (number < 1)
        return 0;
    const auto at = static_cast<std::size_t>(number);
    if (at <= m_table.size())
        return m_table[at - 1];
    const auto found = m_tree.find(number);
    return found == m_tree.end() ? 0 : found->second;
}

void point_index::clear()
{
    m_table.clear();
    m_tree.clear();
    m_count = 0;
}
} // namespace Vek::engine
