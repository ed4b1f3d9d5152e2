#include "geo2/geodb/builder/init.h"

#include "core/survey/GeoidModelSelection.h"
#include "database/blockfile/ByteReader.h"

#include <cmath>

namespace Vek::geo2::db
{
namespace
{
constexpr double offset_tolerance = 2.220446049250313e-16;

// A model carried on WGS 84 or GRS 1980 needs that datum in the set-up.
void ensure_model_datum(coordinate_manager& manager, int32_t code)
{
    if (code == datum_code::wgs_84)
        manager.ensure_reference_datum(false);
    else if (code == datum_code::grs_1980)
        manager.ensure_grs80_datum(true);
}
} // namespace

vertical_datum* vertical_reference(std::span<const uint8_t> selection, coordinate_manager* manager)
{
    if (manager == nullptr)
        return nullptr;
    sGeoidModelSelection chosen{};
    CopyGeoidModelSelection(chosen, database::ByteReader(selection).get<sGeoidModelSelection>(0), true);
    const bool system = IsSystemRangeId(chosen.geoidModelId);
    const bool user = IsUserRangeId(chosen.levelModelId);
    const bool offset = std::abs(chosen.value1) > offset_tolerance;
    if (!system && !user && !offset)
        return nullptr;
    const geodetic_datum* carrier = manager->find_geodetic_datum(manager->datum_name_of(chosen.code));
    if (carrier == nullptr)
        return nullptr;
    const std::string carrier_name = carrier->name;
    // Adding a datum may move the registry, so the datums come before the vertical datum is taken.
    if (system)
        ensure_model_datum(*manager, chosen.geoidSourceKind);
    if (user)
        ensure_model_datum(*manager, chosen.levelSourceKind);
    vertical_datum* vertical = manager->vertical_datum_for({}, carrier_name);
    if (vertical == nullptr)
        return nullptr;
    if (offset)
        manager->add_fixed_offset(carrier_name, chosen.value1, manager->resolved_length_unit());
    vertical = manager->vertical_datum_for({}, carrier_name);
    if (vertical != nullptr)
        vertical->update_names();
    return vertical;
}
} // namespace Vek::geo2::db
