#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/projection_factory.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <algorithm>
#include <array>

namespace Vek::geo2::wkt
{
std::unique_ptr<map_projection> wkt_reader::read_projection(const datum_ellipsoid& ellipsoid,
                                                            const unit_of_measure& angle_unit,
                                                            const wkt_object& projcs)
{
    wkt_parameter_list parameters;
    if (!read_parameters(projcs, parameters))
        return nullptr;
    const wkt_object* method = projcs.child(kw_projection);
    if (method == nullptr || method->value_count() == 0)
        return nullptr;
    unit_of_measure length_unit = unit_of_measure_meter();
    if (const wkt_object* unit = projcs.child(kw_unit))
    {
        length_unit = unit_of_measure(std::string(), std::string(), authority(), unit_kind::unknown, 1.0);
        read_wkt_unit(*unit, length_unit);
    }
    std::unique_ptr<map_projection> map =
        create_projection(ellipsoid, method->name(), parameters, angle_unit, length_unit, unit_of_measure_unity());
    if (map == nullptr)
        return nullptr;
    if (const wkt_object* named = projcs.child(kw_projection_name))
    {
        map->name = named->name();
        read_item_authority(*named, *map);
    }
    return map;
}

std::unique_ptr<map_projection> wkt_reader::create_projection(const datum_ellipsoid& ellipsoid,
                                                              const std::string& method,
                                                              const wkt_parameter_list& parameters,
                                                              const unit_of_measure& angle_unit,
                                                              const unit_of_measure& length_unit,
                                                              const unit_of_measure& scale_unit)
{
    std::unique_ptr<map_projection> map =
        create_map_projection(ellipsoid, method, parameters, angle_unit, length_unit, scale_unit);
    if (map == nullptr)
    {
        append_error("Projection could not be created. ");
        return nullptr;
    }
    map->name = method;
    map->set_angle_unit(angle_unit);
    map->set_length_unit(length_unit);
    map->set_scale_unit(scale_unit);
    return map;
}

bool wkt_reader::is_supported_projection_name(const std::string& name)
{
    static const std::array<const std::string*, 7> families = {&proj_mercator, &proj_lambert, &proj_stereographic,
                                                               &proj_new_zealand, &proj_cassini, &proj_tangent,
                                                               &proj_british_national_grid};
    const std::string lower = ToLower(name);
    return std::any_of(families.begin(), families.end(),
                       [&](const std::string* word) { return lower.find(*word) != std::string::npos; });
}
} // namespace Vek::geo2::wkt
