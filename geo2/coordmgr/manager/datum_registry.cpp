/*
 * Keeps the list of geodetic datums and the choice of one of them as system datum, and answers
 * lookups by name, words, code and content. Name resolution tries name_index first, which maps a
 * name to a position in datums, while the other searches scan the list, and those returning
 * pointers try the system datum first. Adding, renaming or replacing a datum has to keep datums,
 * name_index, system_index and system_reference in step, and a rename or replacement also reaches
 * the names held by vertical datums and transformation definitions. Operations that already exist
 * are then rebuilt.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/log/VLog.h"
#include "core/text/StringFunctions.h"
#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/meridians/datum_meridian.h"

namespace Vek::geo2
{
namespace
{
bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    return ToLower(a) == ToLower(b);
}

bool name_matches_words(const std::string& text, const word_list& words)
{
    return StringContainsList(text, words, true, true);
}

bool in_range(int32_t index, size_t count)
{
    // With a count of 3, index 2 passes while 3 and -1 fail; an empty list rejects every index.
    return index >= 0 && static_cast<size_t>(index) < count;
}
} // namespace

// The ellipsoid name counts as well, so the index searches by words can hit a datum whose own name
// lacks them. The pointer searches by words look at the datum name alone.
bool coordinate_manager::datum_matches_words(const geodetic_datum& datum, const word_list& words) const
{
    return name_matches_words(datum.name, words) || name_matches_words(datum.ellipsoid.name, words);
}

bool coordinate_manager::system_index_valid() const
{
    return in_range(system_index, datums.size());
}

int32_t coordinate_manager::add_geodetic_datum(const geodetic_datum& datum)
{
    // Names that differ only in case count as duplicates: with "ABC" registered, "abc" is refused
    // with -1 and the stored datum stays as it was.
    if (find_geodetic_datum(datum.name))
        return -1;
    // build_datum_chains subscripts this list by datum position, so it no longer fits once a datum
    // is added; build_operations fills it again.
    datum_operations.clear();
    datums.push_back(datum);
    const auto index = static_cast<int32_t>(datums.size() - 1);
    name_index[datum.name] = index;
    return index;
}

int32_t coordinate_manager::add_system_datum(const geodetic_datum& datum)
{
    // The result is ignored because -1 may just mean that the datum is already registered, and it
    // can be selected all the same.
    add_geodetic_datum(datum);
    return select_system_datum(datum.name);
}

// Tries the name as a key of name_index, then the words of the name, and last falls back to the
// system datum with a warning. A negative result therefore means that system_index was negative
// too, and a caller that must tell an unknown name apart has to use geodetic_datum_index.
int32_t coordinate_manager::resolve_datum_index(const std::string& name) const
{
    if (const auto found = name_index.find(name); found != name_index.end())
        return found->second;
    const int32_t by_words = datum_index_by_words(SplitWords(name));
    if (by_words >= 0)
        return by_words;
    VLog::Log(VLog::Warning, "geo2: datum '%s' is not registered: the system datum (%d) stands for it",
              name.c_str(), system_index);
    return system_index;
}

int32_t coordinate_manager::datum_index_by_words(const word_list& words) const
{
    return datum_index_by_words_except(words, -1);
}

// Returns the lowest matching position. An excluded value of -1 equals no position, so nothing is
// left out.
int32_t coordinate_manager::datum_index_by_words_except(const word_list& words, int32_t excluded) const
{
    for (size_t i = 0; i < datums.size(); ++i)
        if (static_cast<int32_t>(i) != excluded && datum_matches_words(datums[i], words))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t coordinate_manager::count_datums_by_words(const word_list& words) const
{
    int32_t count = 0;
    for (const geodetic_datum& datum : datums)
        count += name_matches_words(datum.name, words) ? 1 : 0;
    return count;
}

int32_t coordinate_manager::geodetic_datum_index(const std::string& name) const
{
    return geodetic_datum_index_except(name, -1);
}

int32_t coordinate_manager::geodetic_datum_index_except(const std::string& name, int32_t excluded) const
{
    for (size_t i = 0; i < datums.size(); ++i)
        if (static_cast<int32_t>(i) != excluded && equal_ignoring_case(datums[i].name, name))
            return static_cast<int32_t>(i);
    return -1;
}

// Shared by the pointer searches. The system datum wins over earlier entries: if positions 0 and 2
// both pass and system_index is 2, the result is entry 2. With others false the scan is skipped
// and only the system datum can be found. The pointer leads into datums, so it may not survive a
// later add_geodetic_datum.
template <class predicate>
const geodetic_datum* coordinate_manager::system_datum_first(const predicate& test, int32_t excluded,
                                                             bool others) const
{
    if (system_index_valid() && system_index != excluded && test(datums[static_cast<size_t>(system_index)]))
        return &datums[static_cast<size_t>(system_index)];
    if (!others)
        return nullptr;
    for (size_t i = 0; i < datums.size(); ++i)
        if (static_cast<int32_t>(i) != excluded && test(datums[i]))
            return &datums[i];
    return nullptr;
}

const geodetic_datum* coordinate_manager::find_geodetic_datum(const std::string& name) const
{
    return system_datum_first([&](const geodetic_datum& d) { return equal_ignoring_case(d.name, name); }, -1,
                              true);
}

const geodetic_datum* coordinate_manager::find_geodetic_datum_except(const std::string& name,
                                                                     int32_t excluded) const
{
    // A negative excluded makes the last argument false and confines this search to the system
    // datum; from 0 up, the whole list apart from that position is searched.
    return system_datum_first([&](const geodetic_datum& d) { return equal_ignoring_case(d.name, name); },
                              excluded, excluded >= 0);
}

const geodetic_datum* coordinate_manager::find_geodetic_datum_by_words(const word_list& words) const
{
    return system_datum_first([&](const geodetic_datum& d) { return name_matches_words(d.name, words); }, -1,
                              true);
}

const geodetic_datum* coordinate_manager::find_geodetic_datum_by_words_except(const word_list& words,
                                                                              int32_t excluded) const
{
    return system_datum_first([&](const geodetic_datum& d) { return name_matches_words(d.name, words); },
                              excluded, excluded >= 0);
}

const geodetic_datum* coordinate_manager::find_equivalent_datum(const word_list& words,
                                                                const geodetic_datum& prototype,
                                                                const std::vector<int32_t>& modes) const
{
    constexpr double tolerance = 0.001;
    // The order of modes outranks the preference for the system datum: a hit of any datum under
    // the first mode ends the search before the second is tried. An empty list of modes gives
    // null.
    for (const int32_t mode : modes)
        if (const geodetic_datum* hit = system_datum_first(
                [&](const geodetic_datum& d) { return d.matches(words, prototype, mode, tolerance); }, -1,
                true))
            return hit;
    return nullptr;
}

const geodetic_datum* coordinate_manager::find_equal_datum(const geodetic_datum& prototype) const
{
    return system_datum_first([&](const geodetic_datum& d) { return d.is_equal(prototype); }, -1, true);
}

// A code that is a valid position stands for itself, so the range test has to come first. Other
// codes from datum_code::system upward give system_index, and the rest are turned into a name and
// looked up.
int32_t coordinate_manager::datum_index_of(int32_t code) const
{
    if (in_range(code, datums.size()))
        return code;
    if (code >= datum_code::system)
        return system_index;
    return geodetic_datum_index(datum_name_of(code));
}

const geodetic_datum* coordinate_manager::geodetic_datum_at(int32_t code) const
{
    if (in_range(code, datums.size()))
        return &datums[static_cast<size_t>(code)];
    // Unlike datum_index_of, this gives null here, so callers that accept the system code have to
    // go through system_datum.
    if (code >= datum_code::system)
        return nullptr;
    return find_geodetic_datum(datum_name_of(code));
}

geodetic_datum* coordinate_manager::geodetic_datum_at(int32_t code)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // The cast only takes back the const added here.
    return const_cast<geodetic_datum*>(std::as_const(*this).geodetic_datum_at(code));
}

std::string coordinate_manager::datum_name_of(int32_t code) const
{
    if (code >= 0)
        return in_range(code, datums.size()) ? datums[static_cast<size_t>(code)].name : "??";
    if (code == datum_code::wgs_84 || code == datum_code::grs_1980)
    {
        const bool wgs = code == datum_code::wgs_84;
        const geodetic_datum prototype(wgs ? datum_ellipsoid_wgs_84() : datum_ellipsoid_grs_1980(),
                                       datum_meridian_greenwich());
        // The registered datum may bear another name, so it is found by words and parameters, and
        // its stored name is returned for the lookup that follows.
        if (const geodetic_datum* hit =
                find_equivalent_datum(wgs ? word_list{"WGS", "84"} : word_list{"GRS", "80"}, prototype))
            return hit->name;
    }
    // Reached by the remaining negative codes and by the two above when no equivalent is
    // registered: a default-constructed datum serves as the pattern.
    const geodetic_datum* equal = find_equal_datum(geodetic_datum());
    return equal ? equal->name : "??";
}

const geodetic_datum* coordinate_manager::system_datum() const
{
    if (system_index_valid())
        return geodetic_datum_at(system_index);
    return find_geodetic_datum(system_reference.name);
}

int32_t coordinate_manager::select_system_datum(const std::string& name)
{
    system_reference.name = name;
    // An unknown name resolves to the system_index held so far, so that index has to be still in
    // place during this call.
    system_index = resolve_datum_index(name);
    if (system_index_valid())
        system_reference.authority = datums[static_cast<size_t>(system_index)].authority;
    return system_index;
}

bool coordinate_manager::ensure_system_datum()
{
    if (system_index != -1)
        return system_index_valid();
    system_index = resolve_datum_index(system_reference.name);
    // Nothing matched the reference name, so the first registered datum takes over and its name
    // replaces the one in system_reference.
    if (system_index == -1 && !datums.empty())
        select_system_datum(datums.front().name);
    return system_index_valid();
}

int32_t coordinate_manager::system_datum_index()
{
    if (system_index == -1)
        system_index = resolve_datum_index(system_reference.name);
    return system_index;
}

int32_t coordinate_manager::current_system_datum_index() const
{
    // Being const, this cannot store what it resolves, so the lookup is repeated on each call
    // until system_datum_index or another method sets system_index.
    return system_index == -1 ? resolve_datum_index(system_reference.name) : system_index;
}

void coordinate_manager::set_system_datum_authority(const geo2::authority& value)
{
    // The authority is held both in the datum and in system_reference, and both are written so
    // that they agree.
    if (system_index_valid())
        datums[static_cast<size_t>(system_index)].authority = value;
    system_reference.authority = value;
}

std::string coordinate_manager::system_ellipsoid_name() const
{
    const geodetic_datum* datum = system_datum();
    return datum ? datum->ellipsoid.name : system_reference.name;
}

// Names are compared exactly, case included, so old_name has to be the stored spelling.
void coordinate_manager::rename_references(const std::string& old_name, const std::string& new_name)
{
    for (vertical_datum& vertical : vertical_datums)
        vertical.rename_geodetic_datum(old_name, new_name);
    for (transformation_definition& definition : definitions)
    {
        if (definition.source_datum.name == old_name)
            definition.set_datum_names(new_name, definition.target_datum.name, true);
        else if (definition.target_datum.name == old_name)
            definition.set_datum_names(definition.source_datum.name, new_name, true);
    }
}

int32_t coordinate_manager::rename_geodetic_datum(geodetic_datum* datum, const std::string& new_name)
{
    if (!datum || new_name.empty())
        return -1;
    // Copied before the overwrite, since the old spelling is needed as key for name_index and for
    // the references.
    const std::string old_name = datum->name;
    datum->name = new_name;
    datum->identity.name = new_name;
    const auto found = name_index.find(old_name);
    if (found == name_index.end())
        return -1;
    const int32_t index = found->second;
    name_index.erase(found);
    name_index[new_name] = index;
    rename_references(old_name, new_name);
    if (index == system_index)
        system_reference.name = new_name;
    // The operations carry datum names set when they were built, so existing ones are built anew.
    if (has_operations())
        build_operations();
    return index;
}

int32_t coordinate_manager::rename_geodetic_datum(const std::string& current_name,
                                                  const std::string& new_name)
{
    // An unknown current_name yields a null pointer, which the other overload answers with -1.
    return rename_geodetic_datum(const_cast<geodetic_datum*>(find_geodetic_datum(current_name)), new_name);
}

// Gives 1 when second is stored right after first and -1 when it is right before: positions 2 and
// 3 give 1, 3 and 2 give -1, 2 and 4 give 0.
int32_t coordinate_manager::datum_adjacency(const std::string& first, const std::string& second) const
{
    const int32_t j = geodetic_datum_index(second);
    if (j == -1)
        return 0;
    return index_adjacency(geodetic_datum_index(first), j);
}

int32_t coordinate_manager::index_adjacency(int32_t i, int32_t j)
{
    // Without this test, i = 0 and j = -1 would satisfy i == j + 1 and pass for neighbours.
    if (j == -1)
        return 0;
    if (j == i + 1)
        return 1;
    if (i == j + 1)
        return -1;
    return 0;
}

int32_t coordinate_manager::replace_geodetic_datum(int32_t code, const geodetic_datum& definition)
{
    const int32_t index = datum_index_of(code);
    if (index < 0)
        return -1;
    geodetic_datum& stored = datums[static_cast<size_t>(index)];
    // This has to be a copy, because stored is a reference and the assignment below overwrites its
    // name.
    const std::string old_name = stored.name;
    stored = definition;
    const std::string& new_name = stored.name;
    if (const auto found = name_index.find(old_name); found != name_index.end())
    {
        name_index.erase(found);
        name_index[new_name] = index;
    }
    rename_references(old_name, new_name);
    if (index == system_index)
    {
        system_reference.name = new_name;
        system_index = resolve_datum_index(new_name);
        if (system_index_valid())
            system_reference.authority = datums[static_cast<size_t>(system_index)].authority;
        // The projection keeps its own ellipsoid, which has to follow the new definition of the
        // system datum.
        if (const map_projection* map = projection.map())
        {
            // map() gives read-only access, so the ellipsoid is changed on a clone that then takes
            // the place of the held projection.
            std::unique_ptr<transform> copy = map->clone();
            if (auto* as_map = dynamic_cast<map_projection*>(copy.get()))
            {
                // Ownership leaves the unique_ptr only after the cast has succeeded; if it fails,
                // the clone is freed at the end of the block.
                copy.release();
                as_map->set_ellipsoid(stored.ellipsoid, true);
                projection.set_map_projection(as_map, false);
            }
        }
    }
    if (has_operations())
        build_operations();
    return index;
}

int32_t coordinate_manager::replace_geodetic_datum(const std::string& name, const geodetic_datum& definition)
{
    // An unknown name would otherwise count as the system datum and overwrite it.
    const int32_t index = geodetic_datum_index(name);
    return index < 0 ? -1 : replace_geodetic_datum(index, definition);
}
} // namespace Vek::geo2
