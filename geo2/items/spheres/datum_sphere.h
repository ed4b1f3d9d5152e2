// The named, authorised sphere of the spherical projections and distances; the predefined spheres and
// their look-ups by code and by name.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/items/spheres/sphere.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class datum_sphere : public sphere, public geodetic_item
{
public:
    datum_sphere(std::string name_text, double sphere_radius);
    datum_sphere(std::string name_text, const sphere& shape);
    datum_sphere(const datum_sphere&) = default;
    datum_sphere& operator=(const datum_sphere&) = default;

    // Compares the radius only.
    bool operator==(const datum_sphere& other) const { return sphere::operator==(other); }

    // The codes of the ellipsoid's parameter_text, answered as an ellipsoid with a = b = radius and no
    // flattening.
    std::string parameter_text(uint32_t code) const;

    void set_default_unit() override;
    void set_default_area() override;
};

// Radius -1, unit "meter", no authority.
datum_sphere datum_sphere_undefined(const std::string& name_text);

datum_sphere datum_sphere_earth();
datum_sphere datum_sphere_grs_1980();
datum_sphere datum_sphere_wgs_1984();
// One minute of arc is one nautical mile on it; its unit is the nautical mile, its radius metres, its
// authority "VEK".
datum_sphere datum_sphere_nautical();
// The four above, in that order.
std::vector<datum_sphere> well_known_spheres();

datum_sphere datum_sphere_by_code(int32_t code);
// WGS 1984 and GRS 1980 by their words (GRS 1980 also for ITRF names), else the first predefined sphere
// whose name the text contains; undefined and named by the text otherwise.
datum_sphere datum_sphere_by_name(const std::string& text);
} // namespace Vek::geo2
