/*
 * Copies, assigns and empties a whole set-up. Copying takes the settings first, then the
 * definitions, and ends by building the operations or only preparing, depending on the source.
 * Assignment must clear first, because copy_definitions() adds datums without emptying the
 * registry.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include <limits>

namespace Vek::geo2
{
namespace
{
// Marks an empty cache; 0 would not do, since it is a genuine convergence.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
} // namespace

coordinate_manager::coordinate_manager()
    : convergence_cache(not_a_number), scale_cache(not_a_number, not_a_number)
{
}

coordinate_manager::coordinate_manager(const coordinate_manager& other)
    : authorized_alias_item(other), convergence_cache(not_a_number), scale_cache(not_a_number, not_a_number)
{
    copy_settings(other);
    copy_definitions(other);
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
    // Without this test clear() would empty the source before it is copied.
    if (this == &other)
        return *this;
    clear();
    authorized_alias_item::operator=(other);
    copy_settings(other);
    copy_definitions(other);
    return *this;
}

coordinate_manager::~coordinate_manager()
{
    clear();
}

void coordinate_manager::copy_settings(const coordinate_manager& other)
{
    length_unit = other.length_unit;
    angular_unit = other.angular_unit;
    // The system datum travels as name, alias and authority; its index is not copied.
    system_reference = other.system_reference;
    grid_system_reference = other.grid_system_reference;
    reference_kind_value = other.reference_kind_value;
    clock = other.clock;
    invalid_input.set_mode(other.invalid_input.mode());
    invalid_input.set_message(other.invalid_input.message());
    calculation_failed.set_mode(other.calculation_failed.mode());
    calculation_failed.set_message(other.calculation_failed.message());
}

void coordinate_manager::copy_definitions(const coordinate_manager& source)
{
    const bool self = &source == this;
    // A copy, because with the manager as its own source the loop below would add to the vector it
    // walks.
    const std::vector<geodetic_datum> source_datums = source.datums;
    datums.reserve(datums.size() + source_datums.size());
    for (const geodetic_datum& datum : source_datums)
        add_geodetic_datum(datum);
    // Clearing the definitions would destroy the source when it is this manager.
    if (!self)
    {
        definitions.clear();
        definitions.reserve(source.definitions.size());
        for (const transformation_definition& definition : source.definitions)
            definitions.push_back(definition);
        vertical_datums = source.vertical_datums;
        projection = source.projection;
        engineering = source.engineering;
        files = source.files;
    }
    // Operations are not copied but built anew, and only when the source had some.
    if (source.has_operations())
        build_operations();
    else
        prepare();
}

void coordinate_manager::clear()
{
    length_unit = unit_of_measure();
    angular_unit = unit_of_measure();
    convergence_cache = not_a_number;
    scale_cache = {not_a_number, not_a_number};
    invalid_input.set_mode(policy_mode::not_set);
    calculation_failed.set_mode(policy_mode::not_set);
    files.clear();
    reference_index = -1;
    reference_kind_value = -1;
    realisation_index = -1;
    system_reference = authorized_alias_item();
    system_index = -1;
    // What was built from the datums and definitions goes before they do.
    clear_operations();
    clear_datum_chains();
    clear_datum_sequences();
    input.reset();
    output.reset();
    datums.clear();
    name_index.clear();
    definitions.clear();
    vertical_datums.clear();
    grid_system_reference = authorized_alias_item();
    projection.clear();
    engineering = geo2::engineering_datum();
    prepared = false;
}
} // namespace Vek::geo2
