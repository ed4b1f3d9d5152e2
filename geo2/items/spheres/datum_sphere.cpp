/*
 * Builds named spheres with an authority and a unit, and finds a predefined one by code or by
 * name. A look-up that searches the list builds it afresh for that call and returns a copy of the
 * match. A miss is no error: it gives a sphere of radius -1, so the radius tells a found sphere
 * from an undefined one.
 */
#include "geo2/items/spheres/datum_sphere.h"

#include "core/text/NumberConversions.h"
#include "geo2/items/bases/well_known_lookup.h"

#include <cmath>

namespace Vek::geo2
{
bool sphere::operator==(const sphere& other) const
{
    return std::fabs(radius - other.radius) < 1e-4;
}

datum_sphere::datum_sphere(std::string name_text, double sphere_radius)
    : datum_sphere(std::move(name_text), sphere(sphere_radius))
{
}

datum_sphere::datum_sphere(std::string name_text, const sphere& shape)
    : sphere(shape), geodetic_item(std::move(name_text))
{
    // A virtual call made in a constructor runs this class's own version, so a derived class's
    // override has no effect here.
    set_default_unit();
}

std::string datum_sphere::parameter_text(uint32_t code) const
{
    // The common codes are answered first; a case below counts only for a code they leave open.
    if (auto common = common_parameter_text(code))
        return *common;
    switch (code)
    {
    case 4:
        return name;
    case 6:
    case 7:
        return FixedToString(radius, 4);
    case 8:
    case 9:
    case 10:
    case 11:
        return "0.0";
    default:
        return unknown_parameter_text;
    }
}

void datum_sphere::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void datum_sphere::set_default_area()
{
    apply_world_area();
}

datum_sphere datum_sphere_undefined(const std::string& name_text)
{
    return datum_sphere(name_text, -1.0);
}

datum_sphere datum_sphere_earth()
{
    return make_well_known<datum_sphere>("Earth", 6371000.0, unit_of_measure_meter(), "EPSG", 7035);
}
datum_sphere datum_sphere_grs_1980()
{
    return make_well_known<datum_sphere>("GRS 1980", 6371007.0, unit_of_measure_meter(), "EPSG", 7048);
}
datum_sphere datum_sphere_wgs_1984()
{
    return make_well_known<datum_sphere>("WGS 1984", 6378137.0, unit_of_measure_meter(), "EPSG", 7059);
}
datum_sphere datum_sphere_nautical()
{
    // One minute of arc is 6366707 * pi / 10800, about 1852.0 metres.
    return make_well_known<datum_sphere>("Nautical", 6366707.0, unit_of_measure_nautical_mile(), "VEK", 9999);
}

std::vector<datum_sphere> well_known_spheres()
{
    return {datum_sphere_earth(), datum_sphere_grs_1980(), datum_sphere_wgs_1984(), datum_sphere_nautical()};
}

datum_sphere datum_sphere_by_code(int32_t code)
{
    if (code > 0)
        if (auto found = find_well_known_by_code(well_known_spheres(), code))
            return *found;
    return datum_sphere_undefined({});
}

datum_sphere datum_sphere_by_name(const std::string& text)
{
    if (text.empty())
        return datum_sphere_undefined(text);
    // The two word tests come before the text search, so they win where a text would also contain
    // another sphere's name.
    if (names_wgs84(text))
        return datum_sphere_wgs_1984();
    if (names_grs80(text))
        return datum_sphere_grs_1980();
    if (auto found = find_well_known_in_text(well_known_spheres(), text))
        return *found;
    return datum_sphere_undefined(text);
}
} // namespace Vek::geo2
