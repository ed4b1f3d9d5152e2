/*
 * Manages the vertical side of a coordinate manager: height models such as geoids and fixed
 * offsets, grouped by geodetic datum. The usual path is that a geodetic name is resolved to an
 * index, the index selects the vertical datum, and that datum searches, adds or removes the model.
 * The add calls may create the vertical datum through vertical_datum_for, while the find and set
 * calls work only on one that exists. Offsets are metres unless a unit is passed with them. The
 * collect methods gather the geoid and shift grid files for the list of referenced files.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/log/VLog.h"
#include "geo2/coordmgr/catalogues/model_definition_files.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/grids/geoids/vertical_datum_geoids.h"
#include "geo2/items/models/grid_settings.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// Values up to this size, of either sign, count as no offset in the find and add overloads that
// take a unit. The overloads in metres compare with exactly 0.0 instead.
constexpr double zero_offset = 2.220446049250313e-16;

// The geodetic datum a model applies to, by registered name or by code; index -1 when unknown.
struct model_datum
{
    std::string name;
    int32_t index = -1;
};

model_datum datum_by_name(const coordinate_manager& manager, const std::string& name)
{
    return {name, manager.geodetic_datum_index(name)};
}

// An unknown code gives an empty name and a negative index; the helpers below test only the index.
model_datum datum_by_code(const coordinate_manager& manager, int32_t code)
{
    const int32_t index = manager.datum_index_of(code);
    return {index < 0 ? std::string() : manager.datum_name_of(index), index};
}

bool is_geoid_kind(int32_t kind)
{
    return kind == vertical_model_kind::geoid_model || kind == vertical_model_kind::geoid_height_model ||
           kind == vertical_model_kind::height_correction_model;
}

// A name with a folder part, or one that is a folder itself, could lead outside the data folders.
bool is_bare_file_name(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// The model file where the geoid says it is, when that lies inside the data folders; else the bare name,
// which the referenced-file list looks for in the data folders itself.
std::string geoid_data_file(const geoid& model)
{
    const std::filesystem::path inside = find_in_data_roots(model.model_file());
    return inside.empty() ? model.file_name() : inside.string();
}

// Returns null both for a missing vertical datum and for an unknown model datum, so callers can
// pass on the results of their lookups unchecked.
vertical_model* find_in(const vertical_datum* vertical, int32_t code, const std::string& file_name,
                        const model_datum& datum)
{
    if (!vertical || datum.index < 0)
        return nullptr;
    return vertical->find_model(code, file_name, datum.name, datum.index);
}

vertical_model* find_geoid_in(const vertical_datum* vertical, const geoid* model, const model_datum& datum)
{
    if (!model || !vertical || datum.index < 0)
        return nullptr;
    return find_geoid_model(*vertical, model, datum.name, datum.index);
}

// The source is the geoid's definition or the geoid itself.
template <typename Source>
vertical_model* add_geoid_in(coordinate_manager& manager, const std::string& geodetic_name,
                             const Source& source, const model_datum& datum, int32_t kind)
{
    // This test must come before vertical_datum_for, which creates a missing vertical datum;
    // otherwise an unknown model datum would leave an empty vertical datum behind.
    if (datum.index < 0)
        return nullptr;
    // The result is used without a null test because vertical_datum_for returns either an existing
    // entry or the one it has just added.
    return add_geoid_model(*manager.vertical_datum_for({}, geodetic_name), source, datum.name, datum.index,
                           kind);
}
} // namespace

vertical_datum* coordinate_manager::vertical_datum_by_name(const std::string& geodetic_name)
{
    return vertical_datum_by_code(resolve_datum_index(geodetic_name));
}

vertical_datum* coordinate_manager::system_vertical_datum()
{
    return vertical_datum_by_code(system_index);
}

const vertical_model_list* coordinate_manager::vertical_models(int32_t geodetic_index) const
{
    const vertical_datum* vertical = vertical_datum_by_code(geodetic_index);
    // Null stands for both no vertical datum and one without models, so a list that is returned
    // has at least one entry.
    return vertical && !vertical->models().empty() ? &vertical->models() : nullptr;
}

const vertical_model_list* coordinate_manager::vertical_models(const std::string& geodetic_name) const
{
    return vertical_models(resolve_datum_index(geodetic_name));
}

// Finds the vertical datum by its geodetic datum alone. The vertical name is used only for a new
// entry; an existing one keeps the name it has.
vertical_datum* coordinate_manager::vertical_datum_for(const std::string& vertical_name,
                                                       const std::string& geodetic_name)
{
    const int32_t index = resolve_datum_index(geodetic_name);
    if (vertical_datum* existing = vertical_datum_by_code(index))
        return existing;
    vertical_datum created(vertical_name);
    created.geodetic_datum_name = geodetic_name;
    created.geodetic_datum_index = index;
    // Only the vertical datum of the system itself takes over the length unit of the map
    // projection; others keep the default unit.
    if (const map_projection* map = projection.map(); map && index == system_index)
    {
        unit_of_measure unit = map->length_unit;
        // A unit of unknown kind borrows the kind of the default unit before it is completed. If
        // it cannot be completed as a length, the default unit stays.
        if (unit.kind == unit_kind::unknown)
            unit.kind = created.unit.kind;
        if (complete_unit(unit, unit_kind::length, true))
            created.unit = unit;
    }
    vertical_datums.push_back(created);
    return &vertical_datums.back();
}

// The entry to overwrite is chosen by the geodetic datum name, so a stored datum with a different
// vertical name is replaced too. If there is none, one is created first and then overwritten.
vertical_datum* coordinate_manager::replace_vertical_datum(const vertical_datum& datum)
{
    vertical_datum* stored = vertical_datum_for(datum.name, datum.geodetic_datum_name);
    if (stored)
    {
        stored->clear();
        *stored = datum;
        // The assignment brought in the indices of the given datum, which need not fit this
        // manager, so they are resolved again from the names.
        attach_vertical_datum(*stored);
    }
    return stored;
}

vertical_model* coordinate_manager::find_fixed_offset(const std::string& datum_name,
                                                      double offset_metres) const
{
    if (offset_metres == 0.0)
        return nullptr;
    const int32_t index = geodetic_datum_index(datum_name);
    const vertical_datum* vertical = index < 0 ? nullptr : vertical_datum_by_code(index);
    return vertical ? vertical->find_fixed_offset(offset_metres, datum_name, index) : nullptr;
}

vertical_model* coordinate_manager::find_fixed_offset(const std::string& datum_name, double value,
                                                      const unit_of_measure& unit) const
{
    if (std::abs(value) <= zero_offset)
        return nullptr;
    // The factor turns the value into metres: a value of 10 with a factor of 0.3048 is searched
    // for as 3.048.
    return find_fixed_offset(datum_name, value * unit.factor);
}

vertical_model* coordinate_manager::add_fixed_offset(const std::string& datum_name, double offset_metres)
{
    const int32_t index = geodetic_datum_index(datum_name);
    // Both refusals come before vertical_datum_for, so a zero offset or an unknown datum does not
    // create a vertical datum.
    if (offset_metres == 0.0 || index < 0)
        return nullptr;
    return vertical_datum_for({}, datum_name)->add_fixed_offset(offset_metres, datum_name, index);
}

vertical_model* coordinate_manager::add_fixed_offset(const std::string& datum_name, double value,
                                                     const unit_of_measure& unit)
{
    if (std::abs(value) <= zero_offset)
        return nullptr;
    return add_fixed_offset(datum_name, value * unit.factor);
}

// Replaces whatever fixed offsets the datum has by one. It does not create a vertical datum and
// returns false when there is none, unlike add_fixed_offset.
bool coordinate_manager::set_fixed_offset(const std::string& datum_name, double offset_metres)
{
    const int32_t index = geodetic_datum_index(datum_name);
    vertical_datum* vertical = index < 0 ? nullptr : vertical_datum_by_code(index);
    if (!vertical)
        return false;
    vertical->remove_models_of_kind(vertical_model_kind::fixed_height_offset);
    // Zero means no offset at all: the old ones are already gone, nothing is added, and the call
    // counts as a success.
    return offset_metres == 0.0 || vertical->add_fixed_offset(offset_metres, datum_name, index);
}

bool coordinate_manager::set_fixed_offset(const std::string& datum_name, double value,
                                          const unit_of_measure& unit)
{
    const int32_t index = geodetic_datum_index(datum_name);
    vertical_datum* vertical = index < 0 ? nullptr : vertical_datum_by_code(index);
    if (!vertical)
        return false;
    vertical->remove_models_of_kind(vertical_model_kind::fixed_height_offset);
    // The value is handed over together with its unit rather than as metres, unlike the find and
    // add overloads that take a unit.
    return vertical->add_fixed_offset(value, unit, datum_name, index) != nullptr;
}

// Exchanges one offset and leaves the other fixed offsets of the datum alone. When the old value
// is not found, nothing is removed and the new offset is still added.
bool coordinate_manager::replace_fixed_offset(const std::string& datum_name, double new_metres,
                                              double old_metres)
{
    const int32_t index = geodetic_datum_index(datum_name);
    vertical_datum* vertical = index < 0 ? nullptr : vertical_datum_by_code(index);
    if (!vertical)
        return false;
    if (const vertical_model* old_model = vertical->find_fixed_offset(old_metres, datum_name, index))
        vertical->remove_model(old_model);
    return vertical->add_fixed_offset(new_metres, datum_name, index) != nullptr;
}

double coordinate_manager::fixed_offset_height(int32_t geodetic_index, int32_t which) const
{
    const vertical_datum* vertical =
        vertical_datum_by_code(geodetic_index == datum_code::system ? system_index : geodetic_index);
    // A missing vertical datum reads as 0.0, so the result alone does not tell it from an offset
    // of zero.
    return vertical ? vertical->fixed_offset(which) : 0.0;
}

double coordinate_manager::fixed_offset_height(int32_t geodetic_index, int32_t which,
                                               const unit_of_measure& unit) const
{
    // Dividing by the factor goes from metres to the unit: 3.048 with a factor of 0.3048 gives 10.
    return fixed_offset_height(geodetic_index, which) / unit.factor;
}

// Converts the point with the datum's vertical operation and compares the heights before and
// after. An unknown datum or a missing operation gives 0.0, the same as two equal heights.
double coordinate_manager::height_difference(const point3& point, const std::string& datum_name,
                                             coordinate_type_t kind, bool vertical_first)
{
    const int32_t index = resolve_datum_index(datum_name);
    if (index < 0)
        return 0.0;
    operation* step = find_operation_by_kind(operation_kind::vertical_datum, index);
    if (!step)
        return 0.0;
    position_item item(datum_name, index, adjust_kind(index, kind), point);
    // The conversion runs in internal units, and the tolerance is chosen from the type that
    // results, so this must come before the next line.
    item.type = to_internal_units(item.type, item.coordinate);
    item.tolerance = position_item::tolerance_for(item.type);
    item.set_value(step->convert(item));
    point3 converted = item.coordinate;
    // Brings the result back to the units of the caller's kind; without this the subtraction below
    // would mix units.
    from_internal_units(kind, converted);
    // The order of the subtraction depends on the side the point starts from. A vertical height of
    // 10 that converts to 50 gives 50 - 10 = 40 here, and a point at 50 that converts to 10 gives
    // 50 - 10 = 40 below, so both keep the same sign.
    if (vertical_first && (kind & coordinate_type::vertical_height))
        return converted[2] - point[2];
    return point[2] - converted[2];
}

// Sums the height differences per kind of model from the coordinates that the operations hold at
// this moment; nothing is converted here. The three outputs are set to zero first, so they are
// defined even when the result is false.
bool coordinate_manager::vertical_model_offsets(int32_t geodetic_index, double& geoid, double& correction,
                                                double& fixed) const
{
    geoid = correction = fixed = 0.0;
    const vertical_datum* vertical = vertical_datum_by_code(geodetic_index);
    if (!vertical || vertical->models().empty())
        return false;
    bool any = false;
    for (const auto& model : vertical->models())
    {
        const std::shared_ptr<operation>& step = model->owned_operation();
        if (!step)
            continue;
        // Set before the kind is looked at, so a model of another kind makes the result true
        // although it adds to none of the sums.
        any = true;
        // Source minus target: heights of 50 and 10 add 40 to the sum of the model's kind.
        const double difference = step->source.coordinate[2] - step->target.coordinate[2];
        switch (model->model_type())
        {
        case vertical_model_kind::geoid_height_model:
            geoid += difference;
            break;
        case vertical_model_kind::height_correction_model:
            correction += difference;
            break;
        case vertical_model_kind::fixed_height_offset:
            fixed += difference;
            break;
        default:
            break;
        }
    }
    return any;
}

bool coordinate_manager::vertical_model_offsets(const std::string& geodetic_name, double& geoid,
                                                double& correction, double& fixed) const
{
    return vertical_model_offsets(resolve_datum_index(geodetic_name), geoid, correction, fixed);
}

void coordinate_manager::collect_shift_grid_files(const shift_grid* grid)
{
    if (!grid)
        return;
    const std::string* names[] = {&grid->first_file, &grid->second_file, &grid->single_file};
    // The kind handed to the file list is the position in the array plus one: 1 for the first
    // file, 2 for the second, 3 for the single one.
    for (int32_t kind = 1; kind <= 3; ++kind)
    {
        const std::string& name = *names[kind - 1];
        if (name.empty())
            continue;
        // A refused name is logged and skipped, and the remaining names of the same grid are still
        // added.
        if (!wkt::stays_inside_data_folder(name))
        {
            VLog::Log(VLog::Warning,
                      "geo2: grid shift file '%s' is refused: it leads outside the data folders",
                      name.c_str());
            continue;
        }
        files.add(name, kind);
    }
}

vertical_model* coordinate_manager::find_vertical_model(const std::string& geodetic_name, int32_t code,
                                                        const std::string& file_name,
                                                        const std::string& datum_name)
{
    // Two datums are involved: the first name selects the vertical datum that owns the model, the
    // second is the datum the model applies to.
    return find_in(vertical_datum_by_name(geodetic_name), code, file_name, datum_by_name(*this, datum_name));
}

vertical_model* coordinate_manager::find_vertical_model(const std::string& geodetic_name, int32_t code,
                                                        const std::string& file_name, int32_t datum_code)
{
    return find_in(vertical_datum_by_name(geodetic_name), code, file_name, datum_by_code(*this, datum_code));
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& geodetic_name, const geoid* model,
                                                     const std::string& datum_name)
{
    return find_geoid_in(vertical_datum_by_name(geodetic_name), model, datum_by_name(*this, datum_name));
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& geodetic_name, const geoid* model,
                                                     int32_t datum_code)
{
    return find_geoid_in(vertical_datum_by_name(geodetic_name), model, datum_by_code(*this, datum_code));
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& geodetic_name,
                                                    const grid_model_item& parameters,
                                                    const std::string& datum_name, int32_t kind)
{
    return add_geoid_in(*this, geodetic_name, parameters, datum_by_name(*this, datum_name), kind);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& geodetic_name,
                                                    const grid_model_item& parameters, int32_t datum_code,
                                                    int32_t kind)
{
    return add_geoid_in(*this, geodetic_name, parameters, datum_by_code(*this, datum_code), kind);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& geodetic_name, const geoid* model,
                                                    const std::string& datum_name, int32_t kind)
{
    // The null test belongs here because add_geoid_in passes its source on as it is.
    return model ? add_geoid_in(*this, geodetic_name, model, datum_by_name(*this, datum_name), kind)
                 : nullptr;
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& geodetic_name, const geoid* model,
                                                    int32_t datum_code, int32_t kind)
{
    return model ? add_geoid_in(*this, geodetic_name, model, datum_by_code(*this, datum_code), kind)
                 : nullptr;
}

void coordinate_manager::collect_geoid_model_files()
{
    for (const vertical_datum& vertical : vertical_datums)
        for (const auto& model : vertical.models())
        {
            const auto* geoid_holder = dynamic_cast<const geoid_model*>(model.get());
            // All three conditions are needed: a model can have a geoid kind without being a
            // geoid_model, and a geoid_model can be without a geoid.
            if (!is_geoid_kind(model->model_type()) || !geoid_holder || !geoid_holder->held_geoid())
                continue;
            const geoid& held = *geoid_holder->held_geoid();
            if (held.file_name().empty())
                continue;
            // The name is checked before geoid_data_file is called, so a name with a folder part
            // is not added to the list, wherever the model file lies.
            if (!is_bare_file_name(held.file_name()))
            {
                VLog::Log(VLog::Warning,
                          "geo2: geoid file '%s' is refused: only a file name inside the data "
                          "folders is taken",
                          held.file_name().c_str());
                continue;
            }
            files.add(geoid_data_file(held), 3);
        }
}
} // namespace Vek::geo2
