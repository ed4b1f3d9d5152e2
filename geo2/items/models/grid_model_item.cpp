/*
 * Keeps a grid model definition as typed fields plus presence marks, and converts it to and from
 * lists of numbered texts. A typed setter stores its value and then marks its id; overloads taking
 * a word translate it to a code first. Incoming texts pass through set_text, which hands numbers
 * to set_value and the rest to setters or fields; has_value and text lead the way back. File
 * format, file unit, model unit and value unit feed one another in that order, so the order of
 * calls matters. New items take their limits from current_grid_settings, which must be loaded
 * before them.
 */
#include "geo2/items/models/grid_model_item.h"

#include "core/files/FileSystem.h"
#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/items/units/grid_units.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
using id_t = grid_model_parameter_id_t;

// Used only by operator==, for both ellipsoids; the other numbers held here are compared exactly.
constexpr double ellipsoid_tolerance = 1e-4;

// The sign is ignored, so a tiny negative number is unset too. NaN fails the comparison and
// therefore counts as set.
bool is_unset(double value)
{
    return std::fabs(value) <= grid_model_zero;
}

// A unit needs both a name and a positive factor; has_value and set_model_unit treat one with only
// half of this as absent.
bool is_named_unit(const unit_of_measure& unit)
{
    return unit.factor > unit_tolerance && !unit.name.empty();
}

// A text that is no number yields 1.0 and so resets the factor, while a readable zero is dropped:
// with 0.3048 held, "abc" gives 1.0 and "0" leaves 0.3048.
void set_unit_factor(unit_of_measure& unit, const std::string& text)
{
    const double factor = StringToDouble(text, 1.0);
    if (std::fabs(factor) > unit_tolerance)
        unit.factor = factor;
}
} // namespace

// The two limits are read once, at construction; loading the settings again does not alter
// existing items. The other constructors, except the copy, start from this one.
grid_model_item::grid_model_item()
    : maximum(current_grid_settings().grid_max_value_m),
      accuracy(current_grid_settings().grid_default_accuracy_m)
{
}

grid_model_item::grid_model_item(const std::string& name_text, int32_t code_number) : grid_model_item()
{
    name = name_text;
    set_code(code_number, false);
}

grid_model_item::grid_model_item(int32_t kind_value, const datum_ellipsoid& source) : grid_model_item()
{
    kind_code = kind_value;
    source_shape = source;
    mark_set(id_t::model_type, false);
    mark_set(id_t::source_ellipsoid, false);
}

grid_model_item::grid_model_item(int32_t kind_value, int32_t file_type_value) : grid_model_item()
{
    kind_code = kind_value;
    type = file_type_value;
    mark_set(id_t::model_type, false);
    mark_set(id_t::file_type, false);
}

// factor_values is missing from the list on purpose of the z rule: it starts at {1, 1, 1} and
// stays so when the other's z factor is unset.
grid_model_item::grid_model_item(const grid_model_item& other)
    : geodetic_model_item(other), parameter_item(other), source_shape(other.source_shape),
      target_shape(other.target_shape), source_datum(other.source_datum), target_datum(other.target_datum),
      extra(other.extra), path(other.path), file(other.file), format(other.format), unit(other.unit),
      type(other.type), method_code(other.method_code), mask(other.mask), maximum(other.maximum),
      accuracy(other.accuracy), kind_code(other.kind_code), code_value(other.code_value)
{
    copy_factors(other);
}

// Unlike in the copy constructor, an unset z factor on the other side leaves this item's own
// previous factors in place, not {1, 1, 1}.
grid_model_item& grid_model_item::operator=(const grid_model_item& other)
{
    // Without this exit, assigning an item to itself would still mark the factors and run update.
    if (this == &other)
        return *this;
    geodetic_model_item::operator=(other);
    parameter_item::operator=(other);
    source_shape = other.source_shape;
    target_shape = other.target_shape;
    source_datum = other.source_datum;
    target_datum = other.target_datum;
    extra = other.extra;
    path = other.path;
    file = other.file;
    format = other.format;
    unit = other.unit;
    type = other.type;
    method_code = other.method_code;
    copy_factors(other);
    mask = other.mask;
    maximum = other.maximum;
    accuracy = other.accuracy;
    kind_code = other.kind_code;
    code_value = other.code_value;
    // Must stay last, so that an override of update sees the complete new state.
    update();
    return *this;
}

