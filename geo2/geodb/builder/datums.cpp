/*
 * Turns the numbered datum records of a project file into geodetic datums and hands them to a
 * coordinate manager. Each record is decoded into a name, an ellipsoid and a prime meridian and
 * placed in a table at its number less one. Registration walks that table from the front and ends
 * at the first empty name, which marks a number without a usable record. The first entry then
 * names the system datum.
 */
#include "geo2/geodb/builder/init.h"

#include "core/text/StringFunctions.h"
#include "geo2/items/meridians/datum_meridian.h"

#include <cmath>
#include <cstdio>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t datum_ellipsoid_size = 72;
constexpr double wgs84_axis = 6378137.0;
constexpr double wgs84_inverse_flattening = 298.257222101;
constexpr int32_t harn_method = 3;
constexpr int32_t meridian_method = 8900;

// An empty name stays empty, since a suffix on it would let the entry pass for a named datum in
// add_datums.
void append_unless_contained(std::string& name, const std::string& suffix)
{
    if (!name.empty() && !StringContains(name, suffix, true))
        name += suffix;
}

geodetic_datum datum_of_record(const record_fields& fields, const unit_of_measure& length,
                               const shift_model_lookup& models)
{
    std::string name = without_trailing_space(fields.text(4, 19));
    const double a = fields.f64(48);
    // An axis of 20925646 with factor 0.3048 gives about 6378137, so that unit can stay; 6378137
    // with the same factor gives about 1944056 and falls back to the survey unit.
    unit_of_measure unit(fields.f64(56), unit_kind::unknown);
    // The record's own unit stays only when it makes an earth-sized axis in another unit than the
    // survey unit.
    if (unit.is_equivalent(length) || !(std::abs(a * unit.factor - wgs84_axis) < wgs84_axis / 10.0))
        unit = length;
    // Values outside about 268.4 to 328.1 become 0, and so does NaN, which only the negated
    // comparison catches.
    double inverse_flattening = fields.f64(64);
    if (!(std::abs(inverse_flattening - wgs84_inverse_flattening) < wgs84_inverse_flattening / 10.0))
        inverse_flattening = 0.0;
    datum_ellipsoid shape(without_trailing_space(fields.text(23, 21)), a * unit.factor, inverse_flattening);
    shape.unit = unit;
    shape.validate_unit();

    const int16_t code = fields.i16(44);
    const int32_t method = record_model_of(code, fields.i16(46), models).method;
    datum_meridian meridian = datum_meridian_greenwich();
    if (method == harn_method)
        append_unless_contained(name, " (HARN)");
    if (method == meridian_method)
    {
        // The code that selected the method is read again here as the meridian's own code; a
        // meridian at longitude zero adds no suffix.
        meridian = datum_meridian_by_code(code);
        if (!meridian.name.empty() && meridian.longitude * 57.29577951308232 != 0.0)
            append_unless_contained(name, " (" + meridian.name + ")");
    }
    return geodetic_datum(name, shape, meridian);
}
} // namespace

std::vector<geodetic_datum> datum_table(const record_index& index, const unit_of_measure& length,
                                        const shift_model_lookup& models)
{
    const auto& records = records_of(index, record_id::datum_ellipsoid);
    std::vector<geodetic_datum> table(records.size());
    for (auto& entry : table)
        entry.name.clear();
    for (const auto& data : records)
    {
        const record_fields fields(data, datum_ellipsoid_size);
        const int32_t number = fields.i32(0);
        // Numbering without gaps cannot exceed the record count, so a number beyond the table is
        // passed over.
        if (number < 1 || static_cast<size_t>(number) > table.size())
            continue;
        table[static_cast<size_t>(number) - 1] = datum_of_record(fields, length, models);
    }
    return table;
}

void add_datums(const record_index& index, coordinate_manager* manager, const shift_model_lookup& models)
{
    if (manager == nullptr)
        return;
    const std::vector<geodetic_datum> table =
        datum_table(index, resolve_unit_of_measure(manager->length_unit, unit_kind::length), models);
    // Records numbered 1, 1 and 3 fill entries 1 and 3, so one datum is registered and number 3 is
    // reported below.
    size_t registered = 0;
    for (; registered < table.size() && !table[registered].name.empty(); ++registered)
        manager->add_geodetic_datum(table[registered]);
    // Registration still ends at the first missing number, but a set-up that loses datums must say so.
    for (const auto& data : records_of(index, record_id::datum_ellipsoid))
    {
        const record_fields fields(data, datum_ellipsoid_size);
        const int32_t number = fields.i32(0);
        if (number < 1 || static_cast<size_t>(number) > registered)
            std::fprintf(
                stderr,
                "Vek::geo2::db::add_datums: datum number %d (%s) is not registered: the numbers stop "
                "at %zu.\n",
                number, without_trailing_space(fields.text(4, 19)).c_str(), registered);
    }
    manager->select_system_datum(table.empty() ? std::string() : table.front().name);
}
} // namespace Vek::geo2::db
