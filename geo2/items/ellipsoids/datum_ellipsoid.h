// The named, authorised reference ellipsoid that datums, transformation and projection definitions hold;
// the predefined ellipsoids and their look-ups by EPSG code and by name.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/items/ellipsoids/ellipsoid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class datum_ellipsoid : public ellipsoid, public geodetic_item
{
public:
    // WGS 84.
    datum_ellipsoid();
    datum_ellipsoid(std::string name_text, double a, double inverse_flattening);
    datum_ellipsoid(std::string name_text, const ellipsoid& shape);
    datum_ellipsoid(const datum_ellipsoid&) = default;
    datum_ellipsoid& operator=(const datum_ellipsoid&) = default;

    // Compares the shape only.
    bool operator==(const datum_ellipsoid& other) const { return ellipsoid::operator==(other); }

    // Mode 0: the shape within 0.1 mm; 1: the name contains the text (ignoring case); 2: both semi-axes
    // within the tolerance (metres); any other: the name test and the tolerance test.
    bool matches(const std::string& text, const ellipsoid& other, int32_t mode, double tolerance) const;
    // The same with a name that must contain every one of the words.
    bool matches(const std::vector<std::string>& words, const ellipsoid& other, int32_t mode,
                 double tolerance) const;
    bool is_wgs84(int32_t mode, double tolerance) const;
    bool is_grs80(int32_t mode, double tolerance) const;
    // An ITRF-named GRS 1980.
    bool is_itrf(int32_t mode, double tolerance) const;

    // 2 authority, 3 code, 4 name, 6 a, 7 b, 8 f, 9 1/f, 10 e, 11 e', 14 unit name, 15 unit factor.
    std::string parameter_text(uint32_t code) const;

    void set_default_unit() override;
    void set_default_area() override;

private:
    bool matches_by_name(bool name_matches, const ellipsoid& other, int32_t mode, double tolerance) const;
};

// Both semi-axes -1, the unit "meter", no authority: what the look-ups give when nothing matches.
datum_ellipsoid datum_ellipsoid_undefined(const std::string& name_text);

datum_ellipsoid datum_ellipsoid_wgs_84();
datum_ellipsoid datum_ellipsoid_grs_1980();
datum_ellipsoid datum_ellipsoid_airy_1830();
datum_ellipsoid datum_ellipsoid_airy_modified_1849();
datum_ellipsoid datum_ellipsoid_bessel_1841();
datum_ellipsoid datum_ellipsoid_clarke_1866();
datum_ellipsoid datum_ellipsoid_clarke_1880_ign();
datum_ellipsoid datum_ellipsoid_clarke_1880_rgs();
datum_ellipsoid datum_ellipsoid_clarke_1880_arc();
datum_ellipsoid datum_ellipsoid_everest_1830_1967();
datum_ellipsoid datum_ellipsoid_international_1924();
datum_ellipsoid datum_ellipsoid_krassowsky_1940();
// The twelve above, in that order.
std::vector<datum_ellipsoid> well_known_ellipsoids();

// Undefined and unnamed for a code no predefined ellipsoid has.
datum_ellipsoid datum_ellipsoid_by_code(int32_t code);
// WGS 84 and GRS 1980 by their words, GRS 1980 for ITRF, ETRS, ETRF and NAD 83 names, else the first
// predefined ellipsoid whose name the text contains; undefined and named by the text otherwise.
datum_ellipsoid datum_ellipsoid_by_name(const std::string& text);
} // namespace Vek::geo2
