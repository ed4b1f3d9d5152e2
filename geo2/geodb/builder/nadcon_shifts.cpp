/*
 * Registers grid shifts between North American datums with the coordinate manager, together with
 * the helper datums they need. A shift is made from the model's file, added between two datum
 * names and then given the model's authority, in that order, because the authority is attached by
 * the index the add returns. For a HARN network the base datum is registered before the shift; if
 * the manager has no reference datum afterwards, WGS 84 is added and tied to that base.
 */
#include "geo2/geodb/builder/nadcon_shifts.h"

#include "core/text/StringFunctions.h"
#include "geo2/geodb/builder/init.h"
#include "geo2/geodb/reader/record_index.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/operations/transformations/null_transformation.h"

namespace Vek::geo2::db
{
namespace
{
const std::string harn_suffix = " (HARN)";
constexpr size_t datum_record_size = 72;
constexpr int32_t harn_method = 3;

// The datum a HARN network or a NAD datum of the numbers is based on: the name without " (HARN)", or with
// " (1986)" when it names that datum.
std::string base_datum_name(const std::string& name, const std::vector<std::string>& numbers)
{
    // The suffix is tested first, so "NAD83 (HARN)" becomes "NAD83" and not "NAD83 (HARN) (1986)".
    if (StringContains(name, harn_suffix, true))
        return without_harn(name);
    if (StringContainsList(name, numbers, false, true))
        return name + " (1986)";
    return name;
}
std::unique_ptr<null_transformation> automatic_null_transformation()
{
    auto joined = std::make_unique<null_transformation>(coordinate_type::geocentric_metres);
    joined->set_status(automatic_status);
    return joined;
}

// WGS 84 registered as an automatic datum, joined to the base datum when it was registered.
void add_reference_datum(coordinate_manager& manager, const std::string& base)
{
    geodetic_datum wgs84(datum_ellipsoid_wgs_84(), datum_meridian());
    wgs84.set_status(automatic_status);
    if (manager.add_geodetic_datum(wgs84) >= 0)
        manager.add_transformation(wgs84.name, base, automatic_null_transformation().release(), false);
}

// The base datum of the registered HARN network, registered as an automatic datum on the network's
// ellipsoid and meridian unless a datum of its name exists; empty when the network is not registered.
std::string register_harn_base(coordinate_manager& manager, const std::string& harn,
                               const std::vector<std::string>& numbers)
{
    const int32_t harn_index = manager.geodetic_datum_index(harn);
    const geodetic_datum* network = harn_index >= 0 ? manager.geodetic_datum_at(harn_index) : nullptr;
    if (network == nullptr)
        return {};
    const std::string base = base_datum_name(harn, numbers);
    // The search leaves out the network itself, so it cannot count as its own base. The network
    // pointer is read only before the add, so the add may move the stored datums.
    if (manager.find_geodetic_datum_except(base, harn_index) == nullptr)
    {
        geodetic_datum added(base, network->ellipsoid, network->prime_meridian);
        added.set_status(automatic_status);
        manager.add_geodetic_datum(added);
    }
    return base;
}
} // namespace

std::string without_harn(std::string name)
{
    // Only the last suffix is cut out and text after it stays: "NAD83 (HARN) x" becomes "NAD83 x".
    if (const auto at = name.rfind(harn_suffix); at != std::string::npos)
    {
        name.erase(at, harn_suffix.size());
        return without_trailing_space(name);
    }
    return name;
}

void add_with_authority(coordinate_manager& manager, const std::string& from, const std::string& to,
                        std::unique_ptr<transformation> made, const shift_model_description* description)
{
    if (!made)
        return;
    const int32_t added = manager.add_transformation(from, to, made.release(), false);
    set_definition_authority(authority_kind::definition, description, &manager, added);
}

void add_nadcon_shift(coordinate_manager& manager, std::string from, std::string to,
                      const shift_model_description* description)
{
    // The grid runs from the NAD27 side, so a NAD27 target changes places with the source. Both
    // names are by-value copies, which leaves the caller's strings alone.
    if (StringContainsList(to, {"NAD", "27"}, true, true))
        std::swap(from, to);
    // The derived name is taken only if the manager knows it: "NAD83 (HARN)" turns into "NAD83"
    // where that datum is registered and stays as it is otherwise.
    if (const std::string base = base_datum_name(to, {"NAD", "27"});
        manager.find_geodetic_datum(base) != nullptr)
        to = base;
    add_with_authority(manager, from, to, make_nadcon_transformation(model_file(description)), description);
}

void add_harn_shift(coordinate_manager& manager, const std::string& from, const std::string& to,
                    const shift_model_description* description)
{
    const std::vector<std::string> nad83{"NAD", "83"};
    std::string harn;
    // The target is tried before the source, so when both are NAD83 names the target counts as the
    // network.
    if (StringContainsList(to, nad83, true, true))
        harn = to;
    else if (StringContainsList(from, nad83, true, true))
        harn = from;
    // An unregistered network ends the work here, before any shift is added.
    const std::string base = register_harn_base(manager, harn, nad83);
    if (base.empty())
        return;
    add_with_authority(manager, from, to, make_nadcon_transformation(model_file(description)), description);
    if (const geodetic_datum* reference = manager.reference_datum())
        manager.add_transformation(reference->name, base, automatic_null_transformation().release(), false);
    else
        add_reference_datum(manager, base);
}

void add_harn_base_datums(const record_index& index, coordinate_manager* manager,
                          const shift_model_lookup& models)
{
    if (manager == nullptr)
        return;
    for (const auto& data : records_of(index, record_id::datum_ellipsoid))
    {
        const record_fields fields(data, datum_record_size);
        if (fields.i32(0) < 1)
            continue;
        const record_model model = record_model_of(fields.i16(44), fields.i16(46), models);
        // A record counts only if its method is, or resolves to, the HARN one; a code without a
        // model is left out.
        if (model.unresolved || model.method != harn_method)
            continue;
        const shift_model_description* description = model.description;
        std::string name = without_trailing_space(fields.text(4, 19));
        // The record may carry the bare name, while the network is looked up with the suffix:
        // "NAD83" is sought as "NAD83 (HARN)".
        if (!StringContains(name, harn_suffix, true))
            name += harn_suffix;
        // The list of numbers can be empty because the name holds the suffix by now, so the base
        // is found by cutting that off.
        const std::string base = register_harn_base(*manager, name, {});
        if (base.empty())
            continue;
        add_with_authority(*manager, base, name, make_nadcon_transformation(model_file(description)),
                           description);
        if (manager->reference_datum() == nullptr)
            add_reference_datum(*manager, base);
    }
}
} // namespace Vek::geo2::db