// The z factor decides for all three: {2, 3, 0} copies nothing, {2, 3, 1} copies everything. A
// copy also marks the factors here, whatever the other item's mark says.
void grid_model_item::copy_factors(const grid_model_item& other)
{
    if (is_unset(other.factor_values[2]))
        return;
    factor_values = other.factor_values;
    mark_set(id_t::factors, false);
}

// The stored code_value is compared, not the result of code(). An item with code_value 0 and
// authority "VEK" 7 differs from one with code_value 7 and the same authority, though code()
// returns 7 for both.
bool grid_model_item::operator==(const grid_model_item& other) const
{
    return status == other.status && name == other.name && authority.code == other.authority.code &&
           authority.name == other.authority.name && method_item::operator==(other) &&
           first_unit.is_equivalent(other.first_unit) && second_unit.is_equivalent(other.second_unit) &&
           same_extent(other) && source_shape.is_near(other.source_shape, ellipsoid_tolerance) &&
           target_shape.is_near(other.target_shape, ellipsoid_tolerance) && path == other.path &&
           file == other.file && format == other.format && unit == other.unit && type == other.type &&
           method_code == other.method_code && factor_values == other.factor_values && mask == other.mask &&
           maximum == other.maximum && accuracy == other.accuracy && kind_code == other.kind_code &&
           code_value == other.code_value;
}

// Only 0 falls through to the authority, so -1 is returned as it stands, which has_code relies on.
// With code_value 0, authority "VEK" 12 gives 12, and 12 under another authority name gives 0.
int32_t grid_model_item::code() const
{
    if (code_value != 0)
        return code_value;
    return authority.code >= 0 && authority.name == "VEK" ? authority.code : 0;
}

// An authority whose code is already 0 or more is kept. Starting from authority code -1,
// set_code(7) makes it "VEK" 7; a following set_code(9) changes code() to 9 but leaves the
// authority at 7.
void grid_model_item::set_code(int32_t value_number, bool announce)
{
    code_value = value_number;
    if (authority.code < 0)
        authority = geo2::authority("VEK", value_number);
    mark_set(id_t::code, announce);
}

void grid_model_item::set_code(const std::string& text, bool announce)
{
    set_code(StringToInt(text, 0), announce);
}

void grid_model_item::set_source_ellipsoid(const datum_ellipsoid& shape, bool announce)
{
    source_shape = shape;
    mark_set(id_t::source_ellipsoid, announce);
}

void grid_model_item::set_source_ellipsoid(const std::string& name_text, bool announce)
{
    set_source_ellipsoid(datum_ellipsoid_by_name(name_text), announce);
}

// Ids 7 and 8 share one field, so the later call wins for both and only the mark tells which id
// was used. If both are marked, parameter_texts lists the same name twice.
void grid_model_item::set_ellipsoid(const datum_ellipsoid& shape, bool announce)
{
    source_shape = shape;
    mark_set(id_t::ellipsoid, announce);
}

void grid_model_item::set_ellipsoid(const std::string& name_text, bool announce)
{
    set_ellipsoid(datum_ellipsoid_by_name(name_text), announce);
}

void grid_model_item::set_target_ellipsoid(const datum_ellipsoid& shape, bool announce)
{
    target_shape = shape;
    mark_set(id_t::target_ellipsoid, announce);
}

void grid_model_item::set_target_ellipsoid(const std::string& name_text, bool announce)
{
    set_target_ellipsoid(datum_ellipsoid_by_name(name_text), announce);
}

void grid_model_item::set_source_datum_name(const std::string& text, bool announce)
{
    source_datum = text;
    mark_set(id_t::source_datum_name, announce);
}

void grid_model_item::set_target_datum_name(const std::string& text, bool announce)
{
    target_datum = text;
    mark_set(id_t::target_datum_name, announce);
}

void grid_model_item::set_extra_name(const std::string& text, bool announce)
{
    extra = text;
    mark_set(id_t::extra_name, announce);
}

void grid_model_item::set_file_path(const std::string& text, bool announce)
{
    path = text;
    mark_set(id_t::file_path, announce);
}

void grid_model_item::set_file_name(const std::string& text, bool announce)
{
    file = text;
    mark_set(id_t::file_name, announce);
}

std::string grid_model_item::model_file() const
{
    return AppendPathComponent(path, file);
}

