// The record handle of each point number: a table by number where the numbers lie close, a tree beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Vek::engine
{
// Numbers handed out one after another cost one table entry each; a number far past the others goes to
// the tree, so that a point numbered in the millions alone does not make a table of millions.
class point_index
{
public:
    // False when the number has a point already.
    bool emplace(int32_t number, int32_t handle);
    void erase(int32_t number);
    // The handle of the point with that number, 0 when there is none.
    int32_t find(int32_t number) const;
    void clear();
    std::size_t size() const { return m_count; }
    // Visits the numbers in ascending order.
    template <class F> void for_each_number(F visit) const
    {
        for (std::size_t i = 0; i < m_table.size(); ++i)
            if (m_table[i] != 0)
                visit(static_cast<int32_t>(i + 1));
        for (const auto& [number, handle] : m_tree)
            visit(number);
    }

private:
    std::vector<int32_t> m_table;      // number n at n - 1, 0 where no point has it
    std::map<int32_t, int32_t> m_tree; // numbers past the table
    std::size_t m_count = 0;
};
} // namespace Vek::engine
