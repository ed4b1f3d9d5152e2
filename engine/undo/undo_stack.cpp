#include "engine/undo/undo_stack.h"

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
    m_steps.push_back(step{std::move(name), state});
    while (static_cast<int>(m_steps.size()) > m_depth)
        m_steps.pop_front();
}

project undo_stack::take()
{
    project state = std::move(m_steps.back().state);
    m_steps.pop_back();
    return state;
}
} // namespace Vek::engine