// Overwrites any file unit and model unit set earlier, so a unit that differs from the format's
// default has to be set afterwards. Only the format gets its mark here.
void grid_model_item::set_file_format(int32_t value_number, bool announce)
{
    format = value_number;
    unit = default_file_unit(format);
    set_model_unit(unit_of_measure_from_grid_units(unit));
    mark_set(id_t::file_format, announce);
}

void grid_model_item::set_file_format(const std::string& name_text, bool announce)
{
    set_file_format(grid_file_format_from_name(name_text), announce);
}

void grid_model_item::set_file_unit(int32_t value_number, bool announce)
{
    unit = value_number;
    set_model_unit(unit_of_measure_from_grid_units(unit));
    mark_set(id_t::file_unit, announce);
}

void grid_model_item::set_file_unit(const std::string& name_text, bool announce)
{
    set_file_unit(grid_file_unit_from_name(name_text), announce);
}

// The model unit is set from the unit itself, not from its code, so a unit that has no code of its
// own is still passed on with its name and factor.
void grid_model_item::set_file_unit(const unit_of_measure& value_unit, bool announce)
{
    set_model_unit(value_unit);
    unit = grid_units_from_unit_of_measure(value_unit);
    mark_set(id_t::file_unit, announce);
}

void grid_model_item::set_file_type(int32_t value_number, bool announce)
{
    type = value_number;
    mark_set(id_t::file_type, announce);
}

void grid_model_item::set_file_type(const std::string& name_text, bool announce)
{
    set_file_type(grid_file_type_from_name(name_text), announce);
}

void grid_model_item::set_interpolation(int32_t value_number, bool announce)
{
    method_code = value_number;
    mark_set(id_t::interpolation, announce);
}

void grid_model_item::set_interpolation(const std::string& name_text, bool announce)
{
    set_interpolation(interpolation_type_from_name(name_text), announce);
}

// Stores a zero z as given, unlike set_value; copies of the item will then treat its factors as
// unset.
void grid_model_item::set_factors(double x, double y, double z, bool announce)
{
    factor_values = {x, y, z};
    mark_set(id_t::factors, announce);
}

// Stores zero as given; the replacement by the configured no-data value happens only in set_value,
// and thus also for texts.
void grid_model_item::set_data_mask(double value_number, bool announce)
{
    mask = value_number;
    mark_set(id_t::data_mask, announce);
}

void grid_model_item::set_max_value(double value_number, bool announce)
{
    maximum = value_number;
    mark_set(id_t::max_value, announce);
}

void grid_model_item::set_default_accuracy(double value_number, bool announce)
{
    accuracy = value_number;
    mark_set(id_t::default_accuracy, announce);
}

void grid_model_item::set_model_type(int32_t value_number, bool announce)
{
    kind_code = value_number;
    mark_set(id_t::model_type, announce);
}

void grid_model_item::set_model_type(const std::string& name_text, bool announce)
{
    set_model_type(grid_model_kind_from_name(name_text), announce);
}

// Once the value unit has a name and a positive factor, later calls leave it alone. When a format
// fills it first, a file unit set afterwards changes the model unit but not the value unit.
void grid_model_item::set_model_unit(const unit_of_measure& value_unit)
{
    set_first_unit(value_unit);
    if (is_named_unit(second_unit))
        return;
    // Derived from first_unit after it was stored, so the order of these steps cannot be swapped.
    second_unit = length_unit_or_meter(first_unit);
    validate_second_unit(unit_kind::unknown);
}

void grid_model_item::set_value_unit(const unit_of_measure& value_unit)
{
    set_second_unit(value_unit);
}

// Works from the stored file unit code and skips the check for a named value unit that
// set_model_unit makes.
void grid_model_item::set_units_from_file_unit()
{
    first_unit = unit_of_measure_from_grid_units(unit);
    validate_first_unit(unit_kind::unknown);
    second_unit = length_unit_or_meter(first_unit);
    validate_second_unit(unit_kind::unknown);
}

void grid_model_item::set_default_area()
{
    apply_world_area();
}

// Only the z factor is reachable as a number. Ids without a number give 0.0, which cannot be told
// from a stored zero; has_value is the test for presence.
double grid_model_item::value(parameter_id id) const
{
    switch (id)
    {
    case id_t::factors:
        return factor_values[2];
    case id_t::data_mask:
        return mask;
    case id_t::max_value:
        return maximum;
    case id_t::default_accuracy:
        return accuracy;
    default:
        return 0.0;
    }
}

