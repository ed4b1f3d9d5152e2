#include "geo2/geodb/builder/nadcon_shifts.h"

#include "core/text/StringFunctions.h"
#include "geo2/geodb/reader/record_index.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/operations/transformations/null_transformation.h"

namespace Vek::geo2::db
{
namespace
{
const std::string harn_suffix = " (HARN)";

// The datum a HARN network or a NAD datum of the numbers is based on: the name without " (HARN)", or with
// " (1986)" when it names that datum.
std::string base_datum_name(const std::string& name, const std::vector<std::string>& numbers)
{
    if (StringContains(name, harn_suffix, true))
        return without_harn(name);
    if (StringContainsList(name, numbers, false, true))
        return name + " (1986)";
    return name;
}
} // namespace

std::string without_harn(std::string name)
{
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
    if (StringContainsList(to, {"NAD", "27"}, true, true))
        std::swap(from, to);
    if (const std::string base = base_datum_name(to, {"NAD", "27"}); manager.find_geodetic_datum(base) != nullptr)
        to = base;
    add_with_authority(manager, from, to, make_nadcon_transformation(model_file(description)), description);
}

void add_harn_shift(coordinate_manager& manager, const std::string& from, const std::string& to,
                    const shift_model_description* description)
{
    const std::vector<std::string> nad83{"NAD", "83"};
    std::string harn;
    if (StringContainsList(to, nad83, true, true))
        harn = to;
    else if (StringContainsList(from, nad83, true, true))
        harn = from;
    const int32_t harn_index = manager.geodetic_datum_index(harn);
    const geodetic_datum* network = harn_index >= 0 ? manager.geodetic_datum_at(harn_index) : nullptr;
    if (network == nullptr)
        return;
    const std::string base = base_datum_name(harn, nad83);
    if (manager.find_geodetic_datum_except(base, harn_index) == nullptr)
    {
        geodetic_datum added(base, network->ellipsoid, network->prime_meridian);
        added.set_status(automatic_status);
        manager.add_geodetic_datum(added);
    }
    add_with_authority(manager, from, to, make_nadcon_transformation(model_file(description)), description);

    auto joined = std::make_unique<null_transformation>(coordinate_type::geocentric_metres);
    joined->set_status(automatic_status);
    if (const geodetic_datum* reference = manager.reference_datum())
    {
        manager.add_transformation(reference->name, base, joined.release(), false);
        return;
    }
    geodetic_datum wgs84(datum_ellipsoid_wgs_84(), datum_meridian());
    wgs84.set_status(automatic_status);
    if (manager.add_geodetic_datum(wgs84) >= 0)
        manager.add_transformation(wgs84.name, base, joined.release(), false);
}
} // namespace Vek::geo2::db
