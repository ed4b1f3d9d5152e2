// The named, authorised prime meridian a geodetic datum holds, with the unit it was defined in (degree,
// sexagesimal dms or grad; the longitude itself is always radians); the predefined meridians and their
// look-ups by EPSG code and by name.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/items/meridians/prime_meridian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class datum_meridian : public prime_meridian, public geodetic_item
{
public:
    // Greenwich.
    datum_meridian();
    datum_meridian(std::string name_text, double longitude_radians);
    datum_meridian(std::string name_text, const prime_meridian& meridian);
    datum_meridian(const datum_meridian&) = default;
    datum_meridian& operator=(const datum_meridian&) = default;

    // Compares the longitude only.
    bool operator==(const datum_meridian& other) const { return prime_meridian::operator==(other); }

    // 2 authority, 3 code, 12 name, 13 longitude in radians, 14 unit name, 15 unit factor.
    std::string parameter_text(uint32_t code) const;

    void set_default_unit() override;
    void set_default_area() override;
};

// Longitude 2 pi, unit "degree", no authority.
datum_meridian datum_meridian_undefined(const std::string& name_text);

datum_meridian datum_meridian_greenwich();
datum_meridian datum_meridian_lisbon();
datum_meridian datum_meridian_paris();
datum_meridian datum_meridian_bogota();
datum_meridian datum_meridian_madrid();
datum_meridian datum_meridian_rome();
datum_meridian datum_meridian_bern();
datum_meridian datum_meridian_jakarta();
datum_meridian datum_meridian_ferro();
datum_meridian datum_meridian_brussels();
datum_meridian datum_meridian_stockholm();
datum_meridian datum_meridian_athens();
datum_meridian datum_meridian_oslo();
datum_meridian datum_meridian_paris_rgs();
// Not an EPSG meridian: authority "VEK".
datum_meridian datum_meridian_amsterdam();
// The fifteen above, in that order.
std::vector<datum_meridian> well_known_meridians();

// Codes 8901 to 8920; undefined and unnamed otherwise.
datum_meridian datum_meridian_by_code(int32_t code);
// The first predefined meridian whose name the text contains, so "Paris RGS" finds "Paris"; undefined and
// named by the text otherwise.
datum_meridian datum_meridian_by_name(const std::string& text);
} // namespace Vek::geo2
