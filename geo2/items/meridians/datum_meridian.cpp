/*
 * Builds named prime meridians and finds them by code or name. Longitudes are radians, negative to
 * the west; the unit records how the value was written and does not scale it. Most constants are
 * packed degrees that sexagesimal unpacks before make_well_known adds unit and authority, while
 * Greenwich and Paris go to it directly. A look-up builds the list afresh and returns a copy, or
 * an undefined meridian when nothing matches.
 */
#include "geo2/items/meridians/datum_meridian.h"

#include "core/text/NumberConversions.h"
#include "geo2/items/angles/packed_angles.h"
#include "geo2/items/bases/well_known_lookup.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr double degrees_per_radian = 57.29577951308232;

// A meridian written as packed sexagesimal degrees D.MMSSsss.
datum_meridian sexagesimal(const char* name, double packed_dms, int32_t code,
                           const char* authority_name = "EPSG")
{
    // Rome's 12.27084 reads as 12 degrees 27 minutes 8.4 seconds, or about 12.452333 degrees and
    // 0.217334 radians.
    return make_well_known<datum_meridian>(name, packed_dms_to_degrees(packed_dms) / degrees_per_radian,
                                           unit_of_measure_sexagesimal_dms(), authority_name, code);
}
} // namespace

bool prime_meridian::operator==(const prime_meridian& other) const
{
    // The difference is not reduced by a full turn, so the undefined meridian at 2 pi stays
    // distinct from Greenwich at 0.
    return std::fabs(longitude - other.longitude) < unit_tolerance;
}

datum_meridian::datum_meridian() : datum_meridian(datum_meridian_greenwich()) {}

datum_meridian::datum_meridian(std::string name_text, double longitude_radians)
    : datum_meridian(std::move(name_text), prime_meridian(longitude_radians))
{
}

datum_meridian::datum_meridian(std::string name_text, const prime_meridian& meridian)
    : prime_meridian(meridian), geodetic_item(std::move(name_text))
{
    // Reaches this class's own version even while a derived object is being built; make_well_known
    // later replaces the degree.
    set_default_unit();
}

std::string datum_meridian::parameter_text(uint32_t code) const
{
    if (auto common = common_parameter_text(code))
        return *common;
    switch (code)
    {
    case 12:
        return name;
    case 13:
        return FixedToString(longitude, 10);
    default:
        return unknown_parameter_text;
    }
}

void datum_meridian::set_default_unit()
{
    apply_default_unit(unit_of_measure_degree());
}

void datum_meridian::set_default_area()
{
    apply_world_area();
}

datum_meridian datum_meridian_undefined(const std::string& name_text)
{
    return datum_meridian(name_text, undefined_meridian_longitude);
}

datum_meridian datum_meridian_greenwich()
{
    return make_well_known<datum_meridian>("Greenwich", 0.0, unit_of_measure_degree(), "EPSG", 8901);
}
datum_meridian datum_meridian_lisbon()
{
    return sexagesimal("Lisbon", -9.0754862, 8902);
}
// Given in radians because sexagesimal would misread a grad value: 2.5969213 * pi / 200 is about
// 0.0407923.
datum_meridian datum_meridian_paris()
{
    // 2.5969213 grad.
    return make_well_known<datum_meridian>("Paris", 0.04079234439015428, unit_of_measure_grad(), "EPSG",
                                           8903);
}
datum_meridian datum_meridian_bogota()
{
    return sexagesimal("Bogota", -74.04513, 8904);
}
// 3 degrees 41 minutes 14.55 seconds west, the value of the EPSG dataset since it replaced 16.58 seconds.
datum_meridian datum_meridian_madrid()
{
    return sexagesimal("Madrid", -3.411455, 8905);
}
datum_meridian datum_meridian_rome()
{
    return sexagesimal("Rome", 12.27084, 8906);
}
datum_meridian datum_meridian_bern()
{
    return sexagesimal("Bern", 7.26225, 8907);
}
datum_meridian datum_meridian_jakarta()
{
    return sexagesimal("Jakarta", 106.482779, 8908);
}
datum_meridian datum_meridian_ferro()
{
    // 17 degrees 40 minutes west, so about -17.666667 degrees, not -17.4.
    return sexagesimal("Ferro", -17.4, 8909);
}
datum_meridian datum_meridian_brussels()
{
    return sexagesimal("Brussels", 4.220471, 8910);
}
datum_meridian datum_meridian_stockholm()
{
    return sexagesimal("Stockholm", 18.03298, 8911);
}
datum_meridian datum_meridian_athens()
{
    return sexagesimal("Athens", 23.4258815, 8912);
}
datum_meridian datum_meridian_oslo()
{
    return sexagesimal("Oslo", 10.43225, 8913);
}
datum_meridian datum_meridian_paris_rgs()
{
    return sexagesimal("Paris RGS", 2.201395, 8914);
}
datum_meridian datum_meridian_amsterdam()
{
    // The look-up compares the code alone, so 8920 finds this meridian despite its different
    // authority; codes must stay unique across authorities.
    return sexagesimal("Amsterdam", 4.530195, 8920, "VEK");
}

std::vector<datum_meridian> well_known_meridians()
{
    // Paris comes before Paris RGS, so the name look-up stops at Paris; Paris RGS is found by its
    // code, 8914.
    return {datum_meridian_greenwich(), datum_meridian_lisbon(),    datum_meridian_paris(),
            datum_meridian_bogota(),    datum_meridian_madrid(),    datum_meridian_rome(),
            datum_meridian_bern(),      datum_meridian_jakarta(),   datum_meridian_ferro(),
            datum_meridian_brussels(),  datum_meridian_stockholm(), datum_meridian_athens(),
            datum_meridian_oslo(),      datum_meridian_paris_rgs(), datum_meridian_amsterdam()};
}

datum_meridian datum_meridian_by_code(int32_t code)
{
    // Codes 8915 to 8919 pass the range test but match no item and end undefined. A new meridian
    // with a code outside the range also needs the range widened.
    if (code >= 8901 && code <= 8920)
        if (auto found = find_well_known_by_code(well_known_meridians(), code))
            return *found;
    return datum_meridian_undefined({});
}

datum_meridian datum_meridian_by_name(const std::string& text)
{
    if (!text.empty())
        if (auto found = find_well_known_in_text(well_known_meridians(), text))
            return *found;
    return datum_meridian_undefined(text);
}
} // namespace Vek::geo2