void grid_model_item::set_value(parameter_id id, double number, bool announce)
{
    switch (id)
    {
    case id_t::factors:
        // A zero factor changes neither the value nor the mark. Otherwise only z is replaced, and
        // x and y keep what they held.
        if (is_unset(number))
            return;
        factor_values[2] = number;
        mark_set(id, announce);
        return;
    case id_t::data_mask:
        // A zero mask would make every zero node a hole: the configured no-data value stands in.
        set_data_mask(is_unset(number) ? current_grid_settings().grid_mask_value : number, announce);
        return;
    case id_t::max_value:
        set_max_value(number, announce);
        return;
    case id_t::default_accuracy:
        set_default_accuracy(number, announce);
        return;
    default:
        return;
    }
}

// Cases that return leave the marking to the setter they call; cases that break reach the mark_set
// at the end. A new case has to follow one of the two, or its id is marked twice or not at all.
void grid_model_item::set_text(parameter_id id, const std::string& text, bool announce)
{
    // Ids whose kind ends in 1, 2 or 3 never reach the switch below; their rules for zero are in
    // set_value.
    const int32_t number_kind = kind(id) % 10;
    if (number_kind == 1 || number_kind == 2)
        return set_value(id, StringToDouble(text, 0.0), announce);
    // The fallback is 1.0 because set_value ignores a zero factor: "abc" sets z to 1, while "0"
    // leaves it as it was.
    if (number_kind == 3)
        return set_value(id, StringToDouble(text, 1.0), announce);
    switch (id)
    {
    case id_t::code:
        return set_code(text, announce);
    case id_t::name:
        name = text;
        break;
    case id_t::status:
        status = StringToInt(text, 0);
        break;
    case id_t::authority_name:
        authority.name = text;
        break;
    case id_t::authority_code:
        // An unreadable code becomes -1, which has_value reports as no authority and which lets a
        // later set_code fill in "VEK".
        authority.code = StringToInt(text, -1);
        break;
    case id_t::method_authority_name:
        method.authority.name = text;
        break;
    case id_t::method_authority_code:
        method.authority.code = StringToInt(text, -1);
        break;
    case id_t::source_ellipsoid:
        return set_source_ellipsoid(text, announce);
    case id_t::ellipsoid:
        return set_ellipsoid(text, announce);
    case id_t::target_ellipsoid:
        return set_target_ellipsoid(text, announce);
    case id_t::source_datum_name:
        return set_source_datum_name(text, announce);
    case id_t::target_datum_name:
        return set_target_datum_name(text, announce);
    case id_t::extra_name:
        return set_extra_name(text, announce);
    case id_t::file_path:
        return set_file_path(text, announce);
    case id_t::file_name:
        return set_file_name(text, announce);
    case id_t::file_format:
        return set_file_format(text, announce);
    case id_t::file_unit:
        return set_file_unit(text, announce);
    case id_t::file_type:
        return set_file_type(text, announce);
    case id_t::interpolation:
        return set_interpolation(text, announce);
    case id_t::model_unit_name:
        first_unit.name = text;
        break;
    case id_t::model_unit_factor:
        set_unit_factor(first_unit, text);
        break;
    case id_t::value_unit_name:
        second_unit.name = text;
        break;
    case id_t::value_unit_factor:
        set_unit_factor(second_unit, text);
        break;
    case id_t::model_type:
    {
        const int32_t kind_value = grid_model_kind_from_name(text);
        // A word for the kind already held does nothing, so it adds no mark either.
        if (kind_value != kind_code)
            set_model_type(kind_value, announce);
        return;
    }
    default:
        return;
    }
    mark_set(id, announce);
}

// Authorities and units are judged by their content, not by their marks, and both halves of a pair
// appear together or not at all: a unit named "meter" with factor 0 hides its name as well as its
// factor.
bool grid_model_item::has_value(parameter_id id) const
{
    switch (id)
    {
    case id_t::authority_name:
    case id_t::authority_code:
        return authority.code >= 0 && !authority.name.empty();
    case id_t::method_authority_name:
    case id_t::method_authority_code:
        return method.authority.code >= 0 && !method.authority.name.empty();
    case id_t::model_unit_name:
    case id_t::model_unit_factor:
        return is_named_unit(first_unit);
    case id_t::value_unit_name:
    case id_t::value_unit_factor:
        return is_named_unit(second_unit);
    default:
        return parameter_item::has_value(id);
    }
}

