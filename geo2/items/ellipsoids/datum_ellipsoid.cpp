/*
 * Builds named reference ellipsoids, tests them against a name and a shape, and finds predefined
 * ones by code or name. Constants run through predefined into make_well_known, which constructs
 * the item with its meter default, then sets the unit again and adds the authority. The look-ups
 * build the list afresh and return copies. A failed look-up gives an ellipsoid with negative axes
 * instead of an error, so results need testing before use.
 */
#include "geo2/items/ellipsoids/datum_ellipsoid.h"

#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/items/bases/well_known_lookup.h"

namespace Vek::geo2
{
namespace
{
const std::vector<std::string> wgs84_words{"WGS", "84"};
// "80" without the century, so that both "GRS 80" and "GRS 1980" pass.
const std::vector<std::string> grs80_words{"GRS", "80"};

datum_ellipsoid predefined(const char* name, int32_t code, const ellipsoid& shape)
{
    return make_well_known<datum_ellipsoid>(name, shape, unit_of_measure_meter(), "EPSG", code);
}
} // namespace

// Copies a finished item; the predefined maker uses the name-and-shape constructor, so this one
// does not call itself.
datum_ellipsoid::datum_ellipsoid() : datum_ellipsoid(datum_ellipsoid_wgs_84()) {}

datum_ellipsoid::datum_ellipsoid(std::string name_text, double a, double inverse_flattening)
    : datum_ellipsoid(std::move(name_text), ellipsoid(a, inverse_flattening))
{
}

datum_ellipsoid::datum_ellipsoid(std::string name_text, const ellipsoid& shape)
    : ellipsoid(shape), geodetic_item(std::move(name_text))
{
    // A virtual call in a constructor reaches this class's own version, so a class derived from
    // this one would still start with the meter.
    set_default_unit();
}

// Looks for the text inside this ellipsoid's name, the reverse of datum_ellipsoid_by_name, which
// looks for a predefined name inside the text.
bool datum_ellipsoid::matches(const std::string& text, const ellipsoid& other, int32_t mode,
                              double tolerance) const
{
    return matches_by_name(StringContains(name, text, true), other, mode, tolerance);
}

bool datum_ellipsoid::matches(const std::vector<std::string>& words, const ellipsoid& other, int32_t mode,
                              double tolerance) const
{
    return matches_by_name(StringContainsList(name, words, true, true), other, mode, tolerance);
}

bool datum_ellipsoid::matches_by_name(bool name_matches, const ellipsoid& other, int32_t mode,
                                      double tolerance) const
{
    switch (mode)
    {
    // The fixed 0.1 mm applies and the tolerance argument is ignored. WGS 84 and GRS 1980 share a,
    // but their b differ by about 0.105 mm, so this mode tells them apart, while mode 2 with a
    // tolerance of 0.001 does not.
    case 0:
        return ellipsoid::operator==(other);
    case 1:
        return name_matches;
    case 2:
        return is_near(other, tolerance);
    default:
        return name_matches && is_near(other, tolerance);
    }
}

bool datum_ellipsoid::is_wgs84(int32_t mode, double tolerance) const
{
    return matches(wgs84_words, datum_ellipsoid_wgs_84(), mode, tolerance);
}

bool datum_ellipsoid::is_grs80(int32_t mode, double tolerance) const
{
    return matches(grs80_words, datum_ellipsoid_grs_1980(), mode, tolerance);
}

// The shape tested is that of GRS 1980, so in mode 0 an ellipsoid of that shape passes whatever
// its name.
bool datum_ellipsoid::is_itrf(int32_t mode, double tolerance) const
{
    return matches("ITRF", datum_ellipsoid_grs_1980(), mode, tolerance);
}

std::string datum_ellipsoid::parameter_text(uint32_t code) const
{
    if (auto common = common_parameter_text(code))
        return *common;
    switch (code)
    {
    case 4:
        return name;
    case 6:
        return FixedToString(semi_major_axis, 4);
    case 7:
        return FixedToString(semi_minor_axis, 4);
    case 8:
        return FixedToString(flattening, 10);
    case 9:
        return FixedToString(inverse_flattening(), 10);
    case 10:
        return FixedToString(eccentricity, 10);
    case 11:
        return FixedToString(second_eccentricity, 10);
    default:
        return unknown_parameter_text;
    }
}

void datum_ellipsoid::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void datum_ellipsoid::set_default_area()
{
    apply_world_area();
}

datum_ellipsoid datum_ellipsoid_undefined(const std::string& name_text)
{
    // The zero inverse flattening takes the constructor's sphere branch, which leaves b at -1 as
    // well.
    return datum_ellipsoid(name_text, ellipsoid(-1.0, 0.0));
}

datum_ellipsoid datum_ellipsoid_wgs_84()
{
    return predefined("WGS 84", 7030, ellipsoid(6378137.0, 298.257223563));
}
datum_ellipsoid datum_ellipsoid_grs_1980()
{
    return predefined("GRS 1980", 7019, ellipsoid(6378137.0, 298.257222101));
}
datum_ellipsoid datum_ellipsoid_airy_1830()
{
    return predefined("Airy 1830", 7001, ellipsoid(6377563.396, 299.3249646));
}
datum_ellipsoid datum_ellipsoid_airy_modified_1849()
{
    return predefined("Airy Modified 1849", 7002, ellipsoid(6377340.189, 299.3249646));
}
datum_ellipsoid datum_ellipsoid_bessel_1841()
{
    return predefined("Bessel 1841", 7004, ellipsoid(6377397.155, 299.1528128));
}
datum_ellipsoid datum_ellipsoid_clarke_1866()
{
    // Given by its two axes; 6378206.4 / (6378206.4 - 6356583.8) makes the inverse flattening
    // about 294.9787.
    return predefined("Clarke 1866", 7008, ellipsoid_from_axes(6378206.4, 6356583.8));
}
datum_ellipsoid datum_ellipsoid_clarke_1880_ign()
{
    return predefined("Clarke 1880 (IGN)", 7011, ellipsoid_from_axes(6378249.2, 6356515.0));
}
datum_ellipsoid datum_ellipsoid_clarke_1880_rgs()
{
    return predefined("Clarke 1880 (RGS)", 7012, ellipsoid(6378249.145, 293.465));
}
datum_ellipsoid datum_ellipsoid_clarke_1880_arc()
{
    return predefined("Clarke 1880 (Arc)", 7013, ellipsoid(6378249.145, 293.4663077));
}
datum_ellipsoid datum_ellipsoid_everest_1830_1967()
{
    return predefined("Everest 1830 (1967 Definition)", 7016, ellipsoid(6377298.556, 300.8017));
}
datum_ellipsoid datum_ellipsoid_international_1924()
{
    return predefined("International 1924", 7022, ellipsoid(6378388.0, 297.0));
}
datum_ellipsoid datum_ellipsoid_krassowsky_1940()
{
    return predefined("Krassowsky 1940", 7024, ellipsoid(6378245.0, 298.3));
}

std::vector<datum_ellipsoid> well_known_ellipsoids()
{
    return {datum_ellipsoid_wgs_84(),
            datum_ellipsoid_grs_1980(),
            datum_ellipsoid_airy_1830(),
            datum_ellipsoid_airy_modified_1849(),
            datum_ellipsoid_bessel_1841(),
            datum_ellipsoid_clarke_1866(),
            datum_ellipsoid_clarke_1880_ign(),
            datum_ellipsoid_clarke_1880_rgs(),
            datum_ellipsoid_clarke_1880_arc(),
            datum_ellipsoid_everest_1830_1967(),
            datum_ellipsoid_international_1924(),
            datum_ellipsoid_krassowsky_1940()};
}

datum_ellipsoid datum_ellipsoid_by_code(int32_t code)
{
    if (code > 0)
        if (auto found = find_well_known_by_code(well_known_ellipsoids(), code))
            return *found;
    return datum_ellipsoid_undefined({});
}

datum_ellipsoid datum_ellipsoid_by_name(const std::string& text)
{
    if (text.empty())
        return datum_ellipsoid_undefined(text);
    // WGS 84 goes first, so "WGS 84 / GRS 80" gives WGS 84. The word test also takes "WGS 1984",
    // which the full-name search below would miss.
    if (names_wgs84(text))
        return datum_ellipsoid_wgs_84();
    // ETRS or ETRF alone is enough, but NAD needs 83 with it: "NAD 1983" passes and "NAD27" goes
    // on.
    if (names_grs80(text) || StringContainsList(text, {"ETRS", "ETRF"}, false, true) ||
        StringContainsList(text, {"NAD", "83"}, true, true))
        return datum_ellipsoid_grs_1980();
    // The whole predefined name must appear: "Clarke 1880" without its suffix finds nothing and
    // ends undefined.
    if (auto found = find_well_known_in_text(well_known_ellipsoids(), text))
        return *found;
    return datum_ellipsoid_undefined(text);
}
} // namespace Vek::geo2
