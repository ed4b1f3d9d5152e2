/*
 * Reads and writes the name and authority of each part of a set-up, picked by a component code.
 * Setters store into the part itself; getters can also fall back to related parts, taking the
 * first usable value from an ordered list. Codes are compared whole, not as bit flags, so 12 is
 * the grid system and not projection 4 plus engineering datum 8. The vertical datum is looked up
 * through system_index, so it depends on the selected system datum.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/text/NumberConversions.h"

namespace Vek::geo2
{
namespace
{
// Null entries are skipped, so callers can list optional parts untested. The result is a
// reference, which is why the empty answer is a static string that outlives the call.
const std::string& first_non_empty(std::initializer_list<const std::string*> names)
{
    static const std::string none;
    for (const std::string* name : names)
        if (name && !name->empty())
            return *name;
    return none;
}
} // namespace

bool authority_is_valid(const geo2::authority& value)
{
    return value.code >= 0 && !value.name.empty();
}

int32_t coordinate_manager::name_system_datum(const std::string& text)
{
    if (const geodetic_datum* datum = system_datum())
    {
        // An unchanged name counts as success and returns 1 without calling the rename.
        if (text == system_reference.name)
            return 1;
        // The cast is needed because system_datum() hands out a const pointer while the rename
        // takes a mutable one.
        return rename_geodetic_datum(const_cast<geodetic_datum*>(datum), text);
    }
    return select_system_datum(text);
}

void coordinate_manager::set_component_name(uint16_t code, const std::string& text)
{
    switch (code)
    {
    // Goes through name_system_datum() because this may have to rename or select a datum; the
    // returned number is dropped, so the caller does not learn the outcome.
    case component::geodetic_datum:
        name_system_datum(text);
        break;
    case component::projection:
        projection.name = text;
        break;
    case component::engineering_datum:
        engineering.name = text;
        break;
    case component::grid_system:
        grid_system_reference.name = text;
        break;
    case component::vertical_datum:
        // Without a vertical datum for the system datum the text is dropped.
        if (vertical_datum* vertical = vertical_datum_by_code(system_index))
            vertical->name = text;
        break;
    case component::system:
        name = text;
        break;
    default:
        break;
    }
}

std::string coordinate_manager::component_name(uint16_t code, bool fallback) const
{
    const map_projection* map = projection.map();
    const std::string* map_name = map ? &map->name : nullptr;
    const engineering_grid* grid = engineering.held_grid();
    const std::string* grid_name = grid ? &grid->name : nullptr;
    switch (code)
    {
    case component::geodetic_datum:
        return system_reference.name;
    case component::projection:
        return fallback ? first_non_empty({&projection.name, map_name}) : projection.name;
    case component::engineering_datum:
        return fallback ? first_non_empty({&engineering.name, grid_name}) : engineering.name;
    case component::grid_system:
        // The nearest source comes first. With the grid system, engineering datum and grid names
        // empty and the projection named "Zone 32", the result is "Zone 32".
        return fallback ? first_non_empty({&grid_system_reference.name, &engineering.name, grid_name,
                                           &projection.name, map_name})
                        : grid_system_reference.name;
    case component::vertical_datum:
    {
        const vertical_datum* vertical = vertical_datum_by_code(system_index);
        const std::string* vertical_name = vertical ? &vertical->name : nullptr;
        // The one-entry list turns a missing vertical datum into an empty string.
        return fallback ? first_non_empty({vertical_name, &system_reference.name})
                        : first_non_empty({vertical_name});
    }
    case component::system:
        return name;
    default:
        return {};
    }
}

void coordinate_manager::set_component_authority(uint16_t code, const std::string& authority_name,
                                                 int32_t value)
{
    // The geo2 qualifier is needed because the manager's own member called authority hides the
    // type name.
    const geo2::authority given(authority_name, value);
    switch (code)
    {
    case component::geodetic_datum:
        set_system_datum_authority(given);
        break;
    case component::projection:
        projection.authority = given;
        break;
    case component::engineering_datum:
        engineering.authority = given;
        break;
    case component::grid_system:
        grid_system_reference.authority = given;
        break;
    case component::vertical_datum:
        if (vertical_datum* vertical = vertical_datum_by_code(system_index))
            vertical->authority = given;
        break;
    case component::system:
        authority = given;
        break;
    default:
        break;
    }
}

void coordinate_manager::set_component_authority(uint16_t code, const std::string& authority_name,
                                                 const std::string& code_text)
{
    set_component_authority(code, authority_name, StringToInt(code_text, 0));
}

geo2::authority coordinate_manager::component_authority(uint16_t code, bool fallback) const
{
    const map_projection* map = projection.map();
    const engineering_grid* grid = engineering.held_grid();
    // Pointers in order of preference; null marks a source that is absent or ruled out by
    // fallback.
    std::vector<const geo2::authority*> candidates;
    switch (code)
    {
    case component::geodetic_datum:
        // Returned as stored, without a validity check, so a caller that needs a usable authority
        // must test it.
        return system_reference.authority;
    case component::projection:
        candidates = {&projection.authority, map && fallback ? &map->authority : nullptr};
        break;
    case component::engineering_datum:
        candidates = {&engineering.authority, grid && fallback ? &grid->authority : nullptr};
        break;
    case component::grid_system:
        candidates = {&grid_system_reference.authority};
        if (fallback)
            candidates.insert(candidates.end(), {&engineering.authority, grid ? &grid->authority : nullptr,
                                                 &projection.authority, map ? &map->authority : nullptr});
        break;
    case component::vertical_datum:
    {
        const vertical_datum* vertical = vertical_datum_by_code(system_index);
        // An authority that fails the check counts as missing; with fallback the system datum's is
        // then returned unchecked.
        if (vertical && authority_is_valid(vertical->authority))
            return vertical->authority;
        return fallback ? system_reference.authority : geo2::authority();
    }
    case component::system:
        return authority;
    default:
        return {};
    }
    // A name with code -1 fails the check, so a later candidate with a name and code 0 wins over
    // it; when none passes, the result is a default authority.
    for (const geo2::authority* candidate : candidates)
        if (candidate && authority_is_valid(*candidate))
            return *candidate;
    return {};
}

bool coordinate_manager::component_authority_code(uint16_t code, std::string& authority_name, int32_t& value,
                                                  bool fallback) const
{
    const geo2::authority found = component_authority(code, fallback);
    // Both outputs are overwritten even when the result is false.
    authority_name = found.name;
    value = found.code;
    return authority_is_valid(found);
}

bool coordinate_manager::component_authority_text(uint16_t code, std::string& authority_name,
                                                  std::string& code_text, bool fallback) const
{
    const geo2::authority found = component_authority(code, fallback);
    authority_name = found.name;
    code_text = IntToString(found.code);
    return authority_is_valid(found);
}

unit_of_measure coordinate_manager::resolved_length_unit() const
{
    return resolve_unit_of_measure(length_unit, unit_kind::length);
}

unit_of_measure coordinate_manager::resolved_angular_unit() const
{
    return resolve_unit_of_measure(angular_unit, unit_kind::angle);
}
} // namespace Vek::geo2
