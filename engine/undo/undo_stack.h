// The undo steps of a context: what each step's changes overwrote, to put back.
#pragma once

#include "engine/store/store.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace Vek::engine
{
// A step keeps the records its changes touch as they were when it began, and the settings: a step that
// moves one point of millions keeps one record, not a copy of the project. A change that may touch
// anything (whole access to the project) makes the step keep the project as it began, once.
class undo_stack : public store_watch
{
public:
    // At most depth steps are kept, the oldest dropped first; 0 turns undo off.
    void set_depth(int depth);
    // Starts a step at the project as it stands; the store tells what changes after.
    void begin(std::string name, const project& state);
    bool empty() const { return m_steps.empty(); }
    // The records the last step would put back that differ now (added ones too), by handle, and whether
    // anything else would change.
    std::pair<std::set<int32_t>, bool> changes(const project& now) const;
    // Takes the project back to where the last step began and drops the step.
    void undo(store& data);
    void clear() { m_steps.clear(); }
    // The records the steps keep, a whole project counted as its records: what undo holds in memory.
    std::size_t records_kept() const;

    void before_write(int32_t handle, const record& now) override;
    void before_whole(const project& now) override;

private:
    struct step
    {
        std::string name;
        std::size_t count = 0; // the records the project had: those added since go
        project settings;      // its settings as it began; no records
        std::unordered_map<int32_t, record> before;
        std::optional<project> whole;
    };
    std::deque<step> m_steps;
    int m_depth = 10;
};
} // namespace Vek::engine