// Ellipsoids are written by name alone, so reading the text back depends on the lookup by that
// name. Mask, maximum and accuracy carry 4 decimals, factors 15; finer digits are lost on the way
// through text.
std::string grid_model_item::text(parameter_id id) const
{
    switch (id)
    {
    case id_t::code:
        return std::to_string(code());
    case id_t::name:
        return name;
    case id_t::status:
        return std::to_string(status);
    case id_t::authority_name:
        return authority.name;
    case id_t::authority_code:
        return std::to_string(authority.code);
    case id_t::method_authority_name:
        return method.authority.name;
    case id_t::method_authority_code:
        return std::to_string(method.authority.code);
    case id_t::source_ellipsoid:
    case id_t::ellipsoid:
        return source_shape.name;
    case id_t::target_ellipsoid:
        return target_shape.name;
    case id_t::source_datum_name:
        return source_datum;
    case id_t::target_datum_name:
        return target_datum;
    case id_t::extra_name:
        return extra;
    case id_t::file_path:
        return path;
    case id_t::file_name:
        return file;
    case id_t::file_format:
        return file_format_name();
    case id_t::file_unit:
        return file_unit_name();
    case id_t::file_type:
        return file_type_name();
    case id_t::interpolation:
        return interpolation_name();
    case id_t::factors:
        return FixedToString(factor_values[2], 15);
    case id_t::data_mask:
        return FixedToString(mask, 4);
    case id_t::max_value:
        return FixedToString(maximum, 4);
    case id_t::model_unit_name:
        return first_unit.name;
    case id_t::model_unit_factor:
        return FixedToString(first_unit.factor, 15);
    case id_t::value_unit_name:
        return second_unit.name;
    case id_t::value_unit_factor:
        return FixedToString(second_unit.factor, 15);
    case id_t::default_accuracy:
        return FixedToString(accuracy, 4);
    case id_t::model_type:
        return grid_model_kind_name(kind_code);
    default:
        return "unknown parameter";
    }
}

bool grid_model_item::affects(parameter_id id) const
{
    switch (id)
    {
    case id_t::source_ellipsoid:
    case id_t::ellipsoid:
    case id_t::target_ellipsoid:
    case id_t::file_path:
    case id_t::file_name:
        return true;
    default:
        return false;
    }
}

// As the authority starts from a code below 0 or is kept, has_code is false afterwards because
// code() returns the -1 directly.
grid_model_parameters::grid_model_parameters()
{
    set_code(-1, false);
}

grid_model_parameters::grid_model_parameters(const parameter_text_list& list)
{
    apply_parameter_texts(list);
}

// List order matters: a file unit placed before a file format is overwritten by the format's
// default unit.
void grid_model_parameters::apply_parameter_texts(const parameter_text_list& list)
{
    for (const auto& [id, text] : list)
        set_text(id, text, false);
}

// Ascending ids make the list fit for apply_parameter_texts: the code comes before the authority
// that may replace "VEK", and the format before the file unit, the model unit and the value unit.
grid_model_parameters::parameter_text_list grid_model_parameters::parameter_texts() const
{
    parameter_text_list list;
    // count is the exclusive bound, so a new id has to be numbered below it to be listed.
    for (int32_t id = 0; id < static_cast<int32_t>(id_t::count); ++id)
        if (has_value(static_cast<id_t>(id)))
            list.emplace_back(static_cast<id_t>(id), text(static_cast<id_t>(id)));
    return list;
}

bool grid_model_parameters::set_geoid_model_file(const std::string& path)
{
    return set_model_file(path, static_cast<int32_t>(settings::folder_kind::geoid));
}

bool grid_model_parameters::set_shift_model_file(const std::string& path)
{
    return set_model_file(path, static_cast<int32_t>(settings::folder_kind::shift));
}

// Both checks come before the first change, so a failed call leaves the item as it was.
bool grid_model_parameters::set_model_file(const std::string& path, int32_t folder_kind)
{
    if (!is_tin_model_file(path))
        return false;
    // Only the bare name is looked up, so a path in the definition cannot lead out of the data folders.
    const std::string bare = FsFileName(path);
    const std::filesystem::path folder =
        settings::locate_file(std::filesystem::path(bare), static_cast<settings::folder_kind>(folder_kind));
    if (folder.empty())
        return false;
    // Name and folder are stored as a pair before update runs, so an override never sees one
    // without the other.
    set_file_name(bare, false);
    set_file_path(folder.string(), false);
    update();
    return true;
}
} // namespace Vek::geo2
