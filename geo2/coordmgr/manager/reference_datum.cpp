/*
 * Chooses the datum that serves as global reference, adds a WGS 84 or GRS 80 datum when none is
 * found, and links it to the datum with the closest ellipsoid. Three members carry the state:
 * reference_index, reference_kind_value for how the reference was obtained, and realisation_index
 * for the datum that realises it, with -1 meaning not set. The const lookups only read them, while
 * ensure_reference_datum may search, create and link. The rest derives a single matrix from the
 * system datum to the reference and moves dated transformations to another epoch.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/text/NumberConversions.h"
#include "core/time/VEKTime.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vek::geo2
{
namespace
{
const word_list wgs84_words{"WGS", "84"};
const word_list grs80_words{"GRS", "80"};
const word_list itrf_words{"ITRF"};
// Limit for treating two axis differences as a tie; it is the spacing of doubles at 1.0, so only
// practically identical differences pass.
constexpr double axis_tolerance = 2.220446049250313e-16;
// Wide enough for WGS 84 and GRS 80 to count as equal: their semi-major axes agree and their
// semi-minor axes differ by about 0.0001 m.
constexpr double equal_axes = 0.001;

// The link the manager adds by itself between a datum and one on a practically equal ellipsoid.
null_transformation automatic_link()
{
    null_transformation link(coordinate_type::geocentric_metres);
    link.status = automatic_status;
    return link;
}

bool axes_equal(const ellipsoid& a, const ellipsoid& b)
{
    return std::abs(a.semi_major_axis - b.semi_major_axis) < equal_axes &&
           std::abs(a.semi_minor_axis - b.semi_minor_axis) < equal_axes;
}

// Two-digit years in datum names: below 20 this century, else the last.
int32_t year_in_name(const std::string& text)
{
    // Examples: 84 gives 1984, 14 gives 2014, 19 gives 2019 but 20 gives 1920, and 2000 is kept. A
    // negative number means the name has no usable year.
    const int32_t number = ExtractInteger(text, -1);
    if (number < 0)
        return -1;
    if (number < 20)
        return number + 2000;
    if (number <= 99)
        return number + 1900;
    return number;
}
} // namespace

// Falls back to WGS 84 and then ITRF by name without storing the find, so it stays const. The
// pointer refers to an element of datums, and an index outside the list gives nullptr.
const geodetic_datum* coordinate_manager::reference_datum() const
{
    int32_t index = reference_index;
    if (index == -1)
        index = datum_index_by_words(wgs84_words);
    if (index == -1)
        index = datum_index_by_words(itrf_words);
    return index >= 0 && static_cast<size_t>(index) < datums.size() ? &datums[static_cast<size_t>(index)]
                                                                    : nullptr;
}

std::string coordinate_manager::reference_datum_name() const
{
    // Uses the stored index alone, without the search by words that reference_datum makes.
    return datum_name_of(reference_index);
}

std::string coordinate_manager::reference_name(bool realisation) const
{
    return datum_name_of(realisation ? realisation_index : reference_index);
}

// The read-only twin of find_reference_datum. ITRF is considered only when the caller allows it,
// and -1 means nothing matched.
int32_t coordinate_manager::reference_datum_index(bool itrf) const
{
    if (reference_index != -1)
        return reference_index;
    const int32_t wgs84 = datum_index_by_words(wgs84_words);
    if (wgs84 != -1 || !itrf)
        return wgs84;
    return datum_index_by_words(itrf_words);
}

// Records how the reference was found without replacing a kind already set. The first successful
// find fixes the kind, and a later call of the same kind only fills a missing realisation. True is
// returned only when the kind is realised, another kind is passed and the realisation had to be
// searched for; that search may still have ended with -1.
bool coordinate_manager::note_reference(int32_t kind, int32_t found)
{
    if (reference_kind_value == -1)
    {
        if (found >= 0)
        {
            reference_kind_value = kind;
            realisation_index = found;
        }
    }
    else if (reference_kind_value == kind)
    {
        if (realisation_index < 0)
            realisation_index = found;
    }
    else if (reference_kind_value == reference_kind::realised && realisation_index < 0)
    {
        realisation_index = find_grs80_datum(true);
        return true;
    }
    return false;
}

// Stores its result, so later calls return at once until reference_index is set back to -1.
int32_t coordinate_manager::find_reference_datum(bool itrf)
{
    if (reference_index != -1)
        return reference_index;
    reference_index = datum_index_by_words(wgs84_words);
    note_reference(reference_kind::named_wgs84, reference_index);
    if (reference_index == -1 && itrf)
    {
        reference_index = datum_index_by_words(itrf_words);
        note_reference(reference_kind::named_itrf, reference_index);
    }
    return reference_index;
}

int32_t coordinate_manager::select_reference_datum(const std::string& text)
{
    // The stored reference is overwritten even when the text cannot be resolved, which leaves it
    // unset.
    reference_index = resolve_datum_index(text);
    return note_reference(reference_kind::named_wgs84, reference_index) ? realisation_index : reference_index;
}

// Fills gaps but never replaces a different kind already set; use force_reference_kind for that.
// The index matters only where the kind is or becomes realised: with no kind set and
// reference_index 3, passing named_wgs84 and 7 stores 3 as realisation.
void coordinate_manager::set_reference_kind(int32_t kind, int32_t index)
{
    if (kind == -1)
    {
        reference_kind_value = -1;
        realisation_index = -1;
    }
    else if (kind == reference_kind::realised)
    {
        if (reference_kind_value == -1 && index >= 0)
        {
            reference_kind_value = kind;
            realisation_index = index;
        }
        else if (reference_kind_value == kind && realisation_index < 0)
            realisation_index = index;
    }
    else if (reference_kind_value == -1 && reference_index >= 0)
    {
        reference_kind_value = kind;
        realisation_index = reference_index;
    }
    else if (reference_kind_value == kind && realisation_index < 0)
        realisation_index = reference_index;
    else if (reference_kind_value == reference_kind::realised && realisation_index < 0)
        realisation_index = index >= 0 ? index : find_grs80_datum(true);
}

// Overwrites both members whatever they held, unlike set_reference_kind. For kinds other than
// realised, index is ignored in favour of reference_index.
void coordinate_manager::force_reference_kind(int32_t kind, int32_t index)
{
    reference_kind_value = kind;
    if (kind == -1)
        realisation_index = -1;
    else if (kind == reference_kind::realised)
        realisation_index = index;
    else
        realisation_index = reference_index;
}

int32_t coordinate_manager::current_reference_kind()
{
    // This getter can change the manager: without a reference, a datum and a link may be added.
    if (reference_index < 0)
        ensure_reference_datum(true);
    return reference_kind_value;
}

bool coordinate_manager::reference_is_named()
{
    if (reference_kind_value == -1)
        ensure_reference_datum(true);
    // Depends on the numeric order of reference_kind, where the kinds above added count as named.
    return reference_kind_value > reference_kind::added;
}

bool coordinate_manager::ensure_reference_datum(bool itrf)
{
    if (find_reference_datum(itrf) == -1)
    {
        // While create_wgs84_datum runs, reference_index is still -1, so a realisation it copies
        // from there is -1 too. The note_reference call after the assignment fills it in, which is
        // why that call must come second.
        reference_index = create_wgs84_datum();
        note_reference(reference_kind::added, reference_index);
    }
    // Reached without a realisation when, for example, the reference was set earlier but no kind
    // was recorded. A GRS 80 or permitted ITRF datum then supplies both.
    if (realisation_index == -1)
    {
        const int32_t r = find_grs80_datum(itrf);
        if (reference_kind_value == -1 && r >= 0)
        {
            reference_kind_value = reference_kind::realised;
            realisation_index = r;
        }
        else if (reference_kind_value == reference_kind::realised && realisation_index < 0)
            realisation_index = r;
    }
    link_wgs84_datum();
    return reference_index >= 0;
}

int32_t coordinate_manager::find_grs80_datum(bool itrf) const
{
    const int32_t grs80 = datum_index_by_words(grs80_words);
    if (grs80 != -1 || !itrf)
        return grs80;
    return datum_index_by_words(itrf_words);
}

// create_grs80_datum falls back to the system datum, so true means a valid index was obtained, not
// that a GRS 80 datum was added.
bool coordinate_manager::ensure_grs80_datum(bool itrf)
{
    if (find_grs80_datum(itrf) == -1)
        return create_grs80_datum() >= 0;
    return true;
}

// Returns an index only when the closest datum is unique. On a tie it returns -1 and leaves the
// tied datums in candidates for the caller to decide between; an empty list means there was
// nothing to compare. Passing -1 as excluded leaves no datum out.
int32_t coordinate_manager::closest_ellipsoid_datum(const ellipsoid& shape, std::vector<int32_t>& candidates,
                                                    int32_t excluded) const
{
    candidates.clear();
    double best_a = std::numeric_limits<double>::max();
    double best_b = std::numeric_limits<double>::max();
    for (size_t i = 0; i < datums.size(); ++i)
    {
        if (static_cast<int32_t>(i) == excluded)
            continue;
        const double da = std::abs(datums[i].ellipsoid.semi_major_axis - shape.semi_major_axis);
        const double db = std::abs(datums[i].ellipsoid.semi_minor_axis - shape.semi_minor_axis);
        // A datum takes the lead only by being nearer in both axes. Two datums on the same
        // ellipsoid have equal differences, so the second joins the first as a candidate.
        if (best_a > da && best_b > db)
        {
            candidates.assign(1, static_cast<int32_t>(i));
            best_a = da;
            best_b = db;
        }
        else if (std::abs(best_a - da) <= axis_tolerance && std::abs(best_b - db) <= axis_tolerance)
            candidates.push_back(static_cast<int32_t>(i));
    }
    return candidates.size() == 1 ? candidates.front() : -1;
}

// For the year 2024 and names giving 1984 and 2014, the distances are 40 and 10 and the second
// wins. The years 1990 and 2010 seen from 2000 are equally far, and a tie gives -1.
int32_t coordinate_manager::nearest_by_year(int32_t year, const std::vector<int32_t>& candidates) const
{
    if (candidates.size() == 1)
        return candidates.front();
    int32_t best = -1;
    int32_t best_distance = std::numeric_limits<int32_t>::max();
    bool shared = false;
    for (const int32_t candidate : candidates)
    {
        const int32_t named = year_in_name(datum_name_of(candidate));
        // One candidate without a year makes the comparison meaningless, so the whole choice is
        // given up.
        if (named < 0)
            return -1;
        const int32_t distance = std::abs(named - year);
        if (distance < best_distance)
        {
            best = candidate;
            best_distance = distance;
            shared = false;
        }
        else if (distance == best_distance)
            shared = true;
    }
    return shared ? -1 : best;
}

// The target itself wins at once, since it needs no chain. Otherwise the chain with the fewest
// steps decides, the earlier candidate wins a tie, and -1 means no candidate has a chain to the
// target.
int32_t coordinate_manager::nearest_by_chain(int32_t target, const std::vector<int32_t>& candidates) const
{
    if (candidates.size() == 1)
        return candidates.front();
    int32_t best = -1;
    size_t fewest = std::numeric_limits<size_t>::max();
    for (const int32_t candidate : candidates)
    {
        if (candidate == target)
            return candidate;
        const datum_transformation* chain = find_datum_transformation(candidate, target);
        if (chain && chain->list().size() < fewest)
        {
            best = candidate;
            fewest = chain->list().size();
        }
    }
    return best;
}

// Each later rule runs only if the one before left the choice open: closest ellipsoid, then
// nearest year in the name, then shortest chain to the system datum.
int32_t coordinate_manager::closest_for_reference(const ellipsoid& shape)
{
    std::vector<int32_t> candidates;
    int32_t a = closest_ellipsoid_datum(shape, candidates, -1);
    if (a == -1)
        a = nearest_by_year(static_cast<int32_t>(std::floor(decimal_year())), candidates);
    if (a == -1)
        a = nearest_by_chain(system_index, candidates);
    return a;
}

void coordinate_manager::add_automatic_link(const std::string& source_name, const std::string& target_name)
{
    null_transformation link = automatic_link();
    add_transformation(source_name, target_name, &link, true);
}

int32_t coordinate_manager::create_wgs84_datum()
{
    // The partner has to be found before the new datum is added, or the new datum would itself be
    // among the closest.
    const int32_t a = closest_for_reference(datum_ellipsoid_wgs_84());
    if (a == -1)
        return system_index;
    geodetic_datum wgs84 = geodetic_datum_wgs_84();
    wgs84.name = "World Geodetic System 1984";
    const int32_t b = add_geodetic_datum(wgs84);
    if (b == -1)
        return system_index;
    // Names are read back from the list after adding, so the link uses them as stored there.
    geodetic_datum& created = datums[static_cast<size_t>(b)];
    const std::string target_name = datums[static_cast<size_t>(a)].name;
    // An existing definition between the two is respected; only without one are the link made and
    // the datum marked automatic.
    if (!find_transformation_definition(created.name, target_name))
    {
        add_automatic_link(created.name, target_name);
        datums[static_cast<size_t>(b)].status = automatic_status;
        reference_kind_value = reference_kind::added;
        realisation_index = reference_index;
    }
    // With practically equal axes the existing datum realises the reference, and this replaces the
    // kind added that may have been set just above.
    if (axes_equal(datums[static_cast<size_t>(b)].ellipsoid, datums[static_cast<size_t>(a)].ellipsoid))
    {
        reference_kind_value = reference_kind::realised;
        realisation_index = a;
    }
    return b;
}

// Follows the same steps as create_wgs84_datum but leaves the reference state alone. Without a
// clear partner, or if adding fails, the system datum is returned.
int32_t coordinate_manager::create_grs80_datum()
{
    const int32_t a = closest_for_reference(datum_ellipsoid_grs_1980());
    if (a == -1)
        return system_index;
    const int32_t b =
        add_geodetic_datum(geodetic_datum(datum_ellipsoid_grs_1980(), datum_meridian_greenwich()));
    if (b == -1)
        return system_index;
    const std::string created_name = datums[static_cast<size_t>(b)].name;
    const std::string target_name = datums[static_cast<size_t>(a)].name;
    if (!find_transformation_definition(created_name, target_name))
    {
        add_automatic_link(created_name, target_name);
        datums[static_cast<size_t>(b)].status = automatic_status;
    }
    return b;
}

void coordinate_manager::link_wgs84_datum()
{
    const int32_t a = datum_index_by_words(wgs84_words);
    // Nothing is done if a definition already matches WGS 84 or if there are fewer than three
    // datums.
    if (a == -1 || transformation_definition_index_by_words(wgs84_words) != -1 || datums.size() <= 2)
        return;
    // A side effect to keep in mind: from here on WGS 84 is the reference, even if another datum
    // was selected before.
    reference_index = a;
    std::vector<int32_t> candidates;
    // WGS 84 itself is excluded, as it would be its own closest match. A tie returns -1, and then
    // no link is added.
    const int32_t c = closest_ellipsoid_datum(datum_ellipsoid_wgs_84(), candidates, a);
    if (c >= 0 && !find_transformation_definition(datums[static_cast<size_t>(a)].name,
                                                  datums[static_cast<size_t>(c)].name))
        add_automatic_link(datums[static_cast<size_t>(a)].name, datums[static_cast<size_t>(c)].name);
}

// Links the current reference to the datum closest to the WGS 84 ellipsoid, with the reference
// itself left out. No unique match, or a reference index outside the list, means no link.
void coordinate_manager::link_reference_datum()
{
    std::vector<int32_t> candidates;
    const int32_t c = closest_ellipsoid_datum(datum_ellipsoid_wgs_84(), candidates, reference_index);
    if (c < 0 || reference_index < 0 || static_cast<size_t>(reference_index) >= datums.size())
        return;
    const std::string& from = datums[static_cast<size_t>(reference_index)].name;
    if (!find_transformation_definition(from, datums[static_cast<size_t>(c)].name))
        add_automatic_link(from, datums[static_cast<size_t>(c)].name);
}

// Returns an identity matrix when no change is needed, and nullptr when the datums are unknown,
// unconnected or not related by one matrix at most. The caller owns the result.
std::unique_ptr<transformation_matrix> coordinate_manager::matrix_to_reference_datum() const
{
    const geodetic_datum* system = system_datum();
    const geodetic_datum* reference = reference_datum();
    if (!system || !reference)
        return nullptr;
    if (system == reference)
        return std::make_unique<transformation_matrix>();
    const datum_transformation* chain =
        find_datum_transformation(current_system_datum_index(), resolve_datum_index(reference->name));
    if (!chain)
        return nullptr;
    word_list names;
    // Collects the datums along the chain in order. A step that is neither a datum, a matrix nor a
    // null transformation cannot be expressed as a matrix and ends the search.
    for (const auto& step : chain->list())
    {
        if (step->kind == operation_kind::geodetic_datum)
            names.push_back(step->name());
        else if (step->kind != operation_kind::transformation_matrix &&
                 step->kind != operation_kind::null_transformation)
            return nullptr;
    }
    const transformation_matrix* collected = nullptr;
    bool collected_reversed = false;
    size_t count = 0;
    // Looks up each neighbouring pair in both directions. For datums A, B, C with a matrix defined
    // from B to A and a null link from B to C, one matrix is collected and marked as reversed.
    for (size_t i = 1; i < names.size(); ++i)
    {
        bool reversed = false;
        const transformation_definition* definition = find_transformation_definition(names[i - 1], names[i]);
        if (!definition)
        {
            definition = find_transformation_definition(names[i], names[i - 1]);
            reversed = true;
        }
        const auto* matrix =
            definition ? dynamic_cast<const transformation_matrix*>(definition->owned_transformation())
                       : nullptr;
        if (matrix && !matrix->is_identity())
        {
            collected = matrix;
            collected_reversed = reversed;
            ++count;
        }
    }
    // Matrices are not multiplied together, so two or more that are not identity give no result.
    if (count > 1)
        return nullptr;
    if (count == 0)
        return std::make_unique<transformation_matrix>();
    // Reversal is applied to a clone, so the stored definition keeps its direction.
    std::unique_ptr<transformation> copy = collected->clone();
    if (collected_reversed)
        copy->reverse();
    return std::unique_ptr<transformation_matrix>(static_cast<transformation_matrix*>(copy.release()));
}

// An epoch of 0.0 stands for the present. Returns how many transformations were changed; those
// without a mode or a reference epoch are left out.
int32_t coordinate_manager::set_transformation_epochs(double epoch)
{
    int32_t count = 0;
    for (transformation_definition& definition : definitions)
    {
        auto* dated = dynamic_cast<transformation_matrix_epoch*>(definition.owned_transformation());
        if (!dated || dated->mode == epoch_mode::none || dated->reference_epoch == 0.0)
            continue;
        if (dated->mode == epoch_mode::time_specific)
        {
            // A time-specific transformation has its reference epoch moved as well, so evaluation
            // and reference coincide.
            dated->reference_epoch = epoch;
            dated->given_epoch = epoch;
            dated->evaluation_epoch = epoch;
        }
        else if (epoch == 0.0)
        {
            dated->mode = epoch_mode::at_present_epoch;
            dated->given_epoch = 0.0;
            // The present is read once here, so the evaluation epoch stays at that value until it
            // is set again.
            dated->evaluation_epoch = decimal_year();
        }
        else
        {
            // Only the given and evaluation epochs move: with a reference epoch of 2000.0 and a
            // request for 2010.5, the reference stays at 2000.0.
            dated->mode = epoch_mode::at_given_epoch;
            dated->given_epoch = epoch;
            dated->evaluation_epoch = epoch;
        }
        // Has to follow the assignments, so that the update works with the new epochs.
        dated->update();
        ++count;
    }
    return count;
}

double coordinate_manager::transformation_epoch(size_t index) const
{
    const transformation_definition* definition = transformation_definition_at(index);
    const auto* dated =
        definition ? dynamic_cast<const transformation_matrix_epoch*>(definition->owned_transformation())
                   : nullptr;
    if (!dated || dated->mode != epoch_mode::at_given_epoch || dated->reference_epoch == 0.0)
        return 0.0;
    return dated->given_epoch;
}

// A clock set on the manager replaces the current date, which affects both the choice by year and
// the present epoch.
double coordinate_manager::decimal_year() const
{
    return clock ? clock() : CurrentDecimalYear();
}
} // namespace Vek::geo2
