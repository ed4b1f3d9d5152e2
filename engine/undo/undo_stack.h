// The undo steps of a context: the project as it stood when each step began.
#pragma once

#include "engine/store/project.h"

#include <deque>
#include <string>

namespace Vek::engine
{
class undo_stack
{
public:
    // At most depth steps are kept, the oldest dropped first; 0 turns undo off.
    void set_depth(int depth);
    void begin(std::string name, const project& state);
    bool empty() const { return m_steps.empty(); }
    const project& last() const { return m_steps.back().state; }
    // Removes the last step and gives its project.
    project take();
    void clear() { m_steps.clear(); }

private:
    struct step
    {
        std::string name;
        project state;
    };
    std::deque<step> m_steps;
    int m_depth = 10;
};
} // namespace Vek::engine
