#include "geo2/geodb/builder/init.h"

namespace Vek::geo2::db
{
void init(const record_index& index, coordinate_manager* manager, bool build_operations)
{
    if (manager == nullptr)
        return;
    set_survey_unit(index, manager);
    set_angular_unit(index, manager);
    add_datums(index, manager);
    build_projection(index, manager);
    add_datum_transformations(index, manager);
    set_local_grid(index, manager);
    if (build_operations)
        manager->build_operations();
}
} // namespace Vek::geo2::db
