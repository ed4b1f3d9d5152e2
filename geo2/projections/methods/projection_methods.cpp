/*
 * Maps method codes to factories for projection objects. A static table pairs each positive code
 * with a name and a plain function that builds a forward projection with default parameters.
 * make_projection() searches the table by the absolute value of the code, calls the factory, and
 * for a negative code hands back the inverse of what it built. The caller owns the result and sets
 * the real parameters on it.
 */
#include "geo2/projections/methods/projection_methods.h"

#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/methods/stereographic.h"
#include "geo2/projections/methods/tangent_plane.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <cstdlib>

namespace Vek::geo2
{
namespace
{
template <class T> std::unique_ptr<map_projection> make_default()
{
    return std::make_unique<T>();
}

// For classes that serve several codes: the object is built with its defaults and then switched to
// the variant wanted. Code 9805, for instance, is a mercator set to variant 2, for which
// mercator::method_code() returns 9805 again.
template <class T> std::unique_ptr<map_projection> make_variant(int32_t variant_value)
{
    auto made = std::make_unique<T>();
    made->set_variant(variant_value, true);
    return made;
}
} // namespace

const std::vector<projection_method>& projection_methods()
{
    // Built once, on the first call, and shared by reference afterwards. The lambdas must capture
    // nothing, or they would not convert to the plain function pointer in projection_method.
    static const std::vector<projection_method> methods = {
        {9807, "Transverse Mercator", make_default<transverse_mercator>},
        {9808, "Transverse Mercator South Orientated", make_default<transverse_mercator_south>},
        {9824, "Transverse Mercator Zoned Grid System", [] { return make_variant<transverse_mercator>(5); }},
        {9804, "Mercator 1SP", [] { return make_variant<mercator>(1); }},
        {9805, "Mercator 2SP", [] { return make_variant<mercator>(2); }},
        {1044, "Mercator (Variant C)", [] { return make_variant<mercator>(3); }},
        {1024, "Popular Visualisation Pseudo Mercator", make_default<pseudo_mercator>},
        {9801, "Lambert Conformal Conic 1SP", make_default<lambert_conic_conformal_1sp>},
        {9826, "Lambert Conformal Conic 1SP West", make_default<lambert_conic_conformal_1sp_west>},
        {9802, "Lambert Conformal Conic 2SP", make_default<lambert_conic_conformal_2sp>},
        {9803, "Lambert Conformal Conic 2SP Belgium", make_default<lambert_conic_conformal_2sp_belgium>},
        {1051, "Lambert Conformal Conic 2SP Michigan", make_default<lambert_conic_conformal_2sp_michigan>},
        {9809, "Oblique Stereographic", make_default<stereographic>},
        {9810, "Polar Stereographic (Variant A)", [] { return make_variant<polar_stereographic>(1); }},
        {9829, "Polar Stereographic (Variant B)", [] { return make_variant<polar_stereographic>(2); }},
        {9830, "Polar Stereographic (Variant C)", [] { return make_variant<polar_stereographic>(3); }},
        {9822, "Albers Conic Equal Area", make_default<albers_equal_area>},
        {9820, "Lambert Azimuthal Equal Area", make_default<lambert_azimuthal_equal_area>},
        {1028, "Equidistant Cylindrical", make_default<equidistant_cylindrical>},
        {1029, "Equidistant Cylindrical Spherical", make_default<equidistant_cylindrical_spherical>},
        {9825, "Plate Carree", make_default<plate_carree>},
        {9806, "Cassini Soldner", make_default<cassini_soldner>},
        {9818, "Polyconic", make_default<american_polyconic>},
        {9811, "New Zealand Map Grid", make_default<new_zealand_map_grid>},
        {9812, "Hotine Oblique Mercator", [] { return make_variant<hotine_oblique_mercator>(1); }},
        {9815, "Oblique Mercator", [] { return make_variant<hotine_oblique_mercator>(2); }},
        {9814, "Swiss Oblique Cylindrical", [] { return make_variant<hotine_oblique_mercator>(3); }},
        {9995, "Tangent Plane", make_default<tangent_plane>},
    };
    return methods;
}

std::unique_ptr<map_projection> make_projection(int32_t method_code)
{
    for (const projection_method& method : projection_methods())
    {
        // The table holds positive codes only, so -9805 finds the entry for 9805; the sign is
        // looked at after the match.
        if (method.code != std::abs(method_code))
            continue;
        std::unique_ptr<map_projection> made = method.make();
        if (method_code > 0)
            return made;
        // Ownership passes from the transform pointer to the map_projection pointer by release().
        // The static_cast checks nothing at run time, so the inverse() of every class in the table
        // must return an object derived from map_projection, as reverse_mercator is through
        // mercator.
        return std::unique_ptr<map_projection>(static_cast<map_projection*>(made->inverse().release()));
    }
    // Code 0 also ends here, as no entry has it.
    return nullptr;
}
} // namespace Vek::geo2
