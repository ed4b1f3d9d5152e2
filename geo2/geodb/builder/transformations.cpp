/*
 * Turns the datum shift records of a database file into transformations registered with the
 * coordinate manager. Each shift record names a source and a target datum by number, and that pair
 * is also the key to its side records: evaluation point, epochs and rates. The side records choose
 * the form of the Helmert object, while the method of the shift model chooses which kind of
 * transformation is registered and whether the Helmert object is needed for it. The datums must
 * already be registered with the manager, because a shift with an unregistered datum is passed
 * over.
 */
#include "geo2/geodb/builder/init.h"

#include "core/text/StringFunctions.h"
#include "geo2/geodb/builder/nadcon_shifts.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/operations/transformations/transformation_polynomial.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace Vek::geo2::db
{
namespace
{
// Record lengths in bytes. Each one ends with the last double read from that record: the shift's
// scale at offset 80 ends at 88, the third coordinate of the point at 32 ends at 40.
constexpr size_t datum_shift_size = 88;
constexpr size_t evaluation_point_size = 40;
constexpr size_t epochs_size = 40;
constexpr size_t rates_size = 88;
constexpr int32_t point_given = 1;
// This and the next two values are forms for helmert_of. They share one integer with the method
// numbers, so a model whose own method is 10 takes this form even without an evaluation point.
constexpr int32_t molodensky_badekas = 10;
constexpr int32_t dated = 20;
constexpr int32_t dated_about_point = 30;

// Arc-seconds for code 0, microradians for code 1; any other code names no unit.
std::optional<unit_of_measure> rotation_unit(int32_t code)
{
    // The factor is one arc-second in radians, pi / (180 * 3600).
    if (code == 0)
        return unit_of_measure("arcsecond", "\"", {"EPSG", 9104}, unit_kind::angle, 4.84813681109536e-06);
    // The two escaped bytes are the micro sign in UTF-8. A hex escape runs on over hex digits that
    // follow it; here it ends because "r" is none.
    if (code == 1)
        return unit_of_measure("microradian", "\xC2\xB5rad", {"EPSG", 9109}, unit_kind::angle, 1e-06);
    return std::nullopt;
}

// The name of the registered datum of that number; empty when the number names none.
std::string datum_name(const std::vector<geodetic_datum>& table, const coordinate_manager& manager,
                       int32_t number)
{
    // Numbers count from 1, so number 3 reads table[2]. Testing for less than 1 first keeps a
    // negative number from becoming a huge index in the cast.
    if (number < 1 || static_cast<size_t>(number) > table.size())
        return {};
    // Being in the table is not enough: the manager must know the datum too, since the
    // transformation is registered under this name.
    const std::string& name = table[static_cast<size_t>(number) - 1].name;
    return manager.find_geodetic_datum(name) != nullptr ? name : std::string();
}

// The first record of the id for the pair of datum numbers.
std::optional<record_fields> first_of(const record_index& index, int32_t id, size_t size, int32_t source,
                                      int32_t target)
{
    // The pair has a direction: a record from 3 to 5 does not answer a search from 5 to 3. With
    // duplicates the earliest record wins.
    for (const auto& data : records_of(index, id))
    {
        if (record_fields fields(data, size); fields.i32(0) == source && fields.i32(4) == target)
            return fields;
    }
    return std::nullopt;
}

std::optional<point3> evaluation_point(const record_index& index, int32_t source, int32_t target)
{
    const auto record = first_of(index, record_id::evaluation_point, evaluation_point_size, source, target);
    // A record without the flag counts as no point, so the shift keeps the form of its own method.
    if (!record || record->i32(8) != point_given)
        return std::nullopt;
    return point3{record->f64(16), record->f64(24), record->f64(32)};
}

// The epochs of a dated shift and its rates; mode 0 when the epoch records set no epoch.
struct shift_epochs
{
    // Can stay none although dated_form has already made the form dated.
    int32_t mode = epoch_mode::none;
    double reference = 0.0;
    // Stays 0 when the record's second epoch is not a year from 1900 on.
    double given = 0.0;
    helmert_rates rates;
};

// Whether an epoch is a year from 1900 on. The year is the epoch's whole part; NaN and values no 64-bit
// integer holds are no year at all (the test is made on the double, before any conversion).
bool year_from_1900(double epoch)
{
    // The upper bound is 2^63, the first value past the signed 64-bit range, hence the strict
    // comparison. NaN fails the first test. Comparing the double gives the same answer as
    // comparing its whole part: 1899.9 fails and 1900.0 passes.
    return epoch >= 1900.0 && epoch < 9223372036854775808.0;
}

// Turns the form m into the dated one when the shift has an epoch record of a known kind; the epoch
// records count only when the file holds both kinds.
shift_epochs dated_form(const record_index& index, int32_t source, int32_t target, int32_t& m)
{
    shift_epochs epochs;
    if (!index.contains(record_id::datum_rates) || !index.contains(record_id::datum_epochs))
        return epochs;
    // Past this point an epoch record exists for this very pair; a shift without one keeps m as it
    // came in.
    const auto record = first_of(index, record_id::datum_epochs, epochs_size, source, target);
    if (!record)
        return epochs;
    const int32_t kind = record->i32(8);
    // This is a range test, so it relies on the known kinds being numbered without gaps from
    // at_given_epoch to time_specific.
    if (kind < epoch_mode::at_given_epoch || kind > epoch_mode::time_specific)
        return epochs;
    // The form changes before the reference epoch is tested, so a shift with an unusable reference
    // still becomes dated, with mode none. The form 10 set by an evaluation point is replaced as
    // well.
    if (m != dated && m != dated_about_point)
        m = dated;
    const double reference = record->f64(16);
    if (!year_from_1900(reference))
        return epochs;
    // Mode and reference are set together, so a mode other than none comes with a valid reference
    // year.
    epochs.mode = kind;
    epochs.reference = reference;
    // A time-specific shift has one epoch, used for both values. The other kinds read a second
    // one, at offset 24 for at_given_epoch and at 32 otherwise.
    if (kind == epoch_mode::time_specific)
        epochs.given = reference;
    else if (const double second = record->f64(kind == epoch_mode::at_given_epoch ? 24 : 32);
             year_from_1900(second))
        epochs.given = second;
    // The rates lie at the same offsets as the values in the shift record: translations from 32,
    // rotations from 56, scale at 80. Without a rates record the epochs still stand and the rates
    // keep their defaults.
    if (const auto rates = first_of(index, record_id::datum_rates, rates_size, source, target))
        epochs.rates = {{rates->f64(32), rates->f64(40), rates->f64(48)},
                        {rates->f64(56), rates->f64(64), rates->f64(72)},
                        rates->f64(80)};
    return epochs;
}

// The Helmert object of the record in the form m chooses; null when the rotation unit is unknown.
std::unique_ptr<transformation_matrix> helmert_of(const record_fields& fields, const unit_of_measure& length,
                                                  const std::optional<point3>& point,
                                                  const shift_epochs& epochs, int32_t m)
{
    const auto rotation = rotation_unit(fields.i32(12));
    if (!rotation)
        return nullptr;
    // Only the lowest bit decides: 0 and 2 give the position vector convention, 1 and 3 the
    // coordinate frame.
    const int32_t convention = (fields.i32(8) & 1) == 0 ? rotation_convention::position_vector
                                                        : rotation_convention::coordinate_frame;
    // A variant outside 0 to 2 is read as 0.
    const int32_t variant = fields.i32(24) >= 0 && fields.i32(24) <= 2 ? fields.i32(24) : 0;
    const point3 translation{fields.f64(32), fields.f64(40), fields.f64(48)};
    const point3 rotations{fields.f64(56), fields.f64(64), fields.f64(72)};
    const double scale = fields.f64(80);
    const method_units units{length, *rotation, unit_of_measure_part_per_million()};
    // The struct for rates serves here to carry the shift's own values; the yearly changes come
    // separately from epochs.rates.
    const helmert_rates values{translation, rotations, scale};
    if (m == dated)
        return std::make_unique<transformation_matrix_epoch>(
            epochs.mode, epochs.reference, epochs.given, values, epochs.rates, units, convention, variant);
    if (m == dated_about_point)
        return std::make_unique<transformation_matrix_epoch>(epochs.mode, epochs.reference, epochs.given,
                                                             values, point.value_or(point3{0, 0, 0}),
                                                             epochs.rates, units, convention, variant);
    // Without an evaluation point the rotation is about the origin.
    if (m == molodensky_badekas)
        return std::make_unique<transformation_matrix>(translation, rotations,
                                                       point.value_or(point3{0, 0, 0}), scale, length,
                                                       *rotation, units.scale, convention, variant);
    return std::make_unique<transformation_matrix>(translation, rotations, scale, length, *rotation,
                                                   units.scale, convention, variant);
}

// The Helmert object between the datums without their " (HARN)"; an identity only where no transformation
// joins them yet. The methods of these numbers give the definition the model's authority.
void add_helmert(coordinate_manager& manager, const std::string& source, const std::string& target,
                 std::unique_ptr<transformation_matrix> helmert, int32_t method,
                 const shift_model_description* description)
{
    const std::string from = without_harn(source);
    const std::string to = without_harn(target);
    // Names that differ only by the suffix become equal here and need no shift. A shift that is
    // not an identity is added even when the pair already has a transformation.
    if (from == to || (helmert->is_identity() && manager.find_transformation(from, to) != nullptr))
        return;
    // Ownership passes to the manager with release(); the returned number identifies the new
    // transformation for the authority below.
    const int32_t added = manager.add_transformation(from, to, helmert.release(), false);
    if (method == 4 || method == 5 || method == 8)
        set_definition_authority(authority_kind::definition, description, &manager, added);
}

// Shift codes other than 101 and 201 give variant 0.
int32_t norway_offshore_variant(int32_t shift_code)
{
    switch (shift_code)
    {
    case 101:
        return 1;
    case 201:
        return 2;
    default:
        return 0;
    }
}

// The Irish grid polynomial runs from the Irish datum to the TM75 or TM65 side.
void add_irish_grid(coordinate_manager& manager, std::string from, std::string to,
                    std::unique_ptr<transformation_matrix> helmert,
                    const shift_model_description* description)
{
    // Swapping the names and reversing the Helmert object belong together: doing one without the
    // other would apply the shift in the wrong direction.
    if (StringContainsList(to, {"TM", "75"}, true, true) || StringContainsList(to, {"TM", "65"}, true, true))
    {
        std::swap(from, to);
        helmert->reverse();
    }
    // The Helmert object is only lent here and is destroyed when this function returns, so the
    // polynomial must not keep the pointer.
    add_with_authority(manager, from, to, make_irish_polynomial(helmert.get()), description);
}

// The grid, Norway offshore and geographic offset methods make their transformation without the matrix.
bool needs_helmert(int32_t method)
{
    // Must agree with the switch in add_datum_transformations: a listed method goes on with a null
    // Helmert object, so its case must not use it.
    static constexpr int32_t without[] = {1, 2, 3, 6, 11, 12, 16};
    return std::find(std::begin(without), std::end(without), method) == std::end(without);
}
} // namespace

void add_datum_transformations(const record_index& index, coordinate_manager* manager,
                               const shift_model_lookup& models)
{
    if (manager == nullptr)
        return;
    // Translations are read in this unit, so the manager's length unit has to be set before this
    // runs.
    const unit_of_measure length = resolve_unit_of_measure(manager->length_unit, unit_kind::length);
    const std::vector<geodetic_datum> table = datum_table(index, length, models);
    for (const auto& data : records_of(index, record_id::datum_shift))
    {
        const record_fields fields(data, datum_shift_size);
        const int32_t source = fields.i32(0);
        const int32_t target = fields.i32(4);
        const std::string from = datum_name(table, *manager, source);
        const std::string to = datum_name(table, *manager, target);
        if (from.empty() || to.empty())
            continue;
        const int32_t shift_code = fields.i32(16);
        const record_model model = record_model_of(shift_code, fields.i32(20), models);
        const int32_t method = model.method;
        const shift_model_description* description = model.description;
        const auto point = evaluation_point(index, source, target);
        // An evaluation point changes only the form, not the method. A method 5 shift with a point
        // is built in form 10, yet the switch still sees 5 and add_helmert sets its authority.
        int32_t m = point ? molodensky_badekas : method;
        // May change m, so it has to run before helmert_of.
        const shift_epochs epochs = dated_form(index, source, target, m);
        std::unique_ptr<transformation_matrix> helmert = helmert_of(fields, length, point, epochs, m);
        // With an unknown rotation unit a method 2 shift goes on, since its grid needs no
        // rotations, while a method 7 shift is reported and skipped.
        if (!helmert && needs_helmert(method))
        {
            // Read as radians, an unknown code would turn the rotations into nonsense without a word.
            std::fprintf(
                stderr,
                "Vek::geo2::db::add_datum_transformations: rotation unit code %d is unknown; the shift "
                "from %s to %s is left out.\n",
                fields.i32(12), from.c_str(), to.c_str());
            continue;
        }
        const geodetic_datum* source_datum = manager->find_geodetic_datum(from);
        const geodetic_datum* target_datum = manager->find_geodetic_datum(to);
        switch (method)
        {
        case 1:
            add_with_authority(
                *manager, from, to,
                std::make_unique<norway_offshore_transformation>(norway_offshore_variant(shift_code)),
                description);
            break;
        case 2:
            add_nadcon_shift(*manager, from, to, description);
            break;
        case 3:
            add_harn_shift(*manager, from, to, description);
            break;
        case 6:
            add_with_authority(*manager, from, to, make_ostn02_transformation(manager->projection.map()),
                               description);
            break;
        case 7:
            add_irish_grid(*manager, from, to, std::move(helmert), description);
            break;
        // The Helmert object stays owned by the loop and dies with this pass; the same holds for
        // case 19.
        case 9:
            add_with_authority(
                *manager, from, to,
                make_rd_transformation(model_file(description), helmert.get(), source_datum, target_datum),
                description);
            break;
        // The three doubles that are translations for a Helmert shift are the geographic offsets
        // here. Both ellipsoids are needed, so a missing datum adds nothing.
        case 11:
            if (source_datum != nullptr && target_datum != nullptr)
                manager->add_transformation(from, to,
                                            new transformation_geographic(
                                                source_datum->ellipsoid, target_datum->ellipsoid,
                                                {fields.f64(32), fields.f64(40), fields.f64(48)}, true, true),
                                            false);
            break;
        case 12:
            add_with_authority(*manager, from, to, make_ntv2_transformation(model_file(description)),
                               description);
            break;
        case 16:
            add_with_authority(*manager, from, to, make_ostn15_transformation(manager->projection.map()),
                               description);
            break;
        case 19:
            add_with_authority(*manager, from, to,
                               make_fixed_height_coordinate_frame(helmert.get(), source_datum, target_datum),
                               description);
            break;
        // Takes methods 4, 5 and 8 and every number without a case of its own, and hands over
        // ownership of the Helmert object.
        default:
            add_helmert(*manager, from, to, std::move(helmert), method, description);
            break;
        }
    }
}
} // namespace Vek::geo2::db
