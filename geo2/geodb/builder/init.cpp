/*
 * Fills a coordinate manager from the indexed records by running the build steps in a fixed order:
 * units, datums, projection, datum transformations, vertical datum and local grid. The steps share
 * no state but the manager, where later ones find what earlier ones left. Operations are built
 * last, on request, once the other parts are in place.
 */
#include "geo2/geodb/builder/init.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/geodb/builder/nadcon_shifts.h"

#include <cstdio>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t chart_datum_size = 1192;
constexpr size_t selection_offset = 16;
constexpr size_t selection_size = 576;

// Without installed models, grid shifts and geoid heights silently fall away; saying so is the only hint.
void report_empty_catalogues()
{
    if (wkt::shift_model_catalogue::instance().empty())
        std::fputs("Vek::geo2::db::init: Encountered empty shift_model_list object.\n", stderr);
    if (wkt::geoid_model_catalogue::instance().empty())
        std::fputs("Vek::geo2::db::init: Encountered empty geoid_model_list object.\n", stderr);
}
} // namespace
} // namespace Vek::geo2::db

namespace Vek::geo2::db
{
void init(const record_index& index, coordinate_manager* manager, bool build_operations,
          const shift_model_lookup& models)
{
    report_empty_catalogues();
    if (manager == nullptr)
        return;
    // The unit comes before add_datums, which reads the manager's length unit as the fallback for
    // datum axes.
    set_survey_unit(index, manager);
    set_angular_unit(index, manager);
    add_datums(index, manager, models);
    build_projection(index, manager, models);
    add_harn_base_datums(index, manager, models);
    add_datum_transformations(index, manager, models);
    if (const auto& charts = records_of(index, record_id::chart_datum); !charts.empty())
    {
        // Only the first chart record is used. The lookup has to follow add_datums, because it
        // gives null when the selection names no registered datum, and the vertical component then
        // keeps its name.
        const record_fields chart(charts.front(), chart_datum_size);
        if (const vertical_datum* vertical =
                vertical_reference(chart.bytes_at(selection_offset, selection_size), manager))
            manager->set_component_name(component::vertical_datum, without_trailing_space(vertical->name));
    }
    set_local_grid(index, manager);
    if (build_operations)
        manager->build_operations();
}
} // namespace Vek::geo2::db
