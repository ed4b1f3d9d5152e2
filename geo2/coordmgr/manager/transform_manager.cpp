/*
 * Holds a list of coordinate managers and drives them as a group: set-ups are stored by copy,
 * reached by index, and built, refreshed or ensured in list order by one call. Nothing is passed
 * from one set-up to the next. Growing the list can move its elements, which makes pointers taken
 * earlier from coordinate_manager_at stale, while indices keep their meaning because new set-ups
 * go to the end.
 */
#include "geo2/coordmgr/manager/transform_manager.h"

#include <algorithm>

namespace Vek::geo2
{
transform_manager& transform_manager::append_managers(const transform_manager& other)
{
    if (&other == this)
        return *this;
    // Built aside first so that a copy that throws leaves the list as it was.
    std::vector<coordinate_manager> grown;
    grown.reserve(managers.size() + other.managers.size());
    grown = managers;
    grown.insert(grown.end(), other.managers.begin(), other.managers.end());
    managers.swap(grown);
    return *this;
}

int32_t transform_manager::add_coordinate_manager(const coordinate_manager& manager)
{
    managers.push_back(manager);
    // The index is that of the last element, so the first set-up added to an empty list gives 0.
    return static_cast<int32_t>(managers.size()) - 1;
}

coordinate_manager* transform_manager::coordinate_manager_at(int32_t index)
{
    return index < 0 || static_cast<size_t>(index) >= managers.size() ? nullptr
                                                                      : &managers[static_cast<size_t>(index)];
}

const coordinate_manager* transform_manager::coordinate_manager_at(int32_t index) const
{
    return index < 0 || static_cast<size_t>(index) >= managers.size() ? nullptr
                                                                      : &managers[static_cast<size_t>(index)];
}

void transform_manager::build_all()
{
    for (coordinate_manager& manager : managers)
        manager.build_operations();
}

void transform_manager::refresh_all()
{
    for (coordinate_manager& manager : managers)
        manager.refresh_operations();
}

void transform_manager::ensure_all()
{
    for (coordinate_manager& manager : managers)
        manager.ensure_operations();
}

bool transform_manager::all_prepared() const
{
    // all_of is true for an empty range, so the emptiness test is what makes a list without
    // set-ups count as not prepared.
    return !managers.empty() && std::all_of(managers.begin(), managers.end(),
                                            [](const coordinate_manager& m) { return m.is_prepared(); });
}
} // namespace Vek::geo2
