// An ordered list of complete coordinate system set-ups, each a copy owned by the list.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"

#include <cstdint>
#include <vector>

namespace Vek::geo2
{
class transform_manager
{
public:
    transform_manager() = default;
    transform_manager(const transform_manager&) = default;
    transform_manager& operator=(const transform_manager&) = default;
    virtual ~transform_manager() = default;

    // Keeps the present set-ups; appending the list to itself changes nothing.
    transform_manager& append_managers(const transform_manager& other);
    int32_t add_coordinate_manager(const coordinate_manager& manager);
    coordinate_manager* coordinate_manager_at(int32_t index);
    const coordinate_manager* coordinate_manager_at(int32_t index) const;
    void build_all();
    void refresh_all();
    void ensure_all();
    bool all_prepared() const;
    size_t size() const { return managers.size(); }

private:
    std::vector<coordinate_manager> managers;
};
} // namespace Vek::geo2
